/*
 * Sets up the library environment for the wizard and logs the operator on. StartUp runs
 * InitEnvironment, which fills TSystemDef's names and folders, creates the working folders and
 * makes sure the settings file exists before reading its stand-alone section. Any exception thrown
 * there reaches StartUp's catch, which shows StartupError. The dialog logon (FormShowFirst) and
 * the direct LogOn both end in readOperator, which loads the operator's settings and era table and
 * widens the data roots. A failed logon or read disconnects the system database.
 */
#include "app/wizard_start_up.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include <sys/utsname.h>

#include "app/logon_messages.h"
#include "data/app_settings.h"
#include "data/data_module.h"
#include "data/failure_log.h"
#include "data/system_def.h"
#include "platform/environment.h"
#include "platform/known_folders.h"
#include "platform/path_text.h"
#include "platform/text_format.h"
#include "platform/ui_port.h"
#include "selection/data_roots.h"

namespace zr {

namespace {

// Raised inside the environment set-up; StartupError holds what is shown.
struct StartUpFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// An empty name returns the folder unchanged, so an empty HomeDir leaves the common folder as it
// is.
std::string joinFolder(const std::string& folder, const std::string& name) {
  if (name.empty()) return folder;
  return folder + "/" + name;
}

// "/opt/zr/bin" gives "/opt/zr", "/bin" gives "/", and "bin" (no slash) gives an empty string.
std::string parentFolder(const std::string& folder) {
  const auto pos = folder.find_last_of('/');
  if (pos == std::string::npos) return {};
  return pos == 0 ? std::string("/") : folder.substr(0, pos);
}

// The Linux form of the Windows major version: the kernel's major release number.
int systemMajorVersion() {
  // A failed uname gives 0. atoi reads only the leading digits, so release "6.1.0" gives 6.
  utsname names{};
  if (::uname(&names) != 0) return 0;
  return std::atoi(names.release);
}

}  // namespace

WizardStartUp::WizardStartUp(Deps deps) : m_deps(std::move(deps)) {}

bool WizardStartUp::StartUp() {
  TSystemDef& sys = m_deps.state.sys;
  // The general message is preset. Steps that know a more specific reason overwrite it before
  // throwing, so the catch shows the latest one.
  StartupError = Format(msg::kStartupFailed, {sys.AppName});
  try {
    InitEnvironment();
    if (m_deps.prepareEngine) m_deps.prepareEngine(sys);
    // From here on the data module deletes and overwrites only inside the data roots.
    ProtectDataRoots(m_deps.dm, m_deps.env);
    return true;
  } catch (const std::exception&) {
    m_deps.ui.messageBox(MessageKind::Error, StartupError, MessageButtons::Yes);
    return false;
  }
}

void WizardStartUp::InitEnvironment() {
  LibraryState& state = m_deps.state;
  TSystemDef& sys = state.sys;
  const Environment& env = m_deps.env;
  const KnownFolders folders(env);

  // 1.
  sys.AppName.clear();
  sys.WinMajorVersion = systemMajorVersion();
  if (m_deps.recordMetrics) m_deps.recordMetrics(sys);
  // AppName is empty again after recordMetrics, and AppName2 copies that empty value.
  // FormShowFirst and LogOn set AppName later.
  sys.AppName.clear();
  sys.AppName2 = sys.AppName;

  // 2.
  sys.WinUserName = env.userName();
  sys.PcName = PcName(env, state.connectMode, sys.WinUserName);
  sys.ExeDir = folders.programDir();
  // The print and sql folders sit beside the program's folder, under its parent.
  sys.BaseDir = parentFolder(sys.ExeDir);
  sys.PrintDir = sys.BaseDir + "/print";
  // The help pages are among the program's own files: beside a program in a build, in
  // <prefix>/share/zeimon of an installation (not <prefix>/help).
  sys.HelpDir = ProgramFilePath(sys.ExeDir, "help");
  sys.SqlDir = sys.BaseDir + "/sql";

  // 3.
  sys.CommonDir = commonDataFolder(folders);
  // Without a common data folder no settings, logs or data can be placed, so start-up stops with
  // its own message.
  if (sys.CommonDir.empty()) {
    StartupError = Format(msg::kNoDataFolder, {sys.AppName});
    throw StartUpFailure("no common data folder");
  }
  sys.CommonDir = NativeSeparators(joinFolder(sys.CommonDir, state.lib.HomeDir));

  // 4.
  sys.IniDir = sys.CommonDir + "/ini";
  sys.LogDir = sys.CommonDir + "/log";
  sys.TempDir = sys.CommonDir + "/temp";
  sys.WinTempDir = folders.temp();
  sys.WinSystemDir = folders.systemDir();
  sys.DocumentDir = NativeSeparators(joinFolder(documentsFolder(folders), state.lib.HomeDir));
  sys.DIrediDir = joinFolder(sys.WinTempDir, state.lib.DIrediDataDir);
  sys.SysDir = sys.CommonDir + "/data";
  sys.DataDir.clear();
  // The host name is the PC name only until step 10 clears it.
  sys.HostName = sys.PcName;
  const DbAccount account = DefaultDbAccount(env);
  sys.DbUser = account.user;
  sys.DbPassword = account.password;

  // 5. A folder that cannot be made shows itself later, when the file in it is written.
  for (const std::string* folder : {&sys.IniDir, &sys.LogDir, &sys.TempDir, &sys.DocumentDir})
    (void)forceFolders(*folder);

  // 6.
  sys.SettingsFile = sys.CommonDir + "/" + state.lib.AppName + ".ini";
  const AppSettings settings(sys.SettingsFile, account);

  // 7., 8.
  if (!settings.exists() || settings.localSectionBlank()) {
    if (!CreateAppSettings()) {
      StartupError = Format(msg::kNotInitialised, {sys.AppName});
      throw StartUpFailure("no settings file");
    }
  }

  // 9.
  settings.ReadStartupLocal(sys);

  // 10. Stand-alone until the logon decides the location.
  sys.HostName.clear();
  sys.GoGlobal = false;
  sys.GroupId = 10000;
}

bool WizardStartUp::CreateAppSettings() {
  AppIniCreatePresenter dialog(
      {m_deps.ui, m_deps.state, m_deps.env, m_deps.makeServerSettingsView, m_deps.mountsFile});
  // A dialog that cannot be prepared counts as no settings file.
  if (!dialog.Ready()) return false;
  return dialog.CreateIniFile(true);
}

bool WizardStartUp::LogonOperator() {
  LogonPresenter dialog({m_deps.ui, m_deps.state, m_deps.dm, m_deps.env, m_deps.makeLogonView,
                         m_deps.makeServerSettingsView, m_deps.mountsFile});
  if (!dialog.Ready()) return false;
  return dialog.Execute();
}

bool WizardStartUp::FormShowFirst() {
  m_deps.state.sys.AppName = m_deps.appName;
  LoggedOn = LogonOperator();
  // A cancelled or failed logon disconnects at once, so nothing stays attached when the program
  // ends.
  if (!LoggedOn) {
    m_deps.dm.AccDefDisconnect();
    return false;
  }
  return readOperator();
}

LogonOutcome WizardStartUp::LogOn(const LogonRequest& request) {
  m_deps.state.sys.AppName = m_deps.appName;
  const LogonResult result = zr::LogonOperator(m_deps.dm, m_deps.env, request);
  ReportLogonOutcome(m_deps.ui, m_deps.state.sys, result, request.mode);
  // LoggedOn is true only for that outcome. A failed read of the operator's settings below turns
  // success into LogonError.
  LoggedOn = result.outcome == LogonOutcome::LoggedOn;
  if (!LoggedOn) {
    m_deps.dm.AccDefDisconnect();
    return result.outcome;
  }
  return readOperator() ? LogonOutcome::LoggedOn : LogonOutcome::LogonError;
}

bool WizardStartUp::readOperator() {
  // A failed read logs off, which also disconnects the system database.
  if (!fnGetSysDef(m_deps.dm, Operator)) {
    LogOff();
    return false;
  }
  Operator.Eras = ReadEraTable(m_deps.dm);
  // The system database names the data places and shared areas: they are data roots too.
  ProtectDataRoots(m_deps.dm, m_deps.env);
  return true;
}

void WizardStartUp::LogOff() {
  // The logon row is deleted only after a successful logon. The disconnect always runs.
  if (LoggedOn) (void)DeleteLogonInfo(m_deps.dm);
  LoggedOn = false;
  m_deps.dm.AccDefDisconnect();
}

}  // namespace zr
