// AppIniCreateDialog: the Qt view of the data-server settings dialog TAppIniCreateBox. It shows
// the host, the data location list and the fixed data path the presenter sets and forwards the
// buttons and keys (F12 = OK, Esc cancels); the database account edits are hidden and disabled.
#pragma once

#include <memory>

#include <QDialog>

#include "app/app_ini_create_view.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zr {

class AppIniCreatePresenter;

class AppIniCreateDialog final : public QDialog, public AppIniCreateView {
  Q_OBJECT

 public:
  explicit AppIniCreateDialog(AppIniCreatePresenter& presenter, QWidget* parent = nullptr);

  /// The view factory of the program: a dialog over the active window.
  static std::unique_ptr<AppIniCreateView> create(AppIniCreatePresenter& presenter);

  void setHostName(const std::string& host) override;
  std::string hostName() const override;
  void setDrives(const std::vector<std::string>& drives, int selected) override;
  std::string drive() const override;
  void setDataPath(const std::string& path) override;
  void setDbAccount(const std::string& user, const std::string& password) override;
  std::string dbUser() const override;
  std::string dbPassword() const override;
  ModalResult showModal() override;
  void closeWith(ModalResult result) override;

  QLineEdit* hostEdit() const { return m_host; }
  QPushButton* okButton() const { return m_ok; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  AppIniCreatePresenter& m_presenter;
  QLineEdit* m_host = nullptr;
  QPushButton* m_browse = nullptr;
  QComboBox* m_drive = nullptr;
  QLineEdit* m_dataPath = nullptr;
  QLineEdit* m_user = nullptr;
  QLineEdit* m_password = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
};

}  // namespace zr
