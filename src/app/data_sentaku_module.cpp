#include "app/data_sentaku_module.h"

#include <memory>

#include "app/creation_modules.h"
#include "app/export_session.h"
#include "app/wizard_start_up.h"
#include "creation/consolidation_control.h"
#include "creation/creation_error.h"
#include "data/acc_info.h"
#include "data/cloud_share_io.h"
#include "data/data_infomation.h"
#include "data/data_module.h"
#include "data/operator_settings.h"
#include "library/call_module.h"
#include "library/library_messages.h"
#include "library/periphery_modules.h"

namespace zr {

bool FillDataSentakuModule(ModuleRegistry& registry, const DataSentakuModuleDeps& deps) {
  // The maintenance functions start the library's modules by name ("QvKihonWiz", and the
  // selection itself for the take-out) and receive cloud copies through the data
  // communication.
  MaintenancePeriphery periphery = deps.periphery;
  if (!periphery.callModule)
    periphery.callModule = [&registry, &ui = deps.ui](const std::string& module, const std::string& params) {
      return CallModule(registry, ui, module, 1, params);
    };
  if (!periphery.cloudReceive) {
    auto tusin = std::make_shared<std::unique_ptr<TfmDataTusin>>();
    periphery.cloudReceive = [tusin, &ui = deps.ui](const std::string& folder) {
      if (!*tusin) *tusin = std::make_unique<TfmDataTusin>(BsdiServices(ui), ModuleViewFactory{});
      return (*tusin)->CloudShareReceive(folder);
    };
  }
  // The consolidation control works on the data module's current location.
  ExportSession& session = deps.session;
  if (!periphery.addMember)
    periphery.addMember = [&session](std::int32_t rec, const std::string& folder) {
      try {
        (void)creation::addDistributedMember(CreationSiteOf(session.dm(), session.environment()), rec, folder);
        return true;
      } catch (const creation::CreationError&) {
        return false;  // the control removed what it made
      }
    };
  if (!periphery.updateMemberCount)
    periphery.updateMemberCount = [&session](std::int32_t rec, const std::string& folder) {
      try {
        creation::updateMemberCount(CreationSiteOf(session.dm(), session.environment()), rec, folder);
        return true;
      } catch (const creation::CreationError&) {
        return false;
      }
    };
  return registry.FillModule<TDataSentakuBox>(libmsg::kModuleDataSenkaku, [deps, periphery, &registry] {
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
    box.periphery = periphery;
    box.placeSettings = deps.placeSettings;
    // The cloud button: the communication settings module of the periphery decides whether
    // the operator may open it, and its window whether a cloud line is set.
    box.mayStartTusinSettei = [&registry, &state] {
      std::unique_ptr<LibraryModule> module = registry.CreateModuleByName(libmsg::kModuleTusinSettei);
      const auto* settings = dynamic_cast<const TfrmTusinSettei*>(module.get());
      return settings != nullptr && settings->MayStart({"SyoriType=1"}, state.sys.JobLevel);
    };
    box.cloudSettings = [&registry, deps](const std::string& folder) {
      CloudSettingsAnswer answer;
      std::unique_ptr<LibraryModule> module = registry.CreateModuleByName(libmsg::kModuleTusinSettei);
      auto* settings = dynamic_cast<TfrmTusinSettei*>(module.get());
      if (settings == nullptr) return answer;
      settings->SetParams({"SyoriType=1", "DataDir=" + folder, "FormStyle=2"});
      // The window tells what is set however it closed; a refusal was shown and sets nothing.
      if (settings->Execute(true) < 0) return answer;
      answer.cloudLine = settings->CloudLineSet();
      if (answer.cloudLine) {
        TfmDataTusin tusin(BsdiServices(deps.ui), ModuleViewFactory{});
        answer.sendResult = tusin.CloudShareSend(folder);
      }
      return answer;
    };
    if (deps.areaView) {
      box.chooseArea = [&session, deps](const std::string& drive) -> std::optional<ServerSentakuResult> {
        TServerSentakuBox::Deps areaDeps{session.dm(), deps.ui, session.environment(),
                                         session.startUp().Operator.SysDef.ServerListAutoUpdate};
        areaDeps.printList = deps.printAreas;
        areaDeps.pasteArea = [&session, deps](const TDataSentakuRec& from, const TDataSentakuRec& to) {
          return PasteSharedArea(session.dm(), deps.ui, session.environment(), from, to);
        };
        areaDeps.searchView = deps.searchView;
        TServerSentakuBox areas(areaDeps, drive);
        areas.load();
        const auto view = deps.areaView(areas);
        if (areas.execute(*view) != ModalResult::Ok) return std::nullopt;
        return areas.result();
      };
    }
    return std::make_unique<TDataSentakuBox>(std::move(services), box, deps.makeView);
  });
}

CloudLineStore SessionCloudLines(ExportSession& session) {
  // A writer over the current location of the data module; the information file is this
  // computer's.
  const auto io = [&session](const std::function<void(TCloudShareIO&)>& work) {
    TDM& dm = session.dm();
    TACCINF unused;
    TDataInfomation info(dm, unused, session.environment());
    info.setConnectMode(dm.state().connectMode);
    TCloudShareIO cloud(dm, info);
    work(cloud);
  };
  CloudLineStore store;
  store.read = [io](const std::string& folder) {
    std::optional<bool> on;
    io([&](TCloudShareIO& cloud) {
      if (const auto line = cloud.Read(folder)) on = *line > 0;
    });
    return on;
  };
  store.write = [io](const std::string& folder, bool on) {
    bool ok = false;
    io([&](TCloudShareIO& cloud) { ok = cloud.Write(folder, on ? 1 : 0); });
    return ok;
  };
  return store;
}

}  // namespace zr
