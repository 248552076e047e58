/*
 * Builds the library's periphery modules and registers them by name with a ModuleRegistry. Most
 * forms only pass a name and a caption to ModuleForm, and the data communication's two cloud-share
 * calls return the allowed answer. The communication settings form, when built with a
 * CloudLineStore and its own view factory, reads the data set's cloud line in Execute, shows it,
 * and has OkButton write a changed choice before closing. RegisterLibraryModules makes new
 * BsdiServices from the deps each time a module is created, and it picks the settings form's
 * constructor by whether the store and view factory are present.
 */
#include "library/periphery_modules.h"

#include <type_traits>

#include "library/library_messages.h"
#include "library/module_registry.h"
#include "platform/ui_port.h"

namespace zr {

namespace {

// Cloud-share answer that lets the data set be used or closed.
constexpr int kCloudShareAllowed = 0;

}  // namespace

TfmDataTusin::TfmDataTusin(BsdiServices services, const ModuleViewFactory& makeView)
    : ModuleForm(std::move(services), "fmDataTusin", libmsg::kCaptionDataTusin, makeView) {}

// Both cloud-share answers ignore the folder and return 0, so a data set is never held back from
// use or closing.
int TfmDataTusin::CloudShareReceive(const std::string&) { return kCloudShareAllowed; }

int TfmDataTusin::CloudShareSend(const std::string&) { return kCloudShareAllowed; }

TfrmTusinSettei::TfrmTusinSettei(BsdiServices services, const ModuleViewFactory& makeView)
    : ModuleForm(std::move(services), "frmTusinSettei", libmsg::kCaptionTusinSettei, makeView) {}

// An empty ModuleViewFactory goes to the base so that it attaches no window itself. The settings
// window is built here from the TusinSetteiView factory after m_store is set, and its bsdiView is
// attached to the base. A factory that is empty or returns null leaves m_view null, and Execute
// then behaves as the plain base.
TfrmTusinSettei::TfrmTusinSettei(BsdiServices services, CloudLineStore store, const ViewFactory& makeView)
    : ModuleForm(std::move(services), "frmTusinSettei", libmsg::kCaptionTusinSettei, ModuleViewFactory{}),
      m_store(std::move(store)) {
  if (makeView) m_view = makeView(*this);
  if (m_view != nullptr) AttachView(&m_view->bsdiView());
}

TfrmTusinSettei::~TfrmTusinSettei() {
  // The window goes first; it may still report its closing to the form.
  m_view.reset();
  // Detaches the base from the view that was just destroyed, so the base no longer refers to it.
  AttachView(nullptr);
}

int TfrmTusinSettei::Execute(bool modal) {
  // With no settings window or no read function, nothing is read and CloudLineSet stays false.
  if (m_view == nullptr || !m_store.read) return ModuleForm::Execute(modal);
  // A missing DataDir parameter becomes empty, and the next check refuses it with an error.
  m_folder = Param("DataDir").value_or("");
  if (m_folder.empty()) {
    Ui().error(kTusinSetteiNoData);
    return -1;
  }
  // A nullopt result means the store could not read the setting. m_cloudLine then holds nullopt
  // and the window is not opened.
  m_cloudLine = m_store.read(m_folder);
  if (!m_cloudLine) return -1;
  m_view->setDataFolder(m_folder);
  m_view->setCloudLine(*m_cloudLine);
  return ModuleForm::Execute(modal);
}

void TfrmTusinSettei::OkButton() {
  if (m_view == nullptr) return;
  // Only a changed choice is written. For example, if false is stored and the box is ticked,
  // write(folder, true) is called. An unchanged choice, or one that was never read, skips the
  // store. A missing or failing write returns before closeWith, which keeps the window open and
  // leaves m_cloudLine at its old value.
  const bool wanted = m_view->cloudLine();
  if (m_cloudLine && wanted != *m_cloudLine) {
    if (!m_store.write || !m_store.write(m_folder, wanted)) return;
    m_cloudLine = wanted;
  }
  m_view->closeWith(static_cast<int>(ModalResult::Ok));
}

void TfrmTusinSettei::CancelButton() {
  if (m_view != nullptr) m_view->closeWith(static_cast<int>(ModalResult::Cancel));
}

bool TfrmTusinSettei::MayStart(const std::vector<std::string>& params, int jobLevel) const {
  (void)params;  // every processing type of the settings has the same level rule
  // Level 9 and above pass whatever the minimum is. For example, a minimum of 12 refuses level 10
  // but accepts 9, and a minimum of 0 accepts every level from 0 up.
  return jobLevel >= 9 || jobLevel >= m_minimumLevel;
}

TMeetingToolSettingBox::TMeetingToolSettingBox(BsdiServices services, const ModuleViewFactory& makeView)
    : ModuleForm(std::move(services), "MeetingToolSettingBox", libmsg::kCaptionMeetingToolSetting, makeView) {}

TfmWebMenuL::TfmWebMenuL(BsdiServices services, const ModuleViewFactory& makeView)
    : ModuleForm(std::move(services), "fmWebMenuL", libmsg::kCaptionWebMenuL, makeView) {}

void RegisterLibraryModules(ModuleRegistry& registry, const LibraryModuleDeps& deps) {
  // Dereferences opCode when the module is created, so each module gets the operator code current
  // at that moment. A null pointer leaves the BsdiServices default.
  const auto services = [](const LibraryModuleDeps& d) {
    BsdiServices services(d.ui);
    services.hostQuery = &d.hostQuery;
    services.sizes = d.sizes;
    services.history = d.history;
    if (d.opCode != nullptr) services.opCode = *d.opCode;
    return services;
  };
  // A generic lambda taking std::type_identity<T> produces the factory for any form whose
  // constructor takes (services, ModuleViewFactory). Each factory holds a copy of deps, whose
  // reference members still point at the caller's UI port and host-query slot.
  const auto make = [deps, services]<class T>(std::type_identity<T>) -> ModuleFactory {
    return [deps, services] { return std::make_unique<T>(services(deps), deps.makeView); };
  };
  // Only the name is reserved. Until a class is supplied, a call by this name gets the
  // no-interface message.
  registry.RegisterModuleName(libmsg::kModuleDataSenkaku);
  registry.RegisterModule<TfmDataTusin>(libmsg::kModuleDataTusin, make(std::type_identity<TfmDataTusin>{}));
  // The store-backed constructor needs both the read function and the settings view factory.
  // Otherwise the plain constructor is registered, and the module sets nothing.
  if (deps.cloudLines.read && deps.makeTusinSetteiView) {
    registry.RegisterModule<TfrmTusinSettei>(libmsg::kModuleTusinSettei, [deps, services] {
      return std::make_unique<TfrmTusinSettei>(services(deps), deps.cloudLines, deps.makeTusinSetteiView);
    });
  } else {
    registry.RegisterModule<TfrmTusinSettei>(libmsg::kModuleTusinSettei, make(std::type_identity<TfrmTusinSettei>{}));
  }
  registry.RegisterModule<TMeetingToolSettingBox>(libmsg::kModuleMeetingToolSetting,
                                                  make(std::type_identity<TMeetingToolSettingBox>{}));
  registry.RegisterModule<TfmWebMenuL>(libmsg::kModuleWebMenuL, make(std::type_identity<TfmWebMenuL>{}));
}

}  // namespace zr
