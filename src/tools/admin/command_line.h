// The command line of zeimon-admin: "<command> [options]" with the commands init, add-operator,
// create-dataset, add-asset, demo and upgrade, each with --help. Passwords come from an option,
// else an environment variable, else the PasswordSource. A command that changes an existing
// system database first takes an administrator's logon (tools/admin/admin_logon.h). Returns the
// exit code: 0 done, 1 failed (the reason on `err`), 2 wrong usage. Never throws.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "data/embedded_engine.h"

namespace zr {
class Environment;
}

namespace zr::admin {

class PasswordSource;

inline constexpr const char* kAdminPasswordVariable = "ZEIMON_ADMIN_PASSWORD";
inline constexpr const char* kOperatorPasswordVariable = "ZEIMON_OPERATOR_PASSWORD";

struct CommandIo {
  std::ostream& out;
  std::ostream& err;
  PasswordSource& passwords;
  /// The engine's own lock folder; when this user cannot use it, the programs' fallback below
  /// the common folder is taken (data/embedded_engine.h).
  std::string engineLockDir = kDefaultFirebirdLockDir;
};

/// `args` are the arguments after the program name.
int runCommandLine(const std::vector<std::string>& args, const Environment& env, CommandIo io);

}  // namespace zr::admin
