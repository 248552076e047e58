/*
 * Holds the attachments to the system database (DEF), the user database (DAT) and the file-manager
 * database, together with their transactions. It connects and disconnects them, asks the engine
 * which databases are attached, and validates, backs up and restores databases through the
 * Firebird service API or the gbak tool. It also carries out file and folder operations at the
 * data location: mode 0 uses the local file system, and modes 1 and 2 call stored procedures of
 * the system database, which is connected just for the call when it was not connected already.
 * Errors go to the failure log or a message box on the user-interface thread and give false. The
 * marking hooks are run around connecting and disconnecting the user database.
 */
#include "data/data_module.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data/backup_restore_thread.h"
#include "data/db_error.h"
#include "data/failure_log.h"
#include "data/fb_service.h"
#include "data/fb_statement.h"
#include "data/system_def.h"
#include "platform/ascii_text.h"
#include "platform/environment.h"
#include "platform/file_bytes.h"
#include "platform/known_folders.h"
#include "platform/path_text.h"
#include "platform/text_format.h"
#include "platform/ui_port.h"
#include "platform/ui_thread.h"

// The process environment, copied into gbak's environment by runGbak.
extern char** environ;

namespace zr {

namespace fs = std::filesystem;

namespace {

// Firebird status codes that are compared with DbError::iscCode below.
constexpr std::int64_t kFileIoError = 335544344;
constexpr std::int64_t kBadDbParams = 335544325;
constexpr std::int64_t kValidationErrors = 335740952;
// The administrator name used for the embedded engine's service in AccDatInConnection.
constexpr const char* kEmbeddedAdmin = "SYSDBA";
// This host means the local engine: DatabaseName leaves it off the name, and the tool backup and
// restore use the service API instead of gbak.
constexpr const char* kLoopback = "127.0.0.1";

constexpr const char* kMsgDefConnect = "システムデータベースの接続処理に失敗しました。";
constexpr const char* kMsgDatConnect =
    "ユーザーデータベースの接続処理に失敗しました。\rDBファイルが削除、破損 または 使用中の可能性がありますので接続パスを確認して下さい。";
constexpr const char* kMsgInConnection = "データベースの使用情報の取得に失敗しました。";
constexpr const char* kMsgLongToShort = "サーバーからのファイル名の変換(LongToShort)に失敗しました。";
constexpr const char* kMsgDrop = "ユーザーデータベースの削除処理に失敗しました。\r接続パスを確認して下さい。";
constexpr const char* kMsgFileOperation = "サーバーへのファイル操作(%s)に失敗しました。";
constexpr const char* kMsgDeleteRefused = "ルート・システムディレクトリは、削除できません。<%s> ";
constexpr const char* kMsgCopyRefused = "指定ディレクトリ[%s->%s]の複写・移動はできません。 ";
constexpr const char* kMsgBackup = "データベースのバックアップに失敗しました。";
constexpr const char* kMsgRestore = "データベースのリストアに失敗しました。";
constexpr const char* kMsgBackupMove = "データベースバックアップファイルのMoveに失敗しました。";
constexpr const char* kMsgBackupLogError = "バックアップ中にエラーが発生しました。\r";
constexpr const char* kMsgRestoreLogError = "リストア中にエラーが発生しました。\r";
constexpr const char* kMsgBackupToolFailed = "バックアップツール(gbak.exe)が起動出来ませんでした。\r処理を終了します。";
constexpr const char* kMsgRestoreToolFailed = "リストアツール(gbak.exe)が起動出来ませんでした。\r処理を終了します。";

constexpr const char* kSqlLongToShort = "SELECT SHORTNAME FROM LONGTOSHORTFILENAME(:LONGNAME)";
constexpr const char* kSqlFileOperation = "SELECT WBOOL FROM FILEOPERATION(:MODE,:FILEPATH1,:FILEPATH2)";
constexpr const char* kSqlDirectoryTest = "SELECT WBOOL FROM DIRECTORYTEST(:MODE,:FILEPATH1)";
constexpr const char* kSqlClearOpinf = "DELETE FROM OPINF";

// Gives the input unchanged when it cannot be resolved. weakly_canonical resolves the existing
// leading part and normalises the rest, so a path that does not exist yet still gets a comparable
// form.
std::string canonical(const std::string& path) {
  std::error_code ec;
  const fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
  return ec ? path : p.string();
}

// A prefix test by path component: "/data/a/b" is within "/data/a", but "/data/ab" is not,
// although a plain string prefix would accept it. The callers pass canonical paths.
bool within(const std::string& path, const std::string& root) {
  const fs::path p = fs::path(path).lexically_normal();
  const fs::path r = fs::path(root).lexically_normal();
  auto pi = p.begin();
  for (auto ri = r.begin(); ri != r.end(); ++ri, ++pi) {
    if (ri->empty()) continue;  // a trailing separator
    if (pi == p.end() || *pi != *ri) return false;
  }
  return true;
}

// The user database is reconnected under the name it had.
class Reconnect final {
 public:
  Reconnect(fb::Attachment& att, const fb::ConnectParams& params) : m_att(att), m_params(params) {}
  // Has to be called before the attachment is detached, because restore reconnects only when a
  // connection was recorded here.
  void remember() {
    m_name = m_att.databaseName();
    m_was = m_att.isConnected();
  }
  bool was() const { return m_was; }
  void restore() {
    // Reconnects under the remembered name and parameters only if there was a connection and it is
    // gone now, so a second call does nothing.
    if (m_was && !m_att.isConnected()) m_att = fb::Attachment::connect(m_name, m_params);
  }

