// ConsoleUi: the UI port of the headless programs. Every box is written in Japanese to the
// error stream ("[エラー] ..."), a question is answered with its refusing button (the user
// cannot choose again without a window), and a password input box takes the data password
// given for the data set first and then asks on the terminal, never echoed.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "platform/ui_port.h"

namespace zr {

class ConsoleUi final : public UiPort {
 public:
  /// Reads one secret line from the terminal after showing `prompt`; nullopt when there is no
  /// terminal or the input ended.
  using SecretReader = std::function<std::optional<std::string>(const std::string& prompt)>;

  ConsoleUi(std::ostream& err, std::optional<std::string> dataPassword, SecretReader readSecret);

  /// Before the next data set is opened: its data password (used for the first prompt only),
  /// and how many prompts may then be asked on the terminal (-1: every one). Forgets the boxes
  /// shown so far.
  void beginDataSet(std::optional<std::string> dataPassword, int terminalPrompts);
  /// The text of the first box since beginDataSet (or creation), its lines joined by blanks.
  const std::string& firstMessage() const { return m_firstMessage; }
  /// Called before a box or a prompt is written, so that a progress line can end first.
  void setBeforeOutput(std::function<void()> beforeOutput) { m_beforeOutput = std::move(beforeOutput); }

  ModalResult messageBox(MessageKind kind, const std::string& text, MessageButtons buttons) override;
  ModalResult showMessage2(TMessage2InfoRec& rec) override;
  ModalResult showMessage(const TMessageInfoRec& rec) override;
  ModalResult inputBox(InputRequest& request) override;
  std::unique_ptr<ProgressWindow> showProgress(const ProgressRequest& request) override;
  std::optional<std::string> chooseSaveFile(const SaveFileRequest& request) override;
  /// The maintenance dialogs need a window: cancelled.
  std::optional<std::string> chooseFolder(const FolderRequest& request) override;
  ModalResult fileOperationBox(FileOperationRequest& request) override;
  std::optional<WhichDataSet> whichDataSet() override { return std::nullopt; }
  void setCursor(Cursor cursor) override { m_cursor = cursor; }
  Cursor cursor() const override { return m_cursor; }
  void processPendingMessages() override {}

 private:
  /// Writes a box; `isResult` lets it count as the data set's first message (a prompt does not).
  void print(const std::string& label, const std::string& text, bool isResult = true);

  std::ostream& m_err;
  std::optional<std::string> m_dataPassword;
  SecretReader m_readSecret;
  int m_terminalPrompts = -1;
  std::string m_firstMessage;
  std::function<void()> m_beforeOutput;
  Cursor m_cursor = Cursor::Default;
};

/// The terminal reader of ConsoleUi: /dev/tty with echo off. It gives up (nullopt) once an
/// interrupt was noted.
std::optional<std::string> ReadSecretFromTerminal(const std::string& prompt);

/// Notes an interrupt (from the signal watcher); Interrupted() tells whether one came.
void NoteInterrupt();
bool Interrupted();

}  // namespace zr
