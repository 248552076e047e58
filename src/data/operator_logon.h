// The operator's logon to the system database: the chosen location's database account from the
// settings file, the connection, the logon procedure LOGONUSERTEST (which checks code and
// password and records the logon) and the operator's name and flags. Every end is an outcome;
// the callers turn it into their messages. A database error after the connection is written to
// the failure log here and comes back as LogonError; DbError never leaves this operation.
#pragma once

#include <cstdint>
#include <string>

#include "data/system_def.h"

namespace zr {

class Environment;
class TDM;

/// The version number the logon procedure is told.
inline constexpr int kLogonAppVersion = 2;

enum class LogonOutcome {
  LoggedOn,
  SettingsUnreadable,   ///< the location's database account could not be read
  WrongCodeOrPassword,  ///< the code is no number from 10 up, or the procedure refused it
  NoServerHost,
  NoServerPath,
  ConnectFailed,        ///< the system database could not be connected; see the result's details
  NotConnected,         ///< the connection ended without an error to show
  AlreadyLoggedOn,
  Refused,              ///< the procedure answered with a value it has no message for
  LogonError,           ///< a database error after the connection (logged)
};

struct LogonRequest {
  ConnectMode mode = ConnectMode::StandAlone;
  std::string code;
  std::string password;
  std::string group;  ///< only read where groups apply
};

struct LogonResult {
  LogonOutcome outcome = LogonOutcome::NotConnected;
  /// ConnectFailed: the database's error code and text; `databaseError` false for another
  /// failure (its text only).
  std::int64_t iscCode = 0;
  int sqlCode = 0;
  std::string text;
  bool databaseError = false;
};

/// The location the logon takes when nobody chooses: server-based when the program runs so,
/// else the location remembered in the settings file (APPLICATION/CONNECT).
ConnectMode RememberedLogonMode(const LibraryState& state, const Environment& env);

/// Logs the operator on at `request.mode`. On LoggedOn the system database stays connected,
/// ConnectMode is the request's mode and TSystemDef holds the operator; the location is
/// remembered in the settings file (a file that cannot be written does not undo the logon).
[[nodiscard]] LogonResult LogonOperator(TDM& dm, const Environment& env, const LogonRequest& request);

}  // namespace zr
