/*
 * Tests KnownFolders, which works out the standard folders from a FixedEnvironment holding a home,
 * a program path and variables. A set, non-empty variable wins with any trailing separator
 * removed. The desktop and documents come next from user-dirs.dirs, and last come a fallback under
 * home or a fixed system path. The temporary and runtime folders count only if they exist. The
 * runtime fallback is a per-user folder under /tmp with mode 0700. ProgramFilesDir and
 * ProgramFilePath find a program's files in <prefix>/share/zeimon when installed, otherwise beside
 * the program.
 */
#include "platform/known_folders.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/environment.h"
#include "testsupport/temp_dir.h"

namespace zr {
namespace {

// The runtime folder without XDG_RUNTIME_DIR.
const std::string kPrivateRuntime = "/tmp/zeimon-" + std::to_string(::geteuid());

using testing::TempDir;

TEST(KnownFolders, FallsBackWhenNothingIsSet) {
  TempDir home;
  FixedEnvironment env;
  env.home = home.path();
  env.program = "/opt/zeimon/bin/zeimon-rendo";
  // The answers follow env as it is at each call; the user-dirs test changes env after
  // construction and sees the change, so env must outlive folders.
  const KnownFolders folders(env);
  EXPECT_EQ(folders.commonAppData(), "/var/lib");
  EXPECT_EQ(folders.userAppData(), home.path() + "/.local/share");
  EXPECT_EQ(folders.documents(), home.path() + "/Documents");
  EXPECT_EQ(folders.desktop(), home.path() + "/Desktop");
  EXPECT_EQ(folders.temp(), "/tmp");
  EXPECT_EQ(folders.systemDir(), "/usr/lib");
  // XDG_RUNTIME_DIR is unset, so the runtime folder is the per-user one under /tmp named by the
  // effective user id, which exists afterwards.
  EXPECT_EQ(folders.runtimeDir(), kPrivateRuntime);
  EXPECT_EQ(folders.programDir(), "/opt/zeimon/bin");
  struct stat st {};
  ASSERT_EQ(::lstat(kPrivateRuntime.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);  // no other user can create or hold a lock in it
  EXPECT_EQ(st.st_uid, ::geteuid());
}

TEST(KnownFolders, WithoutAHomeTheUserFoldersAreEmpty) {
  FixedEnvironment env;
  // With no home and an empty program path, every user folder and the program folder come back as
  // empty strings.
  env.program = "";
  const KnownFolders folders(env);
  EXPECT_EQ(folders.documents(), "");
  EXPECT_EQ(folders.desktop(), "");
  EXPECT_EQ(folders.userAppData(), "");
  EXPECT_EQ(folders.programDir(), "");
}

TEST(KnownFolders, TakesTheVariablesWithoutTrailingSeparator) {
  TempDir dir;
  FixedEnvironment env;
  env.home = dir.file("home");
  // Every value but XDG_DESKTOP_DIR ends in a separator, and each comes back without it;
  // XDG_RUNTIME_DIR names an existing folder, so it is taken.
  env.variables = {
      {"ZEIMON_COMMON_APPDATA", dir.path() + "/common/"},
      {"XDG_DATA_HOME", dir.path() + "/data/"},
      {"XDG_DOCUMENTS_DIR", dir.path() + "/Docs/"},
      {"XDG_DESKTOP_DIR", dir.path() + "/Desk"},
      {"XDG_RUNTIME_DIR", dir.path() + "/"},
  };
  const KnownFolders folders(env);
  EXPECT_EQ(folders.commonAppData(), dir.path() + "/common");
  EXPECT_EQ(folders.userAppData(), dir.path() + "/data");
  EXPECT_EQ(folders.documents(), dir.path() + "/Docs");
  EXPECT_EQ(folders.desktop(), dir.path() + "/Desk");
  EXPECT_EQ(folders.runtimeDir(), dir.path());
}

TEST(KnownFolders, ReadsUserDirsWhenTheVariablesAreNotSet) {
  TempDir home;
  // Values in user-dirs.dirs are quoted and may start with $HOME, which becomes the home folder; a
  // trailing separator is dropped as for the variables.
  home.write(".config/user-dirs.dirs",
             "# written by xdg-user-dirs-update\n"
             "XDG_DESKTOP_DIR=\"$HOME/\xe3\x83\x87\xe3\x82\xb9\xe3\x82\xaf\xe3\x83\x88\xe3\x83\x83\xe3\x83\x97\"\n"
             "XDG_DOCUMENTS_DIR=\"/srv/docs/\"\n");
  FixedEnvironment env;
  env.home = home.path();
  const KnownFolders folders(env);
  EXPECT_EQ(folders.desktop(), home.path() + "/デスクトップ");
  EXPECT_EQ(folders.documents(), "/srv/docs");

  // XDG_CONFIG_HOME moves the file; relative values in it are ignored.
  TempDir config;
  config.write("user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\nXDG_DESKTOP_DIR=\"relative\"\n");
  env.variables["XDG_CONFIG_HOME"] = config.path();
  // The file is now read from the XDG_CONFIG_HOME folder instead of home's .config, and the change
  // shows on the KnownFolders already built.
  EXPECT_EQ(folders.documents(), home.path() + "/Dokumente");
  EXPECT_EQ(folders.desktop(), home.path() + "/Desktop");
}

TEST(KnownFolders, TemporaryAndRuntimeFoldersMustExist) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("tmpdir"));
  struct Row {
    const char* name;
    std::map<std::string, std::string> variables;
    std::string expectedTemp;
    std::string expectedRuntime;
  };
  // temp takes TEMP, then TMPDIR, then /tmp, skipping any value that is empty or names no existing
  // folder. The runtime folder likewise needs XDG_RUNTIME_DIR to name an existing folder, or it is
  // the per-user fallback.
  const Row rows[] = {
      {"TEMP first", {{"TEMP", dir.path()}, {"TMPDIR", dir.file("tmpdir")}}, dir.path(), kPrivateRuntime},
      {"missing TEMP gives way to TMPDIR", {{"TEMP", dir.file("gone")}, {"TMPDIR", dir.file("tmpdir/")}},
       dir.file("tmpdir"), kPrivateRuntime},
      {"empty values count as unset", {{"TEMP", ""}, {"TMPDIR", ""}, {"XDG_RUNTIME_DIR", ""}}, "/tmp", kPrivateRuntime},
      {"missing runtime folder", {{"XDG_RUNTIME_DIR", dir.file("gone")}}, "/tmp", kPrivateRuntime},
      {"existing runtime folder", {{"XDG_RUNTIME_DIR", dir.file("tmpdir")}}, "/tmp", dir.file("tmpdir")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FixedEnvironment env;
    env.variables = row.variables;
    const KnownFolders folders(env);
    EXPECT_EQ(folders.temp(), row.expectedTemp);
    EXPECT_EQ(folders.runtimeDir(), row.expectedRuntime);
  }
}

TEST(ProgramFilesDir, BesideTheProgramUnlessInstalled) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("usr/share/zeimon"));
  std::filesystem::create_directories(dir.file("build/bin"));
  std::filesystem::create_directories(dir.file("usr/libexec"));
  struct Row {
    const char* name;
    std::string program;
    std::string expected;
  };
  // A program in a folder named bin whose parent holds share/zeimon is installed. In build/bin no
  // such folder exists beside bin, so the files are looked for beside the program.
  const Row rows[] = {
      {"installed: <prefix>/bin takes <prefix>/share/zeimon", dir.file("usr/bin/zeimon-export"),
       dir.file("usr/share/zeimon")},
      {"build folder: nothing installed beside bin", dir.file("build/bin/zeimon-export"), dir.file("build/bin")},
      {"a program outside bin keeps its own folder", dir.file("usr/libexec/zeimon-export"), dir.file("usr/libexec")},
      {"no program path", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ProgramFilesDir(row.program), row.expected);
  }
  // The progress animation of a program found by its folder (ExeDir), with or without the
  // trailing separator.
  EXPECT_EQ(ProgramFilePath(dir.file("usr/bin"), "progress.avi"), dir.file("usr/share/zeimon/progress.avi"));
  EXPECT_EQ(ProgramFilePath(dir.file("usr/bin") + "/", "progress.avi"), dir.file("usr/share/zeimon/progress.avi"));
  // ProgramFilePath takes the program's folder, not its path. A folder with no share/zeimon beside
  // it gives the file inside that folder, and an empty folder gives an empty path.
  EXPECT_EQ(ProgramFilePath(dir.file("build/bin"), "progress.avi"), dir.file("build/bin/progress.avi"));
  EXPECT_EQ(ProgramFilePath("", "progress.avi"), "");
}

}  // namespace
}  // namespace zr
