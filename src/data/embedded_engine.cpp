/*
 * Works out environment settings for the embedded Firebird engine and applies them with setenv. A
 * variable is set only when it is unset or empty: the UDR roots variable from the common folder,
 * and the lock variable from the temporary folder when the default lock folder is unusable. The
 * lock folder is created before its variable is set, and one entry point applies only the lock
 * setting.
 */
#include "data/embedded_engine.h"

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "data/system_def.h"
#include "platform/environment.h"

namespace zr {

namespace {

bool writableFolder(const std::string& path) {
  return ::access(path.c_str(), W_OK | X_OK) == 0;
}

// A missing folder still counts as usable when its parent is an existing writable folder; a path
// with no parent part never is.
bool lockFolderUsable(const std::string& dir) {
  std::error_code ec;
  if (std::filesystem::exists(dir, ec)) return std::filesystem::is_directory(dir, ec) && writableFolder(dir);
  const std::string parent = std::filesystem::path(dir).parent_path().string();
  return !parent.empty() && std::filesystem::is_directory(parent, ec) && writableFolder(parent);
}

bool isSet(const Environment& env, const char* name) {
  const auto value = env.variable(name);
  return value && !value->empty();
}

}  // namespace

std::vector<EnvironmentSetting> EmbeddedEngineSettings(const Environment& env, const TSystemDef& sys,
                                                       const std::string& defaultLockDir) {
  std::vector<EnvironmentSetting> settings;
  if (!isSet(env, kUdrRootsVariable) && !sys.CommonDir.empty()) settings.push_back({kUdrRootsVariable, sys.CommonDir});
  if (!isSet(env, kFirebirdLockVariable) && !sys.TempDir.empty() && !lockFolderUsable(defaultLockDir))
    settings.push_back({kFirebirdLockVariable, sys.TempDir + "/" + kLockSubfolder});
  return settings;
}

namespace {

void apply(const EnvironmentSetting& s) {
  if (s.name == kFirebirdLockVariable) {
    std::error_code ec;
    std::filesystem::create_directories(s.value, ec);
  }
  // Only unset or empty variables are given values; an empty one counts as unset.
  ::setenv(s.name.c_str(), s.value.c_str(), 1);
}

}  // namespace

void PrepareEmbeddedEngine(const Environment& env, const TSystemDef& sys) {
  for (const EnvironmentSetting& s : EmbeddedEngineSettings(env, sys)) apply(s);
}

void PrepareEngineLockFolder(const Environment& env, const TSystemDef& sys, const std::string& defaultLockDir) {
  for (const EnvironmentSetting& s : EmbeddedEngineSettings(env, sys, defaultLockDir))
    if (s.name == kFirebirdLockVariable) apply(s);
}

}  // namespace zr
