// DataProgram: the body of zeimon-data, the data selection as the accounting product's menu
// opens it. It starts as the wizard does (the application information, the library
// environment, one operator logon with the same dialogs and messages, on the same export
// session), installs the host's hook procedures and the library's modules by name on their Qt
// windows, and opens "QvDataSenkaku" with processing type 0, where every maintenance function
// of the dialog is offered. The end (the destructor) removes the logon, disconnects and clears
// the hooks. The UI port, the environment and the clock must outlive the program.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/export_session.h"
#include "data/system_def.h"

namespace zr {

class LibraryHost;
class ModuleRegistry;

/// The program's title (application name, window titles, desktop entry).
inline constexpr const char* kDataProgramTitle = "データの選択";
/// The parameter lines of the product's menu for its data selection.
inline constexpr const char* kMenuSelectionParams = "SyoriType=0";

class DataProgram final {
 public:
  struct Deps {
    UiPort& ui;
    const Environment& env;
    const Clock& clock;
    std::string registryPath;
    LogonPresenter::ViewFactory makeLogonView;
    AppIniCreatePresenter::ViewFactory makeServerSettingsView;
    /// Records the desktop's window metrics; may be empty.
    std::function<void(TSystemDef&)> recordMetrics = {};
    /// Called when a lost server connection must end the program; may be empty.
    std::function<void()> onFatal = {};
  };

  explicit DataProgram(Deps deps);
  ~DataProgram();
  DataProgram(const DataProgram&) = delete;
  DataProgram& operator=(const DataProgram&) = delete;

  /// The hooks, the application information and the library environment. False after the
  /// message that says why the program ends.
  [[nodiscard]] bool Start();
  /// The logon dialog; false when the logon was cancelled or failed (its message was shown).
  [[nodiscard]] bool LogOn();
  /// The data selection of the menu, modal: 1 when a data set was chosen (TSystemDef DataDir),
  /// 2 when it closed without a choice, -1 when it could not open (the reason was shown).
  int SelectData();

  LibraryState& state() { return m_state; }
  ExportSession& session() { return *m_session; }
  ModuleRegistry& modules();

 private:
  Deps m_deps;
  LibraryState m_state;
  std::unique_ptr<ExportSession> m_session;
  std::unique_ptr<LibraryHost> m_host;
};

}  // namespace zr
