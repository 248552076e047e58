// TBackupRestoreThread: the library's worker that saves a database into a backup file with a
// summary trailer, restores, copies or rebuilds one (service form, tool form or file-manager
// transfer). Start() starts the work on a thread of its own and returns; the caller polls
// IsTerminated() (or WaitFor) while its progress window stays painted. The backups and
// restores themselves run on the worker's thread over service attachments of their own; every
// step that needs the user-interface thread (a question, a failure report, the data module's
// shared connections and the server's file operations) is handed to the polling thread, which
// runs it inside IsTerminated/WaitFor. Failures never raise: Succeeded/Failed and the error
// fields tell the caller, who owns the worker.
//
// Nothing is replaced before its successor is complete: a save writes the new backup (with its
// trailer) under a work name beside the backup file and renames it over the old one only at the
// end; a restore and a copy restore into a work name beside the target database, check that it
// opens and passes the validation, and only then move it over the target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/ui_thread.h"

namespace zr {

class MyNumberStore;
class TDM;

enum class BackupMode : int {
  Save = 0,
  Restore = 1,
  Copy = 2,
  Rebuild = 3,
};

enum class BackupTransfer : std::uint8_t {
  /// The service form, over TCP to ServerHost when it is set and not "127.0.0.1", else local.
  Service = 0,
  /// Through the data server's file-manager database, or the tool form without it.
  FileManager = 1,
};

/// The summary a save appends to its backup file and a restore compares.
struct TBackupSummaryRec {
  std::string Shougou;  ///< company name; a summary without it is no summary
  std::string Kishu;    ///< period start as text
  std::string Kimatu;   ///< period end as text
  std::int32_t Siwake = 0;
  std::int32_t TotalSiwake = 0;
  std::string DataVersion;
  std::int32_t Gassan = 0;
  std::int32_t UseMyNumber = 0;  ///< 1: the backup holds My Number information
};

/// The extension of the copy a rebuild restores into before it replaces the database.
inline constexpr const char* kRebuildWorkExtension = ".fr_";
/// The name a rebuild of `databaseFile` restores into (beside it).
std::string RebuildWorkFile(const std::string& databaseFile);
/// The extension of the database a restore or a copy builds before it replaces the target.
inline constexpr const char* kRestoreWorkExtension = ".rs_";
/// The name a restore or copy into `databaseFile` builds first (beside it).
std::string RestoreWorkFile(const std::string& databaseFile);
/// The extension of the new backup a save writes before it replaces the backup file.
inline constexpr const char* kSaveWorkExtension = ".bk_";
/// The name a save into `backupFile` writes first (beside it).
std::string SaveWorkFile(const std::string& backupFile);

/// The text that starts the summary trailer of a backup file.
inline constexpr const char* kSummaryMarker = "## QuosbexZone";
/// The longest trailer looked for at the end of a backup file, marker line included.
inline constexpr std::size_t kMaxTrailerBytes = 4096;

struct SummaryTrailer {
  std::size_t offset = 0;  ///< where the marker line starts in the bytes searched
  TBackupSummaryRec summary;
};

/// The summary trailer at the end of `tail` (the last bytes of a backup file): the earliest
/// marker (with CR LF) within the last kMaxTrailerBytes after which, to the end, only
/// "NAME=value" lines ending in CR LF follow; nullopt when there is none.
std::optional<SummaryTrailer> FindSummaryTrailer(std::string_view tail);

class TBackupRestoreThread final {
 public:
  /// A worker that has not run, with a cleared summary, AskMyNumber set and the application
  /// name as CallerName.
  TBackupRestoreThread(TDM& dm, MyNumberStore& myNumber);
  /// Waits for a started work to end (running its hand-overs meanwhile).
  ~TBackupRestoreThread();
  TBackupRestoreThread(const TBackupRestoreThread&) = delete;
  TBackupRestoreThread& operator=(const TBackupRestoreThread&) = delete;

