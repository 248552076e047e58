// The headless export: the wizard's export session without a window. A session prepares the
// job, starts the library environment and logs the operator on with the given code and
// password, once; each export in it opens a data set with the data choice's checks, writes the
// intermediate file and gives the data set back; the session always releases the data set and
// the logon at its end. Every message goes through the UI port (ConsoleUi: Japanese text on
// the error stream); ExitStatusOf turns how an export ended into the exit status.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/data_choice_checks.h"
#include "export/export_run.h"
#include "export/hojin_zei_genka19_data_make.h"

namespace zr {

class Environment;
class ExportSession;
class UiPort;
class TDM;

/// Exit statuses of zeimon-export.
inline constexpr int kExitCreated = 0;
inline constexpr int kExitStopped = 1;  ///< stopped with information (no asset)
inline constexpr int kExitFailed = 2;   ///< failed or refused
/// The file was created, but an information file of the data set could not be written: the
/// data set may still be marked in use (the failure log and the message say which file).
inline constexpr int kExitNotReleased = 3;

struct HeadlessExportOptions {
  std::string operatorCode;
  std::string operatorPassword;
  std::string outFile;  ///< the file of a single export; empty for a batch
  int functionId = 0;
  /// Called once the data module exists and again with nullptr when it goes away, so an
  /// interrupt can cancel the running request.
  std::function<void(TDM*)> dataModuleChanged;
};

/// Starts the export session (application information, job, version gate, start-up, logon),
/// runs `work` in it and releases it whatever happened. False when the session did not start
/// (its message was shown; `work` did not run). The file named on the command line counts as a
/// calling program's file: the wizard's remembered file is neither read nor written.
bool RunHeadlessSession(const HeadlessExportOptions& options, UiPort& ui, const Environment& env,
                        const std::function<void(ExportSession&)>& work);

/// How the export of one data set of a session went.
struct DataSetRun {
  DataOpenOutcome opened;
  /// How the export ended; nullopt when the data set was not opened (refused, its message shown).
  std::optional<ExportOutcome> exported;
  std::uint64_t rows = 0;  ///< assets written (0 unless Created)
  /// Whether every information file written on the way (the release of the data set above
  /// all) could be saved.
  bool released = true;
};

/// Opens the data set of `folder` with every check, writes its intermediate file to `outFile`
/// with `progress` told the rows written, and gives the data set back.
DataSetRun RunDataSetExport(ExportSession& session, const std::string& folder, const std::string& outFile,
                         ExportProgress progress);

/// The exit status of a run: the one place that maps how a run ended to zeimon-export's status
/// (nullopt: it stopped before the export; `released` false: a file was created but the data
/// set's information file could not be written).
int ExitStatusOf(std::optional<ExportOutcome> outcome, bool released = true);

}  // namespace zr
