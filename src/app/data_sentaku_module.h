// The data selection module of this program: fills the reserved name "QvDataSenkaku" with
// TDataSentakuBox once the export session (and its data module) exists. The dialog works on the
// session's data module and the process state, and writes the operator's settings back through
// the session when it closes. The registry, the UI port, the host-query slot and the session
// must outlive every module the registry creates.
#pragma once

#include "library/module_registry.h"
#include "library/periphery_modules.h"
#include "selection/data_sentaku_box.h"
#include "selection/server_sentaku_box_view.h"

namespace zr {

class ExportSession;
class UiPort;

struct DataSentakuModuleDeps {
  UiPort& ui;
  const HostQueryFn& hostQuery;
  ExportSession& session;
  TDataSentakuBox::ViewFactory makeView;
  FormSizeStore* sizes = nullptr;
  ProcHistoryStore* history = nullptr;
  /// The windows the dialog opens (search conditions, details) and its printing; each may be
  /// empty.
  decltype(TDataSentakuBox::Deps::searchView) searchView = {};
  decltype(TDataSentakuBox::Deps::detailsView) detailsView = {};
  decltype(TDataSentakuBox::Deps::printList) printList = {};
  /// "設定" in the server modes: the data place dialog; empty: the button does nothing.
  decltype(TDataSentakuBox::Deps::placeSettings) placeSettings = {};
  /// The shared data choice's window and its printing; without a window no area is bound.
  std::function<std::unique_ptr<TServerSentakuBoxView>(TServerSentakuBox&)> areaView = {};
  decltype(TServerSentakuBox::Deps::printList) printAreas = {};
  /// The library periphery of the maintenance functions; empty slots get this program's own
  /// (module calls through the registry, the cloud receive of the data communication).
  MaintenancePeriphery periphery = {};
};

/// False when the name was not reserved or is filled already.
bool FillDataSentakuModule(ModuleRegistry& registry, const DataSentakuModuleDeps& deps);

/// The cloud lines of the communication settings ("QvTusinSettei"): the data set's own setting
/// in its user database (and its information file on this computer), on the session's data
/// module.
CloudLineStore SessionCloudLines(ExportSession& session);

}  // namespace zr
