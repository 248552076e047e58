// WizardStartUp: the library environment of the wizard form. StartUp fills TSystemDef, makes
// sure the settings file exists (through the data-server settings dialog) and reads its
// stand-alone section; FormShowFirst logs the operator on and reads his settings and the era
// table. Every failure is shown and ends the program. The data module and the dialogs' views
// are passed in; this object owns the operator's settings record.
#pragma once

#include <functional>
#include <string>

#include "app/app_ini_create_presenter.h"
#include "app/logon_messages.h"
#include "app/logon_presenter.h"
#include "data/operator_settings.h"

namespace zr {

class Environment;
class TDM;
class UiPort;
struct LibraryState;
struct TSystemDef;

class WizardStartUp final {
 public:
  struct Deps {
    UiPort& ui;
    const Environment& env;
    LibraryState& state;
    TDM& dm;
    LogonPresenter::ViewFactory makeLogonView;
    AppIniCreatePresenter::ViewFactory makeServerSettingsView;
    /// Puts the embedded engine's settings into the process environment before the first
    /// attachment (PrepareEmbeddedEngine); may be empty.
    std::function<void(const TSystemDef&)> prepareEngine;
    /// Records the desktop's window metrics for the library's dialogs; may be empty.
    std::function<void(TSystemDef&)> recordMetrics;
    std::string mountsFile = "/proc/self/mounts";
    /// The application name from the logon on.
    std::string appName = msg::kLibraryAppName;
  };

  explicit WizardStartUp(Deps deps);
  WizardStartUp(const WizardStartUp&) = delete;
  WizardStartUp& operator=(const WizardStartUp&) = delete;

  /// False when the wizard may not run; StartupError was shown (error box, Yes).
  [[nodiscard]] bool StartUp();
  /// Fills TSystemDef and creates the folders; throws with StartupError set.
  void InitEnvironment();
  /// The data-server settings dialog for an initial settings file; true when it was written.
  bool CreateAppSettings();
  /// The logon dialog; true when the operator is logged on.
  bool LogonOperator();
  /// The first show of the wizard window. False when the program must end now (after a
  /// cancelled or failed logon, or when the operator's settings cannot be read).
  [[nodiscard]] bool FormShowFirst();
  /// The logon without a dialog (code and password given): the outcome's message is shown;
  /// LoggedOn also needs the operator's settings, else the result is LogonError.
  [[nodiscard]] LogonOutcome LogOn(const LogonRequest& request);
  /// The end of the run: removes the operator's logon row and disconnects the system database.
  void LogOff();

  std::string StartupError;
  bool LoggedOn = false;
  TOperatorSettings Operator;

 private:
  /// After a logon: the operator's settings and the era table; false (logged off) on failure.
  bool readOperator();

  Deps m_deps;
};

}  // namespace zr
