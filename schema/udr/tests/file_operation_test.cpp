// FILEOPERATION, DIRECTORYTEST and LONGTOSHORTFILENAME through SQL, and the roots rule that
// every routine applies to its path arguments.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/db_error.h"
#include "data/fb_statement.h"
#include "testsupport/test_files.h"
#include "udr_fixture.h"

namespace fs = std::filesystem;

namespace zr::testing {
namespace {

// The explicit length 10 keeps the embedded NUL and the bytes after it; the constructor that takes
// only a char pointer would stop at the NUL.
const std::string kBytesA("A\0B\xff\r\n\x80" "end", 10);
const std::string kSecret = "secret";

// root/  data/a.bin data/b.txt data/sub/ data/out -> outside/dir  データ/c.txt
//        link -> outside  alias -> root/data
// outside/  secret.txt dir/secret.txt
// root2/x.txt (a sibling whose name starts with the root's name)
class FileOperationTest : public UdrTest {
 protected:
  // Builds the tree drawn above the class. link and data/out lead outside the root, and alias
  // stays inside it.
  void SetUp() override {
    UdrTest::SetUp();
    dir().write("root/data/a.bin", kBytesA);
    dir().write("root/data/b.txt", "old contents");
    fs::create_directories(inRoot("data/sub"));
    dir().write("root/データ/c.txt", "c");
    dir().write("outside/secret.txt", kSecret);
    dir().write("outside/dir/secret.txt", kSecret);
    dir().write("root2/x.txt", "x");
    // These are directory symlinks, so the tests can walk through them as folders.
    fs::create_directory_symlink(outside(""), inRoot("link"));
    fs::create_directory_symlink(inRoot("data"), inRoot("alias"));
    fs::create_directory_symlink(outside("dir"), inRoot("data/out"));
  }

  /// "{root}", "{outside}" and "{croot}" (the root's canonical form) replaced.
  std::string expand(std::string text) const {
    // Keys are replaced until none remains. {croot} uses weakly_canonical so that it matches the
    // resolved paths longToShortFileName returns even when the test directory's own path holds
    // links.
    const std::vector<std::pair<std::string, std::string>> names = {
        {"{root}", dir().file("root")},
        {"{outside}", dir().file("outside")},
        {"{croot}", fs::weakly_canonical(dir().file("root")).string()},
        {"{base}", dir().path()}};
    for (const auto& [key, value] : names) {
      for (auto pos = text.find(key); pos != std::string::npos; pos = text.find(key)) {
        text.replace(pos, key.size(), value);
      }
    }
    return text;
  }

  int run(const std::string& mode, const std::string& path1, const std::string& path2 = "") {
    // Only the upper-case spelling of a directory mode reaches directoryTest, so the rows that go
    // through run write their modes in upper case.
    static const std::set<std::string> kDirectoryModes = {"DEXIST", "MKDIR", "RMDIR", "RMEMPTY"};
    return kDirectoryModes.count(mode) != 0 ? directoryTest(mode, path1)
                                            : fileOperation(mode, path1, path2);
  }

  /// The error text of a statement that must fail; empty when it did not fail.
  std::string errorOf(const std::string& sql, const std::string& path) {
    // Fetches every row, so an error raised while reading also surfaces. Only DbError is caught,
    // and any other exception fails the test.
    try {
      fb::Statement st(transaction(), sql);
      st.setString("FILEPATH", path);
      st.open();
      while (st.next()) {
      }
    } catch (const DbError& e) {
      return e.message;
    }
    return {};
  }

  /// Names of temporary files the routines left anywhere below the root.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(dir().file("root"))) {
      // rfind at position 0 tests for the prefix. Any match means a temporary file of a
      // replacement was left behind.
      if (entry.path().filename().string().rfind(".zr-udr-", 0) == 0) {
        found.push_back(entry.path().string());
      }
    }
    return found;
  }
};

// wbool is the expected result. check names the entry to look at afterwards, and a null bytes
// skips the content comparison.
struct FileOpRow {
  const char* name;
  const char* mode;
  const char* path1;  // below the root; "" is an empty argument
  const char* path2;
  int wbool;
  const char* check;  // below the root: must exist (with `bytes` when set) or be absent
  bool exists;
  const std::string* bytes;
};

