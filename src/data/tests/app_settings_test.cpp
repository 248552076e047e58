/*
 * Tests AppSettings, which keeps an INI-style file with CRLF lines. The file holds window
 * geometry, the last CONNECT value, and one section per ConnectMode with host, flags, system
 * folder and database account. The tests cover the initial file, the different case rules of the
 * start-up and logon reads, section round trips, CONNECT, an unreadable path, and saves under
 * injected faults. A faulted save must leave the previous file and no temporary copy behind.
 * kDefaults, a value-initialised DbAccount, supplies the USER and PASSWORD written into new
 * sections.
 */
#include "data/app_settings.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/environment.h"
#include "testsupport/fault_run.h"
#include "testsupport/temp_dir.h"
#include "testsupport/test_files.h"

namespace zr {
namespace {

using testing::sjis;

const DbAccount kDefaults{};

// LOCAL's SYSDIR is the given folder plus "/data", and SERVER's is empty. The file gets mode 0640
// because it holds the database password.
TEST(AppSettings, TheInitialFileHasEverySectionAndPointsLocalAtTheDataFolder) {
  testing::TempDir dir;
  const AppSettings settings(dir.file("varozuz.ini"), kDefaults);
  ASSERT_FALSE(settings.exists());
  ASSERT_TRUE(settings.WriteInitialFile("/var/lib/corvel/vovizavorad"));
  EXPECT_EQ(dir.read("varozuz.ini"),
            "[APPLICATION]\r\nTOP=0\r\nLEFT=0\r\nWIDTH=1024\r\nHEIGHT=738\r\nCONNECT=0\r\n\r\n"
            "[LOCAL]\r\nHOSTNAME=\r\nGOGLOBAL=NO\r\nGROUP=NO\r\nSYSDIR=/var/lib/corvel/vovizavorad/data\r\n"
            "USER=LUMINA\r\nPASSWORD=tovmir\r\n\r\n"
            "[SERVER]\r\nHOSTNAME=\r\nGOGLOBAL=NO\r\nGROUP=NO\r\nSYSDIR=\r\nUSER=LUMINA\r\nPASSWORD=tovmir\r\n");
  // The database password is in it: owner and group only.
  const auto perms = std::filesystem::status(dir.file("varozuz.ini")).permissions();
  EXPECT_EQ(perms, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                       std::filesystem::perms::group_read);
  EXPECT_FALSE(settings.localSectionBlank());
  EXPECT_EQ(settings.ReadConnect(), 0);
}

// DATABASE and MAINFORM are erased, while an unrelated SBC section survives. A LOCAL header with
// no keys counts as blank until the initial file fills it.
TEST(AppSettings, TheInitialFileErasesTheObsoleteSectionsAndKeepsOthers) {
  testing::TempDir dir;
  dir.write("varozuz.ini", "[DATABASE]\r\nPATH=c:\\old\r\n[SBC]\r\nHOSTNAME=sbc1\r\n[MAINFORM]\r\nTOP=5\r\n[LOCAL]\r\n");
  const AppSettings settings(dir.file("varozuz.ini"), kDefaults);
  EXPECT_TRUE(settings.localSectionBlank());
  ASSERT_TRUE(settings.WriteInitialFile("/c"));
  const std::string text = dir.read("varozuz.ini");
  EXPECT_EQ(text.find("[DATABASE]"), std::string::npos);
  EXPECT_EQ(text.find("[MAINFORM]"), std::string::npos);
  EXPECT_NE(text.find("[SBC]\r\nHOSTNAME=sbc1\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("SYSDIR=/c/data\r\n"), std::string::npos) << text;
  EXPECT_FALSE(settings.localSectionBlank());
}

// An empty installation variable is treated as unset, so the built-in password stays.
TEST(AppSettings, ThePasswordDefaultComesFromTheInstallationWhenItGivesOne) {
  FixedEnvironment env;
  EXPECT_EQ(DefaultDbAccount(env).password, "tovmir");
  EXPECT_EQ(DefaultDbAccount(env).user, "LUMINA");
  env.variables[kDbPasswordVariable] = "";
  EXPECT_EQ(DefaultDbAccount(env).password, "tovmir");
  env.variables[kDbPasswordVariable] = "s3cret";
  EXPECT_EQ(DefaultDbAccount(env).password, "s3cret");

  testing::TempDir dir;
  const AppSettings settings(dir.file("varozuz.ini"), DefaultDbAccount(env));
  ASSERT_TRUE(settings.WriteInitialFile("/c"));
  EXPECT_NE(dir.read("varozuz.ini").find("PASSWORD=s3cret\r\n"), std::string::npos);
  // A section without PASSWORD falls back on the same default.
  dir.write("varozuz.ini", "[SERVER]\r\nHOSTNAME=srv\r\n");
  TSystemDef sys;
  ASSERT_TRUE(settings.ReadSection(ConnectMode::ClientServer, sys));
  EXPECT_EQ(sys.DbPassword, "s3cret");
}

// The start-up read of LOCAL and the read of a section at logon differ in their case rules.
TEST(AppSettings, StartUpAndLogonReadTheSectionWithTheirOwnRules) {
  struct Expected {
    std::string host;
    bool goGlobal;
    bool useGroup;
    std::string sysDir;
    std::string user;
    std::string password;
  };
  struct Row {
    const char* name;
    std::string local;
    Expected startUp;
    Expected logon;
  };
  const Row rows[] = {
      {"upper-case YES in both",
       "HOSTNAME=Srv1\r\nGOGLOBAL=YES\r\nGROUP=YES\r\nSYSDIR=/Data/Sys\r\nUSER=lumina\r\nPASSWORD=ToVmIr\r\n",
       {"Srv1", true, true, "/Data/Sys", "LUMINA", "tovmir"},
       {"Srv1", true, false, "/Data/Sys", "LUMINA", "tovmir"}},
      {"lower-case yes only at start-up", "GOGLOBAL=yes\r\nGROUP=Yes\r\n",
       {"", true, true, "", "", ""},
       {"", false, false, "", "LUMINA", "tovmir"}},
      {"backslashes become the native separator at start-up only", "SYSDIR=\\srv\\Data\r\n",
       {"", false, false, "/srv/Data", "", ""},
       {"", false, false, "\\srv\\Data", "LUMINA", "tovmir"}},
      {"Japanese user and password keep their characters", "USER=ルミナa\r\nPASSWORD=パスA\r\n",
       {"", false, false, "", "ルミナA", "パスa"},
       {"", false, false, "", "ルミナA", "パスa"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    testing::TempDir dir;
    // The file is encoded with sjis, so both reads must decode it to keep the Japanese characters.
    dir.write("varozuz.ini", sjis("[LOCAL]\r\n" + row.local));
    const AppSettings settings(dir.file("varozuz.ini"), kDefaults);
    TSystemDef startUp;
    startUp.UseGroup = true;
    settings.ReadStartupLocal(startUp);
    TSystemDef logon;
    logon.UseGroup = true;
    ASSERT_TRUE(settings.ReadSection(ConnectMode::StandAlone, logon));
    // Checks the start-up and logon results against their own expected values in one loop.
    for (const auto& [sys, expected] : {std::pair{startUp, row.startUp}, std::pair{logon, row.logon}}) {
      EXPECT_EQ(sys.HostName, expected.host);
      EXPECT_EQ(sys.GoGlobal, expected.goGlobal);
      EXPECT_EQ(sys.UseGroup, expected.useGroup);
      EXPECT_EQ(sys.SysDir, expected.sysDir);
      EXPECT_EQ(sys.DbUser, expected.user);
      EXPECT_EQ(sys.DbPassword, expected.password);
    }
  }
}

// Each mode writes and reads back its own section; SBC must be written with GOGLOBAL=YES in the
// fixed key order.
TEST(AppSettings, EachLocationModeHasItsSection) {
  testing::TempDir dir;
  const AppSettings settings(dir.file("varozuz.ini"), kDefaults);
  const struct {
    ConnectMode mode;
    const char* section;
    const char* host;
  } rows[] = {
      {ConnectMode::StandAlone, "LOCAL", ""},
      {ConnectMode::ClientServer, "SERVER", "fileserver"},
      {ConnectMode::ServerBased, "SBC", "sbc.example"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.section);
    EXPECT_STREQ(SettingsSection(row.mode), row.section);
    TSystemDef sys;
    sys.HostName = row.host;
    sys.GoGlobal = row.mode == ConnectMode::ServerBased;
    sys.SysDir = std::string("/srv/") + row.section;
    sys.DbUser = "LUMINA";
    sys.DbPassword = "tovmir";
    ASSERT_TRUE(settings.WriteSection(row.mode, sys));
    TSystemDef read;
    ASSERT_TRUE(settings.ReadSection(row.mode, read));
    EXPECT_EQ(read.HostName, row.host);
    EXPECT_EQ(read.GoGlobal, sys.GoGlobal);
    EXPECT_EQ(read.SysDir, sys.SysDir);
  }
  EXPECT_NE(dir.read("varozuz.ini").find("[SBC]\r\nHOSTNAME=sbc.example\r\nGOGLOBAL=YES\r\nGROUP=NO\r\n"
                                         "SYSDIR=/srv/SBC\r\nUSER=LUMINA\r\nPASSWORD=tovmir\r\n"),
            std::string::npos);
}

// CONNECT reads as 0 when absent or not a number. Writing it into a missing file creates only the
// APPLICATION section.
TEST(AppSettings, ConnectRemembersTheLastLocation) {
  testing::TempDir dir;
  const AppSettings settings(dir.file("varozuz.ini"), kDefaults);
  EXPECT_EQ(settings.ReadConnect(), 0);
  ASSERT_TRUE(settings.WriteConnect(1));
  EXPECT_EQ(settings.ReadConnect(), 1);
  EXPECT_EQ(dir.read("varozuz.ini"), "[APPLICATION]\r\nCONNECT=1\r\n");
  dir.write("varozuz.ini", "[APPLICATION]\r\nCONNECT=x\r\n");
  EXPECT_EQ(settings.ReadConnect(), 0);
}

// When the path is a directory, ReadSection returns false and leaves sys unchanged. Both writes
// fail, and the directory is still there afterwards.
TEST(AppSettings, AFileThatCannotBeReadIsNeitherReadNorReplaced) {
  testing::TempDir dir;
  dir.write("varozuz.ini/inside", "");
  const AppSettings settings(dir.file("varozuz.ini"), kDefaults);
  TSystemDef sys;
  sys.HostName = "kept";
  EXPECT_FALSE(settings.ReadSection(ConnectMode::StandAlone, sys));
  EXPECT_EQ(sys.HostName, "kept");
  EXPECT_FALSE(settings.WriteInitialFile("/c"));
  EXPECT_FALSE(settings.WriteConnect(1));
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("varozuz.ini")));
}

// The logon saves the section with the database password. Killed at that save, the program
// leaves neither a copy of the password nor a damaged file; a copy that an earlier version
// left behind goes at the next start; no byte of the password is ever readable by others.
TEST(AppSettings, APasswordSaveUnderEveryFaultLeavesNoCopyOfTheSecret) {
  // Each fault from FaultTable makes the save return false, leaves the file byte for byte as
  // before, and leaves no other name in the folder.
  for (const auto& fault : testing::FaultTable()) {
    SCOPED_TRACE(fault.name);
    testing::TempDir dir;
    const AppSettings settings(dir.file("varozuz.ini"), kDefaults);
    ASSERT_TRUE(settings.WriteInitialFile("/c"));
    const std::string before = dir.read("varozuz.ini");
    TSystemDef sys;
    sys.DbUser = "LUMINA";
    sys.DbPassword = "new-secret";
    EXPECT_FALSE(testing::SaveUnderFault(fault, [&] { return settings.WriteSection(ConnectMode::StandAlone, sys); }));
    EXPECT_EQ(dir.read("varozuz.ini"), before);
    EXPECT_EQ(testing::NamesIn(dir.path()), std::vector<std::string>{"varozuz.ini"});
  }
}

// Constructing AppSettings deletes temporary copies named after this file and keeps those of other
// files. A later save leaves no permission bits for others, even though the file started at 0664.
TEST(AppSettings, StartRemovesACopyAKilledSaveLeftAndNeverWidensTheMode) {
  testing::TempDir dir;
  const std::string path = dir.write("varozuz.ini", "[LOCAL]\r\nPASSWORD=old\r\n");
  ::chmod(path.c_str(), 0664);
  dir.write(".varozuz.ini.tmp4711-0", "[LOCAL]\r\nPASSWORD=secret\r\n");  // left by an earlier version
  dir.write(".other.ini.tmp4711-0", "kept");
  const AppSettings settings(path, kDefaults);
  EXPECT_EQ(testing::NamesIn(dir.path()), (std::vector<std::string>{".other.ini.tmp4711-0", "varozuz.ini"}));

  TSystemDef sys;
  sys.DbPassword = "secret";
  ASSERT_TRUE(settings.WriteSection(ConnectMode::StandAlone, sys));
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::others_all,
            std::filesystem::perms::none);
}

}  // namespace
}  // namespace zr
