// ExportSession: one run of the export as both programs make it, the wizard (zeimon-rendo) and
// the headless export (zeimon-export): the application information, the export job and the
// version gate (Prepare), the library environment (StartUp), the operator's logon, opening the
// chosen data set with its checks, the export into the job's file and the release of the data
// set and the logon. Every step ends with an outcome; messages are shown through the UI port on
// the way. The session owns the failure log, the data module, the basic information of the open
// data set, the start-up and the job; the state, the UI port and the environment are borrowed.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/app_info.h"
#include "app/data_choice_checks.h"
#include "app/logon_messages.h"
#include "app/wizard_start_up.h"
#include "data/acc_info.h"
#include "data/operator_logon.h"
#include "export/export_run.h"
#include "export/hojin_zei_genka19_data_make.h"

namespace zr {

class Clock;
class FailureLog;
class ProgressWindow;
class TComDataExport;
struct ExportJobSetup;

enum class PrepareOutcome {
  Ready,
  AppInfoMissing,
  AppInfoNoValue,
  AppInfoUnreadable,
  JobInitFailed,
  VersionUnsupported,
};

/// The failure box of a failed save (the writer's own failure) starts with this line.
inline constexpr const char* kMsgExportFailed = "中間ファイルの作成に失敗しました。\r";

class ExportSession final {
 public:
  struct Deps {
    UiPort& ui;
    const Environment& env;
    LibraryState& state;
    const Clock& clock;
    /// The registry store file.
    std::string registryPath = {};
    /// The logon dialog and the data-server settings dialog; empty without a window.
    LogonPresenter::ViewFactory makeLogonView = {};
    AppIniCreatePresenter::ViewFactory makeServerSettingsView = {};
    /// Records the desktop's window metrics; may be empty.
    std::function<void(TSystemDef&)> recordMetrics = {};
    /// Called when a lost server connection must end the program; may be empty.
    std::function<void()> onFatal = {};
    std::string mountsFile = "/proc/self/mounts";
    /// The application name once the operator logs on (the logon dialog's header names it).
    std::string appName = msg::kLibraryAppName;
  };

  explicit ExportSession(Deps deps);
  /// Releases what is still held (Release).
  ~ExportSession();
  ExportSession(const ExportSession&) = delete;
  ExportSession& operator=(const ExportSession&) = delete;

  /// Reads the application information beside the program, creates the export job from
  /// `setup` (the program path, the registry and the product are filled in here) and checks
  /// the installed product's version. Shows nothing; PrepareMessage gives the text.
  [[nodiscard]] PrepareOutcome Prepare(ExportJobSetup setup);
  /// Only the application information (edition and the library's settings), for a program
  /// without an export job: Ready or one of the AppInfo outcomes.
  [[nodiscard]] PrepareOutcome PrepareLibrary();
  std::string PrepareMessage(PrepareOutcome outcome) const;

  /// The library environment: folders, settings file, the embedded engine. False after its
  /// message.
  [[nodiscard]] bool StartUp();
  /// The logon dialog (the wizard's first show); true when logged on with the operator's
  /// settings read.
  [[nodiscard]] bool LogOnWithDialog();
  /// The logon without a dialog; the outcome's message was shown.
  [[nodiscard]] LogonOutcome LogOn(const LogonRequest& request);

  /// Opens the data set in `folder` with every check (DataDir := folder). `beforeUse` is the
  /// use preparation (shared data, cloud share); empty: nothing to prepare. On Opened the job
  /// has the data set's values (HandOverDataSet).
  [[nodiscard]] DataOpenOutcome OpenDataSet(const std::string& folder, std::function<int()> beforeUse = {});
  /// Copies the open data set's basic information into the job.
  void HandOverDataSet();
  /// Closes the open data set: disconnected and marked free, its list row updated when asked.
  void CloseDataSet(bool updateList);
  /// The caller closed the open data set itself.
  void DataSetClosed() { m_openFolder.clear(); }

  /// Writes the job's file. A writer failure shows one error box (kMsgExportFailed and the
  /// reason) and gives NotWritten; an existing file is then left as it was.
  [[nodiscard]] ExportOutcome Export(ProgressWindow* progress);
  /// What the loader of the following exports reports of the rows it writes (none at creation).
  void SetExportProgress(ExportProgress progress) { m_exportProgress = std::move(progress); }

  /// The end: the open data set closed, the logon row removed, the system database
  /// disconnected. Runs once; later calls do nothing.
  void Release();

  TComDataExport* job() const { return m_job.get(); }
  TDM& dm() const { return *m_dm; }
  TACCINF& accInf() { return m_accInf; }
  WizardStartUp& startUp() { return *m_startUp; }
  const TAppInfoRec& appInfo() const { return m_appInfo; }
  const Environment& environment() const { return m_deps.env; }
  /// Stops the job from writing its settings when it goes away (a run that never started).
  void DiscardJobSettings();
  /// The job goes away now: it writes its settings unless they were discarded.
  void FreeJob();

 private:
  Deps m_deps;
  TAppInfoRec m_appInfo;
  std::unique_ptr<FailureLog> m_log;
  std::unique_ptr<TDM> m_dm;
  TACCINF m_accInf;
  std::unique_ptr<WizardStartUp> m_startUp;
  std::unique_ptr<TComDataExport> m_job;
  ExportProgress m_exportProgress;
  std::string m_openFolder;
  bool m_markingInstalled = false;
  bool m_released = false;
};

}  // namespace zr
