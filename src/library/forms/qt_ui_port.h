// QtUiPort: the UiPort of the real program, on Qt Widgets. Standard boxes are QMessageBox with
// Japanese captions; the library's records are shown in the library's own dialogs
// (TMessageBox2, TMessageBox, TInputDlgBox, TFileOperationBox, TWhichDataSetBox) and the
// progress window is TxAnimeProgressDialog, over the active window. Dates of the input box are written in the era calendar it holds.
#pragma once

#include <vector>

#include "library/era_calendar.h"
#include "platform/ui_port.h"

namespace zr {

class QtUiPort final : public UiPort {
 public:
  ModalResult messageBox(MessageKind kind, const std::string& text, MessageButtons buttons) override;
  ModalResult showMessage2(TMessage2InfoRec& rec) override;
  ModalResult showMessage(const TMessageInfoRec& rec) override;
  ModalResult inputBox(InputRequest& request) override;
  std::unique_ptr<ProgressWindow> showProgress(const ProgressRequest& request) override;
  std::optional<std::string> chooseSaveFile(const SaveFileRequest& request) override;
  std::optional<std::string> chooseFolder(const FolderRequest& request) override;
  ModalResult fileOperationBox(FileOperationRequest& request) override;
  std::optional<WhichDataSet> whichDataSet() override;
  void setCursor(Cursor cursor) override;
  Cursor cursor() const override { return m_cursor; }
  void processPendingMessages() override;
  void openHelpPage(const std::string& file) override;

  /// The era table of the system database, newest era first (empty: the built-in eras).
  void setEras(std::vector<EraStart> eras) { m_eras = EraCalendar(std::move(eras)); }

 private:
  Cursor m_cursor = Cursor::Default;
  EraCalendar m_eras;
};

/// "a|*.x|b|*.*" (the product's filter form) as a Qt name filter "a (*.x);;b (*.*)".
std::string toQtFilter(const std::string& filter);

}  // namespace zr
