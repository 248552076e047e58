/*
 * Implements the UiPort on Qt Widgets: every dialog opens over ownerWindow(), the record-driven
 * requests go to the library's own dialogs, and plain messages use QMessageBox with Japanese
 * captions. The port keeps two pieces of state: the current cursor, for pairing override pushes
 * and pops, and the era calendar passed to the input box.
 */
#include "library/forms/qt_ui_port.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include "library/forms/anime_progress_dialog.h"
#include "library/forms/file_operation_box.h"
#include "library/forms/input_dlg_box.h"
#include "library/forms/library_font.h"
#include "library/forms/message_box2_dialog.h"
#include "library/forms/message_box_dialog.h"
#include "library/forms/qt_text.h"
#include "library/forms/which_data_set_box.h"

namespace zr {

namespace {

// The returns after each switch cover values outside the listed kinds.
QMessageBox::Icon iconFor(MessageKind kind) {
  switch (kind) {
    case MessageKind::Information: return QMessageBox::Information;
    case MessageKind::Warning: return QMessageBox::Warning;
    case MessageKind::Error: return QMessageBox::Critical;
    case MessageKind::Confirmation: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

QString titleFor(MessageKind kind) {
  switch (kind) {
    case MessageKind::Information: return QStringLiteral("情報");
    case MessageKind::Warning: return QStringLiteral("警告");
    case MessageKind::Error: return QStringLiteral("エラー");
    case MessageKind::Confirmation: return QStringLiteral("確認");
  }
  return {};
}

// Prefers the topmost modal dialog so a box opened from another box stacks over it; it may return
// null, giving a parentless dialog.
QWidget* ownerWindow() {
  if (QWidget* w = QApplication::activeModalWidget()) return w;
  return QApplication::activeWindow();
}

// The progress window of the UI port: shown while the object lives.
class QtProgressWindow final : public ProgressWindow {
 public:
  explicit QtProgressWindow(const ProgressRequest& request) {
    m_dialog.SetCaption(request.caption);
    m_dialog.SetInfoLabel(request.infoLabel);
    m_dialog.LabelPosition = request.labelPosition;
    m_dialog.AviFile = request.aviFile;
    m_dialog.CancelBtnShow = request.cancelButton;
    // The handler is wrapped so it receives this window rather than the dialog.
    if (request.onShow) m_dialog.OnShow = [this, handler = request.onShow] { handler(*this); };
    // Show comes last so caption, label, animation and cancel settings are in place before the
    // window appears.
    m_dialog.Show(ownerWindow());
  }
  ~QtProgressWindow() override { m_dialog.Close(); }
  void setCaption(const std::string& caption) override { m_dialog.SetCaption(caption); }
  void setInfoLabel(const std::string& text) override { m_dialog.SetInfoLabel(text); }
  void setAnimeActive(bool active) override { m_dialog.SetAnimeActive(active); }
  bool cancelled() const override {
    // The click on the cancel button is delivered by the event loop.
    QApplication::processEvents();
    return m_dialog.Cancelled();
  }

 private:
  TxAnimeProgressDialog m_dialog;
};

}  // namespace

std::string toQtFilter(const std::string& filter) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  // "<=" keeps an empty piece after a trailing "|" and yields one empty piece for an empty filter,
  // which then produces no output.
  while (start <= filter.size()) {
    const auto bar = filter.find('|', start);
    parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  std::string out;
  // Pieces are taken as description and pattern pairs; an odd last piece is dropped. Example:
  // "Text|*.txt;*.csv|All|*.*" gives "Text (*.txt *.csv);;All (*.*)", since Qt separates patterns
  // with spaces.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string patterns = parts[i + 1];
    for (auto& c : patterns)
      if (c == ';') c = ' ';
    if (!out.empty()) out += ";;";
    out += parts[i] + " (" + patterns + ")";
  }
  return out;
}

ModalResult QtUiPort::messageBox(MessageKind kind, const std::string& text, MessageButtons buttons) {
  QMessageBox box(iconFor(kind), titleFor(kind), toQStringLines(text), QMessageBox::NoButton, ownerWindow());
  box.setFont(LibraryDialogFont());
  struct B {
    QMessageBox::StandardButton button;
    const char* caption;
    ModalResult result;
  };
  std::vector<B> set;
  switch (buttons) {
    case MessageButtons::Ok: set = {{QMessageBox::Ok, "OK", ModalResult::Ok}}; break;
    case MessageButtons::OkCancel:
      set = {{QMessageBox::Ok, "OK", ModalResult::Ok}, {QMessageBox::Cancel, "キャンセル", ModalResult::Cancel}};
      break;
    case MessageButtons::Yes: set = {{QMessageBox::Yes, "はい(&Y)", ModalResult::Yes}}; break;
    case MessageButtons::YesNo:
      set = {{QMessageBox::Yes, "はい(&Y)", ModalResult::Yes}, {QMessageBox::No, "いいえ(&N)", ModalResult::No}};
      break;
    case MessageButtons::YesNoCancel:
      set = {{QMessageBox::Yes, "はい(&Y)", ModalResult::Yes},
             {QMessageBox::No, "いいえ(&N)", ModalResult::No},
             {QMessageBox::Cancel, "キャンセル", ModalResult::Cancel}};
      break;
  }
  // Standard buttons keep their roles so exec returns the StandardButton value; only the visible
  // text is replaced.
  for (const B& b : set) box.addButton(b.button)->setText(QString::fromUtf8(b.caption));
  const int answer = box.exec();
  for (const B& b : set)
    if (answer == b.button) return b.result;
  // An answer matching no button gives the only result for one-button sets, and Cancel otherwise,
  // even for Yes/No.
  return buttons == MessageButtons::Ok || buttons == MessageButtons::Yes ? set.front().result : ModalResult::Cancel;
}

ModalResult QtUiPort::showMessage2(TMessage2InfoRec& rec) { return TMessageBox2::Show(rec, ownerWindow()); }

ModalResult QtUiPort::showMessage(const TMessageInfoRec& rec) { return TMessageBox::Show(*this, rec, ownerWindow()); }

ModalResult QtUiPort::inputBox(InputRequest& request) {
  return TInputDlgBox::Show(*this, request, m_eras, ownerWindow());
}

std::unique_ptr<ProgressWindow> QtUiPort::showProgress(const ProgressRequest& request) {
  auto window = std::make_unique<QtProgressWindow>(request);
  // A window with a handler has run it modally and is closed by now.
  if (request.onShow) return nullptr;
  return window;
}

std::optional<std::string> QtUiPort::chooseSaveFile(const SaveFileRequest& request) {
  QFileDialog dialog(ownerWindow(), toQString(request.title), toQString(request.initialDir), toQString(toQtFilter(request.filter)));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // The dialog only names the file; whether an existing one is replaced is asked by the caller
  // when it writes (the wizard asks on finishing), not twice.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  // The suffix is added when the typed name has none.
  dialog.setDefaultSuffix(toQString(request.defaultExt));
  if (!request.fileName.empty()) dialog.selectFile(toQString(request.fileName));
  // Cancelling and an empty selection both give nullopt; otherwise the first selected path is
  // returned.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}

std::optional<std::string> QtUiPort::chooseFolder(const FolderRequest& request) {
  QFileDialog dialog(ownerWindow(), toQString(request.title), toQString(request.initialDir));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}

ModalResult QtUiPort::fileOperationBox(FileOperationRequest& request) {
  return TFileOperationBox::Show(*this, request, ownerWindow());
}

std::optional<WhichDataSet> QtUiPort::whichDataSet() { return TWhichDataSetBox::Show(*this, ownerWindow()); }

void QtUiPort::setCursor(Cursor cursor) {
  // Repeating the same cursor does nothing, so a second HourGlass does not push an override that a
  // single restore would leave behind.
  if (cursor == m_cursor) return;
  if (cursor == Cursor::HourGlass) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
  m_cursor = cursor;
}

void QtUiPort::processPendingMessages() { QApplication::processEvents(); }

void QtUiPort::openHelpPage(const std::string& file) {
  // The path is turned into a file URL and opened by the desktop's handler.
  QDesktopServices::openUrl(QUrl::fromLocalFile(toQString(file)));
}

}  // namespace zr
