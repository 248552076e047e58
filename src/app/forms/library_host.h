// LibraryHost: what a program of this system that shows the library's windows sets up once its
// export session exists: the library dialogs' store in the databases, the module registry with
// the library's modules by name ("QvDataSenkaku" with every window it opens, the periphery
// modules, "QvKihonWiz") on their Qt windows, and the host's hook procedures. The wizard and
// the data selection program both build their modules here. The UI port, the state, the
// session and the clock must outlive the host.
#pragma once

#include "app/bsdi_data_store.h"
#include "app/wizard_hooks.h"
#include "library/module_registry.h"

namespace zr {

class Clock;
class ExportSession;
class UiPort;
struct LibraryState;

class LibraryHost final {
 public:
  LibraryHost(UiPort& ui, LibraryState& state, ExportSession& session, const Clock& clock);
  LibraryHost(const LibraryHost&) = delete;
  LibraryHost& operator=(const LibraryHost&) = delete;

  ModuleRegistry& modules() { return m_modules; }
  /// The hook procedures; Install() fills the state's slots with them.
  WizardHooks& hooks() { return m_hooks; }
  BsdiDataStore& stores() { return m_stores; }

 private:
  BsdiDataStore m_stores;
  ModuleRegistry m_modules;
  WizardHooks m_hooks;
};

}  // namespace zr
