// WizardPresenter: the logic of the wizard form. FormCreate runs the form's creation (command
// line, application information, export job, version gate, page texts) and reports whether the
// program may go on; every refusal is shown through the UI port first. FormDestroy frees the
// job (which writes its settings), clears the library hooks and answers a calling program.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_info.h"
#include "app/command_line.h"

namespace zr {

class Environment;
struct LibraryState;
class TComDataExport;
class UiPort;
class WizardView;
class WizardHooks;
struct ExportJobSetup;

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
  using JobFactory = std::function<std::unique_ptr<TComDataExport>(const ExportJobSetup&)>;

  struct Deps {
    UiPort& ui;
    const Environment& env;
    LibraryState& state;
    WizardView* view = nullptr;
    /// Folder of the calling program's window socket (the runtime folder).
    std::string callerFolder;
    /// The registry store file.
    std::string registryPath;
    /// Creates the export job; the program passes the concrete job of this target.
    JobFactory makeJob;
    /// The procedures FormCreate installs in the library's hook slots; without them only the
    /// host-query slot is filled.
    WizardHooks* hooks = nullptr;
  };

  explicit WizardPresenter(Deps deps);
  ~WizardPresenter();
  WizardPresenter(const WizardPresenter&) = delete;
  WizardPresenter& operator=(const WizardPresenter&) = delete;

  /// The form's creation. False when start-up stopped; the reason was shown.
  [[nodiscard]] bool FormCreate(const std::vector<std::string>& args);
  /// The end of the process: frees the job, clears the hooks, answers the caller.
  void FormDestroy();

  /// "ｷｬﾝｾﾙ": asks whether to end the wizard; true (ResultCode 1) when the form is to close.
  [[nodiscard]] bool btnCancelClick();
  /// A close request from the window frame: ResultCode 1, no question.
  void CloseRequested() { ResultCode = 1; }

  bool callerMode() const { return CallerWnd != 0; }

  // Fields of the form.
  long long CallerWnd = 0;
  long long CallerMsg = 0;
  long long CallerParam = 0;
  std::string CallerFile;
  int ResultCode = 2;
  std::string SystemDrive;
  std::string MyDocumentsDir;
  std::unique_ptr<TComDataExport> ExportJob;
  std::string PrevDataDir;
  bool DataOpened = false;
  TAppInfoRec AppInfo;

  std::vector<std::string> Pages;  ///< the pages that remain, in order
  std::string ActivePage;
  std::string Caption;
  std::vector<std::string> Memo1a;
  std::vector<std::string> Memo1b;
  std::string Label2a;
  std::string Label4a;
  std::string Edit4a;

 private:
  bool stop(const std::string& message);
  void removePage(const std::string& name);
  void FillPageTexts();

  Deps m_deps;
  bool m_destroyed = false;
};

}  // namespace zr
