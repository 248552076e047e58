/*
 * Drives the export wizard's form. FormCreate installs the library hooks, reads the command line,
 * prepares the export session and trims the page list by the job's target code, mirroring each
 * state change to the optional view. Next and Back move through Pages by ActivePage's index, and
 * Wizard1NextClicking decides whether Next may leave page2 or page4. Next on the last page runs
 * finish, which exports while busy and sets ResultCode: 0 when the file was created, 1 on a stop
 * or cancel, 2 on failure. FormDestroy ends the data set's use once, frees the job, clears the
 * hooks and answers a calling program.
 */
#include "app/wizard_presenter.h"

#include <algorithm>
#include <filesystem>

#include "app/data_choice.h"
#include "app/export_session.h"
#include "app/messages.h"
#include "app/wizard_hooks.h"
#include "app/wizard_view.h"
#include "data/acc_helpers.h"
#include "data/acc_info.h"
#include "data/system_def.h"
#include "export/com_data_export.h"
#include "export/export_run.h"
#include "platform/caller_window.h"
#include "platform/environment.h"
#include "platform/known_folders.h"
#include "platform/text_format.h"
#include "platform/ui_port.h"

namespace zr {

// With the full order page1, page2, page3, page10, page6, page7, page9, page8, page4, page5, the
// default leaves page1, page2, page3, page4, page5. HJ or RC leaves page1, page2, page3, page9,
// page4, page5, and UG_G keeps page10. The G codes HJ_G, RC_G and ST_G also drop page3.
std::vector<std::string> PagesRemovedFor(const std::string& targetCode) {
  if (targetCode == "HJ" || targetCode == "RC") return {"page6", "page7", "page8", "page10"};
  if (targetCode == "HJ_G" || targetCode == "RC_G" || targetCode == "ST_G")
    return {"page6", "page7", "page8", "page9", "page3", "page10"};
  if (targetCode == "UG_G") return {"page6", "page7", "page8", "page9"};
  return {"page6", "page7", "page8", "page9", "page10"};
}

// The data choice works on the same UI port, library state and session as the presenter, so a data
// set it opens is the one the session exports.
WizardPresenter::WizardPresenter(Deps deps) : m_deps(std::move(deps)) {
  m_choice = std::make_unique<WizardDataChoice>(WizardDataChoice::Deps{
      m_deps.ui, m_deps.state, m_deps.session, m_deps.cloudShare, m_deps.shared, m_deps.wait});
}

WizardPresenter::~WizardPresenter() = default;

// Returns false so that FormCreate can end with `return stop(...)`. ResultCode is already 2 here,
// because FormCreate sets it before the first possible stop, so a caller is told of a failure.
bool WizardPresenter::stop(const std::string& message) {
  m_deps.ui.error(message);
  // A job that never ran keeps the settings file as it was.
  m_deps.session.DiscardJobSettings();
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
  // Erase-remove drops every entry with this name. A name that is not in Pages leaves the list
  // unchanged.
  Pages.erase(std::remove(Pages.begin(), Pages.end(), name), Pages.end());
}

bool WizardPresenter::FormCreate(const std::vector<std::string>& args) {
  LibraryState& state = m_deps.state;
  // 1. The library's hooks: module calls by name, the host's answers (always 0), the data check.
  state.hooks.clear();
  // The host-query slot is set here directly, so it is filled even when no WizardHooks object was
  // given.
  state.hooks.HostQueryHook = &HostQueryProc;
  if (m_deps.hooks != nullptr) m_deps.hooks->Install();

  // 2. Linux has no system drive: the only root is "/", so SystemDrive stays empty and the
  //    file page's root check compares the folder with "/".
  SystemDrive.clear();
  // 2 stays the result until an export creates its file (0) or the user stops or cancels (1).
  ResultCode = 2;

  // 3.
  Pages = AllWizardPages();
  ActivePage = "page1";

  // 4. Command line.
  const CommandLine cl = ParseCommandLine(args);
  switch (cl.status) {
    case CommandLine::Status::NoArgument:
      // Stand-alone run: CallerWnd 0 makes callerMode false for the rest of the wizard.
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
      // The caller's window stays disabled while the wizard runs; stop and FormDestroy enable it
      // again. The file page is removed because the caller names the file.
      CallerWindow(m_deps.callerFolder, CallerWnd).enableWindow(false);
      removePage("page4");
      break;
  }

  // 5.-9. Application information, the export job and the version gate.
  ExportJobSetup setup;
  setup.ExportFile = CallerFile;
  // The caller's message parameter is passed on as the job's function id, narrowed to int.
  setup.FunctionId = static_cast<int>(CallerParam);
  setup.FileFromCaller = callerMode();
  const PrepareOutcome prepared = m_deps.session.Prepare(setup);
  // These are read before the outcome is checked, so they hold whatever Prepare left even when it
  // refused.
  AppInfo = m_deps.session.appInfo();
  ExportJob = m_deps.session.job();
  if (prepared != PrepareOutcome::Ready) return stop(m_deps.session.PrepareMessage(prepared));

  // 10.
  const KnownFolders folders(m_deps.env);
  MyDocumentsDir = folders.documents();
  // Falls back to the program folder when no documents folder is known.
  if (MyDocumentsDir.empty()) MyDocumentsDir = folders.programDir();
  m_choice->PrevDataDir.clear();
  m_choice->DataOpened = false;

  // 11.
  Caption = ExportJob->FCaption;
  if (m_deps.view != nullptr) m_deps.view->setCaption(Caption);

  // 12.
  FillPageTexts();
  // Pages are removed after the texts are filled. A target code can leave a single page, which the
  // Next caption below handles.
  for (const std::string& page : PagesRemovedFor(ExportJob->FTargetCode)) removePage(page);
  Edit4a = ExportJob->FExportFile;

  // The wizard control: Back hidden, Next with the finish caption only on a single page.
  BackVisible = false;
  // For example, when only page1 remains, the first Next already finishes.
  NextCaption = Pages.size() == 1 ? msg::kFinishCaption : msg::kNextCaption;
  if (m_deps.view != nullptr) {
    WizardTexts texts{Memo1a, Memo1b, Label2a, msg::kLabel2c, Label4a, msg::kLabel4b,
                      {msg::kMemo5aFirst, msg::kMemo5aSecond}};
    m_deps.view->setPages(Pages, texts);
    m_deps.view->setExportFile(Edit4a);
    m_deps.view->setDataInfo({});
    m_deps.view->setBackVisible(false);
    m_deps.view->setNextCaption(NextCaption);
    m_deps.view->showPage(ActivePage);
  }
  // FormDestroy reads this flag to choose between the discard path for a stopped creation and the
  // normal end.
  m_created = true;
  return true;
}

void WizardPresenter::FillPageTexts() {
  const std::string& product = ExportJob->FProgramName;
  const std::string& target = ExportJob->FTargetName;
  Memo1a = {Format(callerMode() ? msg::kMemo1aCaller : msg::kMemo1aAlone, {product, target})};
  // Memo1b is the first line, five blank lines, then the last line.
  Memo1b = {Format(msg::kMemo1bFirst, {product}), "", "", "", "", "", msg::kMemo1bLast};
  Label2a = msg::kLabel2a;
  // Label4a belongs to the file page, which exists only when the wizard runs stand-alone.
  if (!callerMode()) Label4a = Format(msg::kLabel4a, {target});
  if (m_deps.view != nullptr) m_deps.view->setIntroTexts(Memo1a, Memo1b);
}

// Returns Pages.size() when ActivePage is not in Pages. NextButtonClick then treats the click as
// the final one.
std::size_t WizardPresenter::activeIndex() const {
  const auto it = std::find(Pages.begin(), Pages.end(), ActivePage);
  return static_cast<std::size_t>(it - Pages.begin());
}

void WizardPresenter::show(const std::string& page) {
  ActivePage = page;
  if (m_deps.view != nullptr) m_deps.view->showPage(page);
  // Called after the view switches, so the focus rule sees the new ActivePage.
  Wizard1PageChanged();
}

void WizardPresenter::setNextCaption(const std::string& caption) {
  NextCaption = caption;
  if (m_deps.view != nullptr) m_deps.view->setNextCaption(caption);
}

void WizardPresenter::setBusy(bool busy) {
  m_busy = busy;
  if (m_deps.view != nullptr) m_deps.view->setBusy(busy);
}

// Example with five pages, on page4 (index 3): the next page is page5, activeIndex becomes 4, and
// 4 + 1 == 5 sets the finish caption. Wizard1NextClick then does nothing because the page moved. A
// click on page5 itself sets finalState and runs the export.
void WizardPresenter::NextButtonClick() {
  // Ignored while an export or data choice runs, and when no page is left.
  if (m_busy || Pages.empty()) return;
  bool allowChange = true;
  Wizard1NextClicking(false, allowChange);
  if (!allowChange) return;
  bool finalState = false;
  const std::size_t index = activeIndex();
  if (Pages.size() == 1 || index + 1 >= Pages.size()) {
    finalState = true;
  } else {
    BackVisible = true;
    if (m_deps.view != nullptr) m_deps.view->setBackVisible(true);
    show(Pages[index + 1]);
  }
  if (activeIndex() + 1 == Pages.size()) setNextCaption(msg::kFinishCaption);
  Wizard1NextClick(finalState);
}

// Back moves only from a valid index above 0 and always restores the Next caption. Example: from
// index 1 the wizard shows index 0, and the second check hides Back.
void WizardPresenter::BackButtonClick() {
  if (m_busy || Pages.empty()) return;
  const std::size_t index = activeIndex();
  if (Pages.size() > 1 && index > 0 && index < Pages.size()) {
    show(Pages[index - 1]);
    setNextCaption(msg::kNextCaption);
  }
  if (Pages.size() <= 1 || activeIndex() == 0) {
    BackVisible = false;
    if (m_deps.view != nullptr) m_deps.view->setBackVisible(false);
  }
}

// allowChange starts false, and each branch sets it true only after its checks pass, so any early
// return refuses the page change.
void WizardPresenter::Wizard1NextClicking(bool, bool& allowChange) {
  allowChange = false;
  if (ActivePage == "page2") {
    if (!CheckDataPage()) return;
    const std::string& code = ExportJob->FTargetCode;
    // In caller mode page4 is removed, so for these G codes the summary is built on leaving page2
    // instead.
    if (callerMode() && (code == "HJ_G" || code == "ST_G" || code == "RC_G")) BuildSummary();
    allowChange = true;
    return;
  }
  if (ActivePage == "page4") {
    if (!callerMode() && !checkFilePage()) {
      // The Next caption is restored after a refused file page.
      setNextCaption(msg::kNextCaption);
      return;
    }
    if (!callerMode()) BuildSummary();
    allowChange = true;
    return;
  }
  allowChange = true;
}

// Refused examples: an empty text, "/home/u/" (no file name) and "/out.csv" (a file directly in
// "/"). A bare "out.csv" passes and is later placed in the documents folder.
bool WizardPresenter::checkFilePage() {
  const std::filesystem::path path(Edit4a);
  if (Edit4a.empty() || path.filename().empty()) {
    m_deps.ui.warning(msg::kNoExportFile);
    return false;
  }
  // Linux has one root, "/": a file directly in it is refused as the system drive's root is.
  if (path.has_parent_path() && path.parent_path() == "/") {
    m_deps.ui.warning(std::string(Format(msg::kFileInRoot, {std::string("/")})) + "\r" + msg::kChooseAnotherFolder + "\r");
    return false;
  }
  return true;
}

bool WizardPresenter::CheckDataPage() {
  const TSystemDef& sys = m_deps.state.sys;
  // Both a data folder in the system definition and rows from the data choice are needed before
  // Next may leave page2.
  if (sys.DataDir.empty() || DataInfo.empty()) {
    m_deps.ui.warning(msg::kNoDataChosen);
    if (m_deps.view != nullptr) m_deps.view->focusDataButton();
    return false;
  }
  // The chosen data set goes to the job (income kind and flags by its data and code type).
  m_deps.session.HandOverDataSet();
  return true;
}

// "out.csv" becomes MyDocumentsDir + "/out.csv". "sub/out.csv" has a parent path and is kept as
// typed.
std::string WizardPresenter::exportFileOf(const std::string& text) const {
  if (std::filesystem::path(text).has_parent_path()) return text;
  return MyDocumentsDir + "/" + text;
}

std::string WizardPresenter::dateText(const DateTime& date) const {
  // With era display on, the operator's era table converts the date. Otherwise the date is shown
  // as year, month and day.
  if (m_deps.state.sys.EraDisplay) {
    const TWarekiRec w = ToWareki(date, m_deps.session.startUp().Operator.Eras);
    return Format(msg::kSummaryEraDate, {w.Name, std::int64_t{w.Year}, std::int64_t{w.Month}, std::int64_t{w.Day}});
  }
  const Ymd d = date.ymd();
  return Format(msg::kSummaryDate, {std::int64_t{d.year}, std::int64_t{d.month}, std::int64_t{d.day}});
}

void WizardPresenter::BuildSummary() {
  const TACCINF& inf = m_deps.session.accInf();
  Memo5b.clear();
  Memo5b.push_back(msg::kSummarySource);
  Memo5b.push_back(Format(msg::kSummaryCompany, {inf.SHOUGOU}));
  // A NENDO of 0 or below shows "-" instead of a year.
  Memo5b.push_back(inf.NENDO > 0 ? Format(msg::kSummaryYear, {std::int64_t{inf.NENDO}})
                                 : Format(msg::kSummaryYearNone, {std::string("-")}));
  Memo5b.push_back(Format(msg::kSummaryPeriod, {dateText(inf.KISHU), dateText(inf.KIMATU)}));
  // This target lists no calculation conditions; the month slots are set again.
  ExportJob->FStartMonthNo = inf.StartSlot;
  ExportJob->FEndMonthNo = inf.EndSlot;
  // The last month slot takes the end slot as well.
  ExportJob->FLastMonthNo = inf.EndSlot;
  if (!callerMode()) {
    // The job's file is resolved here, on leaving page4. finish checks this path for an existing
    // file, not the raw edit text.
    ExportJob->FExportFile = exportFileOf(Edit4a);
    Memo5b.push_back("");
    Memo5b.push_back(msg::kSummaryFile);
    Memo5b.push_back(" " + ExportJob->FExportFile);
  }
  if (m_deps.view != nullptr) m_deps.view->setSummary(Memo5b);
}

void WizardPresenter::Wizard1PageChanged() {
  // Brings the focus to the data button when page2 is shown with no data chosen yet.
  if (ActivePage == "page2" && DataInfo.empty() && m_deps.view != nullptr) m_deps.view->focusDataButton();
}

void WizardPresenter::btnDataSentakuClick() {
  if (m_busy) return;
  // Busy refuses the buttons and window closes while the data choice runs. Its result replaces
  // DataInfo even when it is empty.
  setBusy(true);
  DataInfo = m_choice->btnDataSentakuClick();
  setBusy(false);
  if (m_deps.view != nullptr) m_deps.view->setDataInfo(DataInfo);
}

void WizardPresenter::BitBtn4aClick() {
  if (m_busy) return;
  SaveFileRequest request;
  request.title = msg::kSaveDialogTitle;
  request.initialDir = MyDocumentsDir;
  request.filter = msg::kSaveDialogFilter;
  request.defaultExt = msg::kSaveDialogExt;
  std::error_code ec;
  // Only an existing regular file is preselected in the dialog. When the dialog is cancelled,
  // Edit4a is left as it was.
  if (!Edit4a.empty() && std::filesystem::is_regular_file(Edit4a, ec)) request.fileName = Edit4a;
  if (const auto chosen = m_deps.ui.chooseSaveFile(request)) {
    Edit4a = *chosen;
    if (m_deps.view != nullptr) m_deps.view->setExportFile(Edit4a);
  }
}

void WizardPresenter::Wizard1NextClick(bool finalState) {
  if (finalState) finish();
}

void WizardPresenter::finish() {
  UiPort& ui = m_deps.ui;
  // A file named on the file page is replaced only when the user agrees; a calling program's
  // file is replaced as the caller asked.
  std::error_code ec;
  // In stand-alone mode an existing file is kept when the user answers No. The wizard stays open
  // and busy is never set.
  if (!callerMode() && std::filesystem::exists(ExportJob->FExportFile, ec) &&
      ui.messageBox(MessageKind::Confirmation, Format(msg::kOverwriteQuestion, {ExportJob->FExportFile}),
                    MessageButtons::YesNo) != ModalResult::Yes)
    return;

  setBusy(true);
  ExportOutcome outcome = ExportOutcome::Failed;
  {
    ProgressRequest request;
    request.caption = msg::kExportingCaption;
    request.infoLabel = msg::kExportingInfo;
    request.aviFile = ProgramFilePath(m_deps.state.sys.ExeDir, "progress.avi");
    request.cancelButton = false;
    // The progress window and the hour glass live only in this block, so both are gone before busy
    // ends and any result box appears.
    const std::unique_ptr<ProgressWindow> progress = ui.showProgress(request);
    const HourGlass hourGlass(ui);
    outcome = m_deps.session.Export(progress.get());
  }
  setBusy(false);
  switch (outcome) {
    case ExportOutcome::Created:
      if (!callerMode()) ui.info(msg::kExportCreated);
      ResultCode = 0;
      closeForm();
      break;
    // A stopped export sets 1 but leaves the form open.
    case ExportOutcome::Stopped:
      ResultCode = 1;
      break;
    case ExportOutcome::Failed:
      ui.error(msg::kExportFailed);
      ResultCode = 2;
      closeForm();
      break;
    case ExportOutcome::NotWritten:
      // The file could not be written: its box was shown; the wizard stays open for another
      // name, and any old file is as it was.
      break;
  }
}

void WizardPresenter::closeForm() {
  // Marks the result as decided, so a following CloseRequested keeps ResultCode instead of setting
  // 1.
  m_closeDecided = true;
  if (m_deps.view != nullptr) m_deps.view->closeForm();
}

bool WizardPresenter::btnCancelClick() {
  if (m_busy) return false;
  // A No answer leaves the wizard and its result code unchanged.
  if (m_deps.ui.messageBox(MessageKind::Information, msg::kCancelQuestion, MessageButtons::YesNo) != ModalResult::Yes)
    return false;
  ResultCode = 1;
  closeForm();
  return true;
}

bool WizardPresenter::CloseRequested() {
  if (m_busy) return false;
  // A frame close without a prior finish or cancel counts as a cancel (1).
  if (!m_closeDecided) ResultCode = 1;
  m_closeDecided = true;
  return FormCloseQuery();
}

bool WizardPresenter::FormCloseQuery() {
  // Both CloseRequested and FormDestroy reach this method; the flag makes the data set's end of
  // use run once.
  if (!m_endOfUseDone) {
    m_endOfUseDone = true;
    m_choice->EndOfUse();
  }
  return true;
}

void WizardPresenter::FormDestroy() {
  // Guards against a second call, which would free the job and answer the caller twice.
  if (m_destroyed) return;
  m_destroyed = true;
  // The presenter's pointer is dropped before the session frees the job.
  ExportJob = nullptr;
  if (!m_created) {
    // A stop inside the creation was shown and answered to a caller already; nothing ran, so
    // nothing is written.
    m_deps.session.DiscardJobSettings();
    m_deps.session.FreeJob();
    m_deps.state.hooks.clear();
    return;
  }
  (void)FormCloseQuery();
  m_deps.session.FreeJob();
  m_deps.state.hooks.clear();
  // The caller's window is brought to the front and enabled even when CallerWnd is 0. The result
  // is posted only when a caller handle was given.
  const CallerWindow caller(m_deps.callerFolder, CallerWnd);
  caller.bringToFront();
  caller.enableWindow(true);
  if (CallerWnd != 0) caller.postMessage(static_cast<unsigned>(CallerMsg), CallerParam, ResultCode);
}

}  // namespace zr
