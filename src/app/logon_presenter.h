// LogonPresenter: the logon dialog TLogonBox. OK runs the operator's logon of the data layer
// (LogonOperator) for the typed code and password at the chosen location and turns its outcome
// into the dialog's message: a refusal keeps the dialog open; a database error after the
// connection closes the dialog with Cancel, which ends the program.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/app_ini_create_presenter.h"
#include "data/operator_logon.h"
#include "data/system_def.h"

namespace zr {

class Environment;
class LogonView;
class TDM;
class UiPort;

/// Shows the message of a logon outcome at location `mode` (nothing for a logon or a silent
/// end). Both the logon dialog and the headless export show their outcomes through it.
void ReportLogonOutcome(UiPort& ui, const TSystemDef& sys, const LogonResult& result, ConnectMode mode);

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
  Deps m_deps;
  std::unique_ptr<LogonView> m_view;
};

}  // namespace zr
