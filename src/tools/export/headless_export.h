// The headless export: the wizard's export session without a window. It prepares the job,
// starts the library environment, logs the operator on with the given code and password, opens
// the data set with the data choice's checks, writes the intermediate file, and always releases
// the data set and the logon at the end. Every message goes through the UI port (ConsoleUi:
// Japanese text on the error stream); ExitStatusOf turns the end into the exit status.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "export/export_run.h"

namespace zr {

class Environment;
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
  std::string dataFolder;
  std::string outFile;
  int functionId = 0;
  /// Called once the data module exists and again with nullptr when it goes away, so an
  /// interrupt can cancel the running request.
  std::function<void(TDM*)> dataModuleChanged;
};

/// How a run ended: the export's outcome (nullopt when the run stopped before the export,
/// refused or failed, its message shown) and whether every information file written on the way
/// (the release of the data set above all) could be saved.
struct HeadlessEnd {
  std::optional<ExportOutcome> outcome;
  bool released = true;
};

HeadlessEnd RunHeadlessExport(const HeadlessExportOptions& options, UiPort& ui, const Environment& env);

/// The exit status of a run: the one place that maps how a run ended to zeimon-export's status.
int ExitStatusOf(const HeadlessEnd& end);

}  // namespace zr
