#include "tools/export/headless_export.h"

#include <filesystem>

#include "app/export_session.h"
#include "data/data_module.h"
#include "data/failure_log.h"
#include "export/com_data_export.h"
#include "platform/environment.h"
#include "platform/registry_store.h"
#include "platform/ui_port.h"

namespace zr {

namespace {

std::string absolutePath(const std::string& given) {
  std::error_code ec;
  std::string path = std::filesystem::absolute(given, ec).lexically_normal().string();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

int ExitStatusOf(std::optional<ExportOutcome> outcome, bool released) {
  if (!outcome) return kExitFailed;
  switch (*outcome) {
    case ExportOutcome::Created: return released ? kExitCreated : kExitNotReleased;
    case ExportOutcome::Stopped: return kExitStopped;
    case ExportOutcome::Failed:
    case ExportOutcome::NotWritten: return kExitFailed;
  }
  return kExitFailed;
}

bool RunHeadlessSession(const HeadlessExportOptions& options, UiPort& ui, const Environment& env,
                        const std::function<void(ExportSession&)>& work) {
  LibraryState state;
  state.AppVersion = ZR_APP_VERSION;
  const SystemClock clock;
  ExportSession session({ui, env, state, clock, RegistryStore::defaultPath(env), {}, {}, {}, {}});

  // The file named on the command line is the file page's confirmed name; like a calling
  // program's file it leaves the wizard's remembered file alone (a batch names no file here).
  ExportJobSetup setup;
  if (!options.outFile.empty()) setup.ExportFile = absolutePath(options.outFile);
  setup.FunctionId = options.functionId;
  setup.FileFromCaller = true;
  if (const PrepareOutcome prepared = session.Prepare(setup); prepared != PrepareOutcome::Ready) {
    ui.error(session.PrepareMessage(prepared));
    session.DiscardJobSettings();
    return false;
  }
  if (!session.StartUp()) {
    session.DiscardJobSettings();
    return false;
  }
  if (options.dataModuleChanged) options.dataModuleChanged(&session.dm());
  struct Release {
    ExportSession& session;
    const HeadlessExportOptions& options;
    ~Release() {
      // The data set and the logon are given back whatever happened: after an error, and after
      // an interrupt, whose cancelled request ends the run like any database error.
      if (options.dataModuleChanged) options.dataModuleChanged(nullptr);
      session.Release();
    }
  } const release{session, options};

  const ConnectMode mode = RememberedLogonMode(state, env);
  if (session.LogOn({mode, options.operatorCode, options.operatorPassword, {}}) != LogonOutcome::LoggedOn) return false;
  work(session);
  return true;
}

DataSetRun RunDataSetExport(ExportSession& session, const std::string& folder, const std::string& outFile,
                         ExportProgress progress) {
  DataSetRun run;
  const int fileErrorsBefore = session.dm().failureLog().fileErrorCount();
  run.opened = session.OpenDataSet(absolutePath(folder));
  if (run.opened.result != DataOpenResult::Opened) return run;
  session.job()->FExportFile = absolutePath(outFile);

  std::uint64_t written = 0;
  progress.rowsWritten = [&written, report = std::move(progress.rowsWritten)](std::uint64_t n, std::uint64_t total) {
    written = n;
    if (report) report(n, total);
  };
  session.SetExportProgress(std::move(progress));
  struct Forget {
    ExportSession& session;
    // The progress refers to this call; the next export starts without it.
    ~Forget() { session.SetExportProgress({}); }
  } const forget{session};
  run.exported = session.Export(nullptr);
  if (run.exported == ExportOutcome::Created) run.rows = written;
  // Given back here for the next data set; after an exception the session's release does it.
  session.CloseDataSet(true);
  // A release whose information file could not be written leaves the data set marked, which
  // the caller must learn.
  run.released = session.dm().failureLog().fileErrorCount() == fileErrorsBefore;
  return run;
}

}  // namespace zr
