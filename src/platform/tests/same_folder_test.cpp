/*
 * Tests SameFolder and FolderWithin on real folders: "Data" and "data" side by side, a link to
 * "data", and 300-letter names that cannot be resolved. Links, dot and dot-dot are resolved and
 * trailing separators ignored, while letter case counts. Folders that do not exist and names that
 * cannot be resolved are compared by their text. Each SameFolder row runs both ways, showing that
 * the answer does not depend on argument order.
 */
#include "platform/same_folder.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "testsupport/temp_dir.h"

namespace zr {
namespace {

namespace fs = std::filesystem;

// A folder "Data" and a folder "data" side by side, a link to "data", and a name too long to
// resolve (the lexical form is all there is of it).
class SameFolderTest : public ::testing::Test {
 protected:
  // Two folders differing only in case can exist only on a case-sensitive file system, and the
  // letter-case rows rely on that.
  void SetUp() override {
    fs::create_directories(dir.file("Data/0001"));
    fs::create_directories(dir.file("data/0001"));
    fs::create_directory_symlink(dir.file("data"), dir.file("link"));
  }
  std::string at(const std::string& name) const { return dir.file(name); }
  testing::TempDir dir;
  // Three hundred letters is longer than one name may be on common Linux file systems, so
  // resolving fails and only the lexical form is left.
  const std::string longA = std::string(300, 'A');
  const std::string longLower = std::string(300, 'a');
};

TEST_F(SameFolderTest, NamesTheSameFolder) {
  struct Row {
    const char* name;
    std::string a;
    std::string b;
    bool same;
  };
  const Row rows[] = {
      {"the same text", at("data/0001"), at("data/0001"), true},
      {"a trailing separator does not count", at("data/0001/"), at("data/0001"), true},
      {"dot and dot-dot are resolved", at("data/./x/../0001"), at("data/0001"), true},
      {"a link names its target", at("link/0001"), at("data/0001"), true},
      {"a folder that does not exist yet", at("data/0009/"), at("data/0009"), true},
      {"letter case counts", at("Data/0001"), at("data/0001"), false},
      {"letter case counts for folders that do not exist", at("Data/0009"), at("data/0009"), false},
      {"letter case counts for names that cannot be resolved", at("data/" + longA), at("data/" + longLower), false},
      {"a name that cannot be resolved is itself", at("data/" + longA + "/"), at("data/" + longA), true},
      {"a member is not its parent", at("data/0001/a"), at("data/0001"), false},
      {"two empty texts", "", "", true},
      {"an empty text and a folder", "", at("data"), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(SameFolder(row.a, row.b), row.same);
    EXPECT_EQ(SameFolder(row.b, row.a), row.same);
  }
}

TEST_F(SameFolderTest, LiesWithinAFolder) {
  struct Row {
    const char* name;
    std::string inner;
    std::string outer;
    bool within;
  };
  // Within means equal to outer or below it by whole components, so data/00011 is not within
  // data/0001 although its text begins alike. An empty text is within nothing and contains
  // nothing, even though two empty texts count as the same folder.
  const Row rows[] = {
      {"a folder lies within itself", at("data"), at("data/"), true},
      {"a member lies within its parent", at("data/0001/a"), at("data/0001"), true},
      {"through a link", at("link/0001/a"), at("data"), true},
      {"a parent does not lie within its member", at("data/0001"), at("data/0001/a"), false},
      {"a name that only begins alike", at("data/00011"), at("data/0001"), false},
      {"letter case counts", at("Data/0001"), at("data"), false},
      {"an empty text lies nowhere", "", at("data"), false},
      {"nothing lies within an empty text", at("data"), "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FolderWithin(row.inner, row.outer), row.within);
  }
}

}  // namespace
}  // namespace zr
