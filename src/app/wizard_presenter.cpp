#include "app/wizard_presenter.h"

#include <algorithm>

#include "app/messages.h"
#include "app/wizard_hooks.h"
#include "app/wizard_view.h"
#include "data/system_def.h"
#include "export/com_data_export.h"
#include "export/version_gate.h"
#include "platform/caller_window.h"
#include "platform/environment.h"
#include "platform/known_folders.h"
#include "platform/text_format.h"
#include "platform/ui_port.h"

namespace zr {

std::vector<std::string> PagesRemovedFor(const std::string& targetCode) {
  if (targetCode == "HJ" || targetCode == "RC") return {"page6", "page7", "page8", "page10"};
  if (targetCode == "HJ_G" || targetCode == "RC_G" || targetCode == "ST_G")
    return {"page6", "page7", "page8", "page9", "page3", "page10"};
  if (targetCode == "UG_G") return {"page6", "page7", "page8", "page9"};
  return {"page6", "page7", "page8", "page9", "page10"};
}

WizardPresenter::WizardPresenter(Deps deps) : m_deps(std::move(deps)) {}

WizardPresenter::~WizardPresenter() = default;

bool WizardPresenter::stop(const std::string& message) {
  m_deps.ui.error(message);
  // The calling program's window was disabled when the command line was read; a wizard that
  // stops here gives it back and reports the failure, so the caller is never left frozen.
  if (CallerWnd != 0) {
    const CallerWindow caller(m_deps.callerFolder, CallerWnd);
    caller.enableWindow(true);
    caller.postMessage(static_cast<unsigned>(CallerMsg), CallerParam, ResultCode);
  }
  return false;
}

void WizardPresenter::removePage(const std::string& name) {
  Pages.erase(std::remove(Pages.begin(), Pages.end(), name), Pages.end());
}

bool WizardPresenter::FormCreate(const std::vector<std::string>& args) {
  LibraryState& state = m_deps.state;
  // 1. The library's hooks: module calls by name, the host's answers (always 0), the data check.
  state.hooks.clear();
  state.hooks.HostQueryHook = &HostQueryProc;
  if (m_deps.hooks != nullptr) m_deps.hooks->Install();

  // 2. Linux has no system drive: the only root is "/", so SystemDrive stays empty and the
  //    file page's root check compares the folder with "/".
  SystemDrive.clear();
  ResultCode = 2;

  // 3.
  Pages = AllWizardPages();
  ActivePage = "page1";

  // 4. Command line.
  const CommandLine cl = ParseCommandLine(args);
  switch (cl.status) {
    case CommandLine::Status::NoArgument:
      CallerWnd = CallerMsg = CallerParam = 0;
      CallerFile.clear();
      break;
    case CommandLine::Status::WrongCount:
      return stop(msg::kBadArguments);
    case CommandLine::Status::BadField:
      return stop(Format(msg::kBadArgumentField, {std::int64_t{cl.badField}, cl.badText}));
    case CommandLine::Status::OneArgument:
      CallerWnd = cl.fields.CallerWnd;
      CallerMsg = cl.fields.CallerMsg;
      CallerParam = cl.fields.CallerParam;
      CallerFile = cl.fields.CallerFile;
      CallerWindow(m_deps.callerFolder, CallerWnd).enableWindow(false);
      removePage("page4");
      break;
  }

  // 5. Application information.
  const std::string programPath = m_deps.env.programPath();
  switch (const int read = ReadAppInfo(programPath, AppInfo)) {
    case 1: break;
    case 0: return stop(msg::kAppInfoMissing);
    case -1: return stop(msg::kAppInfoNoValue);
    default:
      if (read <= -2) return stop(msg::kAppInfoUnreadable);
      break;
  }

  // 6, 7.
  if (AppInfo.OEM == kOemEditionValue) state.EditionKind = 1;
  ApplyAppInfo(AppInfo, state);

  // 8. The export job.
  ExportJobSetup setup;
  setup.ProgramPath = programPath;
  setup.ExportFile = CallerFile;
  setup.FunctionId = static_cast<int>(CallerParam);
  setup.ProductKeyPath = AppInfo.RegKey;
  setup.ProductCode = AppInfo.ZaimuRegKey;
  setup.RegistryPath = m_deps.registryPath;
  ExportJob = m_deps.makeJob(setup);
  if (!ExportJob || ExportJob->FTargetName.empty()) return stop(msg::kJobInitFailed);

  // 9. Version gate.
  if (!IsVersionSupported(ExportJob->FProgramVer, ExportJob->FRequiredVersion)) {
    return stop(std::string(msg::kVersionHead) + AppInfo.ZaimuAppTitle + msg::kVersionMid + "\r" +
                msg::kVersionLabel + ExportJob->FRequiredVersion + msg::kVersionTail + "\r" + "\r" +
                msg::kForcedEnd);
  }

  // 10.
  const KnownFolders folders(m_deps.env);
  MyDocumentsDir = folders.documents();
  if (MyDocumentsDir.empty()) MyDocumentsDir = folders.programDir();
  PrevDataDir.clear();
  DataOpened = false;

  // 11.
  Caption = ExportJob->FCaption;
  if (m_deps.view != nullptr) m_deps.view->setCaption(Caption);

  // 12.
  FillPageTexts();
  for (const std::string& page : PagesRemovedFor(ExportJob->FTargetCode)) removePage(page);
  Edit4a = ExportJob->FExportFile;
  return true;
}

void WizardPresenter::FillPageTexts() {
  const std::string& product = ExportJob->FProgramName;
  const std::string& target = ExportJob->FTargetName;
  Memo1a = {Format(callerMode() ? msg::kMemo1aCaller : msg::kMemo1aAlone, {product, target})};
  Memo1b = {Format(msg::kMemo1bFirst, {product}), "", "", "", "", "", msg::kMemo1bLast};
  Label2a = msg::kLabel2a;
  if (!callerMode()) Label4a = Format(msg::kLabel4a, {target});
  if (m_deps.view != nullptr) m_deps.view->setIntroTexts(Memo1a, Memo1b);
}

bool WizardPresenter::btnCancelClick() {
  if (m_deps.ui.messageBox(MessageKind::Information, msg::kCancelQuestion, MessageButtons::YesNo) != ModalResult::Yes)
    return false;
  ResultCode = 1;
  return true;
}

void WizardPresenter::FormDestroy() {
  if (m_destroyed) return;
  m_destroyed = true;
  ExportJob.reset();
  m_deps.state.hooks.clear();
  const CallerWindow caller(m_deps.callerFolder, CallerWnd);
  caller.bringToFront();
  caller.enableWindow(true);
  if (CallerWnd != 0) caller.postMessage(static_cast<unsigned>(CallerMsg), CallerParam, ResultCode);
}

}  // namespace zr