 private:
  fb::Attachment& m_att;
  fb::ConnectParams m_params;
  std::string m_name;
  bool m_was = false;
};

// A restored user database starts without the processing history of its source.
void clearProcessingHistory(const std::string& databaseName, const fb::ConnectParams& params) {
  // A separate attachment from IBDatabaseDAT; all OPINF rows are deleted in one read-committed
  // transaction, and any error propagates to the calling restore, which reports it.
  fb::Attachment att = fb::Attachment::connect(databaseName, params);
  fb::Transaction tra(att, fb::TransactionKind::ReadCommitted);
  tra.start();
  fb::Statement st(tra, kSqlClearOpinf);
  st.execute();
  tra.commit();
}

}  // namespace

// posix_spawnp finds gbak through PATH.
TDM::TDM(LibraryState& state, UiPort& ui, FailureLog& log, const Environment& env)
    : m_state(state), m_ui(ui), m_log(log), m_env(env), m_gbak("gbak") {}

TDM::~TDM() {
  for (fb::Transaction* t : {&IBTransactionDAT, &IBTransactionDATSS, &IBTransactionDATStable, &IBTransactionDAT_Thread,
                             &IBTransactionDEF, &IBTransFileMan})
    t->forget();
}

std::string TDM::DatabaseName(const std::string& host, const std::string& folder, const std::string& file,
                              bool forDrop) const {
  const std::string& h = host.empty() ? m_state.sys.HostName : host;
  const bool remote = m_state.connectMode != ConnectMode::StandAlone && (forDrop || h != kLoopback);
  if (remote && !h.empty()) return h + ":" + JoinPath(folder, file);
  return JoinPath(folder, file);
}

fb::ConnectParams TDM::ConnectParameters() const {
  // Every connection uses the system's database user and password with the SJIS_0208 character
  // set.
  return fb::ConnectParams{m_state.sys.DbUser, m_state.sys.DbPassword, "SJIS_0208"};
}

// The report shows a message box: from a backup worker's thread it is handed to the
// user-interface thread.
bool TDM::reportAndFail(const std::exception& e, const char* operation, const std::string& message) {
  // A DbError goes to the failure log with its codes, and any other exception shows the message
  // with its what() text. The result is always false, so callers can return it directly.
  RunOnUiThread([&] {
    if (const auto* db = dynamic_cast<const DbError*>(&e)) {
      m_log.ReportDbError(*db, operation, message);
    } else {
      ShowErrorMessage(m_ui, message, e.what());
    }
  });
  return false;
}

// A user database is restored under its own name or, to be swapped in once it is checked,
// under the same name with the restore's or the rebuild's work extension beside it. Other
// scratch copies (the My Number clearing) keep their history.
bool TDM::restoresUserDatabase(const std::string& databaseFile) const {
  // With DataFile "acc.fdb", the names "acc.fdb" and "acc" with the restore or rebuild work
  // extension count; "other.fdb" does not, and an empty DataFile never counts.
  const fs::path own(m_state.lib.DataFile);
  const fs::path file = fs::path(databaseFile).filename();
  if (own.empty() || file.stem() != own.stem()) return false;
  const std::string ext = file.extension().string();
  return ext == own.extension().string() || ext == kRestoreWorkExtension || ext == kRebuildWorkExtension;
}

void TDM::keepResponsive() {
  // Pending messages are processed only on the user-interface thread; a worker thread leaves them
  // to that thread's own loop.
  if (!OnWorkerThread()) m_ui.processPendingMessages();
}

bool TDM::fnAccDefConnected(const std::string& host, bool reportErrors) {
  // An existing connection is reused as it is, so the host only matters for the first connect.
  if (IBDatabaseDEF.isConnected()) return true;
  try {
    IBDatabaseDEF =
        fb::Attachment::connect(DatabaseName(host, m_state.sys.SysDir, m_state.lib.DataDefFile), ConnectParameters());
    return IBDatabaseDEF.isConnected();
  } catch (const std::exception& e) {
    // With reportErrors false the caller gets the exception and handles it itself.
    if (!reportErrors) throw;
    return reportAndFail(e, "TDM.fnAccDefConnected", kMsgDefConnect);
  }
}

void TDM::AccDefDisconnect() {
  IBTransactionDEF.forget();
  try {
    IBDatabaseDEF.detach();
  } catch (const DbError&) {
    // A connection that is already gone has nothing left to close.
  }
}

bool TDM::fnAccDatConnected(const std::string& host, const std::string& dataFolder, bool markInUse) {
  const std::string folder = dataFolder.empty() ? m_state.sys.DataDir : dataFolder;
  // The previous user database is closed first without marks, so only one user database is
  // attached at a time and a reconnect does not mark the folder free.
  AccDatDisconnect(folder, false, false);
  try {
    IBDatabaseDAT = fb::Attachment::connect(DatabaseName(host, folder, m_state.lib.DataFile), ConnectParameters());
    // The in-use mark runs only after a successful connect and only when a hook is installed.
    if (markInUse && marking.markInUse) marking.markInUse(folder);
    return IBDatabaseDAT.isConnected();
  } catch (const DbError& e) {
    m_log.ReportDbError(e, "TDM.fnAccDatConnected", kMsgDatConnect);
    // A file I/O error does not start the data check. Any other connect error runs it silently,
    // and only when DataCheckKbn is 1, because the run is not forced.
    if (e.iscCode != kFileIoError) RunDataCheckHook(host, folder, false, true);
    return false;
  } catch (const std::exception& e) {
    ShowErrorMessage(m_ui, kMsgDatConnect, e.what());
    return false;
  }
}

bool TDM::AccDatDisconnect(const std::string& dataFolder, bool markFree, bool updateList) {
  const std::string folder = dataFolder.empty() ? m_state.sys.DataDir : dataFolder;
  // The hook runs while the database is still attached, so it can read the summary from it. It is
  // told to write the free mark only in stand-alone mode.
  if ((markFree || updateList) && marking.markFree)
    marking.markFree(folder, markFree && m_state.connectMode == ConnectMode::StandAlone, updateList);
  // The user-database transactions are forgotten before the attachment is detached.
  for (fb::Transaction* t : {&IBTransactionDAT, &IBTransactionDATSS, &IBTransactionDATStable, &IBTransactionDAT_Thread})
    t->forget();
  try {
    IBDatabaseDAT.detach();
  } catch (const DbError&) {
    // The attachment is released in any case; a lost connection leaves nothing to close.
  }
  return true;
}

int TDM::RunDataCheckHook(const std::string& host, const std::string& folder, bool forced, bool silent) {
  const auto& hook = m_state.hooks.DataCheckHook;
  // Gives 1 when there is no hook, or when the check is neither forced nor switched on with
  // DataCheckKbn 1. Otherwise the hook sets the result, which starts at 1.
  if (!hook || !(forced || m_state.sys.DataCheckKbn == 1)) return 1;
  int result = 1;
  hook(host, folder, silent, result);
  return result;
}

bool TDM::FileManConnected(const std::string& host) {
  const std::string& sysDir = m_state.sys.SysDir;
  // A missing file gives false without a connect attempt; in modes 1 and 2 this check itself goes
  // through the system database.
  if (!LocFileExists(JoinPath(sysDir, kFileManDbFile), static_cast<int>(m_state.connectMode))) return false;
  if (IBFileMan.isConnected()) return true;
  try {
    IBFileMan = fb::Attachment::connect(DatabaseName(host, sysDir, kFileManDbFile), ConnectParameters());
    return IBFileMan.isConnected();
  } catch (const std::exception&) {
    // Any connect error gives false without a report.
    return false;
  }
}

void TDM::FileManDisconnect() {
  IBTransFileMan.forget();
  try {
    IBFileMan.detach();
  } catch (const DbError&) {
    // Nothing left to close.
  }
}

// kind 0 checks the system database file and any other kind the user database. The normalised
// target is compared with each attached name normalised the same way. Without keepOwn, this
// process's own attachment is closed during the query so it is not counted, and it is reconnected
// afterwards.
bool TDM::AccDatInConnection(int kind, const std::string& host, bool keepOwn, const std::string& folder) {
  if (IsBlank(folder)) return false;
  const int mode = static_cast<int>(m_state.connectMode);
  const std::string file = kind == 0 ? m_state.lib.DataDefFile : m_state.lib.DataFile;
  // Mode 0 gives the canonical path of an existing file, modes 1 and 2 the server's short name,
  // and other modes empty, which never matches.
  const std::string target = NormalizeDbPath(JoinPath(folder, file), mode);
  const std::string& h = host.empty() ? m_state.sys.HostName : host;
  const bool tcp = m_state.connectMode != ConnectMode::StandAlone && h != kLoopback;
  fb::Attachment& own = kind == 0 ? IBDatabaseDEF : IBDatabaseDAT;
  Reconnect reconnect(own, ConnectParameters());
  bool inUse = false;
  try {
    // The attachment list needs the administrator. The embedded engine (local protocol) checks
    // no password and sees only this process's attachments, so it is asked as the administrator;
    // a server is asked as the database user, whom it must grant that right.
    fb::Service service = tcp ? fb::Service::attach(h, m_state.sys.DbUser, m_state.sys.DbPassword)
                              : fb::Service::attach(std::string(), kEmbeddedAdmin, m_state.sys.DbPassword);
    if (!keepOwn) {
      reconnect.remember();
      if (reconnect.was()) {
        // The empty folder means DataDir, and the user database is closed without marks.
        if (kind == 0) AccDefDisconnect();
        else AccDatDisconnect(std::string(), false, false);
      }
    }
    // A name the server cannot normalise (outside its roots) is empty and never matches.
    for (const std::string& name : service.attachedDatabases()) {
      if (!target.empty() && NormalizeDbPath(name, mode) == target) {
        inUse = true;
        break;
      }
    }
    service.detach();
    // The own attachment comes back only after the service is detached.
    reconnect.restore();
    return inUse;
  } catch (const std::exception& e) {
    try {
      // The previous connection is restored before the error is reported; a failure to reconnect
      // is swallowed.
      reconnect.restore();
    } catch (const std::exception&) {
      // The report below says enough; the caller sees the connection state.
    }
    return reportAndFail(e, "TDM.AccDatInConnection", kMsgInConnection);
  }
}

bool TDM::AccDatDropDatabase(const std::string& host, const std::string& dataFolder) {
  if (IsBlank(dataFolder)) return false;
  try {
    fb::Attachment att =
        fb::Attachment::connect(DatabaseName(host, dataFolder, m_state.lib.DataFile, true), ConnectParameters());
    att.dropDatabase();
    return true;
  } catch (const std::exception& e) {
    return reportAndFail(e, "TDM.AccDatDropDatabase", kMsgDrop);
  }
}

bool TDM::AccDatValidate(ServiceProtocol protocol, const std::string& host, const std::string& databaseFile) {
  // The user database is detached for the validation and reconnected under its name afterwards,
  // also when damage is found.
  Reconnect reconnect(IBDatabaseDAT, ConnectParameters());
  reconnect.remember();
  if (reconnect.was()) AccDatDisconnect(std::string(), false, false);
  try {
    fb::Service service = fb::Service::attach(protocol == ServiceProtocol::Tcp ? host : std::string(),
                                              m_state.sys.DbUser, m_state.sys.DbPassword);
    bool healthy = true;
    // Any non-blank output line counts as damage, and empty output means healthy.
    for (const std::string& line : service.validate(databaseFile)) {
      if (!IsBlank(line)) {
        healthy = false;
        break;
      }
    }
    service.detach();
    reconnect.restore();
    return healthy;
  } catch (const DbError& e) {
    // Firebird 3 ends a validation that found damage with its summary as an error: the
    // validation ran to its end, as when it reports the damage in its output.
    if (e.iscCode == kValidationErrors) {
      try {
        reconnect.restore();
      } catch (const std::exception&) {
        // The caller sees the connection state; the result is the validation's.
      }
      return false;
    }
    // A file that cannot be opened at all is not reported as damaged by the validation.
    return e.iscCode == kBadDbParams || e.iscCode == kFileIoError;
  } catch (const std::exception&) {
    // Errors that are not from the database give false.
    return false;
  }
}

// Mode 0 gives the canonical path, or a missing file unchanged; modes 1 and 2 ask the server for
// the short name; any other mode gives empty.
std::string TDM::NormalizeDbPath(const std::string& path, int mode) {
  switch (mode) {
    case 0: {
      // The Linux form of the short name is the canonical path of an existing file.
      std::error_code ec;
      if (!fs::exists(path, ec)) return path;
      return canonical(path);
    }
    case 1:
    case 2:
      return ServerLongToShortFileName(path);
    default:
      return {};
  }
}

std::string TDM::ServerLongToShortFileName(const std::string& longPath) {
  if (IsBlank(longPath)) return {};
  // connectedHere is true when the system database was not connected: this call connects it and
  // disconnects it at the end, and leaves an existing connection as it was.
  const bool connectedHere = !IBDatabaseDEF.isConnected();
  if (connectedHere && !fnAccDefConnected(std::string(), true)) return {};
  std::string result;
  try {
    fb::TransactionScope scope(IBTransactionDEF);
    fb::Statement st(IBTransactionDEF, kSqlLongToShort);
    st.setString("LONGNAME", longPath);
    st.open();
    // No row leaves the result empty.
    if (st.next()) result = st.getString("SHORTNAME");
    st.close();
    scope.commit();
  } catch (const std::exception& e) {
    // The error is reported and the result is empty.
    reportAndFail(e, "TDM.ServerLongToShortFileName", kMsgLongToShort);
    result.clear();
  }
  if (connectedHere) AccDefDisconnect();
  return result;
}

bool TDM::ServerFileOperation(const std::string& mode, const std::string& path1, const std::string& path2) {
  // The mode is matched without ASCII case, so "FExist" equals "FEXIST". File modes go to
  // FILEOPERATION with two paths, and folder modes to DIRECTORYTEST with one.
  const std::string m = AsciiUpper(mode);
  const bool fileOp = m == "FEXIST" || m == "FCOPY" || m == "FDEL";
  const bool dirOp = m == "DEXIST" || m == "MKDIR" || m == "RMDIR" || m == "RMEMPTY";
  // An unknown mode, a blank path, or FCOPY without a target gives false without touching the
  // database.
  if ((!fileOp && !dirOp) || IsBlank(path1) || (m == "FCOPY" && IsBlank(path2))) return false;
  const bool connectedHere = !IBDatabaseDEF.isConnected();
  if (connectedHere && !fnAccDefConnected(std::string(), true)) return false;
  bool ok = false;
  try {
    fb::TransactionScope scope(IBTransactionDEF);
    fb::Statement st(IBTransactionDEF, fileOp ? kSqlFileOperation : kSqlDirectoryTest);
    st.setString("MODE", m);
    st.setString("FILEPATH1", path1);
    if (fileOp) st.setString("FILEPATH2", path2);
    st.open();
    // True only when the procedure returns a row with WBOOL 1.
    ok = st.next() && st.getInt("WBOOL") == 1;
    st.close();
    scope.commit();
  } catch (const std::exception& e) {
    // The message names the mode as the caller spelled it.
    ok = reportAndFail(e, "TDM.ServerFileOperation", Format(kMsgFileOperation, {mode}));
  }
  if (connectedHere) AccDefDisconnect();
  return ok;
}

// ---- File operations at the data location ----

bool TDM::isProtectedPath(const std::string& path) const {
  // A blank path, the root and the system folder are protected. Both sides are compared canonical,
  // so "/tmp/.." counts as "/".
  if (IsBlank(path)) return true;
  const std::string c = canonical(path);
  if (c == "/") return true;
  const std::string systemDir = KnownFolders(m_env).systemDir();
  return !systemDir.empty() && c == canonical(systemDir);
}

bool TDM::insideRoots(const std::string& path) const {
  // With no roots configured every path is accepted.
  if (m_roots.empty()) return true;
  const std::string c = canonical(path);
  for (const std::string& root : m_roots)
    if (!root.empty() && within(c, canonical(root))) return true;
  return false;
}

bool TDM::shellDelete(const std::string& path, bool allowUndo) {
  if (isProtectedPath(path) || !insideRoots(path)) {
    m_ui.error(Format(kMsgDeleteRefused, {path}));
    return false;
  }
  std::error_code ec;
  // symlink_status makes a dangling link count as existing, so the link itself is removed rather
  // than followed.
  if (!fs::exists(fs::symlink_status(path, ec))) return false;
  if (allowUndo) {
    // The freedesktop trash of the user: files/<name> with info/<name>.trashinfo.
    const std::string dataHome = m_env.variable("XDG_DATA_HOME").value_or(m_env.homeDir() + "/.local/share");
    const fs::path trash = fs::path(dataHome) / "Trash";
    fs::create_directories(trash / "files", ec);
    fs::create_directories(trash / "info", ec);
    // The .trashinfo records the canonical original path and the deletion time.
    const std::string info = "[Trash Info]\nPath=" + canonical(path) +
                             "\nDeletionDate=" + formatDateTime("yyyy-mm-ddThh:nn:ss", SystemClock().now()) + "\n";
    // The information file is made exclusively: its name is the trash entry's, taken by nobody else.
    std::string name = fs::path(path).filename().string();
    // Tries the name, then name.2, name.3 and so on, until no file of that name is in files and
    // the info file could be created exclusively. After name.1000 it gives up and returns false.
    for (int n = 2; fs::exists(fs::symlink_status(trash / "files" / name, ec)) ||
                    !WriteNewFileBytes((trash / "info" / (name + ".trashinfo")).string(), info);
         ++n) {
      if (n > 1000) return false;
      name = fs::path(path).filename().string() + "." + std::to_string(n);
    }
    // A rename fails across file systems; its info file is then removed and false is returned,
    // with the source left in place.
    fs::rename(path, trash / "files" / name, ec);
    if (!ec) return true;
    fs::remove(trash / "info" / (name + ".trashinfo"), ec);
    return false;
  }
  // Without undo the path is removed recursively.
  fs::remove_all(path, ec);
  return !ec;
}

bool TDM::shellCopy(const std::string& from, const std::string& to) {
  // The source only has to be unprotected, but the target must also lie inside the roots.
  if (isProtectedPath(from) || isProtectedPath(to) || !insideRoots(to)) {
    m_ui.error(Format(kMsgCopyRefused, {from, to}));
    return false;
  }
  std::error_code ec;
  // A folder is copied recursively into the target, overwriting existing files.
  if (fs::is_directory(from, ec)) {
    fs::create_directories(to, ec);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    return !ec;
  }
  if (!fs::exists(from, ec)) return false;
  fs::path target = to;
  // An existing target folder receives the file under its own name.
  if (fs::is_directory(target, ec)) target /= fs::path(from).filename();
  fs::create_directories(target.parent_path(), ec);
  // Replaced through a new file: a link under the target's name is never written through.
  return CopyFileReplacing(from, target.string());
}

// In this method and the Loc methods below, mode 0 is local, modes 1 and 2 go through the server,
// and any other mode gives false.
bool TDM::LocDirExists(const std::string& path, int mode) {
  if (mode == 0) {
    std::error_code ec;
    return fs::is_directory(path, ec);
  }
  return (mode == 1 || mode == 2) && ServerFileOperation("DExist", path, "");
}

bool TDM::LocMkDir(const std::string& path, int mode) {
  if (mode == 0) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return true;
    // Refuses a blank path or the root.
    if (IsBlank(path) || canonical(path) == "/") return false;
    fs::create_directories(path, ec);
    // Succeeds only when the folder exists afterwards.
    return !ec && fs::is_directory(path, ec);
  }
  return (mode == 1 || mode == 2) && ServerFileOperation("MkDir", path, "");
}

