// The headless export: the wizard's whole run without a window. A session reads the application
// information and the export job's settings and logs the operator on through the logon dialog's
// own logic; each export in it opens a data set through the data choice's checks, marks it in
// use while the intermediate file is written and gives it back at the end; the session always
// logs off at its end. Every message goes through the UI port (ConsoleUi: Japanese text on the
// error stream).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/acc_helpers.h"
#include "export/hojin_zei_genka19_data_make.h"

namespace zr {

class Environment;
class UiPort;
class TDM;
struct LibraryState;

/// Exit statuses of zeimon-export.
inline constexpr int kExitCreated = 0;
inline constexpr int kExitStopped = 1;  ///< stopped with information (no asset)
inline constexpr int kExitFailed = 2;   ///< failed or refused

struct HeadlessExportOptions {
  std::string operatorCode;
  std::string operatorPassword;
  std::string outFile;  ///< the file a calling program named (the job's setup); may be empty
  int functionId = 0;
  /// Called once the data module exists and again with nullptr when it goes away, so an
  /// interrupt can cancel the running request.
  std::function<void(TDM*)> dataModuleChanged;
};

/// How the export of one data set ended.
enum class DataSetExportResult {
  Created,   ///< the file was written
  NoAssets,  ///< stopped with information: no asset in the register
  Refused,   ///< the data set could not be opened or one of its checks refused it
  Failed,    ///< the export failed (reading, writing)
};

/// The exit status of a result: 0 created, 1 no asset, 2 otherwise.
int ExitStatusOf(DataSetExportResult result);

/// A logged-on session of the headless program.
class HeadlessSession {
 public:
  virtual ~HeadlessSession() = default;
  virtual TDM& dataModule() = 0;
  virtual LibraryState& libraryState() = 0;
  virtual const Environment& environment() = 0;
  /// The era table loaded at logon.
  virtual const std::vector<TGengoRec>& eras() = 0;
  /// Opens the data set of `folder` with every check, writes its intermediate file to `outFile`
  /// and gives the data set back. `rows` counts the assets written (0 unless Created).
  virtual DataSetExportResult exportDataSet(const std::string& folder, const std::string& outFile,
                                            ExportProgress progress, std::uint64_t& rows) = 0;
};

/// Starts a session (application information, job, start-up, logon), runs `work` in it and
/// ends it; returns what `work` returns, or kExitFailed when the session could not start.
int RunHeadlessSession(const HeadlessExportOptions& options, UiPort& ui, const Environment& env,
                       const std::function<int(HeadlessSession&)>& work);

}  // namespace zr
