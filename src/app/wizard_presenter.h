// WizardPresenter: the logic of the wizard form. FormCreate runs the form's creation (command
// line, the export session's preparation, page texts) and reports whether the program may go
// on; every refusal is shown through the UI port first. The presenter leads through the pages
// (Next, Back, the checks of the data and file pages, the summary), runs the data choice and
// the finish, and keeps the result code. FormDestroy ends the use of the data set, frees the job
// (which writes its settings), clears the library hooks and answers a calling program.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/app_info.h"
#include "app/command_line.h"

namespace zr {

class DateTime;
class Environment;
class ExportSession;
class SharedDataPort;
class TComDataExport;
class UiPort;
class WizardDataChoice;
class WizardHooks;
class WizardView;
struct LibraryState;

/// The wizard's pages in the form's order.
inline const std::vector<std::string>& AllWizardPages() {
  static const std::vector<std::string> kPages = {"page1", "page2", "page3", "page10", "page6",
                                                  "page7", "page9", "page8", "page4",  "page5"};
  return kPages;
}

/// Pages a target code removes (a page not named stays).
std::vector<std::string> PagesRemovedFor(const std::string& targetCode);

class WizardPresenter final {
 public:
  struct Deps {
    UiPort& ui;
    const Environment& env;
    LibraryState& state;
    WizardView* view = nullptr;
    /// Folder of the calling program's window socket (the runtime folder).
    std::string callerFolder;
    /// The export session: job, data module, logon, opening, export, release.
    ExportSession& session;
    /// The procedures FormCreate installs in the library's hook slots; without them only the
    /// host-query slot is filled.
    WizardHooks* hooks = nullptr;
    /// The data communication's cloud-share operations (see WizardDataChoice).
    std::function<int(bool closing, const std::string& folder)> cloudShare = {};
    /// The shared data area; null: none.
    SharedDataPort* shared = nullptr;
    /// The pause after each use step of a data set; empty: none.
    std::function<void(int)> wait = {};
  };

  explicit WizardPresenter(Deps deps);
  ~WizardPresenter();
  WizardPresenter(const WizardPresenter&) = delete;
  WizardPresenter& operator=(const WizardPresenter&) = delete;

  /// The form's creation. False when start-up stopped; the reason was shown, and nothing is
  /// written to the settings file.
  [[nodiscard]] bool FormCreate(const std::vector<std::string>& args);
  /// The end of the process: the end of use (once), frees the job (which writes its settings
  /// after a creation that went through), clears the hooks and answers the caller.
  void FormDestroy();

  // Buttons and events of the window.
  void NextButtonClick();
  void BackButtonClick();
  /// "データ選択を開く".
  void btnDataSentakuClick();
  /// "参照".
  void BitBtn4aClick();
  /// The file edit's text changed.
  void Edit4aChange(const std::string& text) { Edit4a = text; }
  /// "ｷｬﾝｾﾙ": asks whether to end the wizard; true (ResultCode 1) when the form closes.
  bool btnCancelClick();
  /// A close request from the window frame: ResultCode 1, no question, unless the form closes
  /// on its own decision (after a finish or Cancel). False while work runs: the close is refused.
  [[nodiscard]] bool CloseRequested();
  /// The form is about to close: the end of use runs (once). The close is always allowed.
  bool FormCloseQuery();

  // Pieces of the navigation, public for the tests.
  void Wizard1NextClicking(bool finalState, bool& allowChange);
  void Wizard1NextClick(bool finalState);
  void Wizard1PageChanged();
  [[nodiscard]] bool CheckDataPage();
  void BuildSummary();

  bool callerMode() const { return CallerWnd != 0; }
  bool busy() const { return m_busy; }
  WizardDataChoice& dataChoice() { return *m_choice; }

  // Fields of the form.
  long long CallerWnd = 0;
  long long CallerMsg = 0;
  long long CallerParam = 0;
  std::string CallerFile;
  int ResultCode = 2;
  std::string SystemDrive;
  std::string MyDocumentsDir;
  TComDataExport* ExportJob = nullptr;
  TAppInfoRec AppInfo;

  std::vector<std::string> Pages;  ///< the pages that remain, in order
  std::string ActivePage;
  std::string Caption;
  std::string NextCaption;
  bool BackVisible = false;
  std::vector<std::string> Memo1a;
  std::vector<std::string> Memo1b;
  std::string Label2a;
  std::string Label4a;
  std::string Edit4a;
  std::vector<std::pair<std::string, std::string>> DataInfo;  ///< listDataInfo below its title row
  std::vector<std::string> Memo5b;

 private:
  bool stop(const std::string& message);
  void removePage(const std::string& name);
  void FillPageTexts();
  std::size_t activeIndex() const;
  void show(const std::string& page);
  void setNextCaption(const std::string& caption);
  /// The page-4 checks of the typed file name; false when Next is refused.
  bool checkFilePage();
  /// The file the job writes: the text of the file edit, in the documents folder when it names
  /// no folder.
  std::string exportFileOf(const std::string& text) const;
  std::string dateText(const DateTime& date) const;
  void finish();
  void closeForm();
  void setBusy(bool busy);

  Deps m_deps;
  std::unique_ptr<WizardDataChoice> m_choice;
  bool m_created = false;
  bool m_destroyed = false;
  bool m_endOfUseDone = false;
  bool m_closeDecided = false;
  bool m_busy = false;
};

}  // namespace zr