  BackupMode Mode = BackupMode::Save;
  BackupTransfer TransferMode = BackupTransfer::Service;
  std::string ServerHost;    ///< empty or "127.0.0.1": this computer
  std::string DatabaseFile;  ///< the database to save, or to restore into
  std::string TargetFile;    ///< the database that receives a copy (a rebuild: RebuildWorkFile, then swapped in)
  std::string BackupFile;    ///< the backup file (a temporary file for copies and rebuilds)
  std::uint8_t ReplaceOption = 0;  ///< 1: a restore replaces the existing database

  bool Succeeded = false;
  /// Set when the work ended without success (the error fields may say why).
  bool Failed = false;
  std::string ErrOperation;  ///< "BackupDatabase" or "RestoreDatabase"
  std::string ErrCode;       ///< "100" ... "203"
  std::string ErrMessage;
  std::string ErrDetail;

  bool WriteSummary = false;  ///< append the summary trailer after a successful save
  bool AskMyNumber = true;    ///< run the My Number questions before a save or a restore
  std::string CallerName;     ///< names the calling function in the My Number log
  TBackupSummaryRec Summary;

  /// Starts the work on the worker's thread; a second call does nothing.
  void Start();
  /// Runs the steps the worker handed over; true once the work has ended. Call it on the
  /// thread that started the worker.
  bool IsTerminated();
  /// As IsTerminated, waiting up to `ms` milliseconds for the end (it wakes at once when the
  /// work ends or hands a step over).
  bool WaitFor(int ms);
  /// Start, then poll every `intervalMs` milliseconds, processing pending messages between
  /// polls, until the work has ended.
  void RunPolled(int intervalMs);

  /// Appends the summary trailer (Shift-JIS lines ending in CR LF) to an existing backup file.
  /// A summary without company name writes nothing. False when the file cannot be written.
  [[nodiscard]] bool WriteSummaryTrailer(const std::string& backupFile);
  /// Finds the summary trailer at the end of the file (FindSummaryTrailer) and fills Summary
  /// from it (cleared when there is none). With `strip` the file is cut back to the bytes
  /// before the trailer, through a new file that replaces it. True when a summary with a
  /// company name was found.
  bool ReadSummaryTrailer(const std::string& backupFile, bool strip);

 private:
  void run();
  void runSave();
  void runRestore();
  void runCopy();
  void runRebuild();
  bool backupInto(const std::string& database, const std::string& backupFile);
  bool restoreInto(const std::string& backupFile, const std::string& database, bool replace);
  bool restoreVerified(const std::string& backupFile, const std::string& target, bool replace,
                       const std::string& workFile);
  bool validates(const std::string& database);
  bool locExists(const std::string& path);
  void locDelete(const std::string& path);
  bool locMove(const std::string& from, const std::string& to);
  bool opensAsDatabase(const std::string& path) const;
  bool myNumberAllowsRestore();
  void saveThroughFileManager();
  void restoreThroughFileManager();
  bool serviceBackup(const std::string& database, const std::string& backupFile);
  bool clearMyNumberInSavedCopy(const std::string& backupFile);
  void recordError(const char* operation, const char* code, const std::string& message, const std::string& detail);

  bool isUserDatabase(const std::string& path) const;
  bool isSystemDatabase(const std::string& path) const;
  bool remote() const;
  std::string connectionName(const std::string& path) const;
  std::string workFile() const;
  std::string transferKey() const;

  TDM& m_dm;
  MyNumberStore& m_myNumber;
  bool m_clearMyNumber = false;
  // Copied from the library state when the work starts (the worker's thread reads no state).
  std::string m_dataFile;
  std::string m_dataDefFile;
  std::string m_serverTempPath;
  std::int64_t m_opCode = 0;
  int m_locationMode = 0;
  UiCallQueue m_queue;
  std::thread m_thread;
};

}  // namespace zr
