// ScriptedUi: the UiPort of tests. It records every box (kind, title, text, buttons) in a
// transcript and answers from a queue of prepared answers. Boxes with a single button answer
// themselves; a box that offers a choice with no prepared answer fails the test and gets
// Cancel, so a test never blocks.
//
// Answers of the maintenance dialogs:
// - chooseFolder: Ok with the folder as value; any other result cancels (nullopt).
// - fileOperationBox: the result is returned; on Ok the value is the folder. A value of
//   exactly "*default*" on a restore box takes the request's default folder (fromDefault).
// - whichDataSet: Yes = TakeOut, No = BringBack, anything else (Cancel) = nullopt.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/ui_port.h"

namespace zr::testing {

enum class UiCall {
  MessageBox,
  Message2,
  Message,
  Input,
  Progress,
  SaveFile,
  Folder,         ///< "folder[title]"
  FileOperation,  ///< "fileop[title]"
  WhichDataSet,   ///< "which"
  Help,           ///< "help: file"
};

struct UiRecord {
  UiCall call = UiCall::MessageBox;
  MessageKind kind = MessageKind::Information;  ///< standard boxes only
  std::string title;
  std::string text;
  std::vector<std::string> buttons;
};

struct ScriptedAnswer {
  ModalResult result = ModalResult::Ok;
  std::string value;  ///< input boxes, the save dialog, the folder chooser and the file operation box
};

class ScriptedUi final : public UiPort {
 public:
  /// Queues the answer for the next box that needs one (a choice, an input or a save dialog).
  void answer(ModalResult result, std::string value = {});

  const std::vector<UiRecord>& transcript() const { return m_transcript; }
  /// One line per record: "information: text", "error: text", "message2[確認]: line1\rline2",
  /// "input[title]: message", "progress[caption]: info", "progress closed", "save[title]",
  /// "folder[title]", "fileop[title]", "which", "help: file".
  std::vector<std::string> lines() const;
  void clear() { m_transcript.clear(); }
  /// The requests the file operation boxes were shown with, in order.
  const std::vector<FileOperationRequest>& fileOperations() const { return m_fileOperations; }
  std::size_t pendingAnswers() const { return m_answers.size(); }

  /// Makes the progress windows shown from now on report a pressed cancel button.
  void setProgressCancelled(bool cancelled) { m_progressCancelled = cancelled; }
  int pendingMessageCalls() const { return m_processCalls; }

  ModalResult messageBox(MessageKind kind, const std::string& text, MessageButtons buttons) override;
  ModalResult showMessage2(TMessage2InfoRec& rec) override;
  ModalResult showMessage(const TMessageInfoRec& rec) override;
  ModalResult inputBox(InputRequest& request) override;
  std::unique_ptr<ProgressWindow> showProgress(const ProgressRequest& request) override;
  std::optional<std::string> chooseSaveFile(const SaveFileRequest& request) override;
  std::optional<std::string> chooseFolder(const FolderRequest& request) override;
  ModalResult fileOperationBox(FileOperationRequest& request) override;
  std::optional<WhichDataSet> whichDataSet() override;

  void setCursor(Cursor cursor) override { m_cursor = cursor; }
  Cursor cursor() const override { return m_cursor; }
  void processPendingMessages() override { ++m_processCalls; }
  void openHelpPage(const std::string& file) override { m_transcript.push_back({UiCall::Help, {}, {}, file, {}}); }

  /// Appends a record; used by the progress windows this port hands out.
  void record(UiRecord rec) { m_transcript.push_back(std::move(rec)); }

 private:
  ScriptedAnswer take(const UiRecord& rec, ModalResult fallback);

  std::deque<ScriptedAnswer> m_answers;
  std::vector<UiRecord> m_transcript;
  std::vector<FileOperationRequest> m_fileOperations;
  Cursor m_cursor = Cursor::Default;
  bool m_progressCancelled = false;
  int m_processCalls = 0;
};

}  // namespace zr::testing
