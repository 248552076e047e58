#include "tools/export/headless_export.h"

#include <filesystem>

#include "app/app_info.h"
#include "app/data_choice_checks.h"
#include "app/logon_presenter.h"
#include "app/logon_view.h"
#include "app/messages.h"
#include "app/wizard_start_up.h"
#include "data/acc_info.h"
#include "data/data_module.h"
#include "data/embedded_engine.h"
#include "data/failure_log.h"
#include "data/system_def.h"
#include "export/export_run.h"
#include "export/hojin_zei_genka19_data_make.h"
#include "export/hojin_zei_genka_data_export.h"
#include "export/version_gate.h"
#include "platform/environment.h"
#include "platform/registry_store.h"
#include "platform/ui_port.h"
#include "selection/data_set_marking.h"

namespace zr {

namespace {

// The logon dialog without a window: the typed code and password are given, OK is pressed
// once, and a refusal (the dialog staying open) ends the logon.
class HeadlessLogonView final : public LogonView {
 public:
  HeadlessLogonView(LogonPresenter& presenter, std::string code, std::string password)
      : m_presenter(presenter), m_code(std::move(code)), m_password(std::move(password)) {}

  void setHeader(const std::string&, const std::string&) override {}
  void setGroupVisible(bool) override {}
  void setLocationVisible(bool) override {}
  void setClientServerChecked(bool clientServer) override { m_clientServer = clientServer; }
  bool clientServerChecked() const override { return m_clientServer; }
  void setServerButtonEnabled(bool) override {}
  std::string codeText() const override { return m_code; }
  std::string passwordText() const override { return m_password; }
  std::string groupText() const override { return {}; }
  void focusCode() override {}
  void focusGroup() override {}
  ModalResult showModal() override {
    m_presenter.LocationClick(m_clientServer);
    m_presenter.OKBtnClick();
    return m_result;
  }
  void closeWith(ModalResult result) override { m_result = result; }

