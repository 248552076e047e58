/*
 * Logs an operator on: LogonOperator reads the location's database account, checks the code and
 * the server settings, reconnects the system database and then runs logonOperator. That helper
 * calls the logon procedure and loads the operator's rows into TSystemDef under transaction scopes
 * on dm.IBTransactionDEF. Every path ends in a LogonResult; a connect error comes back with its
 * details, later database errors are logged and come back as LogonError.
 */
#include "data/operator_logon.h"

#include <charconv>
#include <optional>

#include "data/app_settings.h"
#include "data/data_module.h"
#include "data/db_error.h"
#include "data/failure_log.h"
#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "platform/ascii_text.h"

namespace zr {

namespace {

constexpr std::int64_t kMaxGroupId = 99999;
constexpr std::int64_t kMinOperatorCode = 10;

constexpr const char* kSqlLogonTest =
    "SELECT NUM,LOGINCODE,JOBLEVEL FROM LOGONUSERTEST(:PCNAME,:GROUPID,:OPCODE,:APPVERSION,:PASWORD)";
constexpr const char* kSqlOperator = "SELECT OPNAME,JIMUSHO,OKINIIRI FROM OPERATOR\nWHERE GROUPID=:GROUPID\nAND OPCODE=:OPCODE";
constexpr const char* kSqlOperatorFlags =
    "SELECT MYNUMBER_ADM,SHONIN FROM OPERATOR\nWHERE (GROUPID=:GROUPID) AND (OPCODE=:OPCODE)";

// A whole decimal number; nullopt for anything else.
std::optional<std::int64_t> parseNumber(const std::string& text) {
  // Spaces around the number are trimmed: " 42 " gives 42, while "4a" and "" give nullopt because
  // from_chars must consume the whole text; a leading '-' parses as a negative number.
  const std::string_view t = TrimAscii(text, " ");
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return value;
}

// The server's temporary folder: the data location that holds the system database folder
// (the part of SysDir before the server data path), followed by the server temporary path.
std::string serverTempPath(const std::string& sysDir, const std::string& serverDir, const std::string& serverTempDir) {
  // Example: SysDir "/data/srv/sys" with ServerDir "/srv/sys" leaves "/data", and ServerTempDir
  // "tmp" or "/tmp" gives "/data/tmp". When ServerDir is not a suffix the location stays empty and
  // "tmp" gives "/tmp"; with no temporary path either, the result is "/".
  std::string location;
  if (!serverDir.empty() && sysDir.size() >= serverDir.size() &&
      sysDir.compare(sysDir.size() - serverDir.size(), serverDir.size(), serverDir) == 0)
    location = sysDir.substr(0, sysDir.size() - serverDir.size());
  while (!location.empty() && location.back() == '/') location.pop_back();
  if (serverTempDir.empty()) return location.empty() ? std::string("/") : location;
  return location + (serverTempDir.front() == '/' ? "" : "/") + serverTempDir;
}

LogonResult outcome(LogonOutcome o) {
  LogonResult r;
  r.outcome = o;
  return r;
}

// The logon procedure and the operator's rows, on the connected system database.
LogonOutcome logonOperator(TDM& dm, ConnectMode mode, std::int32_t code, const std::string& password) {
  LibraryState& state = dm.state();
  TSystemDef& sys = state.sys;
  std::int64_t num = 0;
  std::int32_t loginCode = 0;
  std::int32_t jobLevel = 0;
  {
    // The scope starts the transaction only when it is not active and commits only what it
    // started; the inner block destroys the statement before that commit.
    fb::TransactionScope scope(dm.IBTransactionDEF);
    {
      fb::Statement st(dm.IBTransactionDEF, kSqlLogonTest);
      st.setString("PCNAME", sys.PcName);
      st.setInt("GROUPID", sys.GroupId);
      st.setInt("OPCODE", code);
      st.setInt("APPVERSION", kLogonAppVersion);
      st.setString("PASWORD", password);
      st.open();
      if (st.next()) {
        num = st.getInt("NUM");
        loginCode = static_cast<std::int32_t>(st.getInt("LOGINCODE"));
        jobLevel = static_cast<std::int32_t>(st.getInt("JOBLEVEL"));
      } else {
        // No row from the procedure is treated like a refused code or password.
        num = -1;
      }
    }
    scope.commit();
  }
  // The procedure's number decides: -1 wrong code or password, -3 already logged on, 0 or 1 go on
  // to log on, any other value is Refused.
  if (num == -1) return LogonOutcome::WrongCodeOrPassword;
  if (num == -3) return LogonOutcome::AlreadyLoggedOn;
  if (num != 0 && num != 1) return LogonOutcome::Refused;

  // The group goes in front of the login code: group 3 with login code 25 gives 30025.
  sys.OpCode = sys.GroupId * 10000 + loginCode;
  sys.LoginCode = loginCode;
  sys.JobLevel = jobLevel;
  {
    fb::TransactionScope scope(dm.IBTransactionDEF);
    {
      fb::Statement st(dm.IBTransactionDEF, kSqlOperator);
      st.setInt("GROUPID", sys.GroupId);
      st.setInt("OPCODE", loginCode);
      st.open();
      // Without an operator row, the name and flags keep what TSystemDef held before.
      if (st.next()) {
        sys.OpName = st.getString("OPNAME");
        sys.OfficeStaff = st.getInt("JIMUSHO") == 1;
        sys.Okiniiri = static_cast<std::int32_t>(st.getInt("OKINIIRI"));
      }
    }
    {
      fb::Statement st(dm.IBTransactionDEF, kSqlOperatorFlags);
      st.setInt("GROUPID", sys.GroupId);
      st.setInt("OPCODE", loginCode);
      st.open();
      if (st.next()) {
        sys.MyNumberAdmin = st.getInt("MYNUMBER_ADM") == 1;
        sys.Shonin = st.getInt("SHONIN") == 1;
      }
    }
    scope.commit();
  }
  if (mode != ConnectMode::StandAlone)
    sys.ServerTempPath = serverTempPath(sys.SysDir, state.lib.ServerDir, state.lib.ServerTempDir);
  return LogonOutcome::LoggedOn;
}

}  // namespace

ConnectMode RememberedLogonMode(const LibraryState& state, const Environment& env) {
  // Otherwise the value stored in the settings file decides: nonzero means client-server, zero
  // stand-alone.
  if (state.connectMode == ConnectMode::ServerBased) return ConnectMode::ServerBased;
  const AppSettings settings(state.sys.SettingsFile, DefaultDbAccount(env));
  return settings.ReadConnect() != 0 ? ConnectMode::ClientServer : ConnectMode::StandAlone;
}

LogonResult LogonOperator(TDM& dm, const Environment& env, const LogonRequest& request) {
  LibraryState& state = dm.state();
  TSystemDef& sys = state.sys;
  const ConnectMode mode = request.mode;

  // The database account of the chosen location.
  const AppSettings settings(sys.SettingsFile, DefaultDbAccount(env));
  if (!settings.ReadSection(mode, sys)) return outcome(LogonOutcome::SettingsUnreadable);
  // The read above clears UseGroup: groups never apply here, as in the product.
  if (sys.UseGroup) {
    // An unparsable group counts as 0, and one above 99999 is reset to 0.
    const std::int64_t group = parseNumber(request.group).value_or(0);
    sys.GroupId = group > kMaxGroupId ? 0 : static_cast<std::int32_t>(group);
  }
  const auto code = parseNumber(request.code);
  // The code must be from 10 to INT32_MAX, so the later narrowing to int32 keeps its value.
  if (!code || *code < kMinOperatorCode || *code > INT32_MAX) return outcome(LogonOutcome::WrongCodeOrPassword);
  if (mode != ConnectMode::StandAlone) {
    if (IsBlank(sys.HostName, kLineBlanks)) return outcome(LogonOutcome::NoServerHost);
    if (IsBlank(sys.SysDir, kLineBlanks)) return outcome(LogonOutcome::NoServerPath);
  }

  state.connectMode = mode;
  dm.AccDefDisconnect();
  try {
    // A DbError from connecting returns its ISC and SQL codes and text with databaseError set; any
    // other std::exception returns only its text.
    if (!dm.fnAccDefConnected(std::string(), false)) return outcome(LogonOutcome::NotConnected);
  } catch (const DbError& e) {
    LogonResult r = outcome(LogonOutcome::ConnectFailed);
    r.iscCode = e.iscCode;
    r.sqlCode = e.sqlCode;
    r.text = e.message;
    r.databaseError = true;
    return r;
  } catch (const std::exception& e) {
    LogonResult r = outcome(LogonOutcome::ConnectFailed);
    r.text = e.what();
    return r;
  }

  try {
    const LogonOutcome o = logonOperator(dm, mode, static_cast<std::int32_t>(*code), request.password);
    // The location is remembered only after a successful logon, and a failed write is ignored.
    if (o == LogonOutcome::LoggedOn)
      (void)AppSettings(sys.SettingsFile, DefaultDbAccount(env)).WriteConnect(static_cast<int>(mode));
    return outcome(o);
  } catch (const DbError& e) {
    dm.failureLog().ReportDbError(e, "TLogonBox.OKBtnClick", "");
    return outcome(LogonOutcome::LogonError);
  }
}

}  // namespace zr
