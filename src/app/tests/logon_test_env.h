// LogonMachine: a private computer for the start-up and logon tests: the program in <tmp>/bin,
// the common application-data folder <tmp>/common (the product's folder below it), the library
// settings of the shipped AppInfo.ini, a data module with its failure log over a scripted UI,
// and scripted views of the logon and data-server settings dialogs. Its system database is a
// real one of the embedded engine, with the logon procedure (the UDR plugin must be installed).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_ini_create_view.h"
#include "app/logon_view.h"
#include "app/wizard_start_up.h"
#include "data/data_module.h"
#include "data/failure_log.h"
#include "data/system_def.h"
#include "platform/environment.h"
#include "testsupport/scripted_ui.h"
#include "testsupport/temp_dir.h"

namespace zr::testing {

/// What a scripted logon dialog showed, kept after the dialog is gone.
struct LogonViewRecord {
  int created = 0;
  std::string header1;
  std::string header2;
  bool groupVisible = true;
  bool locationVisible = true;
  bool clientServer = false;
  bool serverButtonEnabled = false;
  std::string focus;  ///< "code" or "group": the last focus request
  std::optional<ModalResult> closedWith;
};

class FakeLogonView final : public LogonView {
 public:
  using Script = std::function<void(FakeLogonView&, LogonPresenter&)>;
  FakeLogonView(LogonPresenter& presenter, LogonViewRecord& record, Script script)
      : m_presenter(presenter), m_record(record), m_script(std::move(script)) {
    ++m_record.created;
  }

  /// Types the code and password (and a group) as the operator would.
  void type(const std::string& code, const std::string& password, const std::string& group = "") {
    m_code = code;
    m_password = password;
    m_group = group;
  }
  /// Chooses a location radio button.
  void chooseClientServer(bool on) {
    m_record.clientServer = on;
    m_presenter.LocationClick(on);
  }
  bool closed() const { return m_record.closedWith.has_value(); }

  void setHeader(const std::string& line1, const std::string& line2) override {
    m_record.header1 = line1;
    m_record.header2 = line2;
  }
  void setGroupVisible(bool visible) override { m_record.groupVisible = visible; }
  void setLocationVisible(bool visible) override { m_record.locationVisible = visible; }
  void setClientServerChecked(bool clientServer) override { m_record.clientServer = clientServer; }
  bool clientServerChecked() const override { return m_record.clientServer; }
  void setServerButtonEnabled(bool enabled) override { m_record.serverButtonEnabled = enabled; }
  std::string codeText() const override { return m_code; }
  std::string passwordText() const override { return m_password; }
  std::string groupText() const override { return m_group; }
  void focusCode() override { m_record.focus = "code"; }
  void focusGroup() override { m_record.focus = "group"; }
  /// Runs the script; a script that does not close the dialog leaves it with Cancel (the
  /// window's close button).
  ModalResult showModal() override;
  void closeWith(ModalResult result) override { m_record.closedWith = result; }

 private:
  LogonPresenter& m_presenter;
  LogonViewRecord& m_record;
  Script m_script;
  std::string m_code;
  std::string m_password;
  std::string m_group;
};

/// What a scripted data-server settings dialog showed.
struct ServerViewRecord {
  int created = 0;
  std::string host;
  std::vector<std::string> drives;
  int selectedDrive = -1;
  std::string dataPath;
  std::string user;
  std::string password;
  std::optional<ModalResult> closedWith;
};

class FakeServerView final : public AppIniCreateView {
 public:
  using Script = std::function<void(FakeServerView&, AppIniCreatePresenter&)>;
  FakeServerView(AppIniCreatePresenter& presenter, ServerViewRecord& record, Script script)
      : m_presenter(presenter), m_record(record), m_script(std::move(script)) {
    ++m_record.created;
  }

  void setHostName(const std::string& host) override { m_record.host = host; }
  std::string hostName() const override { return m_record.host; }
  void setDrives(const std::vector<std::string>& drives, int selected) override {
    m_record.drives = drives;
    m_record.selectedDrive = selected;
  }
  std::string drive() const override;
  void setDataPath(const std::string& path) override { m_record.dataPath = path; }
  void setDbAccount(const std::string& user, const std::string& password) override {
    m_record.user = user;
    m_record.password = password;
  }
  std::string dbUser() const override { return m_record.user; }
  std::string dbPassword() const override { return m_record.password; }
  ModalResult showModal() override;
  void closeWith(ModalResult result) override { m_record.closedWith = result; }

  ServerViewRecord& record() { return m_record; }

 private:
  AppIniCreatePresenter& m_presenter;
  ServerViewRecord& m_record;
  Script m_script;
};

struct OperatorRow {
  int code = 0;
  std::string name;
  std::string password;
  int jobLevel = 0;
  int jimusho = 0;
  int okiniiri = 0;
  int myNumberAdmin = 0;
  int shonin = 0;
};

class LogonMachine {
 public:
  LogonMachine();
  ~LogonMachine();

  /// The product's common folder: <tmp>/common/corvel/vovizavorad.
  std::string commonDir() const { return dir.file("common/corvel/vovizavorad"); }
  std::string settingsFile() const { return commonDir() + "/varozuz.ini"; }
  /// Writes the settings file (UTF-8 text stored as CP932).
  void writeSettings(const std::string& utf8) const;
  /// The settings file as UTF-8.
  std::string settingsText() const;

  /// Sets the computer up with the administration program ("init": settings file, system
  /// database at <common>/data/qxaccdef.fdb with the logon procedure, registry key) and adds
  /// the operators of `operators` (code 10 is the administrator init makes). Throws when it
  /// cannot be done.
  void createSystemDatabase(const std::vector<OperatorRow>& operators) const;
  /// Rows of a query on the system database (its own attachment), columns joined with "|".
  std::vector<std::string> query(const std::string& sql) const;
  void exec(const std::string& sql) const;

  /// The start-up object of the wizard over this machine, with the scripted dialogs.
  WizardStartUp startUp();
  /// The environment as StartUp leaves it, without the settings dialog (the file must exist).
  void initEnvironment();

  FakeLogonView::Script logonScript;
  FakeServerView::Script serverScript;
  LogonViewRecord logonView;
  ServerViewRecord serverView;

  TempDir dir;
  FixedEnvironment env;
  LibraryState state;
  ScriptedUi ui;
  FixedClock clock{DateTime::date(2024, 4, 1)};
  int terminateCalls = 0;
  FailureLog log{state, ui, env, clock, [this] { return dm.IBDatabaseDAT.databaseName(); },
                 [this] { ++terminateCalls; }};
  TDM dm{state, ui, log, env};
};

/// True when the UDR plugin that the logon procedure needs is installed.
bool logonProcedureAvailable();

}  // namespace zr::testing
