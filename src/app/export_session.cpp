/*
 * Runs one export from start to end: Prepare reads the application information and creates the
 * job, StartUp and a logon prepare the library, and OpenDataSet opens and checks a data set, then
 * hands its basic information to the job. Export writes the file, and Release closes the data set
 * and logs off. The failure log, data module and start-up are built in the constructor in
 * dependency order.
 */
#include "app/export_session.h"

#include "app/messages.h"
#include "data/data_module.h"
#include "data/embedded_engine.h"
#include "data/failure_log.h"
#include "data/system_def.h"
#include "export/hojin_zei_genka19_data_make.h"
#include "export/hojin_zei_genka_data_export.h"
#include "export/version_gate.h"
#include "platform/environment.h"
#include "platform/known_folders.h"
#include "platform/ui_port.h"
#include "selection/data_set_marking.h"

namespace zr {

ExportSession::ExportSession(Deps deps) : m_deps(std::move(deps)) {
  // The log's database-name callback reads m_dm each time and gives an empty name while the data
  // module does not exist yet, since the log is made before the module that takes it by reference.
  m_log = std::make_unique<FailureLog>(
      m_deps.state, m_deps.ui, m_deps.env, m_deps.clock,
      [this] { return m_dm != nullptr ? m_dm->IBDatabaseDAT.databaseName() : std::string(); }, m_deps.onFatal);
  m_dm = std::make_unique<TDM>(m_deps.state, m_deps.ui, *m_log, m_deps.env);
  const Environment& env = m_deps.env;
  m_startUp = std::make_unique<WizardStartUp>(WizardStartUp::Deps{
      m_deps.ui, env, m_deps.state, *m_dm, m_deps.makeLogonView, m_deps.makeServerSettingsView,
      [&env](const TSystemDef& sys) { PrepareEmbeddedEngine(env, sys); }, m_deps.recordMetrics, m_deps.mountsFile,
      m_deps.appName});
}

ExportSession::~ExportSession() {
  // The data set and the logon are released before the job goes away; destroying the job writes
  // its settings unless DiscardJobSettings ran.
  Release();
  m_job.reset();
}

PrepareOutcome ExportSession::PrepareLibrary() {
  LibraryState& state = m_deps.state;
  // 1 means read, 0 missing, -1 no value, and -2 or below unreadable; any other value above 1
  // falls through as read.
  switch (const int read = ReadAppInfo(m_deps.env.programPath(), m_appInfo)) {
    case 1: break;
    case 0: return PrepareOutcome::AppInfoMissing;
    case -1: return PrepareOutcome::AppInfoNoValue;
    default:
      if (read <= -2) return PrepareOutcome::AppInfoUnreadable;
      break;
  }
  // EditionKind is only ever set to 1 here; otherwise the state keeps its value.
  if (m_appInfo.OEM == kOemEditionValue) state.EditionKind = 1;
  ApplyAppInfo(m_appInfo, state);
  return PrepareOutcome::Ready;
}

PrepareOutcome ExportSession::Prepare(ExportJobSetup setup) {
  setup.ProgramPath = m_deps.env.programPath();
  if (const PrepareOutcome library = PrepareLibrary(); library != PrepareOutcome::Ready) return library;

  setup.ProductKeyPath = m_appInfo.RegKey;
  setup.ProductCode = m_appInfo.ZaimuRegKey;
  setup.RegistryPath = m_deps.registryPath;
  // The loader reads the data set that is open when the export runs.
  m_job = std::make_unique<THojinZeiGenkaDataExport>(m_deps.env, setup, [this]() -> std::unique_ptr<IDataMaker> {
    return std::make_unique<THojinZeiGenka19DataMake>(*m_dm, m_accInf, m_startUp->Operator.Eras, m_deps.ui,
                                                      m_exportProgress);
  });
  // An empty target name is the job's sign of a failed initialisation; it is checked before the
  // version gate.
  if (m_job->FTargetName.empty()) return PrepareOutcome::JobInitFailed;
  if (!IsVersionSupported(m_job->FProgramVer, m_job->FRequiredVersion)) return PrepareOutcome::VersionUnsupported;
  return PrepareOutcome::Ready;
}

std::string ExportSession::PrepareMessage(PrepareOutcome outcome) const {
  switch (outcome) {
    case PrepareOutcome::Ready: return {};
    case PrepareOutcome::AppInfoMissing: return msg::kAppInfoMissing;
    case PrepareOutcome::AppInfoNoValue: return msg::kAppInfoNoValue;
    case PrepareOutcome::AppInfoUnreadable: return msg::kAppInfoUnreadable;
    case PrepareOutcome::JobInitFailed: return msg::kJobInitFailed;
    case PrepareOutcome::VersionUnsupported:
      return std::string(msg::kVersionHead) + m_appInfo.ZaimuAppTitle + msg::kVersionMid + "\r" + msg::kVersionLabel +
             m_job->FRequiredVersion + msg::kVersionTail + "\r\r" + msg::kForcedEnd;
  }
  return {};
}

bool ExportSession::StartUp() { return m_startUp->StartUp(); }

bool ExportSession::LogOnWithDialog() {
  if (!m_startUp->FormShowFirst()) return false;
  // The marking is installed only after a successful logon, and the flag lets Release uninstall it
  // once.
  InstallDataSetMarking(*m_dm, m_accInf, m_deps.env);
  m_markingInstalled = true;
  return true;
}

LogonOutcome ExportSession::LogOn(const LogonRequest& request) {
  const LogonOutcome outcome = m_startUp->LogOn(request);
  if (outcome == LogonOutcome::LoggedOn) {
    InstallDataSetMarking(*m_dm, m_accInf, m_deps.env);
    m_markingInstalled = true;
  }
  return outcome;
}

DataOpenOutcome ExportSession::OpenDataSet(const std::string& folder, std::function<int()> beforeUse) {
  TSystemDef& sys = m_deps.state.sys;
  // DataDir changes even when the opening is refused; HandOverDataSet reads it back as the data
  // folder.
  sys.DataDir = folder;
  DataOpenRequest request;
  request.folder = folder;
  request.minimumVersion = m_job->FRequiredVersion;
  request.progressAvi = ProgramFilePath(sys.ExeDir, "progress.avi");
  request.beforeUse = std::move(beforeUse);
  const DataOpenOutcome outcome = OpenChosenDataSet(*m_dm, m_accInf, m_deps.env, request);
  if (outcome.result == DataOpenResult::Opened) {
    // Only an opened data set is remembered. A refused one was already closed by the checks, and
    // CloseDataSet does nothing on an empty folder, so it is never closed twice.
    m_openFolder = folder;
    HandOverDataSet();
  }
  return outcome;
}

void ExportSession::HandOverDataSet() {
  ExportDataSet data;
  data.DataFolder = m_deps.state.sys.DataDir;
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
  m_job->SetDataSet(data);
}

void ExportSession::CloseDataSet(bool updateList) {
  if (m_openFolder.empty()) return;
  // True marks the data set free again.
  m_dm->AccDatDisconnect(m_openFolder, true, updateList);
  m_openFolder.clear();
}

ExportOutcome ExportSession::Export(ProgressWindow* progress) {
  try {
    return RunExport(*m_job, m_deps.ui, progress);
  } catch (const std::exception& e) {
    // The writer's own failures (a folder that cannot be written, a full disk): the file was
    // not replaced.
    if (progress != nullptr) progress->setAnimeActive(false);
    m_deps.ui.error(std::string(kMsgExportFailed) + e.what());
    return ExportOutcome::NotWritten;
  }
}

void ExportSession::Release() {
  // The flag makes the destructor's call do nothing after an explicit Release.
  if (m_released) return;
  m_released = true;
  CloseDataSet(true);
  if (m_markingInstalled) UninstallDataSetMarking(*m_dm);
  m_markingInstalled = false;
  // The logon ends last, after the data set and its marking are gone.
  m_startUp->LogOff();
}

void ExportSession::DiscardJobSettings() {
  if (m_job) m_job->FWriteSettingsOnDestroy = false;
}

void ExportSession::FreeJob() { m_job.reset(); }

}  // namespace zr
