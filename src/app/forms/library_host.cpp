#include "app/forms/library_host.h"

#include <QApplication>

#include "app/creation_modules.h"
#include "app/data_sentaku_module.h"
#include "app/export_session.h"
#include "creation/forms/kihon_wiz_window.h"
#include "data/system_def.h"
#include "library/forms/module_dialog.h"
#include "library/forms/tusin_settei_dialog.h"
#include "library/periphery_modules.h"
#include "selection/data_list_kensaku_box.h"
#include "selection/data_syosai_info_box.h"
#include "selection/forms/data_place_dialog.h"
#include "selection/forms/data_sentaku_dialog.h"
#include "selection/forms/server_sentaku_dialog.h"

namespace zr {

LibraryHost::LibraryHost(UiPort& ui, LibraryState& state, ExportSession& session, const Clock& clock)
    : m_stores(session.dm(), session.environment(), clock),
      m_hooks(state, ui, session.environment(), m_modules) {
  // The library dialogs keep their window sizes and the processing history in the databases.
  LibraryModuleDeps moduleDeps{ui, state.hooks.HostQueryHook, &MakeModuleDialog};
  moduleDeps.sizes = &m_stores;
  moduleDeps.history = &m_stores;
  moduleDeps.opCode = &state.sys.OpCode;
  // The communication settings set a data set's cloud line in the data set itself.
  moduleDeps.cloudLines = SessionCloudLines(session);
  moduleDeps.makeTusinSetteiView = &TusinSetteiDialog::create;
  RegisterLibraryModules(m_modules, moduleDeps);

  // The data selection works on the session's data module, which exists from here on.
  DataSentakuModuleDeps sentaku{ui, state.hooks.HostQueryHook, session, &DataSentakuDialog::create, &m_stores,
                                &m_stores, &DataSentakuDialog::createSearchView,
                                &DataSentakuDialog::createDetailsView,
                                [this, &state](const std::vector<TDataListRec>& rows) {
                                  DataSentakuDialog::printList(&m_stores, state.sys.OpCode, state.sys.CommonDir, rows);
                                }};
  sentaku.placeSettings = [&ui, &session](std::int32_t shownPlace) {
    DataPlaceDialog::Run(session.dm(), ui, shownPlace);
  };
  sentaku.areaView = [](TServerSentakuBox& box) -> std::unique_ptr<TServerSentakuBoxView> {
    return std::make_unique<ServerSentakuDialog>(box, QApplication::activeModalWidget());
  };
  sentaku.printAreas = [this, &state](const std::vector<TDataListRec>& rows) {
    DataSentakuDialog::printList(&m_stores, state.sys.OpCode, state.sys.CommonDir, rows, true);
  };
  FillDataSentakuModule(m_modules, sentaku);

  // The data-set creation that the data selection's F3 starts by name.
  RegisterCreationModules(m_modules, {ui, state.hooks.HostQueryHook, session, clock,
                                      &creation::KihonWizWindow::create, &m_stores, &m_stores});
  m_hooks.AttachDataModule(session.dm());
}

}  // namespace zr
