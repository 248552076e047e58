#include "tools/data/data_program.h"

#include "app/forms/library_host.h"
#include "library/call_module.h"
#include "library/library_messages.h"
#include "platform/ui_port.h"

namespace zr {

DataProgram::DataProgram(Deps deps) : m_deps(std::move(deps)) {
  m_state.AppVersion = ZR_APP_VERSION;
  ExportSession::Deps session{m_deps.ui,         m_deps.env,          m_state, m_deps.clock, m_deps.registryPath,
                              m_deps.makeLogonView, m_deps.makeServerSettingsView, m_deps.recordMetrics,
                              m_deps.onFatal};
  session.appName = kDataProgramTitle;
  m_session = std::make_unique<ExportSession>(std::move(session));
  m_host = std::make_unique<LibraryHost>(m_deps.ui, m_state, *m_session, m_deps.clock);
}

DataProgram::~DataProgram() {
  // The logon row removed and the system database disconnected before the modules and the
  // hooks go away.
  m_session->Release();
  m_state.hooks.clear();
}

ModuleRegistry& DataProgram::modules() { return m_host->modules(); }

bool DataProgram::Start() {
  // As the wizard's creation: the library's hooks first, then the application information.
  m_state.hooks.clear();
  m_host->hooks().Install();
  if (const PrepareOutcome prepared = m_session->PrepareLibrary(); prepared != PrepareOutcome::Ready) {
    m_deps.ui.error(m_session->PrepareMessage(prepared));
    return false;
  }
  return m_session->StartUp();
}

bool DataProgram::LogOn() { return m_session->LogOnWithDialog(); }

int DataProgram::SelectData() {
  return CallModule(m_host->modules(), m_deps.ui, libmsg::kModuleDataSenkaku, 1, kMenuSelectionParams);
}

}  // namespace zr
