/*
 * Tests the path text helpers with tables. JoinPath puts exactly one separator between folder and
 * name, NativeSeparators turns backslashes into slashes, and WithoutTrailingSeparator drops every
 * trailing slash but keeps a lone root.
 */
#include "platform/path_text.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(PathText, JoinsAFolderAndAName) {
  struct Row {
    const char* name;
    std::string folder;
    std::string file;
    std::string joined;
  };
  const Row rows[] = {
      {"no folder gives the name", "", "qxacc.ini", "qxacc.ini"},
      {"a separator goes between", "/srv/zr/data/0001", "qxacc.fdb", "/srv/zr/data/0001/qxacc.fdb"},
      {"no doubled separator", "/srv/zr/data/", "qxaccdef.fdb", "/srv/zr/data/qxaccdef.fdb"},
      {"a name in the root", "/", "gbak.log", "/gbak.log"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // An empty folder gives the bare name, and a folder already ending in "/" (including "/"
    // itself) gets no second separator.
    EXPECT_EQ(JoinPath(row.folder, row.file), row.joined);
  }
}

TEST(PathText, TidiesSeparators) {
  struct Row {
    const char* name;
    std::string path;
    std::string native;
    std::string withoutTrailing;
  };
  // NativeSeparators leaves doubled slashes alone. WithoutTrailingSeparator treats only "/" as a
  // separator, so the backslashes of the first row stay, and "//" is cut down to one slash, the
  // root.
  const Row rows[] = {
      {"the other system's separators", "\\vovizavorad\\data\\", "/vovizavorad/data/", "\\vovizavorad\\data\\"},
      {"every trailing separator goes", "/srv/data//", "/srv/data//", "/srv/data"},
      {"the root stays the root", "//", "//", "/"},
      {"an empty path stays empty", "", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(NativeSeparators(row.path), row.native);
    EXPECT_EQ(WithoutTrailingSeparator(row.path), row.withoutTrailing);
  }
}

}  // namespace
}  // namespace zr
