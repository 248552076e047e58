#include "data/failure_log.h"

#include <cstring>


#include "data/db_error.h"
#include "data/fb_error_text.h"
#include "platform/cp932.h"
#include "platform/date_time.h"
#include "platform/environment.h"
#include "platform/file_bytes.h"

namespace zr {

namespace {

constexpr std::int64_t kConnectionLost = 335544721;
constexpr std::int64_t kInternalConsistency = 335544333;

constexpr const char* kConnectionLostMessage =
    "何らかの原因でネットワークが物理的に切断されている か Firebirdサービス(RDBMS)との通信が切断されました。\r\r"
    "[OK]ボタンを押すとアプリケーションの終了処理に入ります。（[OK]後、何回かメッセージが表示される場合があります）\r"
    "アプリケーションが終了しましたら再起動して下さい。\r";
constexpr const char* kRestartNotice =
    "\r\r[OK]ボタンを押すとアプリケーションの終了処理に入ります。（[OK]後、何回かメッセージが表示される場合があります）\r"
    "アプリケーションが終了しましたら再起動して下さい。\r";
constexpr const char* kStandAloneNotice = "\r※注意 共有サーバーのデータ利用時は自動保管されません。\r";
constexpr const char* kDetailCaption = "[詳細情報]";

// Windows wrote the failure log with CR LF, and the files are read on Windows too.
constexpr const char* kLineEnd = "\r\n";

}  // namespace

FailureLog::FailureLog(LibraryState& state, UiPort& ui, const Environment& env, const Clock& clock,
                       std::function<std::string()> userDbName, std::function<void()> terminate)
    : m_state(state),
      m_ui(ui),
      m_env(env),
      m_clock(clock),
      m_userDbName(std::move(userDbName)),
      m_terminate(std::move(terminate)) {}

void FailureLog::ReportDbError(const DbError& e, const std::string& operation, const std::string& message,
                               bool /*recovery*/) {
  // The shutdown after a fatal error meets further errors of the lost connection; they are not news.
  if (m_state.FatalDbError) return;

  const std::string errorText = GetFbErrorText(e.iscCode, e.sqlCode);
  const std::string error = "Error=" + operation + " [" + std::to_string(e.iscCode) + "] (" +
                            std::to_string(e.sqlCode) + ") " + errorText + "," + e.message;
  writeLog(headLine() + kLineEnd + error + kLineEnd);

  std::string shown = message;
  if (e.iscCode == kConnectionLost) {
    m_state.FatalDbError = true;
    shown = kConnectionLostMessage;
  } else if (e.iscCode == kInternalConsistency) {
    m_state.FatalDbError = true;
    shown = errorText + kRestartNotice;
  }

  if (!shown.empty()) {
    if (m_state.FatalDbError) {
      if (m_state.connectMode == ConnectMode::StandAlone) shown += kStandAloneNotice;
      m_ui.messageBox(MessageKind::Error, shown, MessageButtons::Ok);
    } else {
      ShowErrorMessage(m_ui, shown,
                       "IBXエラーコード:" + std::to_string(e.iscCode) + "\r" + e.message + "\r" + errorText);
    }
  }

  if (m_state.FatalDbError && m_terminate) m_terminate();
}

std::string FailureLog::headLine() const {
  const TSystemDef& sys = m_state.sys;
  const std::string dbName = m_userDbName ? m_userDbName() : std::string();
  return formatDateTime("yyyy/mm/dd hh:nn:ss", m_clock.now()) + "," +
         PcName(m_env, m_state.connectMode, sys.WinUserName) + "," + std::to_string(sys.OpCode) +
         ",Serial=,AppVer=" + m_state.AppVersion + ",DBName=" + sys.HostName + ":" + dbName + ",DataVer=";
}

void FailureLog::ReportFileError(const std::string& path, int error, const std::string& operation,
                                 const std::string& message) {
  ++m_fileErrors;
  if (m_state.FatalDbError) return;
  writeLog(headLine() + kLineEnd + "Error=" + operation + " [errno " + std::to_string(error) + "] " +
           std::strerror(error) + "," + path + kLineEnd);
  ShowErrorMessage(m_ui, message, path);
}

// The log is a diagnostic aid: a log folder that is missing, not a folder or not writable must
// not keep the user from seeing the error, nor turn one failure into another. The lines are
// then lost, and the report goes on.
void FailureLog::writeLog(const std::string& lines) const {
  const std::string& dir = m_state.sys.LogDir;
  if (dir.empty()) return;  // never fall back to the root folder
  const std::string bytes = utf8ToCp932Lossy(lines);
  const std::string base = dir + "/" + kFailureLogBaseName;
  // The log only grows: a full disk may cut the new lines short but never loses what it holds.
  // The last error replaces its file whole, so a failed write leaves the previous one.
  (void)AppendFileBytes(base + ".log", bytes);
  (void)ReplaceFileBytes(base + ".txt", bytes);
}

void ShowErrorMessage(UiPort& ui, const std::string& message, const std::string& detail, MessageKind kind) {
  if (message.empty() && detail.empty()) return;
  std::string text = message;
  if (!detail.empty()) text += std::string("\r\r") + kDetailCaption + "\r" + detail;
  ui.messageBox(kind, text, MessageButtons::Ok);
}

std::string PcName(const Environment& env, ConnectMode mode, const std::string& winUserName) {
  if (mode == ConnectMode::ServerBased) return winUserName.empty() ? "ANONYMOUS" : winUserName;
  const std::string host = env.hostName();
  return host.empty() ? "PCNAME-ERROR" : host;
}

}  // namespace zr
