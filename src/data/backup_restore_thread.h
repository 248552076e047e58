// TBackupRestoreThread: the library's worker that saves a database into a backup file with a
// summary trailer, restores, copies or rebuilds one (service form, tool form or file-manager
// transfer). Start() runs the work on the calling UI thread, where all database work belongs,
// processing pending messages between steps; IsTerminated() is then true. Failures never raise:
// Succeeded/Failed and the error fields tell the caller, who owns the worker.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

  /// Runs the work once, to its end; a second call does nothing.
  void Start();
  bool IsTerminated() const { return m_terminated; }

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
  bool opensAsDatabase(const std::string& path) const;
  bool myNumberAllowsRestore();
  void saveThroughFileManager();
  void restoreThroughFileManager();
  bool serviceBackup(const std::string& database, const std::string& backupFile);
  bool clearMyNumberInSavedCopy();
  void recordError(const char* operation, const char* code, const std::string& message, const std::string& detail);
  void step();

  bool isUserDatabase(const std::string& path) const;
  bool isSystemDatabase(const std::string& path) const;
  bool remote() const;
  std::string connectionName(const std::string& path) const;
  std::string workFile() const;
  std::string transferKey() const;

  TDM& m_dm;
  MyNumberStore& m_myNumber;
  bool m_started = false;
  bool m_terminated = false;
  bool m_clearMyNumber = false;
};

}  // namespace zr
