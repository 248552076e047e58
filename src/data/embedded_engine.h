// The process environment the embedded database engine needs before the first attachment. The
// engine runs inside this program, so the server routines of the UDR plugin read their roots
// (ZEIMON_UDR_ROOTS) from this process, and the engine keeps its lock files in FIREBIRD_LOCK,
// else /tmp/firebird. Only unset variables are given values; nothing here throws.
#pragma once

#include <string>
#include <vector>

namespace zr {

class Environment;
struct TSystemDef;

inline constexpr const char* kUdrRootsVariable = "ZEIMON_UDR_ROOTS";
inline constexpr const char* kFirebirdLockVariable = "FIREBIRD_LOCK";
/// The lock folder of the engine when FIREBIRD_LOCK is not set.
inline constexpr const char* kDefaultFirebirdLockDir = "/tmp/firebird";
/// The lock folder below TempDir used when the default one cannot be written by this user.
/// Every program that opens the same database files must use the same lock folder, so this
/// one is shared by all users of the product's common folder.
inline constexpr const char* kLockSubfolder = "firebird";

struct EnvironmentSetting {
  std::string name;
  std::string value;
  bool operator==(const EnvironmentSetting&) const = default;
};

/// The variables to set: ZEIMON_UDR_ROOTS = CommonDir when it is not set; FIREBIRD_LOCK =
/// TempDir/firebird when it is not set and `defaultLockDir` is not writable for this user (a
/// missing folder counts as writable when its parent is).
std::vector<EnvironmentSetting> EmbeddedEngineSettings(const Environment& env, const TSystemDef& sys,
                                                       const std::string& defaultLockDir = kDefaultFirebirdLockDir);

/// Sets what EmbeddedEngineSettings gives in this process (creating the lock folder).
void PrepareEmbeddedEngine(const Environment& env, const TSystemDef& sys);

/// Sets only the lock folder of EmbeddedEngineSettings (creating it), for a program that names
/// the roots of the server routines in its own way.
void PrepareEngineLockFolder(const Environment& env, const TSystemDef& sys,
                             const std::string& defaultLockDir = kDefaultFirebirdLockDir);

}  // namespace zr
