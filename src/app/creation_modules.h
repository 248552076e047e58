// The data-set creation module of this program: registers "QvKihonWiz" (TKihonWiz), which the
// data selection starts to create a data set in a prepared blank row, on the session's data
// module: the system database, the connection and the file names of the current data
// location. The registry, the UI port, the host-query slot, the session and the clock must
// outlive every module the registry creates.
#pragma once

#include "creation/kihon_wiz_module.h"
#include "library/module_registry.h"

namespace zr {

class Clock;
class Environment;
class ExportSession;
class TDM;
class UiPort;

struct CreationModuleDeps {
  UiPort& ui;
  const HostQueryFn& hostQuery;
  ExportSession& session;
  const Clock& clock;
  creation::TKihonWiz::ViewFactory makeView;
  FormSizeStore* sizes = nullptr;
  ProcHistoryStore* history = nullptr;
};

/// The creation site of the data module's current location.
creation::CreationSite CreationSiteOf(TDM& dm, const Environment& env);

/// Registers "QvKihonWiz" after the names RegisterLibraryModules gave.
void RegisterCreationModules(ModuleRegistry& registry, const CreationModuleDeps& deps);

}  // namespace zr