bool TDM::LocRmDir(const std::string& path, int mode, bool allowUndo) {
  if (mode == 0) return shellDelete(path, allowUndo);
  return (mode == 1 || mode == 2) && ServerFileOperation("RmDir", path, "");
}

bool TDM::LocRmEmptyDir(const std::string& path, int mode) {
  if (mode == 0) {
    if (isProtectedPath(path) || !insideRoots(path)) return false;
    // rmdir removes only an empty folder, so a folder with content gives false.
    return ::rmdir(path.c_str()) == 0;
  }
  return (mode == 1 || mode == 2) && ServerFileOperation("RmEmpty", path, "");
}

bool TDM::LocFileExists(const std::string& path, int mode) {
  if (mode == 0) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
  }
  return (mode == 1 || mode == 2) && ServerFileOperation("FExist", path, "");
}

bool TDM::LocFileDelete(const std::string& path, int mode, bool allowUndo) {
  if (mode == 0) return shellDelete(path, allowUndo);
  return (mode == 1 || mode == 2) && ServerFileOperation("FDel", path, "");
}

bool TDM::LocFileMove(const std::string& from, const std::string& to, int mode) {
  if (mode == 0) {
    // Both ends must be unprotected and inside the roots.
    if (isProtectedPath(from) || isProtectedPath(to) || !insideRoots(from) || !insideRoots(to)) {
      m_ui.error(Format(kMsgCopyRefused, {from, to}));
      return false;
    }
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) return true;
    // Another file system: copy, then remove the source.
    if (!CopyFileReplacing(from, to)) return false;
    // The source is removed only after the copy succeeded; the result stays true even if that
    // removal fails.
    fs::remove(from, ec);
    return true;
  }
  if (mode != 1 && mode != 2) return false;
  // A server move is a copy and then a delete; the source stays when the copy fails.
  return ServerFileOperation("FCopy", from, to) && ServerFileOperation("FDel", from, "");
}