 private:
  LogonPresenter& m_presenter;
  std::string m_code;
  std::string m_password;
  bool m_clientServer = false;
  ModalResult m_result = ModalResult::Cancel;
};

std::string dataFolderOf(const std::string& given) {
  std::error_code ec;
  std::string folder = std::filesystem::absolute(given, ec).lexically_normal().string();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

DataSetExportResult resultOfRun(int result) {
  switch (result) {
    case kExportCreated: return DataSetExportResult::Created;
    case kExportStopped: return DataSetExportResult::NoAssets;
    default: return DataSetExportResult::Failed;
  }
}

// The session after the logon: the data module, the job and the opened data set's information.
class Session final : public HeadlessSession {
 public:
  Session(UiPort& ui, const Environment& env, LibraryState& state, TDM& dm, WizardStartUp& startUp,
          THojinZeiGenkaDataExport& job, TACCINF& accInf, ExportProgress& progress)
      : m_ui(ui), m_env(env), m_state(state), m_dm(dm), m_startUp(startUp), m_job(job), m_accInf(accInf),
        m_progress(progress) {}

  TDM& dataModule() override { return m_dm; }
  LibraryState& libraryState() override { return m_state; }
  const Environment& environment() override { return m_env; }
  const std::vector<TGengoRec>& eras() override { return m_startUp.Operator.Eras; }

  DataSetExportResult exportDataSet(const std::string& given, const std::string& outFile, ExportProgress progress,
                                    std::uint64_t& rows) override {
    rows = 0;
    const std::string folder = dataFolderOf(given);
    struct Release {
      std::function<void()> run;
      ~Release() { run(); }
    };
    bool opened = false;
    const Release release{[&] {
      // The data set is given back whatever happened: after an error, and after an interrupt,
      // whose cancelled request ends the run like any database error.
      if (opened) m_dm.AccDatDisconnect(folder, true, true);
      m_progress = {};
    }};
    m_state.sys.DataDir = folder;
    DataOpenRequest request;
    request.folder = folder;
    request.minimumVersion = m_job.FRequiredVersion;
    request.progressAvi = m_state.sys.ExeDir + "/progress.avi";
    const DataOpenOutcome outcome = OpenChosenDataSet(m_dm, m_accInf, m_env, request);
    if (outcome.result != DataOpenResult::Opened) return DataSetExportResult::Refused;
    opened = true;

    ExportDataSet data;
    data.DataFolder = folder;
    data.Shougou = m_accInf.SHOUGOU;
    data.Nendo = m_accInf.NENDO;
    data.Kishu = m_accInf.KISHU;
    data.Kimatu = m_accInf.KIMATU;
    data.Sime = m_accInf.SIME;
    data.StartSlot = m_accInf.StartSlot;
    data.EndSlot = m_accInf.EndSlot;
    data.TaxDefUH = m_accInf.TAXDEFUH;
    data.TaxKanni = m_accInf.TAXKANNI;
    data.TaxJigyou = m_accInf.TAXJIGYOU;
    data.DataType = m_accInf.DATATYPE;
    data.CodeType = m_accInf.CODETYPE;
    m_job.SetDataSet(data);
    // The file named on the command line is the file page's confirmed name.
    m_job.FExportFile = std::filesystem::absolute(outFile).lexically_normal().string();

    std::uint64_t written = 0;
    auto report = std::move(progress.rowsWritten);
    progress.rowsWritten = [&written, report](std::uint64_t n, std::uint64_t total) {
      written = n;
      if (report) report(n, total);
    };
    m_progress = std::move(progress);
    try {
      const DataSetExportResult result = resultOfRun(RunExport(m_job, m_ui, nullptr));
      if (result == DataSetExportResult::Created) rows = written;
      return result;
    } catch (const std::exception& e) {
      // The writer's own failures (a folder that cannot be written) are not export errors.
      m_ui.error(std::string("中間ファイルの作成に失敗しました。\r") + e.what());
      return DataSetExportResult::Failed;
    }
  }

 private:
  UiPort& m_ui;
  const Environment& m_env;
  LibraryState& m_state;
  TDM& m_dm;
  WizardStartUp& m_startUp;
  THojinZeiGenkaDataExport& m_job;
  TACCINF& m_accInf;
  ExportProgress& m_progress;
};

}  // namespace

int ExitStatusOf(DataSetExportResult result) {
  switch (result) {
    case DataSetExportResult::Created: return kExitCreated;
    case DataSetExportResult::NoAssets: return kExitStopped;
    case DataSetExportResult::Refused:
    case DataSetExportResult::Failed: return kExitFailed;
  }
  return kExitFailed;
}

int RunHeadlessSession(const HeadlessExportOptions& options, UiPort& ui, const Environment& env,
                       const std::function<int(HeadlessSession&)>& work) {
  LibraryState state;
  state.AppVersion = ZR_APP_VERSION;
  const std::string programPath = env.programPath();

  // The application information, as the wizard reads it at its creation.
  TAppInfoRec appInfo;
  switch (ReadAppInfo(programPath, appInfo)) {
    case 1: break;
    case 0: ui.error(msg::kAppInfoMissing); return kExitFailed;
    case -1: ui.error(msg::kAppInfoNoValue); return kExitFailed;
    default: ui.error(msg::kAppInfoUnreadable); return kExitFailed;
  }
  if (appInfo.OEM == kOemEditionValue) state.EditionKind = 1;
  ApplyAppInfo(appInfo, state);

  const SystemClock clock;
  TDM* dataModule = nullptr;
  FailureLog failureLog(
      state, ui, env, clock,
      [&dataModule] { return dataModule != nullptr ? dataModule->IBDatabaseDAT.databaseName() : std::string(); },
      {});
  TDM dm(state, ui, failureLog, env);
  dataModule = &dm;
  TACCINF accInf;
  WizardStartUp startUp({ui, env, state, dm,
                         [&options](LogonPresenter& presenter) -> std::unique_ptr<LogonView> {
                           return std::make_unique<HeadlessLogonView>(presenter, options.operatorCode,
                                                                      options.operatorPassword);
                         },
                         {},
                         [&env](const TSystemDef& sys) { PrepareEmbeddedEngine(env, sys); },
                         {}});

  // The export job of the wizard, its loader reading the opened data set.
  ExportJobSetup setup;
  setup.ProgramPath = programPath;
  setup.ExportFile = options.outFile;
  setup.FunctionId = options.functionId;
  setup.ProductKeyPath = appInfo.RegKey;
  setup.ProductCode = appInfo.ZaimuRegKey;
  setup.RegistryPath = RegistryStore::defaultPath(env);
  ExportProgress progress;  // of the export running now
  THojinZeiGenkaDataExport job(env, setup, [&]() -> std::unique_ptr<IDataMaker> {
    return std::make_unique<THojinZeiGenka19DataMake>(dm, accInf, startUp.Operator.Eras, ui, progress);
  });
  if (job.FTargetName.empty()) {
    ui.error(msg::kJobInitFailed);
    return kExitFailed;
  }
  if (!IsVersionSupported(job.FProgramVer, job.FRequiredVersion)) {
    ui.error(std::string(msg::kVersionHead) + appInfo.ZaimuAppTitle + msg::kVersionMid + "\r" + msg::kVersionLabel +
             job.FRequiredVersion + msg::kVersionTail + "\r\r" + msg::kForcedEnd);
    return kExitFailed;
  }

  if (!startUp.StartUp()) return kExitFailed;
  if (options.dataModuleChanged) options.dataModuleChanged(&dm);
  struct Release {
    std::function<void()> run;
    ~Release() { run(); }
  };
  const Release release{[&] {
    // The logon is given back whatever happened, after an interrupt too.
    if (options.dataModuleChanged) options.dataModuleChanged(nullptr);
    UninstallDataSetMarking(dm);
    startUp.LogOff();
  }};
  if (!startUp.FormShowFirst()) return kExitFailed;
  InstallDataSetMarking(dm, accInf, env);
  Session session(ui, env, state, dm, startUp, job, accInf, progress);
  return work(session);
}

}  // namespace zr
