// QtUiPort: the UiPort of the real program, on Qt Widgets. Standard boxes are QMessageBox with
// Japanese captions; the library's records are shown in boxes with the same title, lines and
// buttons; the progress window is a small modeless dialog that disables its parent while shown.
#pragma once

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
  void setCursor(Cursor cursor) override;
  Cursor cursor() const override { return m_cursor; }
  void processPendingMessages() override;

 private:
  Cursor m_cursor = Cursor::Default;
};

/// "a|*.x|b|*.*" (the product's filter form) as a Qt name filter "a (*.x);;b (*.*)".
std::string toQtFilter(const std::string& filter);

}  // namespace zr
