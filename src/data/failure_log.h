// FailureLog: the one routine that logs and shows database errors. Each report appends two lines
// to "ErrFbAccess.log" (never truncated) and replaces "ErrFbAccess.txt" whole in the log folder (CP932, CR LF line ends),
// then shows the message through UiPort. A lost server connection or an internal consistency error
// sets LibraryState::FatalDbError and ends the program through the injected terminate call; later
// reports are skipped. A log folder that is missing or not writable loses the lines, nothing more.
#pragma once

#include <functional>
#include <string>

#include "data/system_def.h"
#include "platform/ui_port.h"

namespace zr {

class Clock;
class Environment;
struct DbError;

inline constexpr const char* kFailureLogBaseName = "ErrFbAccess";

class FailureLog final {
 public:
  /// `userDbName` gives the file name of the user database connection (for the "DBName=" field);
  /// `terminate` ends the application after a fatal error (the program quits its event loop so
  /// that the normal shutdown runs). Both may be empty. The references must outlive the object.
  FailureLog(LibraryState& state, UiPort& ui, const Environment& env, const Clock& clock,
             std::function<std::string()> userDbName, std::function<void()> terminate);
  FailureLog(const FailureLog&) = delete;
  FailureLog& operator=(const FailureLog&) = delete;

  /// Logs the error under `operation` and shows `message` with the error's details; an empty
  /// `message` logs only (the caller shows its own). `recovery` is accepted from the callers and
  /// changes nothing in the report. Never throws for a failed log write.
  void ReportDbError(const DbError& e, const std::string& operation, const std::string& message,
                     bool recovery = false);
  /// A file of a data set that could not be written: logs `path` with the system's error text
  /// under `operation` and shows `message` with the path as detail.
  void ReportFileError(const std::string& path, int error, const std::string& operation, const std::string& message);
  /// How many file errors were reported so far.
  int fileErrorCount() const { return m_fileErrors; }

 private:
  std::string headLine() const;
  void writeLog(const std::string& lines) const;

  LibraryState& m_state;
  UiPort& m_ui;
  const Environment& m_env;
  const Clock& m_clock;
  std::function<std::string()> m_userDbName;
  std::function<void()> m_terminate;
  int m_fileErrors = 0;
};

/// Shows `message`, followed by a "[詳細情報]" block when `detail` is given, in a box of `kind`
/// with an OK button. Nothing is shown when both are empty.
void ShowErrorMessage(UiPort& ui, const std::string& message, const std::string& detail,
                      MessageKind kind = MessageKind::Error);

/// The computer name written to the failure log and passed at logon: on a server-based setup the
/// user's login name ("ANONYMOUS" when there is none), otherwise this computer's name
/// ("PCNAME-ERROR" when the system gives none).
std::string PcName(const Environment& env, ConnectMode mode, const std::string& winUserName);

}  // namespace zr
