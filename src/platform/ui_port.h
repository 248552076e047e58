// UiPort: the only way logic talks to the user. Message boxes of every kind, the library's
// message-box records, the input box, the progress window, the save dialog, the folder chooser,
// the data maintenance's file operation and take-out choice dialogs, the cursor and
// pending-message processing. The program injects the Qt implementation; tests inject a
// scripted one that records each box and answers from a queue.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/message_records.h"

namespace zr {

enum class MessageKind {
  Information,
  Warning,
  Error,
  Confirmation,
};

/// Button sets of the standard message boxes.
enum class MessageButtons {
  Ok,
  OkCancel,
  Yes,
  YesNo,
  YesNoCancel,
};

enum class Cursor {
  Default,
  HourGlass,
};

/// A progress window while it is shown; destroying it closes the window and enables its
/// parent again.
class ProgressWindow {
 public:
  virtual ~ProgressWindow() = default;
  virtual void setCaption(const std::string& caption) = 0;
  /// Repaints at once.
  virtual void setInfoLabel(const std::string& text) = 0;
  virtual void setAnimeActive(bool active) = 0;
  /// Set once the user pressed the cancel button; the caller polls it.
  virtual bool cancelled() const = 0;
};

struct SaveFileRequest {
  std::string title;
  std::string initialDir;
  /// Pairs of description and pattern list in the form "中間ﾌｧｲﾙ (*.xml)|*.XML|すべてのﾌｧｲﾙ(*.*)|*.*".
  std::string filter;
  std::string defaultExt;
  std::string fileName;
};

struct FolderRequest {
  std::string title;
  std::string initialDir;
};

/// The file operation dialog of the data maintenance: TFileOperationBox for a save,
/// TFileOperationBoxEx1 for a restore (with the choice of the program's default folder).
struct FileOperationRequest {
  enum class Kind { Save, Restore };
  Kind kind = Kind::Save;
  std::string title;  ///< "データの保存" / "データの復元"
  std::string text;   ///< the explanation; lines separated by "\r"
  std::string label;  ///< "保存先の場所:"
  /// Folders chosen before, newest first; they fill the folder list.
  std::vector<std::string> history;
  /// Restore only: the program's default backup folder, taken by the choice
  /// "プログラムの既定の保存先の場所より復元する".
  std::string defaultFolder;

  // Outputs on Ok.
  std::string folder;        ///< the folder entered or chosen (the default folder with fromDefault)
  bool fromDefault = false;  ///< restore: the default folder was chosen
};

/// The two ways of TWhichDataSetBox.
enum class WhichDataSet {
  TakeOut,    ///< "データを持ち出します"
  BringBack,  ///< "データを持ち帰りました"
};

class UiPort {
 public:
  virtual ~UiPort() = default;

  /// A standard message box. Lines of `text` are separated by "\r".
  virtual ModalResult messageBox(MessageKind kind, const std::string& text, MessageButtons buttons) = 0;
  /// The library's message box `TMessageBox2`; the agreement state is written back.
  virtual ModalResult showMessage2(TMessage2InfoRec& rec) = 0;
  /// The library's older message box `TMessageBox`.
  virtual ModalResult showMessage(const TMessageInfoRec& rec) = 0;
  /// The library's input box; on Ok the entered value is in `request.value`.
  virtual ModalResult inputBox(InputRequest& request) = 0;
  /// Shows the progress window over the active window and returns once it is painted. With
  /// `request.onShow` the window is modal for the handler's run and null is returned after it.
  virtual std::unique_ptr<ProgressWindow> showProgress(const ProgressRequest& request) = 0;
  /// The save dialog; nullopt when the user cancelled it.
  virtual std::optional<std::string> chooseSaveFile(const SaveFileRequest& request) = 0;
  /// The folder chooser; nullopt when the user cancelled it.
  virtual std::optional<std::string> chooseFolder(const FolderRequest& request) = 0;
  /// The file operation dialog; on Ok the chosen folder is in `request.folder`.
  virtual ModalResult fileOperationBox(FileOperationRequest& request) = 0;
  /// The take-out choice "データの持ち出し／持ち帰り"; nullopt when cancelled.
  virtual std::optional<WhichDataSet> whichDataSet() = 0;

  virtual void setCursor(Cursor cursor) = 0;
  virtual Cursor cursor() const = 0;
  virtual void processPendingMessages() = 0;
  /// Opens a help page (a file of the program's own) in the desktop's web browser. A port
  /// without a desktop has nothing to open it with and does nothing.
  virtual void openHelpPage(const std::string& file) { (void)file; }

  // Shorthands for the standard boxes with one button.
  void info(const std::string& text) { messageBox(MessageKind::Information, text, MessageButtons::Ok); }
  void warning(const std::string& text) { messageBox(MessageKind::Warning, text, MessageButtons::Ok); }
  void error(const std::string& text) { messageBox(MessageKind::Error, text, MessageButtons::Ok); }
  /// A confirmation with Yes and No; true for Yes.
  bool confirm(const std::string& text) {
    return messageBox(MessageKind::Confirmation, text, MessageButtons::YesNo) == ModalResult::Yes;
  }
};

/// Sets the hourglass for the life of a scope and restores the cursor that was shown before.
class HourGlass final {
 public:
  explicit HourGlass(UiPort& ui) : m_ui(ui), m_previous(ui.cursor()) { ui.setCursor(Cursor::HourGlass); }
  ~HourGlass() { m_ui.setCursor(m_previous); }
  HourGlass(const HourGlass&) = delete;
  HourGlass& operator=(const HourGlass&) = delete;

 private:
  UiPort& m_ui;
  Cursor m_previous;
};

}  // namespace zr
