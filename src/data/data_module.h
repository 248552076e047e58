// TDM: the data module. It owns the connections to the system, user and file-manager
// databases with their transactions, names databases by the location mode, tests whether a
// database is in use, validates, backs up and restores, and runs file operations at the data
// location (this computer or the data server). Operations never raise database errors: they
// report them through the failure log and return their failure value (fnAccDefConnected
// without its report flag is the one exception). One TDM lives for the whole process.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/fb_attachment.h"
#include "data/fb_transaction.h"
#include "platform/file_bytes.h"

namespace zr {

class Environment;
class FailureLog;
class UiPort;
struct LibraryState;

/// What the data module calls around a user database connection to keep the data set's
/// information record and its data-list row in step (installed by the information-record
/// owner; empty slots do nothing).
struct DataSetMarking {
  /// After a connection with mark-in-use: status 2 with the operator.
  std::function<void(const std::string& folder)> markInUse;
  /// Before disconnecting with mark-free or update-list: status 1, written to the information
  /// file when `writeFile`, copied into the data list when `updateList`.
  std::function<void(const std::string& folder, bool writeFile, bool updateList)> markFree;
};

enum class ServiceProtocol {
  Tcp,
  Local,
};

class TDM final {
 public:
  TDM(LibraryState& state, UiPort& ui, FailureLog& log, const Environment& env);
  ~TDM();
  TDM(const TDM&) = delete;
  TDM& operator=(const TDM&) = delete;

  // Components.
  fb::Attachment IBDatabaseDEF;
  fb::Attachment IBDatabaseDAT;
  fb::Attachment IBFileMan;
  fb::Transaction IBTransactionDEF{IBDatabaseDEF, fb::TransactionKind::ReadCommitted};
  fb::Transaction IBTransactionDAT{IBDatabaseDAT, fb::TransactionKind::ReadCommitted};
  fb::Transaction IBTransactionDATSS{IBDatabaseDAT, fb::TransactionKind::Concurrency};
  fb::Transaction IBTransactionDATStable{IBDatabaseDAT, fb::TransactionKind::Consistency};
  fb::Transaction IBTransactionDAT_Thread{IBDatabaseDAT, fb::TransactionKind::ReadCommitted};
  fb::Transaction IBTransFileMan{IBFileMan, fb::TransactionKind::ReadCommitted};

  DataSetMarking marking;

  /// The connection text of `file` in `folder` on `host` (empty host: HostName): "host:folder/file"
  /// when the location mode is not stand-alone and the host is not "127.0.0.1", else
  /// "folder/file". `forDrop` applies the drop rule: remote whenever the mode is not stand-alone.
  std::string DatabaseName(const std::string& host, const std::string& folder, const std::string& file,
                           bool forDrop = false) const;
  /// The three connection parameters ("user_name", "password", "lc_ctype=SJIS_0208").
  fb::ConnectParams ConnectParameters() const;

  [[nodiscard]] bool fnAccDefConnected(const std::string& host, bool reportErrors);
  [[nodiscard]] bool fnAccDatConnected(const std::string& host, const std::string& dataFolder, bool markInUse);
  bool AccDatDisconnect(const std::string& dataFolder, bool markFree, bool updateList);
  void AccDefDisconnect();
  /// Calls the data-check hook when `forced` or the operator's data check setting is on, and a
  /// hook is installed; its result, else 1.
  int RunDataCheckHook(const std::string& host, const std::string& folder, bool forced, bool silent);
  [[nodiscard]] bool FileManConnected(const std::string& host);
  void FileManDisconnect();

  /// Kind 0 the system database, 1 the user database of `folder`.
  [[nodiscard]] bool AccDatInConnection(int kind, const std::string& host, bool keepOwn, const std::string& folder);
  [[nodiscard]] bool AccDatDropDatabase(const std::string& host, const std::string& dataFolder);
  [[nodiscard]] bool AccDatValidate(ServiceProtocol protocol, const std::string& host, const std::string& databaseFile);
  std::string NormalizeDbPath(const std::string& path, int mode);
  std::string ServerLongToShortFileName(const std::string& longPath);
  [[nodiscard]] bool ServerFileOperation(const std::string& mode, const std::string& path1, const std::string& path2);

  // File operations at the data location: mode 0 this computer, 1 and 2 the data server.
  bool LocDirExists(const std::string& path, int mode);
  bool LocMkDir(const std::string& path, int mode);
  bool LocRmDir(const std::string& path, int mode, bool allowUndo = false);
  /// Removes the folder only when it is empty (nothing else is touched); false otherwise.
  bool LocRmEmptyDir(const std::string& path, int mode);
  bool LocFileExists(const std::string& path, int mode);
  bool LocFileDelete(const std::string& path, int mode, bool allowUndo = false);
  bool LocFileMove(const std::string& from, const std::string& to, int mode);
  bool LocFileCopy(const std::string& from, const std::string& to, int mode);

  // Backup and restore: the service form and the tool form (gbak).
  bool BackupFDB(ServiceProtocol protocol, const std::string& host, bool direct, const std::string& backupFile,
                 const std::string& databaseFile);
  bool RestoreFDB(ServiceProtocol protocol, const std::string& host, bool replace, const std::string& backupFile,
                  const std::string& databaseFile);
  bool ToolBackupFDB(const std::string& host, bool direct, const std::string& backupFile, const std::string& databaseFile);
  bool ToolRestoreFDB(const std::string& host, bool replace, const std::string& backupFile,
                      const std::string& databaseFile);

  /// Folders inside which local deletes and overwrites are allowed (the data, shared-area and
  /// temporary roots). Empty: only the fixed protections apply.
  void setProtectedRoots(std::vector<std::string> roots) { m_roots = std::move(roots); }
  const std::vector<std::string>& protectedRoots() const { return m_roots; }
  /// The gbak program of the tool form (default: gbak of the Firebird utilities).
  void setGbakPath(std::string path) { m_gbak = std::move(path); }

  LibraryState& state() { return m_state; }
  UiPort& ui() { return m_ui; }
  FailureLog& failureLog() { return m_log; }

 private:
  bool reportAndFail(const std::exception& e, const char* operation, const std::string& message);
  /// Processes pending messages, unless called on a backup worker's thread.
  void keepResponsive();
  bool restoresUserDatabase(const std::string& databaseFile) const;
  bool isProtectedPath(const std::string& path) const;
  bool insideRoots(const std::string& path) const;
  bool shellDelete(const std::string& path, bool allowUndo);
  bool shellCopy(const std::string& from, const std::string& to);
  bool runGbak(const std::vector<std::string>& args, const std::string& logFile, bool backup);
  ScopedTempFolder gbakWorkFolder() const;

  LibraryState& m_state;
  UiPort& m_ui;
  FailureLog& m_log;
  const Environment& m_env;
  std::vector<std::string> m_roots;
  std::string m_gbak;
};

}  // namespace zr