bool TDM::LocFileCopy(const std::string& from, const std::string& to, int mode) {
  if (mode == 0) return shellCopy(from, to);
  return (mode == 1 || mode == 2) && ServerFileOperation("FCopy", from, to);
}

// ---- Backup and restore ----

bool TDM::BackupFDB(ServiceProtocol protocol, const std::string& host, bool direct, const std::string& backupFile,
                    const std::string& databaseFile) {
  try {
    fb::Service service = fb::Service::attach(protocol == ServiceProtocol::Tcp ? host : std::string(),
                                              m_state.sys.DbUser, m_state.sys.DbPassword);
    // Unless direct, the backup is first written beside the database under its name with ".fb_"
    // (so "/d/acc.fdb" gives "/d/acc.fb_") and moved into place afterwards.
    const std::string written = direct ? backupFile : fs::path(databaseFile).replace_extension(".fb_").string();
    // With the local protocol the paths are treated as local files, whatever the connect mode.
    const int mode = protocol == ServiceProtocol::Tcp ? static_cast<int>(m_state.connectMode) : 0;
    // A failed backup leaves no temporary file beside the database.
    struct Leftover {
      TDM& dm;
      std::string file;
      int mode;
      // Runs on every exit. After a successful move the temporary file is gone, so there is
      // nothing left to remove; on the server its existence is checked before the delete.
      ~Leftover() {
        if (file.empty()) return;
        if (mode == 0) {
          std::error_code ec;
          fs::remove(file, ec);
        } else {
          RunOnUiThread([this] {
            if (dm.LocFileExists(file, mode)) dm.LocFileDelete(file, mode);
          });
        }
      }
    } leftover{*this, direct || written == backupFile ? std::string() : written, mode};
    // Progress lines are only used to keep the user interface responsive.
    service.backup(databaseFile, written, [this](const std::string&) { keepResponsive(); });
    service.detach();
    // A backup asked for under the temporary name itself is already where it belongs. The
    // finished backup replaces an existing one in a single step: the old backup stays until
    // the new one is complete.
    if (!direct && written != backupFile) {
      if (mode == 0) {
        // The backup file is the user's choice of place, not a data folder: it is replaced
        // directly, without the protected-roots rule of the data location's operations.
        std::error_code ec;
        // Rename first; if that fails, for example across file systems, a copy replaces the
        // target.
        fs::rename(written, backupFile, ec);
        if (ec && !CopyFileReplacing(written, backupFile)) throw std::runtime_error(kMsgBackupMove);
      } else {
        // The server's file copy replaces its target in one step.
        bool moved = false;
        // The server move uses the system database, so it runs on the user-interface thread.
        RunOnUiThread([&] { moved = LocFileMove(written, backupFile, mode); });
        if (!moved) throw std::runtime_error(kMsgBackupMove);
      }
    }
    return true;
  } catch (const std::exception& e) {
    return reportAndFail(e, "TDM.BackupFDB", kMsgBackup);
  }
}

