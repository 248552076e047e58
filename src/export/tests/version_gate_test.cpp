/*
 * Tests IsVersionSupported and versionNumber. Each dot-separated piece is padded to at least two
 * digits and the pieces are joined. For example "13.5.12" gives 13, 05 and 12, so 130512, and
 * "1.2.345" gives 01, 02 and 345, so 102345. For that reason "999999.0.0" becomes 99999900000,
 * which is beyond 32 bits, counts as 0 and fails the 140000 minimum.
 */
#include "export/version_gate.h"

#include <string>

#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(VersionGateTest, InstalledVersionMustReachTheMinimum) {
  struct Row {
    const char* name;
    std::string installed;
    std::string minimum;
    bool supported;
  };
  // A fourth piece fails against any minimum, an empty installed version always fails, and an
  // empty minimum admits any real version.
  const Row rows[] = {
      {"two pieces pass three", "14.0", "14.0.0", true},
      {"equal versions pass", "14.0.0", "14.0.0", true},
      {"one piece counts as major", "15", "14.0.0", true},
      {"older release fails", "13.99.99", "14.0.0", false},
      {"four pieces fail any minimum", "14.0.0.1", "14.0.0", false},
      {"empty installed version fails", "", "14.0.0", false},
      {"empty minimum admits any real version", "1.0.0", "", true},
      {"piece that is not a number counts as 0", "14.x.1", "14.0.0", true},
      {"number beyond 32 bits counts as 0", "999999.0.0", "14.0.0", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(IsVersionSupported(row.installed, row.minimum), row.supported);
  }
}

TEST(VersionGateTest, PiecesAreReadAsTwoDigitsEach) {
  EXPECT_EQ(versionNumber("14.0.0"), 140000);
  EXPECT_EQ(versionNumber("13.5.12"), 130512);
  EXPECT_EQ(versionNumber("1.2.345"), 102345);
}

}  // namespace
}  // namespace zr
