// The headless export: the wizard's whole run without a window. It reads the application
// information and the export job's settings, logs the operator on through the logon dialog's
// own logic, opens the data set through the data choice's checks, marks it in use while the
// intermediate file is written, and always releases the data set and the logon at the end.
// Every message goes through the UI port (ConsoleUi: Japanese text on the error stream).
#pragma once

#include <atomic>
#include <functional>
#include <string>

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

int RunHeadlessExport(const HeadlessExportOptions& options, UiPort& ui, const Environment& env);

}  // namespace zr
