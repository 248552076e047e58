#include "tools/export/headless_export.h"

#include <filesystem>

#include "app/export_session.h"
#include "data/data_module.h"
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

int ExitStatusOf(std::optional<ExportOutcome> outcome) {
  if (!outcome) return kExitFailed;
  switch (*outcome) {
    case ExportOutcome::Created: return kExitCreated;
    case ExportOutcome::Stopped: return kExitStopped;
    case ExportOutcome::Failed:
    case ExportOutcome::NotWritten: return kExitFailed;
  }
  return kExitFailed;
}

std::optional<ExportOutcome> RunHeadlessExport(const HeadlessExportOptions& options, UiPort& ui, const Environment& env) {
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
    return std::nullopt;
  }
  if (!session.StartUp()) {
    session.DiscardJobSettings();
    return std::nullopt;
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
  if (session.LogOn({mode, options.operatorCode, options.operatorPassword, {}}) != LogonOutcome::LoggedOn)
    return std::nullopt;
  if (session.OpenDataSet(dataFolderOf(options.dataFolder)).result != DataOpenResult::Opened) return std::nullopt;
  return session.Export(nullptr);
}

}  // namespace zr
