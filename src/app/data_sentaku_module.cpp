#include "app/data_sentaku_module.h"

#include "app/export_session.h"
#include "app/wizard_start_up.h"
#include "data/data_module.h"
#include "data/operator_settings.h"
#include "library/library_messages.h"

namespace zr {

bool FillDataSentakuModule(ModuleRegistry& registry, const DataSentakuModuleDeps& deps) {
  return registry.FillModule<TDataSentakuBox>(libmsg::kModuleDataSenkaku, [deps] {
    ExportSession& session = deps.session;
    LibraryState& state = session.dm().state();
    BsdiServices services(deps.ui);
    services.hostQuery = &deps.hostQuery;
    services.sizes = deps.sizes;
    services.history = deps.history;
    services.opCode = state.sys.OpCode;
    TDataSentakuBox::Deps box{state, session.dm(), session.environment(), [&session] {
                                // A failure was reported by the data module; closing goes on.
                                (void)fnPutSysDef(session.dm(), session.startUp().Operator);
                              },
                              deps.searchView, deps.detailsView, deps.printList};
    return std::make_unique<TDataSentakuBox>(std::move(services), box, deps.makeView);
  });
}

}  // namespace zr
