#include "app/logon_presenter.h"

#include <charconv>

#include "app/logon_messages.h"
#include "app/logon_view.h"
#include "data/app_settings.h"
#include "data/data_module.h"
#include "data/db_error.h"
#include "data/failure_log.h"
#include "data/fb_error_text.h"
#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "platform/ascii_text.h"
#include "platform/text_format.h"
#include "platform/ui_port.h"

namespace zr {

namespace {

constexpr std::int64_t kFileIoError = 335544344;
constexpr std::int64_t kServerUnreachable = 335544721;
constexpr std::int64_t kMaxGroupId = 99999;
constexpr std::int64_t kMinOperatorCode = 10;

constexpr const char* kSqlLogonTest =
    "SELECT NUM,LOGINCODE,JOBLEVEL FROM LOGONUSERTEST(:PCNAME,:GROUPID,:OPCODE,:APPVERSION,:PASWORD)";
constexpr const char* kSqlOperator = "SELECT OPNAME,JIMUSHO,OKINIIRI FROM OPERATOR\nWHERE GROUPID=:GROUPID\nAND OPCODE=:OPCODE";
constexpr const char* kSqlOperatorFlags =
    "SELECT MYNUMBER_ADM,SHONIN FROM OPERATOR\nWHERE (GROUPID=:GROUPID) AND (OPCODE=:OPCODE)";

// A whole decimal number; nullopt for anything else.
std::optional<std::int64_t> parseNumber(const std::string& text) {
  const std::string_view t = TrimAscii(text, " ");
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return value;
}

// The server's temporary folder: the data location that holds the system database folder
// (the part of SysDir before the server data path), followed by the server temporary path.
std::string serverTempPath(const std::string& sysDir, const std::string& serverDir, const std::string& serverTempDir) {
  std::string location;
  if (!serverDir.empty() && sysDir.size() >= serverDir.size() &&
      sysDir.compare(sysDir.size() - serverDir.size(), serverDir.size(), serverDir) == 0)
    location = sysDir.substr(0, sysDir.size() - serverDir.size());
  return JoinDrivePath(location.empty() ? "/" : location, serverTempDir);
}

}  // namespace

LogonPresenter::LogonPresenter(Deps deps) : m_deps(std::move(deps)) {}

LogonPresenter::~LogonPresenter() = default;

bool LogonPresenter::Ready() {
  if (!m_deps.makeView) return false;
  m_view = m_deps.makeView(*this);
  if (!m_view) return false;
  const TSystemDef& sys = m_deps.state.sys;
  const bool serverBased = m_deps.state.connectMode == ConnectMode::ServerBased;
  const bool groupShown = sys.UseGroup && serverBased;
  m_view->setHeader(Format(msg::kLogonHeader1, {sys.AppName}), groupShown ? msg::kLogonHeader2Group : msg::kLogonHeader2);
  m_view->setGroupVisible(groupShown);
  if (serverBased) {
    m_view->setLocationVisible(false);
    m_view->setClientServerChecked(false);
    m_view->setServerButtonEnabled(false);
  } else {
    const AppSettings settings(sys.SettingsFile, DefaultDbAccount(m_deps.env));
    const bool clientServer = settings.ReadConnect() != 0;
    m_view->setClientServerChecked(clientServer);
    LocationClick(clientServer);
  }
  if (groupShown) {
    m_view->focusGroup();
  } else {
    m_view->focusCode();
  }
  return true;
}

bool LogonPresenter::Execute() { return m_view && m_view->showModal() == ModalResult::Ok; }

void LogonPresenter::LocationClick(bool clientServer) {
  if (m_deps.state.connectMode == ConnectMode::ServerBased) return;
  m_deps.state.connectMode = clientServer ? ConnectMode::ClientServer : ConnectMode::StandAlone;
  m_view->setServerButtonEnabled(clientServer);
}

void LogonPresenter::btnServerClick() {
  AppIniCreatePresenter dialog({m_deps.ui, m_deps.state, m_deps.env, m_deps.makeServerSettingsView, m_deps.mountsFile});
  if (dialog.Ready()) dialog.CreateIniFile(false);
}

void LogonPresenter::CancelClick() { m_view->closeWith(ModalResult::Cancel); }

ConnectMode LogonPresenter::chosenMode() const {
  if (m_deps.state.connectMode == ConnectMode::ServerBased) return ConnectMode::ServerBased;
  return m_view->clientServerChecked() ? ConnectMode::ClientServer : ConnectMode::StandAlone;
}

void LogonPresenter::OKBtnClick() {
  LibraryState& state = m_deps.state;
  TSystemDef& sys = state.sys;
  UiPort& ui = m_deps.ui;

  // a. The database account of the chosen location.
  const ConnectMode mode = chosenMode();
  const AppSettings settings(sys.SettingsFile, DefaultDbAccount(m_deps.env));
  if (!settings.ReadSection(mode, sys)) {
    ui.error(msg::kIniReadFailed);
    return;
  }
  // b. The read above clears UseGroup: groups never apply here, as in the product.
  if (sys.UseGroup) {
    const std::int64_t group = parseNumber(m_view->groupText()).value_or(0);
    sys.GroupId = group > kMaxGroupId ? 0 : static_cast<std::int32_t>(group);
  }
  // c.
  const auto code = parseNumber(m_view->codeText());
  if (!code || *code < kMinOperatorCode || *code > INT32_MAX) {
    ui.error(msg::kWrongCodeOrPassword);
    m_view->focusCode();
    return;
  }
  // d.
  if (mode != ConnectMode::StandAlone) {
    const char* fix = mode == ConnectMode::ClientServer ? msg::kFixWithServerButton : msg::kFixWithServerSettings;
    if (IsBlank(sys.HostName, kLineBlanks)) {
      ui.error(std::string(msg::kNoServerHost) + fix);
      return;
    }
    if (IsBlank(sys.SysDir, kLineBlanks)) {
      ui.error(std::string(msg::kNoServerPath) + fix);
      return;
    }
  }
  // e.
  state.connectMode = mode;
  m_deps.dm.AccDefDisconnect();
  try {
    if (!m_deps.dm.fnAccDefConnected(std::string(), false)) return;
  } catch (const DbError& e) {
    showConnectionFailure(e.iscCode, e.sqlCode, e.message, true, mode);
    return;
  } catch (const std::exception& e) {
    showConnectionFailure(0, 0, e.what(), false, mode);
    return;
  }
  // f.–i.
  if (logonOperator(mode, static_cast<std::int32_t>(*code), m_view->passwordText())) m_view->closeWith(ModalResult::Ok);
}

void LogonPresenter::showConnectionFailure(std::int64_t code, int sqlCode, const std::string& text, bool databaseError,
                                           ConnectMode mode) {
  TMessage2InfoRec rec;
  FillMessage2InfoRec(1, rec);
  std::vector<std::string> lines;
  if (databaseError && (code == kFileIoError || code == kServerUnreachable)) {
    lines.push_back(msg::kLogonReasonsHead);
    switch (mode) {
      case ConnectMode::StandAlone:
        lines.insert(lines.end(), {msg::kReasonStandAlone1, msg::kReasonStandAlone2});
        break;
      case ConnectMode::ClientServer:
        lines.insert(lines.end(), {msg::kReasonClient1, msg::kReasonClient2, msg::kReasonClient3});
        break;
      case ConnectMode::ServerBased:
        lines.insert(lines.end(), {Format(msg::kReasonSbc1, {std::string(msg::kServerBasedSolutionName)}),
                                   msg::kReasonSbc2, msg::kReasonSbc3, msg::kReasonSbc4});
        break;
    }
  } else if (databaseError) {
    lines = {msg::kConnectFailed, msg::kExceptionCaption,
             Format(msg::kIbxErrorCode, {code, GetFbErrorText(code, sqlCode)})};
  } else {
    lines = {msg::kConnectFailed, msg::kExceptionCaption, text};
  }
  for (std::size_t i = 0; i < lines.size() && i < rec.Lines.size(); ++i) rec.Lines[i].Text = lines[i];
  m_deps.ui.showMessage2(rec);
}

bool LogonPresenter::logonOperator(ConnectMode mode, std::int32_t code, const std::string& password) {
  LibraryState& state = m_deps.state;
  TSystemDef& sys = state.sys;
  TDM& dm = m_deps.dm;
  try {
    // f. The logon procedure checks code and password and records the logon.
    std::int64_t num = 0;
    std::int32_t loginCode = 0;
    std::int32_t jobLevel = 0;
    {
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
          num = -1;
        }
      }
      scope.commit();
    }
    // g.
    if (num == -1) {
      m_deps.ui.error(msg::kWrongCodeOrPassword);
      m_view->focusCode();
      return false;
    }
    if (num == -3) {
      m_deps.ui.error(msg::kAlreadyLoggedOn);
      return false;
    }
    if (num != 0 && num != 1) return false;

    // h.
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
    // The last location is a convenience for the next start; a file that cannot be written
    // does not undo the logon.
    (void)AppSettings(sys.SettingsFile, DefaultDbAccount(m_deps.env)).WriteConnect(static_cast<int>(mode));
    return true;
  } catch (const DbError& e) {
    // i.
    dm.failureLog().ReportDbError(e, "TLogonBox.OKBtnClick", "");
    m_deps.ui.error(Format(msg::kLogonFailed, {sys.AppName}));
    m_view->closeWith(ModalResult::Cancel);
    return false;
  }
}

}  // namespace zr
