#include "tools/export/headless_export.h"

#include <filesystem>
#include <utility>

#include "app/export_session.h"
#include "data/data_module.h"
#include "data/failure_log.h"
#include "export/com_data_export.h"
#include "platform/environment.h"
#include "platform/registry_store.h"
#include "platform/ui_port.h"

namespace zr {

namespace {

std::string dataFolderOf(const std::string& given) {
  std::error_code ec;
  std::string folder = std::filesystem::absolute(given, ec).lexically_normal().string();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

int ExitStatusOf(const HeadlessEnd& end) {
  if (!end.outcome) return kExitFailed;
  switch (*end.outcome) {
    case ExportOutcome::Created: return end.released ? kExitCreated : kExitNotReleased;
    case ExportOutcome::Stopped: return kExitStopped;
    case ExportOutcome::Failed:
    case ExportOutcome::NotWritten: return kExitFailed;
  }
  return kExitFailed;
}

HeadlessEnd RunHeadlessExport(const HeadlessExportOptions& options, UiPort& ui, const Environment& env) {
  LibraryState state;
  state.AppVersion = ZR_APP_VERSION;
  const SystemClock clock;
  ExportSession session({ui, env, state, clock, RegistryStore::defaultPath(env), {}, {}, {}, {}});

  // The file named on the command line is the file page's confirmed name; like a calling
  // program's file it leaves the wizard's remembered file alone.
  ExportJobSetup setup;
  setup.ExportFile = std::filesystem::absolute(options.outFile).lexically_normal().string();
  setup.FunctionId = options.functionId;
  setup.FileFromCaller = true;
  if (const PrepareOutcome prepared = session.Prepare(setup); prepared != PrepareOutcome::Ready) {
    ui.error(session.PrepareMessage(prepared));
    session.DiscardJobSettings();
    return {};
  }
  if (!session.StartUp()) {
    session.DiscardJobSettings();
    return {};
  }
  if (options.dataModuleChanged) options.dataModuleChanged(&session.dm());
  struct Release {
    ExportSession& session;
    const HeadlessExportOptions& options;
    bool done = false;
    void now() {
      if (std::exchange(done, true)) return;
      // The data set and the logon are given back whatever happened: after an error, and after
      // an interrupt, whose cancelled request ends the run like any database error.
      if (options.dataModuleChanged) options.dataModuleChanged(nullptr);
      session.Release();
    }
    ~Release() { now(); }
  } release{session, options};

  const ConnectMode mode = RememberedLogonMode(state, env);
  if (session.LogOn({mode, options.operatorCode, options.operatorPassword, {}}) != LogonOutcome::LoggedOn)
    return {};
  if (session.OpenDataSet(dataFolderOf(options.dataFolder)).result != DataOpenResult::Opened) return {};
  HeadlessEnd end{session.Export(nullptr), true};
  // The data set is given back before the end is known: a release whose information file could
  // not be written leaves the data set marked, which the caller must learn.
  release.now();
  end.released = session.dm().failureLog().fileErrorCount() == 0;
  return end;
}

}  // namespace zr
