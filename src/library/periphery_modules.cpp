#include "library/periphery_modules.h"

#include <type_traits>

#include "library/library_messages.h"
#include "library/module_registry.h"

namespace zr {

namespace {

// Cloud-share answer that lets the data set be used or closed.
constexpr int kCloudShareAllowed = 0;

}  // namespace

TfmDataTusin::TfmDataTusin(BsdiServices services, const ModuleViewFactory& makeView)
    : ModuleForm(std::move(services), "fmDataTusin", libmsg::kCaptionDataTusin, makeView) {}

int TfmDataTusin::CloudShareReceive(const std::string&) { return kCloudShareAllowed; }

int TfmDataTusin::CloudShareSend(const std::string&) { return kCloudShareAllowed; }

TfrmTusinSettei::TfrmTusinSettei(BsdiServices services, const ModuleViewFactory& makeView)
    : ModuleForm(std::move(services), "frmTusinSettei", libmsg::kCaptionTusinSettei, makeView) {}

bool TfrmTusinSettei::MayStart(const std::vector<std::string>& params, int jobLevel) const {
  (void)params;  // every processing type of the settings has the same level rule
  return jobLevel >= 9 || jobLevel >= m_minimumLevel;
}

TMeetingToolSettingBox::TMeetingToolSettingBox(BsdiServices services, const ModuleViewFactory& makeView)
    : ModuleForm(std::move(services), "MeetingToolSettingBox", libmsg::kCaptionMeetingToolSetting, makeView) {}

TfmWebMenuL::TfmWebMenuL(BsdiServices services, const ModuleViewFactory& makeView)
    : ModuleForm(std::move(services), "fmWebMenuL", libmsg::kCaptionWebMenuL, makeView) {}

void RegisterLibraryModules(ModuleRegistry& registry, const LibraryModuleDeps& deps) {
  const auto make = [deps]<class T>(std::type_identity<T>) -> ModuleFactory {
    return [deps] {
      BsdiServices services(deps.ui);
      services.hostQuery = &deps.hostQuery;
      services.sizes = deps.sizes;
      services.history = deps.history;
      if (deps.opCode != nullptr) services.opCode = *deps.opCode;
      return std::make_unique<T>(std::move(services), deps.makeView);
    };
  };
  registry.RegisterModuleName(libmsg::kModuleDataSenkaku);
  registry.RegisterModule<TfmDataTusin>(libmsg::kModuleDataTusin, make(std::type_identity<TfmDataTusin>{}));
  registry.RegisterModule<TfrmTusinSettei>(libmsg::kModuleTusinSettei, make(std::type_identity<TfrmTusinSettei>{}));
  registry.RegisterModule<TMeetingToolSettingBox>(libmsg::kModuleMeetingToolSetting,
                                                  make(std::type_identity<TMeetingToolSettingBox>{}));
  registry.RegisterModule<TfmWebMenuL>(libmsg::kModuleWebMenuL, make(std::type_identity<TfmWebMenuL>{}));
}

}  // namespace zr
