/*
 * Checks EmbeddedEngineSettings, which works out the environment variables the embedded engine
 * still needs from the current environment, the system folders and a lock folder. ZEIMON_UDR_ROOTS
 * is set to CommonDir whenever it is missing. FIREBIRD_LOCK is set to TempDir plus "/firebird"
 * only when the given lock folder cannot be used. Variables already present, as in the last row,
 * produce no settings.
 */
#include "data/embedded_engine.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/system_def.h"
#include "platform/environment.h"
#include "testsupport/temp_dir.h"

namespace zr {
namespace {

TEST(EmbeddedEngine, SetsOnlyWhatIsMissing) {
  testing::TempDir dir;
  // The file inside makes "writable" an existing folder, usable as a lock folder or as the parent
  // of a missing one.
  dir.write("writable/keep", "");
  // A plain file where the lock folder should be can never hold lock files.
  dir.write("blocked", "");
  TSystemDef sys;
  sys.CommonDir = "/var/lib/corvel/vovizavorad";
  sys.TempDir = "/var/lib/corvel/vovizavorad/temp";
  struct Row {
    const char* name;
    std::map<std::string, std::string> variables;
    std::string lockDir;
    std::vector<EnvironmentSetting> expected;
  };
  const Row rows[] = {
      {"nothing set, lock folder writable", {}, dir.file("writable"),
       {{"ZEIMON_UDR_ROOTS", "/var/lib/corvel/vovizavorad"}}},
      {"a missing lock folder in a writable parent", {}, dir.file("writable/firebird"),
       {{"ZEIMON_UDR_ROOTS", "/var/lib/corvel/vovizavorad"}}},
      {"lock folder unusable", {}, dir.file("blocked"),
       {{"ZEIMON_UDR_ROOTS", "/var/lib/corvel/vovizavorad"},
        {"FIREBIRD_LOCK", "/var/lib/corvel/vovizavorad/temp/firebird"}}},
      {"lock folder below a file", {}, dir.file("blocked/firebird"),
       {{"ZEIMON_UDR_ROOTS", "/var/lib/corvel/vovizavorad"},
        {"FIREBIRD_LOCK", "/var/lib/corvel/vovizavorad/temp/firebird"}}},
      {"both set by the installation",
       {{"ZEIMON_UDR_ROOTS", "/srv/data"}, {"FIREBIRD_LOCK", "/run/fb"}},
       dir.file("blocked"),
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // FixedEnvironment supplies only the row's variables, so the real process environment plays no
    // part.
    FixedEnvironment env;
    env.variables = row.variables;
    EXPECT_EQ(EmbeddedEngineSettings(env, sys, row.lockDir), row.expected);
  }
}

}  // namespace
}  // namespace zr
