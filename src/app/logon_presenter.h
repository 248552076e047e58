// LogonPresenter: the logon dialog TLogonBox. OK reads the chosen location's database account
// from the settings file, connects the system database, lets the logon procedure check the
// operator and record the logon, then reads the operator's name and flags. A refusal is shown
// through the UI port and keeps the dialog open; a database error after the connection is
// logged and closes the dialog with Cancel, which ends the program.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/app_ini_create_presenter.h"
#include "data/system_def.h"

namespace zr {

class Environment;
class LogonView;
class TDM;
class UiPort;

/// The version number the logon procedure is told.
inline constexpr int kLogonAppVersion = 2;

class LogonPresenter final {
 public:
  using ViewFactory = std::function<std::unique_ptr<LogonView>(LogonPresenter&)>;

  struct Deps {
    UiPort& ui;
    LibraryState& state;
    TDM& dm;
    const Environment& env;
    ViewFactory makeView;
    /// The view of the data-server settings opened by "サーバー設定".
    AppIniCreatePresenter::ViewFactory makeServerSettingsView;
    std::string mountsFile = "/proc/self/mounts";
  };

  explicit LogonPresenter(Deps deps);
  ~LogonPresenter();
  LogonPresenter(const LogonPresenter&) = delete;
  LogonPresenter& operator=(const LogonPresenter&) = delete;

  /// Creates the dialog and fills it (header, group edit, location from APPLICATION/CONNECT);
  /// false when there is no view.
  [[nodiscard]] bool Ready();
  /// Shows the dialog modally; true when the operator is logged on.
  bool Execute();

  // Events of the view.
  /// A location radio button was chosen: sets the location mode (0 or 1).
  void LocationClick(bool clientServer);
  void btnServerClick();
  void OKBtnClick();
  void CancelClick();

 private:
  /// The location mode of this OK: 2 when the program runs server-based, else the radio.
  ConnectMode chosenMode() const;
  void showConnectionFailure(std::int64_t code, int sqlCode, const std::string& text, bool databaseError,
                             ConnectMode mode);
  /// Steps after the connection; false when the dialog stays open.
  bool logonOperator(ConnectMode mode, std::int32_t code, const std::string& password);

  Deps m_deps;
  std::unique_ptr<LogonView> m_view;
};

}  // namespace zr