bool TDM::RestoreFDB(ServiceProtocol protocol, const std::string& host, bool replace, const std::string& backupFile,
                     const std::string& databaseFile) {
  try {
    fb::Service service = fb::Service::attach(protocol == ServiceProtocol::Tcp ? host : std::string(),
                                              m_state.sys.DbUser, m_state.sys.DbPassword);
    // The same values as the -p 16384 and -bu 4096 given to gbak in ToolRestoreFDB.
    service.restore(backupFile, databaseFile, replace, 16384, 4096,
                    [this](const std::string&) { keepResponsive(); });
    service.detach();
    // OPINF is cleared only for user database files, through the host prefix over TCP.
    if (restoresUserDatabase(databaseFile))
      clearProcessingHistory(protocol == ServiceProtocol::Tcp && !host.empty() ? host + ":" + databaseFile : databaseFile,
                             ConnectParameters());
    return true;
  } catch (const std::exception& e) {
    return reportAndFail(e, "TDM.RestoreFDB", kMsgRestore);
  }
}

bool TDM::runGbak(const std::vector<std::string>& args, const std::string& logFile, bool backup) {
  std::error_code ec;
  // The old log is removed so that an ERROR from an earlier run is not read.
  fs::remove(logFile, ec);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(m_gbak.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The password goes through the environment, never on the command line (visible in /proc).
  std::vector<std::string> envStrings;
  for (char** e = environ; *e != nullptr; ++e)
    if (std::string_view(*e).rfind("ISC_PASSWORD=", 0) != 0) envStrings.emplace_back(*e);
  envStrings.push_back("ISC_PASSWORD=" + m_state.sys.DbPassword);
  std::vector<char*> envp;
  // envp points into envStrings, which must stay alive until posix_spawnp has returned.
  for (std::string& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  if (posix_spawnp(&pid, m_gbak.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
    throw std::runtime_error(backup ? kMsgBackupToolFailed : kMsgRestoreToolFailed);
  int status = 0;
  // Polls with WNOHANG every 50 ms, keeping the user interface responsive while gbak runs.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    keepResponsive();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const std::string text = ReadFileBytes(logFile).value_or("");
  // The log is checked before the exit status: any "ERROR" in it fails, with the log text
  // appended.
  if (text.find("ERROR") != std::string::npos)
    throw std::runtime_error(std::string(backup ? kMsgBackupLogError : kMsgRestoreLogError) + text);
  // A run ended by a signal or with status 127 counts as the tool not having started; any other
  // non-zero exit gives false without a report.
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 127)
    throw std::runtime_error(backup ? kMsgBackupToolFailed : kMsgRestoreToolFailed);
  return WEXITSTATUS(status) == 0;
}

// gbak's log goes into a private folder of its own: a fixed name in the shared temporary folder
// could be a link planted by another user, and gbak would write through it.
ScopedTempFolder TDM::gbakWorkFolder() const {
  const std::string temp = KnownFolders(m_env).temp();
  // A fresh folder with a unique name under the temporary folder, or under /tmp when none is
  // known.
  ScopedTempFolder work(temp.empty() ? "/tmp" : temp, "zeimon-gbak-");
  if (work.path().empty()) throw std::runtime_error("cannot create a work folder in " + temp);
  return work;
}

bool TDM::ToolBackupFDB(const std::string& host, bool direct, const std::string& backupFile,
                        const std::string& databaseFile) {
  // The loopback host uses the service API with the local protocol instead of gbak.
  if (host == kLoopback) return BackupFDB(ServiceProtocol::Local, std::string(), direct, backupFile, databaseFile);
  try {
    const ScopedTempFolder work = gbakWorkFolder();
    const std::string logFile = JoinPath(work.path(), "gbak.log");
    const std::string db = host.empty() ? databaseFile : host + ":" + databaseFile;
    // gbak's -g skips garbage collection during the backup and -y writes its output to the log;
    // the password travels only through the environment.
    return runGbak({"-b", "-g", "-user", m_state.sys.DbUser, "-y", logFile, db, backupFile}, logFile, true);
  } catch (const std::exception& e) {
    return reportAndFail(e, "TDM.BackupFDB", kMsgBackup);
  }
}

bool TDM::ToolRestoreFDB(const std::string& host, bool replace, const std::string& backupFile,
                         const std::string& databaseFile) {
  if (host == kLoopback) return RestoreFDB(ServiceProtocol::Local, std::string(), replace, backupFile, databaseFile);
  try {
    const ScopedTempFolder work = gbakWorkFolder();
    const std::string logFile = JoinPath(work.path(), "gbak.log");
    const std::string db = host.empty() ? databaseFile : host + ":" + databaseFile;
    // Firebird 3's gbak spells "replace" -rep and "create" -c.
    if (!runGbak({replace ? "-rep" : "-c", "-bu", "4096", "-p", "16384", "-user", m_state.sys.DbUser, "-y", logFile,
                  backupFile, db},
                 logFile, false))
      return false;
    // After a successful gbak restore of a user database, OPINF is cleared through db, which
    // carries the host prefix.
    if (restoresUserDatabase(databaseFile)) clearProcessingHistory(db, ConnectParameters());
    return true;
  } catch (const std::exception& e) {
    return reportAndFail(e, "TDM.RestoreFDB", kMsgRestore);
  }
}

}  // namespace zr
