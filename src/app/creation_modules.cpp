/*
 * Builds a creation site from the data module's current state and registers the creation module's
 * factory. The factory captures deps by copy, but deps holds references, so the objects it names
 * must outlive the registry. Each module created gets its own BsdiServices and a site function
 * that reads the session's data module again when called, so it sees the location current at that
 * moment.
 */
#include "app/creation_modules.h"

#include "app/export_session.h"
#include "data/data_module.h"

namespace zr {

creation::CreationSite CreationSiteOf(TDM& dm, const Environment& env) {
  const LibraryState& state = dm.state();
  creation::CreationSite site;
  site.env = &env;
  site.systemDatabase = dm.DatabaseName(std::string(), state.sys.SysDir, state.lib.DataDefFile);
  // The lambda holds dm by reference, so the site must not be used after the data module is gone.
  site.databaseName = [&dm](const std::string& folder, const std::string& file) {
    return dm.DatabaseName(std::string(), folder, file);
  };
  site.params = dm.ConnectParameters();
  site.userDbFile = state.lib.DataFile;
  site.infoFileName = state.lib.DataIniFile;
  site.dataListCount = state.lib.DataListCnt;
  site.groupId = state.sys.GroupId;
  return site;
}

void RegisterCreationModules(ModuleRegistry& registry, const CreationModuleDeps& deps) {
  registry.RegisterModule<creation::TKihonWiz>(creation::kModuleKihonWiz, [deps] {
    ExportSession& session = deps.session;
    BsdiServices services(deps.ui);
    services.hostQuery = &deps.hostQuery;
    services.sizes = deps.sizes;
    services.history = deps.history;
    services.opCode = session.dm().state().sys.OpCode;
    auto site = [&session] { return CreationSiteOf(session.dm(), session.environment()); };
    auto module = std::make_unique<creation::TKihonWiz>(std::move(services), site, deps.clock, deps.makeView);
    // The data selection is open while the module runs; it is the caller, not another window.
    module->SkipHostQuery = true;
    return module;
  });
}

}  // namespace zr
