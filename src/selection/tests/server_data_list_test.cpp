// The cached list of the shared data areas on a real system database: rebuilt from the area
// folders, read back in order, the next area name, the 2000-area limit, names that must not
// reach SQL or a path, and the checks before an area is chosen.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ini_file.h"
#include "selection/server_data_list.h"
#include "testsupport/data_set_fixture.h"

namespace zr {
namespace {

using testing::DataSetHarness;
namespace fs = std::filesystem;

// Each row lists the folders on the share and the name NextAreaName should give. Only names of the
// form sv plus four digits count, so sv12 and svabcd are ignored. The next name is the highest
// number plus one, padded to four digits, and gaps are not filled: sv0001, sv0012 and sv0003 give
// 12 + 1 = sv0013 even though sv0002 is missing.
TEST(AreaNames, NextNameCountsOnlyTheNumberedAreas) {
  struct Row {
    const char* name;
    std::vector<std::string> folders;
    std::string next;
  };
  const Row rows[] = {
      {"no area yet", {}, "sv0001"},
      {"after sv0012", {"sv0001", "sv0012", "sv0003"}, "sv0013"},
      {"a typed name such as svtest does not count", {"sv0002", "svtest", "sv12", "svabcd"}, "sv0003"},
      {"other names only", {"keiri", "sv"}, "sv0001"},
  };
  for (const Row& row : rows) {
    // SCOPED_TRACE attaches the row name to any failure, so a failing case inside the loop can be
    // told apart from the others.
    SCOPED_TRACE(row.name);
    EXPECT_EQ(NextAreaName(row.folders), row.next);
  }
}

// Non-ASCII names such as 経理 pass. Separators, dots, quotes, SQL wildcard characters and control
// characters are refused, as are the empty name and an eleven-character name, so none of them can
// reach a path or SQL text.
TEST(AreaNames, OnlyPlainFolderNamesAreAccepted) {
  struct Row {
    const char* name;
    std::string text;
    bool valid;
  };
  const Row rows[] = {
      {"numbered", "sv0013", true},      {"Japanese", "経理", true},        {"empty", "", false},
      {"a separator", "a/b", false},    {"parent folder", "..", false},    {"dots inside", "a..b", false},
      {"a quote", "o'neil", false},     {"a percent sign", "sv%", false},  {"a wildcard", "sv*", false},
      {"a control character", "a\tb", false}, {"eleven characters", "abcdefghijk", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(IsValidAreaName(row.text), row.valid);
  }
}

class ServerDataListTest : public ::testing::Test {
 protected:
  // The system database is created before any ServerDataList is built, because the list keeps its
  // rows there. Each test then creates the area folders it needs under root.
  void SetUp() override {
    h.createSystemDatabase(1);
    mount = h.m_root.path() + "/mnt";
    root = mount + "/vovizavorad";
    fs::create_directories(root);
  }
  DataSetHarness h;
  std::string mount;
  std::string root;
};

TEST_F(ServerDataListTest, RebuildReadsEveryAreaAndItsDataSet) {
  // The backup folder is placed beside the two sv folders to show that Rebuild skips it.
  for (const char* area : {"sv0001", "sv0002", "VOVIZAVORAD_BACKUP"}) fs::create_directories(root + "/" + area);
  // Only sv0002 gets a data set, so only its row carries data set values such as Nendo 12.
  h.createDataSet(root + "/sv0002");
  ServerDataList list(*h.dm, h.env);
  ASSERT_TRUE(list.Rebuild(mount, root));
  TDataSentakuRecArray rows;
  // Rows are read back per mount. With DataListOrder::Name, areas that hold a data set sort before
  // blank ones.
  ASSERT_TRUE(list.Read(mount, DataListOrder::Name, false, rows));
  ASSERT_EQ(rows.size(), 2u) << "the backup folder is no area";
  EXPECT_EQ(rows[0].PasName, root + "/sv0002") << "named areas come first";
  EXPECT_EQ(rows[0].Nendo, 12);
  // The blank sv0001 row carries 空き領域 as its entry text in place of a company name.
  EXPECT_EQ(rows[1].EntText, "空き領域");
  EXPECT_EQ(list.Count(mount), 2);
  // No message reached the operator during the rebuild or the read.
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{});
}

TEST_F(ServerDataListTest, AddingAreasFollowsTheNumbersAndStopsAt2000) {
  ServerDataList list(*h.dm, h.env);
  // 10000 + i with the first digit dropped gives a zero-padded four-digit number: for i = 7, 10007
  // becomes 0007 and the folder is sv0007.
  for (int i = 1; i <= 12; ++i) fs::create_directories(root + "/sv" + std::to_string(10000 + i).substr(1));
  ASSERT_TRUE(list.Rebuild(mount, root));
  EXPECT_EQ(list.NextName(mount, root), "sv0013");
  std::string pas;
  // AddArea both creates the folder and stores the row, as the folder check and the later count
  // show.
  ASSERT_EQ(list.AddArea(mount, root, "svtest", pas), AddAreaResult::Added);
  EXPECT_TRUE(fs::is_directory(root + "/svtest"));
  EXPECT_EQ(list.NextName(mount, root), "sv0013") << "a typed name does not break the numbering";
  EXPECT_EQ(list.AddArea(mount, root, "svtest", pas), AddAreaResult::Exists);
  for (const char* bad : {"../x", "o'neil", "sv%", "a..b"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(list.AddArea(mount, root, bad, pas), AddAreaResult::InvalidName);
  }
  // The twelve numbered areas plus svtest make 13. The duplicate add and the invalid adds stored
  // no row.
  EXPECT_EQ(list.Count(mount), 13);
  // Up to the limit: the 2001st area is refused.
  h.exec(h.systemDb(),
         "SET TERM ^ ;\nEXECUTE BLOCK AS DECLARE I INTEGER = 14; BEGIN WHILE (I <= 2000) DO BEGIN "
         "INSERT INTO SERVERDATALIST(GROUPID,DRIVELETTER,REC,PASNAME) VALUES(10000,'" + mount + "',:I,'x'||:I); "
         "I = I + 1; END END^\nSET TERM ; ^\n");
  // The block inserted REC 14 to 2000, which is 1987 rows, so the count is 13 + 1987 = 2000.
  EXPECT_EQ(list.Count(mount), 2000);
  EXPECT_EQ(list.AddArea(mount, root, "sv2001", pas), AddAreaResult::TooMany);
  // The limit is checked before the folder would be created, so a refused add leaves nothing on
  // disk.
  EXPECT_FALSE(fs::exists(root + "/sv2001"));
}

TEST_F(ServerDataListTest, NamesWithQuotesAndWildcardsInTheShareRootAreSafe) {
  // The mount path contains a quote, a space, a percent sign and an underscore. These are special
  // in SQL string literals and LIKE patterns, so every step must treat the path as plain data.
  const std::string oddMount = h.m_root.path() + "/it's 100%_";
  const std::string oddRoot = oddMount + "/vovizavorad";
  fs::create_directories(oddRoot + "/sv0001");
  ServerDataList list(*h.dm, h.env);
  ASSERT_TRUE(list.Rebuild(oddMount, oddRoot));
  EXPECT_EQ(list.NextName(oddMount, oddRoot), "sv0002");
  std::string pas;
  EXPECT_EQ(list.AddArea(oddMount, oddRoot, "sv0002", pas), AddAreaResult::Added);
  EXPECT_EQ(list.Count(oddMount), 2);
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{});
}

TEST_F(ServerDataListTest, AnAreaIsCheckedBeforeItIsChosen) {
  fs::create_directories(root + "/sv0001");
  // The blank area has only an ini file with SHARE_STATUS 2 and no data set, which CheckChoice
  // reports as possibly being created.
  IniFile ini(root + "/sv0001/qxacc.ini");
  ini.writeString("DATASTS", "SHARE_STATUS", "2");
  ASSERT_TRUE(ini.save());
  ServerDataList list(*h.dm, h.env);
  TDataSentakuRec taken;
  taken.EntText = "空き領域";
  taken.PasName = root + "/sv0001";
  TDataSentakuRec gone;
  gone.EntText = "会社";
  // sv0009 is never created, so this choice points at a folder that does not exist.
  gone.PasName = root + "/sv0009";
  TDataSentakuRec consolidated;
  consolidated.EntText = "合算";
  consolidated.PasName = root;
  // Gassan 1 makes the record a consolidated one. Its second child has DataStatus 1, so the check
  // reports that member as damaged and writes the member's path into the out parameter.
  consolidated.Gassan = 1;
  consolidated.Children.resize(2);
  consolidated.Children[1].DataStatus = 1;
  consolidated.Children[1].PasName = root + "/sv0001/b";
  std::string damaged;
  EXPECT_EQ(list.CheckChoice(taken, damaged), AreaChoice::MaybeBeingCreated);
  EXPECT_EQ(list.CheckChoice(gone, damaged), AreaChoice::Gone);
  EXPECT_EQ(list.CheckChoice(consolidated, damaged), AreaChoice::MemberDamaged);
  EXPECT_EQ(damaged, root + "/sv0001/b");
}

}  // namespace
}  // namespace zr
