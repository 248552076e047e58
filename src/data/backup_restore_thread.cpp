#include "data/backup_restore_thread.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "data/data_module.h"
#include "data/db_error.h"
#include "data/failure_log.h"
#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "data/my_number_store.h"
#include "data/system_def.h"
#include "platform/ascii_text.h"
#include "platform/cp932.h"
#include "platform/file_bytes.h"
#include "platform/ini_file.h"
#include "platform/text_format.h"
#include "platform/ui_port.h"
#include "platform/ui_thread.h"

namespace zr {

namespace fs = std::filesystem;

namespace {

constexpr const char* kOpBackup = "BackupDatabase";
constexpr const char* kOpRestore = "RestoreDatabase";

constexpr const char* kMsgSaveFailed = "データベースの保存に失敗しました。";
constexpr const char* kMsgSaveStopped = "データベースの保存処理を中止しました。";
constexpr const char* kMsgNotOurData = "指定されたファイルはルミナ財務用のデータではありません。";
constexpr const char* kMsgTransferFailed = "バックアップファイルの転送処理（qxfileman.fdb）に失敗しました。";
constexpr const char* kMsgRestoreFailed = "データベースの復元に失敗しました。";
constexpr const char* kMsgRestoreStopped = "データベースの復元処理を中止しました。";
constexpr const char* kMsgRestoreMyNumber = "マイナンバー情報を管理しているデータへの復元はおこなえません。";
constexpr const char* kMsgRebuildInvalid = "再構築したデータベースの検証で異常が見つかりました。";
constexpr const char* kMsgRestoredInvalid = "復元したデータベースの検証で異常が見つかりました。";
constexpr const char* kMsgRestoreInUse = "このデータは、他のオペレータが使用中のため復元処理を行うことが出来ません。";
constexpr const char* kDetailCaption = "[詳細]";
constexpr const char* kIbError = "IBエラー: %d";
constexpr const char* kSaveAction = "＞データ保存";
constexpr const char* kRestoreAction = "＞データ復元";

constexpr const char* kLoopback = "127.0.0.1";
constexpr const char* kTransferKeyPrefix = "RQH_";

constexpr const char* kSqlTransferDelete = "DELETE FROM FILETRANS WHERE CONTENT_ID=:CONTENT_ID";
constexpr const char* kSqlTransferFromFile =
    "INSERT INTO FILETRANS(CONTENT_ID,CONTENT) VALUES(:CONTENT_ID,SP_FILETOBLOB(:FILEPATH))";
constexpr const char* kSqlTransferRead = "SELECT CONTENT_ID,CONTENT FROM FILETRANS WHERE CONTENT_ID=:CONTENT_ID";
constexpr const char* kSqlTransferInsert = "INSERT INTO FILETRANS(CONTENT_ID,CONTENT) VALUES(:CONTENT_ID,:CONTENT)";
constexpr const char* kSqlTransferToFile =
    "SELECT CONTENT_ID,SP_BLOBTOFILE(:FILEPATH, CONTENT) AS CONTENT FROM FILETRANS WHERE CONTENT_ID=:CONTENT_ID";

// Extensions of the files made beside a database or a backup file.
constexpr const char* kServiceTempExt = ".fb_";  // the service form's own temporary backup
constexpr const char* kClearDbExt = ".mn_";
constexpr const char* kClearBackupExt = ".mb_";


std::string withExtension(const std::string& path, const std::string& ext) {
  return fs::path(path).replace_extension(ext).string();
}

std::int32_t numberOr0(const std::string& text) {
  long long v = 0;
  if (!parseIntegerText(text, v) || v < INT32_MIN || v > INT32_MAX) return 0;
  return static_cast<std::int32_t>(v);
}

void deleteTransferRow(fb::Transaction& tra, const std::string& key) {
  fb::Statement st(tra, kSqlTransferDelete);
  st.setString("CONTENT_ID", key);
  st.execute();
}

// After a failed transfer: the row may have been committed already (commit retaining), and it
// must not keep a copy of the data set in the file-manager database.
void dropTransferRow(fb::Transaction& tra, const std::string& key) {
  try {
    fb::TransactionScope scope(tra);
    deleteTransferRow(tra, key);
    scope.commit();
  } catch (const std::exception&) {
    // The next transfer of this operator deletes the row first in any case.
  }
}

// Cuts `path` back to its first `length` bytes: a new file with them (synced) replaces it, so
// the backup is never left half-cut, not even by a full disk or a killed program.
bool stripTo(const std::string& path, std::uint64_t length) {
  std::ifstream in(path, std::ios::binary);
  FileReplacement out(path);
  std::vector<char> block(64 * 1024);
  while (in && out.good() && length > 0) {
    const auto want = static_cast<std::streamsize>(std::min<std::uint64_t>(block.size(), length));
    in.read(block.data(), want);
    const std::streamsize got = in.gcount();
    if (got <= 0) break;
    (void)out.write(std::string_view(block.data(), static_cast<std::size_t>(got)));
    length -= static_cast<std::uint64_t>(got);
  }
  return length == 0 && out.commit();
}

}  // namespace

TBackupRestoreThread::TBackupRestoreThread(TDM& dm, MyNumberStore& myNumber)
    : CallerName(dm.state().sys.AppName), m_dm(dm), m_myNumber(myNumber) {}

TBackupRestoreThread::~TBackupRestoreThread() {
  if (!m_thread.joinable()) return;
  while (!m_queue.poll(std::chrono::milliseconds(50))) {
  }
  m_thread.join();
}

void TBackupRestoreThread::Start() {
  if (m_thread.joinable() || m_queue.finished()) return;
  const LibraryState& state = m_dm.state();
  m_dataFile = state.lib.DataFile;
  m_dataDefFile = state.lib.DataDefFile;
  m_serverTempPath = state.sys.ServerTempPath;
  m_opCode = state.sys.OpCode;
  m_locationMode = static_cast<int>(state.connectMode);
  m_thread = std::thread([this] {
    {
      WorkerThreadScope scope(m_queue);
      try {
        run();
      } catch (const std::exception& e) {
        // Every step reports its own failures; what escapes them ends the work as a failure.
        Succeeded = false;
        Failed = true;
        if (ErrCode.empty()) {
          const bool save = Mode == BackupMode::Save;
          recordError(save ? kOpBackup : kOpRestore, save ? "100" : "200", save ? kMsgSaveFailed : kMsgRestoreFailed,
                      std::string(save ? kMsgSaveStopped : kMsgRestoreStopped) + "\r" + kDetailCaption + "\r" +
                          e.what());
        }
      }
    }
    m_queue.finish();
  });
}

bool TBackupRestoreThread::IsTerminated() { return WaitFor(0); }

bool TBackupRestoreThread::WaitFor(int ms) {
  if (!m_thread.joinable()) return m_queue.finished();
  if (!m_queue.poll(std::chrono::milliseconds(ms))) return false;
  m_thread.join();
  return true;
}

void TBackupRestoreThread::RunPolled(int intervalMs) {
  Start();
  while (!WaitFor(intervalMs)) m_dm.ui().processPendingMessages();
}

void TBackupRestoreThread::recordError(const char* operation, const char* code, const std::string& message,
                                       const std::string& detail) {
  ErrOperation = operation;
  ErrCode = code;
  ErrMessage = message;
  ErrDetail = detail;
  Failed = true;
}

void TBackupRestoreThread::run() {
  Succeeded = false;
  Failed = false;
  ErrOperation.clear();
  ErrCode.clear();
  ErrMessage.clear();
  ErrDetail.clear();
  m_clearMyNumber = false;
  switch (Mode) {
    case BackupMode::Save:
      if (AskMyNumber && Summary.UseMyNumber == 1) {
        MyNumberSaveChoice choice = MyNumberSaveChoice::Stop;
        RunOnUiThread([&] { choice = m_myNumber.AskSave(connectionName(DatabaseFile)); });
        if (choice == MyNumberSaveChoice::Stop) {
          recordError(kOpBackup, "100", kMsgSaveStopped, "");
          break;
        }
        m_clearMyNumber = choice == MyNumberSaveChoice::Exclude;
      }
      runSave();
      break;
    case BackupMode::Restore: {
      bool allowed = true;
      if (AskMyNumber) RunOnUiThread([&] { allowed = myNumberAllowsRestore(); });
      if (!allowed) break;
      runRestore();
      break;
    }
    case BackupMode::Rebuild:
      runRebuild();
      break;
    case BackupMode::Copy:
      runCopy();
      // The backup of a copy is a work file (on the server in the server modes): it goes.
      if (locExists(BackupFile)) locDelete(BackupFile);
      break;
  }
  Failed = !Succeeded;
}

// ---- Names ----

bool TBackupRestoreThread::isUserDatabase(const std::string& path) const {
  return !m_dataFile.empty() && fs::path(path).filename().string().find(m_dataFile) != std::string::npos;
}

bool TBackupRestoreThread::isSystemDatabase(const std::string& path) const {
  return !m_dataDefFile.empty() && fs::path(path).filename().string().find(m_dataDefFile) != std::string::npos;
}

bool TBackupRestoreThread::remote() const { return !ServerHost.empty() && ServerHost != kLoopback; }

std::string TBackupRestoreThread::connectionName(const std::string& path) const {
  return remote() ? ServerHost + ":" + path : path;
}

// The server-side work file: the user database's file name with the operator code as extension,
// in the server's temporary folder.
std::string TBackupRestoreThread::workFile() const {
  const std::string name = withExtension(m_dataFile, "." + std::to_string(m_opCode));
  const std::string& folder = m_serverTempPath;
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// One row per operator: a second transfer of the same operator replaces the first.
std::string TBackupRestoreThread::transferKey() const { return kTransferKeyPrefix + std::to_string(m_opCode); }

// ---- Files at the data location (the server's through the user-interface thread) ----

bool TBackupRestoreThread::locExists(const std::string& path) {
  if (path.empty()) return false;
  bool found = false;
  RunOnUiThread([&] { found = m_dm.LocFileExists(path, m_locationMode); });
  return found;
}

void TBackupRestoreThread::locDelete(const std::string& path) {
  RunOnUiThread([&] { (void)m_dm.LocFileDelete(path, m_locationMode); });
}

bool TBackupRestoreThread::locMove(const std::string& from, const std::string& to) {
  bool moved = false;
  RunOnUiThread([&] { moved = m_dm.LocFileMove(from, to, m_locationMode); });
  return moved;
}

// ---- Save ----

bool TBackupRestoreThread::serviceBackup(const std::string& database, const std::string& backupFile) {
  const ServiceProtocol protocol = remote() ? ServiceProtocol::Tcp : ServiceProtocol::Local;
  // The service form writes through a temporary file beside the database; a backup file of
  // that very name is written directly.
  const bool direct = backupFile == withExtension(database, kServiceTempExt);
  return m_dm.BackupFDB(protocol, ServerHost, direct, backupFile, database);
}

// The backup of `database` into `backupFile` by the transfer mode; false when it failed (the
// error fields may be filled).
bool TBackupRestoreThread::backupInto(const std::string& database, const std::string& backupFile) {
  if (TransferMode == BackupTransfer::Service) return serviceBackup(database, backupFile);
  bool fileMan = false;
  RunOnUiThread([&] { fileMan = m_dm.FileManConnected(ServerHost); });
  if (!fileMan) return m_dm.ToolBackupFDB(ServerHost, true, backupFile, database);
  const std::string saved = BackupFile;
  BackupFile = backupFile;
  saveThroughFileManager();
  BackupFile = saved;
  RunOnUiThread([&] { m_dm.FileManDisconnect(); });
  return Succeeded;
}

// The new backup is complete (trailer included) under its work name before it replaces the
// backup file in one rename; the old backup is never removed first.
void TBackupRestoreThread::runSave() {
  const bool user = isUserDatabase(DatabaseFile);
  if (!user && !isSystemDatabase(DatabaseFile)) {
    recordError(kOpBackup, "101", kMsgNotOurData, kMsgSaveStopped);
    return;
  }
  const std::string staging = SaveWorkFile(BackupFile);
  std::error_code ec;
  fs::remove(staging, ec);
  Succeeded = backupInto(DatabaseFile, staging);
  // The trailer tells a later restore whether the backup holds My Number information, so the
  // flag of the saved copy is settled before the trailer is written.
  if (Succeeded && user) {
    if (m_clearMyNumber) {
      Succeeded = clearMyNumberInSavedCopy(staging);
      if (Succeeded) Summary.UseMyNumber = 0;
    } else {
      std::optional<int> flag;
      RunOnUiThread([&] { flag = m_myNumber.UseFlag(connectionName(DatabaseFile)); });
      if (flag) Summary.UseMyNumber = *flag;
    }
  }
  if (Succeeded && WriteSummary) Succeeded = WriteSummaryTrailer(staging);
  if (Succeeded) Succeeded = SyncFile(staging);
  if (Succeeded) Succeeded = RenameFinishedFile(staging, BackupFile);
  if (!Succeeded) fs::remove(staging, ec);
  if (!Succeeded && ErrCode.empty()) recordError(kOpBackup, "100", kMsgSaveFailed, kMsgSaveStopped);
  if (Succeeded && user)
    RunOnUiThread([&] { m_myNumber.Log(CallerName + kSaveAction, DatabaseFile, Summary.UseMyNumber == 1); });
}

// Runs on the user-interface thread but for the backup itself, which the server writes into
// the work file. The work file is removed at the end, also after a failure.
void TBackupRestoreThread::saveThroughFileManager() {
  const std::string& tempFolder = m_serverTempPath;
  RunOnUiThread([&] {
    if (!m_dm.LocDirExists(tempFolder, m_locationMode)) m_dm.LocMkDir(tempFolder, m_locationMode);
  });
  const std::string work = workFile();
  const std::string key = transferKey();
  if (!m_dm.BackupFDB(ServiceProtocol::Tcp, ServerHost, true, work, DatabaseFile)) {
    if (locExists(work)) locDelete(work);
    return;
  }
  RunOnUiThread([&] {
    try {
      fb::Transaction& tra = m_dm.IBTransFileMan;
      fb::TransactionScope scope(tra);
      deleteTransferRow(tra, key);
      {
        fb::Statement st(tra, kSqlTransferFromFile);
        st.setString("CONTENT_ID", key);
        st.setString("FILEPATH", work);
        st.execute();
      }
      tra.commitRetaining();
      std::string content;
      {
        fb::Statement st(tra, kSqlTransferRead);
        st.setString("CONTENT_ID", key);
        st.open();
        if (st.next()) content = st.getBlob("CONTENT");
        st.close();
      }
      if (!content.empty()) {
        Succeeded = true;
        if (ReplaceFileBytes(BackupFile, content) != ReplaceOutcome::Replaced)
          throw std::runtime_error("cannot write " + BackupFile);
      }
      deleteTransferRow(tra, key);
      scope.commit();
    } catch (const DbError& e) {
      Succeeded = false;
      dropTransferRow(m_dm.IBTransFileMan, key);
      m_dm.failureLog().ReportDbError(e, "TBackupRestoreThread.BackupDatabase", "");
      recordError(kOpBackup, "102", kMsgTransferFailed,
                  std::string(kMsgSaveStopped) + "\r" + kDetailCaption + "\r" + Format(kIbError, {e.iscCode}) + "\r" +
                      e.message);
    } catch (const std::exception& e) {
      Succeeded = false;
      dropTransferRow(m_dm.IBTransFileMan, key);
      recordError(kOpBackup, "102", kMsgTransferFailed,
                  std::string(kMsgSaveStopped) + "\r" + kDetailCaption + "\r" + e.what());
    }
    if (m_dm.LocFileExists(work, m_locationMode)) m_dm.LocFileDelete(work, m_locationMode);
  });
}

// The operator chose to leave the My Number information out: the saved backup is restored into
// a scratch database beside it (on this computer), cleared there and backed up again in its
// place. The original database is never changed. When any step fails the backup is deleted,
// so that no copy with the information remains.
bool TBackupRestoreThread::clearMyNumberInSavedCopy(const std::string& backupFile) {
  const std::string scratch = withExtension(backupFile, kClearDbExt);
  const std::string cleared = withExtension(backupFile, kClearBackupExt);
  std::error_code ec;
  fs::remove(scratch, ec);
  fs::remove(cleared, ec);
  bool ok = m_dm.RestoreFDB(ServiceProtocol::Local, std::string(), true, backupFile, scratch);
  if (ok) {
    RunOnUiThread([&] {
      try {
        m_myNumber.ClearInformation(scratch);
      } catch (const DbError& e) {
        m_dm.failureLog().ReportDbError(e, "TBackupRestoreThread.ClearMyNumber", "");
        ok = false;
      }
    });
  }
  if (ok) ok = m_dm.BackupFDB(ServiceProtocol::Local, std::string(), true, cleared, scratch);
  if (ok) {
    fs::rename(cleared, backupFile, ec);
    ok = !ec;
  }
  try {
    fb::Attachment::connect(scratch, m_dm.ConnectParameters()).dropDatabase();
  } catch (const DbError&) {
    // Not created, or already gone: the file is removed below in any case.
  }
  fs::remove(scratch, ec);
  fs::remove(cleared, ec);
  if (!ok) fs::remove(backupFile, ec);
  return ok;
}

// ---- Restore ----

bool TBackupRestoreThread::myNumberAllowsRestore() {
  if (!isUserDatabase(DatabaseFile)) return true;  // the file check refuses it
  const std::optional<int> flag = m_myNumber.UseFlag(connectionName(DatabaseFile));
  if (flag && *flag == 1 && Summary.UseMyNumber == 0) {
    recordError(kOpRestore, "200", kMsgRestoreMyNumber, kMsgRestoreStopped);
    return false;
  }
  return true;
}

// The restore of `backupFile` into `database` by the transfer mode.
bool TBackupRestoreThread::restoreInto(const std::string& backupFile, const std::string& database, bool replace) {
  if (TransferMode == BackupTransfer::Service)
    return m_dm.RestoreFDB(remote() ? ServiceProtocol::Tcp : ServiceProtocol::Local, ServerHost, replace, backupFile,
                           database);
  bool fileMan = false;
  RunOnUiThread([&] { fileMan = m_dm.FileManConnected(ServerHost); });
  if (!fileMan) return m_dm.ToolRestoreFDB(ServerHost, replace, backupFile, database);
  const std::string savedBackup = BackupFile;
  const std::string savedDatabase = DatabaseFile;
  BackupFile = backupFile;
  DatabaseFile = database;
  restoreThroughFileManager();
  BackupFile = savedBackup;
  DatabaseFile = savedDatabase;
  RunOnUiThread([&] { m_dm.FileManDisconnect(); });
  return Succeeded;
}

bool TBackupRestoreThread::validates(const std::string& database) {
  if (!opensAsDatabase(database)) return false;
  bool healthy = false;
  RunOnUiThread([&] {
    healthy = m_dm.AccDatValidate(remote() ? ServiceProtocol::Tcp : ServiceProtocol::Local, ServerHost, database);
  });
  return healthy;
}

// The backup is restored into `workFile` beside the target, checked, and moved over the target
// only then: whenever it stops, the target is the database it was.
bool TBackupRestoreThread::restoreVerified(const std::string& backupFile, const std::string& target, bool replace,
                                           const std::string& workFile) {
  if (!replace && locExists(target)) return false;
  if (locExists(workFile)) locDelete(workFile);
  bool ok = restoreInto(backupFile, workFile, true);
  if (ok && !validates(workFile)) {
    ok = false;
    // A restore or a copy that failed its check is no failed rebuild.
    if (ErrCode.empty())
      recordError(kOpRestore, "200", kMsgRestoreFailed, Mode == BackupMode::Rebuild ? kMsgRebuildInvalid : kMsgRestoredInvalid);
  }
  if (ok) ok = locMove(workFile, target);
  if (!ok && locExists(workFile)) locDelete(workFile);
  return ok;
}

void TBackupRestoreThread::runRestore() {
  const bool user = isUserDatabase(DatabaseFile);
  if (!user && !isSystemDatabase(DatabaseFile)) {
    recordError(kOpRestore, "201", kMsgNotOurData, kMsgRestoreStopped);
    return;
  }
  // Every attachment counts, this program's own included: a restore cannot replace a database
  // that anyone holds open.
  const std::string folder = fs::path(DatabaseFile).parent_path().string();
  bool inUse = false;
  RunOnUiThread([&] { inUse = m_dm.AccDatInConnection(user ? 1 : 0, ServerHost, true, folder); });
  if (inUse) {
    recordError(kOpRestore, "202", kMsgRestoreInUse, kMsgRestoreStopped);
    return;
  }
  Succeeded = restoreVerified(BackupFile, DatabaseFile, ReplaceOption == 1, RestoreWorkFile(DatabaseFile));
  if (!Succeeded && ErrCode.empty()) recordError(kOpRestore, "200", kMsgRestoreFailed, kMsgRestoreStopped);
  if (Succeeded && user)
    RunOnUiThread([&] { m_myNumber.Log(CallerName + kRestoreAction, DatabaseFile, Summary.UseMyNumber == 1); });
}

// Runs on the user-interface thread but for the restore itself. The server's work file is
// removed at the end, also after a failure.
void TBackupRestoreThread::restoreThroughFileManager() {
  const std::string& tempFolder = m_serverTempPath;
  const std::string work = workFile();
  const std::string key = transferKey();
  bool transferred = false;
  RunOnUiThread([&] {
    if (!m_dm.LocDirExists(tempFolder, m_locationMode)) m_dm.LocMkDir(tempFolder, m_locationMode);
    try {
      const std::optional<std::string> bytes = ReadFileBytes(BackupFile);
      if (!bytes) throw std::runtime_error("cannot read " + BackupFile);
      fb::Transaction& tra = m_dm.IBTransFileMan;
      fb::TransactionScope scope(tra);
      deleteTransferRow(tra, key);
      {
        fb::Statement st(tra, kSqlTransferInsert);
        st.setString("CONTENT_ID", key);
        st.setBlob("CONTENT", *bytes);
        st.execute();
      }
      tra.commitRetaining();
      {
        fb::Statement st(tra, kSqlTransferToFile);
        st.setString("FILEPATH", work);
        st.setString("CONTENT_ID", key);
        st.open();
        // The server answers with the number of bytes it wrote into the work file.
        const bool written = st.next() && static_cast<std::size_t>(st.getInt("CONTENT")) == bytes->size();
        st.close();
        if (!written) throw std::runtime_error("the server did not write " + work);
      }
      deleteTransferRow(tra, key);
      scope.commit();
      transferred = true;
    } catch (const DbError& e) {
      dropTransferRow(m_dm.IBTransFileMan, key);
      m_dm.failureLog().ReportDbError(e, "TBackupRestoreThread.RestoreDatabase", "");
      recordError(kOpRestore, "203", kMsgTransferFailed, kMsgRestoreStopped);
    } catch (const std::exception&) {
      dropTransferRow(m_dm.IBTransFileMan, key);
      recordError(kOpRestore, "203", kMsgTransferFailed, kMsgRestoreStopped);
    }
  });
  if (transferred)
    Succeeded = m_dm.RestoreFDB(ServiceProtocol::Tcp, ServerHost, ReplaceOption == 1, work, DatabaseFile);
  else
    Succeeded = false;
  if (locExists(work)) locDelete(work);
}

// ---- Copy and rebuild ----

void TBackupRestoreThread::runCopy() {
  if (!backupInto(DatabaseFile, BackupFile)) {
    Succeeded = false;
    return;
  }
  Succeeded = restoreVerified(BackupFile, TargetFile, ReplaceOption == 1, RestoreWorkFile(TargetFile));
}

// A rebuild never restores over the live database: it restores into a temporary name beside
// it, validates that copy and only then puts it in place with one rename (the server's file
// copy also replaces its target in one step). Whenever it stops, by failure or because the
// process or the server died, the live database is the one it started from; a temporary copy
// left behind is removed by the next rebuild.
void TBackupRestoreThread::runRebuild() {
  TargetFile = DatabaseFile;
  if (!backupInto(DatabaseFile, BackupFile)) {
    Succeeded = false;
    return;
  }
  Succeeded = restoreVerified(BackupFile, DatabaseFile, true, RebuildWorkFile(DatabaseFile));
  if (!Succeeded && ErrCode.empty()) recordError(kOpRestore, "200", kMsgRestoreFailed, kMsgRebuildInvalid);
}

// The validation passes a file it cannot open at all, so the rebuilt copy must first open as a
// database.
bool TBackupRestoreThread::opensAsDatabase(const std::string& path) const {
  try {
    fb::Attachment att = fb::Attachment::connect(connectionName(path), m_dm.ConnectParameters());
    att.detach();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::string RebuildWorkFile(const std::string& databaseFile) {
  return fs::path(databaseFile).replace_extension(kRebuildWorkExtension).string();
}

std::string RestoreWorkFile(const std::string& databaseFile) {
  return fs::path(databaseFile).replace_extension(kRestoreWorkExtension).string();
}

std::string SaveWorkFile(const std::string& backupFile) {
  return fs::path(backupFile).replace_extension(kSaveWorkExtension).string();
}

// ---- Summary trailer ----

bool TBackupRestoreThread::WriteSummaryTrailer(const std::string& backupFile) {
  if (Summary.Shougou.empty()) return true;
  std::error_code ec;
  if (!fs::is_regular_file(backupFile, ec)) return false;
  const std::vector<std::string> lines = {
      kSummaryMarker,
      "SHOUGOU=" + Summary.Shougou,
      "KISHU=" + Summary.Kishu,
      "KIMATU=" + Summary.Kimatu,
      "SIWAKE=" + std::to_string(Summary.Siwake),
      "TOTALSIWAKE=" + std::to_string(Summary.TotalSiwake),
      "DATAVARSION=" + Summary.DataVersion,
      "GASSAN=" + std::to_string(Summary.Gassan),
      "USEMYNUMBER=" + std::to_string(Summary.UseMyNumber),
  };
  std::string text;
  for (const std::string& line : lines) text += utf8ToCp932Lossy(line) + "\r\n";
  // Appended, never through a link nor over anything but the backup file itself.
  return AppendFileBytes(backupFile, text);
}

std::optional<SummaryTrailer> FindSummaryTrailer(std::string_view tail) {
  const std::string markerLine = std::string(kSummaryMarker) + "\r\n";
  // gbak stores text values as they are, so the marker may also stand inside the backup, and a
  // company name may hold it too: the trailer starts at the earliest marker line, within the
  // last kMaxTrailerBytes, that only well-formed trailer lines follow up to the end of the file.
  std::optional<SummaryTrailer> earliest;
  for (std::size_t at = tail.rfind(markerLine); at != std::string_view::npos;
       at = at == 0 ? std::string_view::npos : tail.rfind(markerLine, at - 1)) {
    if (tail.size() - at > kMaxTrailerBytes) break;
    std::string_view rest = tail.substr(at + markerLine.size());
    SummaryTrailer found;
    found.offset = at;
    bool wellFormed = true;
    while (wellFormed && !rest.empty()) {
      const std::size_t end = rest.find("\r\n");
      const std::string_view line = rest.substr(0, end);
      const std::size_t eq = line.find('=');
      wellFormed = end != std::string_view::npos && eq != std::string_view::npos && eq > 0 &&
                   line.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") == eq &&
                   line.find_first_of("\r\n") == std::string_view::npos;
      if (!wellFormed) break;
      const std::string name = AsciiUpper(std::string(line.substr(0, eq)));
      const std::string value = cp932ToUtf8Lossy(std::string(line.substr(eq + 1)));
      TBackupSummaryRec& summary = found.summary;
      if (name == "SHOUGOU") summary.Shougou = value;
      else if (name == "KISHU") summary.Kishu = value;
      else if (name == "KIMATU") summary.Kimatu = value;
      else if (name == "SIWAKE") summary.Siwake = numberOr0(value);
      else if (name == "TOTALSIWAKE") summary.TotalSiwake = numberOr0(value);
      else if (name == "DATAVARSION") summary.DataVersion = value;
      else if (name == "GASSAN") summary.Gassan = numberOr0(value);
      else if (name == "USEMYNUMBER") summary.UseMyNumber = numberOr0(value);
      rest.remove_prefix(end + 2);
    }
    if (wellFormed) earliest = std::move(found);
  }
  return earliest;
}

bool TBackupRestoreThread::ReadSummaryTrailer(const std::string& backupFile, bool strip) {
  Summary = TBackupSummaryRec{};
  std::ifstream in(backupFile, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const auto size = static_cast<std::uint64_t>(std::max<std::streamoff>(in.tellg(), 0));
  const std::uint64_t tailStart = size > kMaxTrailerBytes ? size - kMaxTrailerBytes : 0;
  std::string tail(static_cast<std::size_t>(size - tailStart), '\0');
  in.seekg(static_cast<std::streamoff>(tailStart));
  in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  if (static_cast<std::size_t>(in.gcount()) != tail.size()) return false;
  in.close();

  const auto found = FindSummaryTrailer(tail);
  if (!found) return false;
  Summary = found->summary;
  if (strip) (void)stripTo(backupFile, tailStart + found->offset);
  return !Summary.Shougou.empty();
}

}  // namespace zr
