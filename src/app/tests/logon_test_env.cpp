/*
 * Scripted dialog views and a temporary machine for the start-up and logon tests. Each fake view
 * runs a test-supplied script against its presenter and writes what it saw into a record owned by
 * LogonMachine, so the record outlives the view the wizard destroys. LogonMachine points the
 * environment into its temporary folder and writes and reads the CP932 settings file. It builds
 * the system database through the administration init path and returns a WizardStartUp whose view
 * factories copy the current scripts when each dialog is created.
 */
#include "app/tests/logon_test_env.h"

#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "data/fb_attachment.h"
#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "data/schema_installer.h"
#include "platform/cp932.h"
#include "platform/file_bytes.h"
#include "testsupport/sql_query.h"
#include "testsupport/test_files.h"
#include "tools/admin/admin_context.h"
#include "tools/admin/admin_init.h"
#include "tools/admin/operator_admin.h"

namespace zr::testing {

namespace {

// One account is used for every attachment here; it is the USER and PASSWORD pair that the initial
// settings file carries.
fb::ConnectParams params() { return fb::ConnectParams{"LUMINA", "tovmir", "SJIS_0208"}; }

}  // namespace

ModalResult FakeLogonView::showModal() {
  if (m_script) m_script(*this, m_presenter);
  // The record keeps closedWith, so a record reused for a second dialog whose script does not
  // close returns the earlier result; tests reset the record between runs.
  if (!m_record.closedWith) m_record.closedWith = ModalResult::Cancel;
  return *m_record.closedWith;
}

std::string FakeServerView::drive() const {
  // Any index outside the list, including the -1 seen before setDrives, gives an empty string
  // instead of throwing; for example, drives {"/"} with index 0 gives "/".
  if (m_record.selectedDrive < 0 || m_record.selectedDrive >= static_cast<int>(m_record.drives.size())) return {};
  return m_record.drives[static_cast<std::size_t>(m_record.selectedDrive)];
}

ModalResult FakeServerView::showModal() {
  if (m_script) m_script(*this, m_presenter);
  if (!m_record.closedWith) m_record.closedWith = ModalResult::Cancel;
  return *m_record.closedWith;
}

LogonMachine::LogonMachine() {
  env.program = dir.file("bin/zeimon-rendo");
  env.home = dir.file("home");
  env.host = "PC-KEIRI01";
  env.user = "keiri";
  // The common app-data folder and the registry file are redirected into the temporary folder, so
  // commonDir() is <tmp>/common followed by HomeDir.
  env.variables["ZEIMON_COMMON_APPDATA"] = dir.file("common");
  env.variables["ZEIMON_REGISTRY"] = dir.file("registry.ini");
  std::filesystem::create_directories(dir.file("bin"));
  // The library settings the shipped AppInfo.ini gives.
  TLibrarySettings& lib = state.lib;
  lib.AppName = "varozuz";
  lib.AppTitle = "ルミナ財務";
  lib.HomeDir = "corvel/vovizavorad";
  lib.ServerDir = "/vovizavorad/data";
  lib.ServerTempDir = "/vovizavorad/temp";
  lib.DIrediDataDir = "diredi";
  state.AppVersion = "14.0.0";
}

// The destructor body runs before any member is destroyed, so the disconnect happens while the
// state, log and temporary folder still exist.
LogonMachine::~LogonMachine() { dm.AccDefDisconnect(); }

void LogonMachine::writeSettings(const std::string& utf8) const {
  std::filesystem::create_directories(commonDir());
  // The throw fires when the path cannot be written, for example when a test has made the settings
  // path a folder.
  if (!WriteFileBytes(settingsFile(), sjis(utf8))) throw std::runtime_error("cannot write " + settingsFile());
}

std::string LogonMachine::settingsText() const {
  // Bytes that are not CP932 give a marker text, so a comparison fails visibly instead of
  // throwing.
  return cp932ToUtf8(fileBytes(settingsFile())).value_or("<not CP932>");
}

void LogonMachine::createSystemDatabase(const std::vector<OperatorRow>& operators) const {
  // The computer is set up as the administration program sets it up: common folder, settings
  // file, system and file-manager databases, registry key and the administrator (code 10).
  std::string adminPassword = "kanri";
  for (const OperatorRow& op : operators)
    if (op.code == admin::kAdminOperatorCode) adminPassword = op.password;
  admin::InitOptions init;
  init.adminPassword = adminPassword;
  std::ostringstream out;
  const admin::AdminContext ctx = admin::runInit(admin::resolveAdminContext(env), init, out);
  // Every row, the administrator included, also gets an UPDATE for the columns the operator spec
  // does not carry. Each row uses its own attachment, committed and detached before the next row.
  for (const OperatorRow& op : operators) {
    if (op.code != admin::kAdminOperatorCode)
      admin::addOperator(ctx, admin::OperatorSpec{op.code, op.name, op.jobLevel, op.password});
    fb::Attachment att = fb::Attachment::connect(ctx.systemDbPath(), params());
    {
      fb::Transaction tra(att, fb::TransactionKind::ReadCommitted);
      tra.start();
      {
        fb::Statement st(tra,
                         "UPDATE OPERATOR SET OPNAME=:OPNAME, JOBLEVEL=:JOBLEVEL, JIMUSHO=:JIMUSHO, OKINIIRI=:OKINIIRI, "
                         "MYNUMBER_ADM=:MYNUMBER_ADM, SHONIN=:SHONIN WHERE GROUPID=10000 AND OPCODE=:OPCODE");
        st.setString("OPNAME", op.name);
        st.setInt("JOBLEVEL", op.jobLevel);
        st.setInt("JIMUSHO", op.jimusho);
        st.setInt("OKINIIRI", op.okiniiri);
        st.setInt("MYNUMBER_ADM", op.myNumberAdmin);
        st.setInt("SHONIN", op.shonin);
        st.setInt("OPCODE", op.code);
        st.execute();
      }
      tra.commit();
    }
    att.detach();
  }
}

std::vector<std::string> LogonMachine::query(const std::string& sql) const {
  return queryRows(commonDir() + "/data/qxaccdef.fdb", params(), sql);
}

void LogonMachine::exec(const std::string& sql) const {
  fb::Attachment att = fb::Attachment::connect(commonDir() + "/data/qxaccdef.fdb", params());
  execSql(att, sql);
  att.detach();
}

WizardStartUp LogonMachine::startUp() {
  // The two empty hooks are the engine-preparation callbacks; the start-up tests pass their own
  // hooks when they need them.
  return WizardStartUp({ui, env, state, dm,
                        [this](LogonPresenter& p) -> std::unique_ptr<LogonView> {
                          return std::make_unique<FakeLogonView>(p, logonView, logonScript);
                        },
                        [this](AppIniCreatePresenter& p) -> std::unique_ptr<AppIniCreateView> {
                          return std::make_unique<FakeServerView>(p, serverView, serverScript);
                        },
                        {}, {}, dir.file("mounts")});
}

void LogonMachine::initEnvironment() {
  // The start-up object is local, so only what it wrote into state, env and dm remains afterwards.
  WizardStartUp s = startUp();
  s.InitEnvironment();
}

bool logonProcedureAvailable() { return udrPluginInstalled(); }

}  // namespace zr::testing