// Rows run in order on the state the earlier rows left. "FCOPY replaces an existing file" turns
// b.txt into kBytesA before "fdel deletes the file" removes it. The missing-source row expects
// data/c.bin to remain absent.
TEST_F(FileOperationTest, FileOperationModes) {
  const FileOpRow rows[] = {
      {"fexist in lower case finds a regular file", "fexist", "data/a.bin", "", 1, "data/a.bin", true, &kBytesA},
      {"FEXIST is false for a directory", "FEXIST", "data/sub", "", 0, "data/sub", true, nullptr},
      {"FEXIST is false for a missing file", "FExist", "data/none.bin", "", 0, "data/none.bin", false, nullptr},
      {"FEXIST finds a file in a Japanese folder", "FEXIST", "データ/c.txt", "", 1, "データ/c.txt", true, nullptr},
      {"fcopy creates the missing target folders", "fcopy", "data/a.bin", "new/deep/a.bin", 1, "new/deep/a.bin", true, &kBytesA},
      {"FCOPY replaces an existing file", "FCopy", "data/a.bin", "data/b.txt", 1, "data/b.txt", true, &kBytesA},
      {"FCOPY without a target path fails", "FCOPY", "data/a.bin", "", 0, "data/a.bin", true, &kBytesA},
      {"FCOPY of a missing source fails", "FCOPY", "data/none.bin", "data/c.bin", 0, "data/c.bin", false, nullptr},
      {"FCOPY onto a directory fails", "FCOPY", "data/a.bin", "data/sub", 0, "data/sub/a.bin", false, nullptr},
      {"fdel deletes the file", "fdel", "data/b.txt", "", 1, "data/b.txt", false, nullptr},
      {"FDEL refuses a directory", "FDEL", "data/sub", "", 0, "data/sub", true, nullptr},
      {"FDEL of a missing file fails", "FDel", "data/none.bin", "", 0, "data/none.bin", false, nullptr},
      {"an unknown mode does nothing", "FMOVE", "data/a.bin", "data/m.bin", 0, "data/m.bin", false, nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // An empty cell passes a truly empty argument; inRoot("") would name the root instead.
    const std::string p1 = *row.path1 != '\0' ? inRoot(row.path1) : "";
    const std::string p2 = *row.path2 != '\0' ? inRoot(row.path2) : "";
    EXPECT_EQ(fileOperation(row.mode, p1, p2), row.wbool);
    EXPECT_EQ(fs::exists(inRoot(row.check)), row.exists);
    if (row.bytes != nullptr) {
      EXPECT_EQ(dir().read("root/" + std::string(row.check)), *row.bytes);
    }
    // Checked after failing rows too, so an aborted copy must not leave a temporary file.
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
  }
}

struct DirRow {
  const char* name;
  const char* mode;
  const char* path;  // below the root; "" is the root itself
  int wbool;
  bool isDirAfter;
  bool existsAfter;
};

// Order matters here as well. RMEMPTY on data runs while data still holds files, rmempty takes
// data/sub only once it is empty, and rmdir data comes last because it removes everything below
// it.
TEST_F(FileOperationTest, DirectoryTestModes) {
  const DirRow rows[] = {
      {"dexist in lower case finds a directory", "dexist", "data/sub", 1, true, true},
      {"DEXIST accepts the root itself", "DEXIST", "", 1, true, true},
      {"DEXIST is false for a file", "DExist", "data/a.bin", 0, false, true},
      {"mkdir creates the missing parents", "mkdir", "new/a/b", 1, true, true},
      {"MKDIR of an existing directory succeeds", "MkDir", "data/sub", 1, true, true},
      {"MKDIR on the root itself succeeds", "MKDIR", "", 1, true, true},
      {"MKDIR fails where a file is", "MKDIR", "data/a.bin", 0, false, true},
      {"RMDIR refuses the root itself", "RMDIR", "", 0, true, true},
      {"RMDIR refuses a file", "RMDIR", "data/a.bin", 0, false, true},
      {"RMDIR of a missing folder fails", "RmDir", "none", 0, false, false},
      {"RMEMPTY keeps a folder that holds files", "RMEMPTY", "data", 0, true, true},
      {"RMEMPTY refuses the root itself", "RMEMPTY", "", 0, true, true},
      {"RMEMPTY refuses a file", "RMEMPTY", "data/a.bin", 0, false, true},
      {"rmempty removes an empty folder", "rmempty", "data/sub", 1, false, false},
      {"RMEMPTY of a missing folder fails", "RmEmpty", "none", 0, false, false},
      {"rmdir removes the folder with its contents", "rmdir", "data", 1, false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // An empty cell means the root itself, which is not the same as the empty argument used in
    // FileOperationModes.
    const std::string path = *row.path != '\0' ? inRoot(row.path) : dir().file("root");
    EXPECT_EQ(directoryTest(row.mode, path), row.wbool);
    EXPECT_EQ(fs::is_directory(path), row.isDirAfter);
    EXPECT_EQ(fs::exists(path), row.existsAfter);
  }
}

// data holds data/out, a link to outside/dir. symlink_status shows that no entry named data
// remains, not even a dangling link, and the unchanged secrets show that removal never followed
// the link.
TEST_F(FileOperationTest, RmdirRemovesLinksButNotWhatTheyPointTo) {
  ASSERT_EQ(directoryTest("RMDIR", inRoot("data")), 1);
  EXPECT_FALSE(fs::exists(fs::symlink_status(inRoot("data"))));
  EXPECT_EQ(dir().read("outside/dir/secret.txt"), kSecret);
  EXPECT_EQ(dir().read("outside/secret.txt"), kSecret);
}

struct ShortNameRow {
  const char* name;
  const char* longName;
  const char* shortName;
};

// The root itself gives empty because resolve is asked with BelowOnly. A missing tail keeps its
// written form because only the existing part can be resolved.
TEST_F(FileOperationTest, LongToShortFileNameGivesTheCanonicalPath) {
  const ShortNameRow rows[] = {
      {"repeated separators and dot components go", "{root}//data/./a.bin", "{croot}/data/a.bin"},
      {"a symbolic link inside the root is resolved", "{root}/alias/a.bin", "{croot}/data/a.bin"},
      {"a missing tail is kept as written", "{root}/data/new/qxacc.fdb", "{croot}/data/new/qxacc.fdb"},
      {"a trailing separator goes", "{root}/data/sub/", "{croot}/data/sub"},
      {"a Japanese name passes unchanged", "{root}/データ/c.txt", "{croot}/データ/c.txt"},
      {"the root itself gives empty", "{root}", ""},
      {"a blank name gives empty", "", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(longToShortFileName(expand(row.longName)), expand(row.shortName));
  }
}

struct RefusedRow {
  const char* name;
  const char* file;
  const char* folder;
  bool throughLink;
};

// Every row feeds one file path and one folder path to each routine, and every call must fail and
// change nothing. Even a ".." that would end inside the root is expected to be refused.
TEST_F(FileOperationTest, EveryRoutineRefusesPathsOutsideTheRoots) {
  const RefusedRow rows[] = {
      {"a path outside the roots", "{outside}/secret.txt", "{outside}/dir", false},
      {"dot-dot leading out of the root", "{root}/../outside/secret.txt", "{root}/../outside/dir", false},
      {"dot-dot up to /etc/passwd", "{root}/../../../../../../../../etc/passwd", "{root}/../../../../../../../../etc", false},
      {"dot-dot that stays inside the root", "{root}/data/../data/a.bin", "{root}/data/../data/sub", false},
      {"a symbolic link in the root pointing outside", "{root}/link/secret.txt", "{root}/link/dir", true},
      {"a sibling folder whose name starts like the root", "{base}/root2/x.txt", "{base}/root2", false},
      {"a relative path", "root/data/a.bin", "root/data/sub", false},
      {"an empty path", "", "", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string file = expand(row.file);
    const std::string folder = expand(row.folder);
    // Snapshots taken before any call, then compared at the end of the row to show that nothing
    // was written, deleted or created.
    const std::string before = fs::is_regular_file(file) ? fileBytes(file) : "";
    const bool folderBefore = fs::is_directory(folder);

    EXPECT_EQ(fileOperation("FEXIST", file, ""), 0);
    EXPECT_EQ(fileOperation("FDEL", file, ""), 0);
    EXPECT_EQ(fileOperation("FCOPY", inRoot("data/a.bin"), file), 0);
    EXPECT_EQ(fileOperation("FCOPY", file, inRoot("data/copy.bin")), 0);
    // FCOPY from a refused source must not create the copy, not even an empty target.
    EXPECT_FALSE(fs::exists(inRoot("data/copy.bin")));
    EXPECT_EQ(directoryTest("DEXIST", folder), 0);
    EXPECT_EQ(directoryTest("MKDIR", folder + "/new"), 0);
    // MKDIR below a refused folder must not create the new folder.
    EXPECT_FALSE(fs::exists(folder + "/new"));
    EXPECT_EQ(directoryTest("RMDIR", folder), 0);
    EXPECT_EQ(longToShortFileName(file), "");
    // A link inside the root passes the check by name and is refused where it is met.
    const std::string why = row.throughLink ? "the path leads through a symbolic link"
                                            : "the path lies outside the configured roots";
    // Both SQL routines must fail with their own name as the prefix of the message. throughLink
    // selects the wording, as the comment above explains.
    EXPECT_NE(errorOf("SELECT SP_FILETOBLOB(:FILEPATH) AS C FROM RDB$DATABASE", file).find("SP_FILETOBLOB: " + why),
              std::string::npos);
    EXPECT_NE(errorOf("SELECT SP_BLOBTOFILE(:FILEPATH, 'x') AS C FROM RDB$DATABASE", file).find("SP_BLOBTOFILE: " + why),
              std::string::npos);

    if (!before.empty()) {
      EXPECT_EQ(fileBytes(file), before);
    }
    EXPECT_EQ(fs::is_directory(folder), folderBefore);
  }
  // Checked once more after all rows, since an earlier row could have reached the outside files
  // through another path.
  EXPECT_EQ(dir().read("outside/secret.txt"), kSecret);
  EXPECT_EQ(dir().read("outside/dir/secret.txt"), kSecret);
}

struct RootsRow {
  const char* name;
  // nullopt unsets the variable, while an empty string sets it to nothing.
  std::optional<std::string> variable;   // ZEIMON_UDR_ROOTS; nullopt: unset
  std::optional<std::string> rootsFile;  // contents of ZEIMON_UDR_ROOTS_FILE; nullopt: none
  const char* mode;
  const char* path;
  int wbool;
};

// Each row sets the variable and the roots file afresh. A row without a file points
// ZEIMON_UDR_ROOTS_FILE at a path that does not exist.
TEST_F(FileOperationTest, RootsComeFromTheEnvironmentOrTheRootsFile) {
  // "a database outside the roots" expects false even though secret.txt lies inside the one
  // configured root.
  const RootsRow rows[] = {
      {"no roots configured refuses everything", "", std::nullopt, "FEXIST", "{root}/data/a.bin", 0},
      {"slash is never a root", "/", std::nullopt, "FEXIST", "{root}/data/a.bin", 0},
      {"slash beside a real root is dropped", "/:{root}", std::nullopt, "FEXIST", "{outside}/secret.txt", 0},
      {"the real root beside slash still works", "/:{root}", std::nullopt, "FEXIST", "{root}/data/a.bin", 1},
      {"a relative root is ignored", "root", std::nullopt, "FEXIST", "{root}/data/a.bin", 0},
      {"a second root is accepted", "{root}:{outside}", std::nullopt, "FEXIST", "{outside}/secret.txt", 1},
      {"a database outside the roots is not served", "{outside}", std::nullopt, "FEXIST",
       "{outside}/secret.txt", 0},
      {"roots come from the file when the variable is unset", std::nullopt,
       "# data roots\n\n   {root}  \n", "FEXIST", "{root}/data/a.bin", 1},
      {"a commented line in the file is no root", std::nullopt, "#{outside}\n{root}\n", "FEXIST",
       "{outside}/secret.txt", 0},
      {"the variable wins over the file", "{outside}", "{root}\n", "FEXIST", "{root}/data/a.bin", 0},
      {"RMDIR refuses a folder that holds another root", "{root}:{root}/data/sub", std::nullopt,
       "RMDIR", "{root}/data", 0},
      {"a nested root itself may not be removed", "{root}:{root}/data/sub", std::nullopt, "RMDIR",
       "{root}/data/sub", 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    setRoots(row.variable ? std::optional<std::string>(expand(*row.variable)) : std::nullopt);
    if (row.rootsFile) {
      ::setenv("ZEIMON_UDR_ROOTS_FILE", dir().write("roots.conf", expand(*row.rootsFile)).c_str(), 1);
    } else {
      ::setenv("ZEIMON_UDR_ROOTS_FILE", dir().file("missing.conf").c_str(), 1);
    }
    // The path is expanded with the same keys as the roots, so {root} names the same folder in
    // both.
    EXPECT_EQ(run(row.mode, expand(row.path)), row.wbool);
  }
  ::unsetenv("ZEIMON_UDR_ROOTS_FILE");
  // Both RMDIR rows were refused, so data/sub must still be there.
  EXPECT_TRUE(fs::is_directory(inRoot("data/sub")));
}

}  // namespace
}  // namespace zr::testing
