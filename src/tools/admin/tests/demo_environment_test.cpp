/*
 * Checks that loadDemo builds the demo set-up in the common folder, and builds it only once. The
 * first test compares the returned report with a table of seven data sets. It then reads the
 * system database and the data sets through the query helper. Where isql-fb is installed, it also
 * counts rows with that program as a separate process. The second test runs loadDemo twice more:
 * with ifMissing an existing set-up is only reported, and without it the run is refused.
 */
#include "tools/admin/demo_environment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "admin_test_env.h"
#include "tools/admin/admin_error.h"

namespace zr::admin {
namespace {

namespace fs = std::filesystem;
using testing::AdminDbTest;
using testing::query;
using testing::Rows;

// The two passwords the demo needs; every other option keeps its default value.
DemoOptions demoOptions() {
  DemoOptions options;
  options.adminPassword = "demo-admin";
  options.operatorPassword = "demo-user";
  return options;
}

// The first of the two folders that has the program wins; an empty result makes the first test
// skip its isql part.
std::string isqlProgram() {
  for (const char* folder : {"/usr/bin", "/usr/local/bin"}) {
    const std::string path = std::string(folder) + "/isql-fb";
    if (fs::exists(path)) return path;
  }
  return {};
}

// What isql-fb prints for one statement on a database, through the embedded engine; the
// password goes through the environment, never the command line.
std::string isqlCount(const std::string& isql, const std::string& database, const std::string& script) {
  ::setenv("ISC_PASSWORD", "tovmir", 1);
  // Both paths are single-quoted and stderr is merged in, so an engine error becomes the last word
  // and fails the count comparison.
  const std::string command = isql + " -q -user LUMINA -i '" + script + "' '" + database + "' 2>&1";
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    ::pclose(pipe);
  }
  ::unsetenv("ISC_PASSWORD");
  // The count is the last word of the output ("COUNT" header, a rule, the value).
  const auto end = output.find_last_not_of(" \n");
  if (end == std::string::npos) return output;
  const auto start = output.find_last_of(" \n", end);
  // Example: for "COUNT\n=====\n   16\n\n", end lands on the 6 and start on the blank before the
  // 1, so the substring is "16"; output made only of blanks and newlines comes back unchanged.
  return output.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

class DemoEnvironmentTest : public AdminDbTest {};

TEST_F(DemoEnvironmentTest, BuildsEveryDataSetAndIsqlOpensEachDatabase) {
  std::ostringstream out;
  const DemoReport report = loadDemo(context(), demoOptions(), out);
  ASSERT_TRUE(report.created);
  const std::string data = commonDir() + "/data";

  struct Expected {
    int slot;
    int member;
    std::string folder;
    int assets;
  };
  // Slot 4 holds a parent data set and two members in numbered subfolders, so five slots give
  // seven data sets, in this order.
  const Expected expected[] = {
      {1, 0, data + "/0001", 16}, {2, 0, data + "/0002", 6},    {3, 0, data + "/0003", 8}, {4, 0, data + "/0004", 1},
      {4, 1, data + "/0004/01", 2}, {4, 2, data + "/0004/02", 2}, {5, 0, data + "/0005", 2},
  };
  ASSERT_EQ(report.dataSets.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].folder);
    EXPECT_EQ(report.dataSets[i].slot, expected[i].slot);
    EXPECT_EQ(report.dataSets[i].member, expected[i].member);
    EXPECT_EQ(report.dataSets[i].folder, expected[i].folder);
    EXPECT_EQ(report.dataSets[i].assets, expected[i].assets);
  }

  // Only slots 1 to 5 carry a name; slot 4 is the one with GASSAN 1, and its two members appear as
  // CHILD_DATALIST rows.
  const std::string system = data + "/qxaccdef.fdb";
  EXPECT_EQ(query(system, "SELECT REC,DATATYPE,CODETYPE,GASSAN FROM DATALIST WHERE ENTTEXT<>'' ORDER BY REC"),
            (Rows{"1|1|1|0", "2|2|1|0", "3|3|1|0", "4|1|1|1", "5|1|1|0"}));
  EXPECT_EQ(query(system, "SELECT REC,ROWNO,GASSAN FROM CHILD_DATALIST ORDER BY ROWNO"), (Rows{"4|1|10", "4|2|10"}));
  EXPECT_EQ(query(system, "SELECT OPCODE,JOBLEVEL FROM OPERATOR ORDER BY OPCODE"), (Rows{"10|9", "11|5", "12|1"}));

