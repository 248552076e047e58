#include "tools/export/headless_export.h"

#include <filesystem>
#include <utility>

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

int exitOfRun(int result) {
  switch (result) {
    case kExportCreated: return kExitCreated;
    case kExportStopped: return kExitStopped;
    default: return kExitFailed;
  }
}

}  // namespace

int RunHeadlessExport(const HeadlessExportOptions& options, UiPort& ui, const Environment& env) {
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
  THojinZeiGenkaDataExport job(env, setup, [&]() -> std::unique_ptr<IDataMaker> {
    return std::make_unique<THojinZeiGenka19DataMake>(dm, accInf, startUp.Operator.Eras, ui);
  });
  // The file named on the command line is the file page's confirmed name.
  job.FExportFile = std::filesystem::absolute(options.outFile).lexically_normal().string();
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
    void now() {
      if (run) std::exchange(run, nullptr)();
    }
    ~Release() { now(); }
  };
  const std::string folder = dataFolderOf(options.dataFolder);
  bool opened = false;
  Release release{[&] {
    // The data set and the logon are given back whatever happened: after an error, and after
    // an interrupt, whose cancelled request ends the run like any database error.
    if (options.dataModuleChanged) options.dataModuleChanged(nullptr);
    if (opened) dm.AccDatDisconnect(folder, true, true);
    UninstallDataSetMarking(dm);
    startUp.LogOff();
  }};
  if (!startUp.FormShowFirst()) return kExitFailed;
  InstallDataSetMarking(dm, accInf, env);

  state.sys.DataDir = folder;
  DataOpenRequest request;
  request.folder = folder;
  request.minimumVersion = job.FRequiredVersion;
  request.progressAvi = state.sys.ExeDir + "/progress.avi";
  const DataOpenOutcome outcome = OpenChosenDataSet(dm, accInf, env, request);
  if (outcome.result != DataOpenResult::Opened) return kExitFailed;
  opened = true;

  ExportDataSet data;
  data.DataFolder = folder;
  data.Shougou = accInf.SHOUGOU;
  data.Nendo = accInf.NENDO;
  data.Kishu = accInf.KISHU;
  data.Kimatu = accInf.KIMATU;
  data.Sime = accInf.SIME;
  data.StartSlot = accInf.StartSlot;
  data.EndSlot = accInf.EndSlot;
  data.TaxDefUH = accInf.TAXDEFUH;
  data.TaxKanni = accInf.TAXKANNI;
  data.TaxJigyou = accInf.TAXJIGYOU;
  data.DataType = accInf.DATATYPE;
  data.CodeType = accInf.CODETYPE;
  job.SetDataSet(data);

  int status = kExitFailed;
  try {
    status = exitOfRun(RunExport(job, ui, nullptr));
  } catch (const std::exception& e) {
    // The writer's own failures (a folder that cannot be written) are not export errors.
    ui.error(std::string("中間ファイルの作成に失敗しました。\r") + e.what());
  }
  // The data set is given back before the status is known: a release whose information file
  // could not be written leaves the data set marked, which the caller must learn.
  release.now();
  if (status == kExitCreated && failureLog.fileErrorCount() > 0) return kExitNotReleased;
  return status;
}

}  // namespace zr
