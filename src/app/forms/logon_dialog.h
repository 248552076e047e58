// LogonDialog: the Qt view of the logon dialog TLogonBox. It shows what the presenter sets and
// forwards the buttons, the location choice and the keys (F12 = OK while OK is enabled, Enter
// in the password edit moves to OK, Esc cancels) to it; it holds no rule of its own.
#pragma once

#include <memory>

#include <QDialog>

#include "app/logon_view.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zr {

class LogonPresenter;

class LogonDialog final : public QDialog, public LogonView {
  Q_OBJECT

 public:
  explicit LogonDialog(LogonPresenter& presenter, QWidget* parent = nullptr);

  /// The view factory of the program: a dialog centred on the screen.
  static std::unique_ptr<LogonView> create(LogonPresenter& presenter);

  void setHeader(const std::string& line1, const std::string& line2) override;
  void setGroupVisible(bool visible) override;
  void setLocationVisible(bool visible) override;
  void setClientServerChecked(bool clientServer) override;
  bool clientServerChecked() const override;
  void setServerButtonEnabled(bool enabled) override;
  std::string codeText() const override;
  std::string passwordText() const override;
  std::string groupText() const override;
  void focusCode() override;
  void focusGroup() override;
  ModalResult showModal() override;
  void closeWith(ModalResult result) override;

  QLineEdit* codeEdit() const { return m_code; }
  QLineEdit* passwordEdit() const { return m_password; }
  QPushButton* okButton() const { return m_ok; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void fitSize();

  LogonPresenter& m_presenter;
  QLabel* m_header1 = nullptr;
  QLabel* m_header2 = nullptr;
  QLabel* m_groupLabel = nullptr;
  QLineEdit* m_group = nullptr;
  QLineEdit* m_code = nullptr;
  QLineEdit* m_password = nullptr;
  QGroupBox* m_location = nullptr;
  QRadioButton* m_standAlone = nullptr;
  QRadioButton* m_clientServer = nullptr;
  QPushButton* m_server = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
  QWidget* m_initialFocus = nullptr;
};

}  // namespace zr