  // The corporation's register holds every method, old and new straight-line, both declining
  // periods, small amounts inside and before the year, and leases with a residual value.
  const std::string sakura = data + "/0001/qxacc.fdb";
  // The six GSHOUHOU counts add up to 16, the asset count expected for slot 1; the join below
  // shows that each of those assets finds its KCODE in KAMOKUMST.
  EXPECT_EQ(query(sakura, "SELECT GSHOUHOU,COUNT(*) FROM KS_SISAN GROUP BY GSHOUHOU ORDER BY GSHOUHOU"),
            (Rows{"1|5", "2|4", "3|1", "4|2", "5|2", "6|2"}));
  EXPECT_EQ(query(sakura, "SELECT COUNT(*) FROM KS_SISAN WHERE GSHOUHOU IN (1,2) AND SYUTODATE<'2007-04-01'"), Rows{"2"});
  EXPECT_EQ(query(sakura, "SELECT COUNT(*) FROM KS_SISAN WHERE GSHOUHOU=2 AND SYUTODATE>='2007-04-01' AND "
                          "SYUTODATE<'2012-04-01'"),
            Rows{"2"});
  EXPECT_EQ(query(sakura, "SELECT COUNT(*) FROM KS_SISAN WHERE GSHOUHOU=5 AND SYUTODATE<'2024-04-01'"), Rows{"1"});
  EXPECT_EQ(query(sakura, "SELECT COUNT(*) FROM KS_SISAN WHERE GSHOUHOU=6 AND ZANKAHOSYOUGAKU>0"), Rows{"2"});
  EXPECT_EQ(query(sakura, "SELECT COUNT(*) FROM KS_SISAN KS INNER JOIN KAMOKUMST K ON (KS.KCODE=K.KCODE)"), Rows{"16"});
  EXPECT_EQ(query(data + "/0005/qxacc.fdb", "SELECT COUNT(*) FROM ACCREG WHERE ACODE='データパスワードV2'"), Rows{"1"});

  const std::string isql = isqlProgram();
  // Skipping here leaves every check above in force; only the reads through the external program
  // are dropped.
  if (isql.empty()) GTEST_SKIP() << "isql-fb is not installed";
  const std::string countAssets = dir().write("assets.sql", "SELECT COUNT(*) FROM KS_SISAN;\n");
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.folder);
    EXPECT_EQ(isqlCount(isql, e.folder + "/qxacc.fdb", countAssets), std::to_string(e.assets));
  }
  // DATALIST holds 120 rows, although only five of them carry a name under the ENTTEXT filter
  // above.
  EXPECT_EQ(isqlCount(isql, system, dir().write("slots.sql", "SELECT COUNT(*) FROM DATALIST;\n")), "120");
  EXPECT_EQ(isqlCount(isql, data + "/qxfileman.fdb", dir().write("files.sql", "SELECT COUNT(*) FROM FILETRANS;\n")), "0");
}

TEST_F(DemoEnvironmentTest, RunsOnlyOnce) {
  std::ostringstream out;
  (void)loadDemo(context(), demoOptions(), out);

  // With ifMissing, an existing system database is only reported: nothing is created, and the path
  // is printed.
  DemoOptions ifMissing = demoOptions();
  ifMissing.ifMissing = true;
  std::ostringstream second;
  EXPECT_FALSE(loadDemo(context(), ifMissing, second).created);
  EXPECT_EQ(second.str(), "The demo environment exists already: " + commonDir() + "/data/qxaccdef.fdb\n");

  // Without ifMissing, the named slot 1 makes the run fail with an AdminError that quotes that
  // slot's name.
  try {
    (void)loadDemo(context(), demoOptions(), second);
    ADD_FAILURE() << "no error";
  } catch (const AdminError& e) {
    EXPECT_STREQ(e.what(), "slot 1 holds \"さくら商事 第25期\" already; the demo needs slots 1 to 5 blank");
  }
  // Still two member rows, so the refused run left the system database as the first run built it.
  EXPECT_EQ(query(commonDir() + "/data/qxaccdef.fdb", "SELECT COUNT(*) FROM CHILD_DATALIST"), Rows{"2"});
}

}  // namespace
}  // namespace zr::admin
