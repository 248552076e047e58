// The consolidation control on real databases: members added to a consolidated data set as the
// data list reads them, the parent's member count after additions and a deletion, the next free
// number after a deletion and the limit of 99 members. Each creation builds a user database
// from the schema scripts (seconds), so the cases share their data sets.
#include "creation/consolidation_control.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "creation/creation_error.h"
#include "selection/data_sentaku_list_ctl.h"
#include "testsupport/data_set_fixture.h"
#include "testsupport/test_files.h"

namespace zr::creation {
namespace {

namespace fs = std::filesystem;
using testing::DataSetHarness;

class ConsolidationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.createSystemDatabase(2);
    site.env = &h.env;
    site.systemDatabase = h.systemDb();
    site.params = h.dm->ConnectParameters();
    DataSetShape parent;
    parent.slot = 1;
    parent.name = "みなと物産 合算";
    parent.shougou = "株式会社みなと物産";
    parent.dataCode = "M1";
    parent.sime = 20;
    parent.gassan = 1;
    parent.kishu = DateTime::date(2024, 4, 1);
    parent.kimatu = DateTime::date(2025, 3, 31);
    parentFolder = createDataSet(site, parent).folder;
  }

  std::string memberRows() const {
    std::string rows;
    for (int n = 1; n <= 3; ++n) {
      const std::string row = h.query(h.systemDb(), "SELECT ROWNO || '|' || PASNAME || '|' || GASSAN || '|' || ENTTEXT || "
                                                    "'|' || SHOUGOU FROM CHILD_DATALIST WHERE REC=1 AND ROWNO=" +
                                                        std::to_string(n));
      if (!row.empty()) rows += row + "\n";
    }
    return rows;
  }
  std::string parentCount() const {
    return h.query(h.userDb(parentFolder), "SELECT ATEXT FROM ACCREG WHERE AGROUP='基本設定' AND ACODE='合算データ数'");
  }

  DataSetHarness h;
  CreationSite site;
  std::string parentFolder;
};

TEST_F(ConsolidationTest, MembersAreDataSetsInSubFoldersThatTheDataListReadsAndTheCountFollows) {
  ASSERT_EQ(parentFolder, h.slotFolder(1));
  EXPECT_EQ(addDistributedMember(site, 1, parentFolder).folder, parentFolder + "/01");
  EXPECT_EQ(addDistributedMember(site, 1, parentFolder).member, 2);
  EXPECT_EQ(memberRows(), "1|" + parentFolder + "/01|10|みなと物産 合算|株式会社みなと物産\n" + "2|" + parentFolder +
                              "/02|10|みなと物産 合算|株式会社みなと物産\n");
  EXPECT_EQ(memberCount(site, 1), 2);
  EXPECT_EQ(parentCount(), "2");
  // A member is a data set of its own with the parent's settings and its information file.
  const std::string member = parentFolder + "/02";
  EXPECT_EQ(h.query(h.userDb(member), "SELECT SHOUGOU || '|' || SIME || '|' || SCODE1 || '|' || KISHU FROM ACCDEF1"),
            "株式会社みなと物産|20|M1|2024-04-01");
  EXPECT_EQ(h.query(h.userDb(member), "SELECT ATEXT FROM ACCREG WHERE AGROUP='基本設定' AND ACODE='合算データ区分'"), "10");
  EXPECT_TRUE(fs::exists(member + "/qxacc.ini"));

  // The data list control reads them as the parent's member rows.
  TDataSentakuListCtl list(*h.dm, h.env);
  TDataSentakuRec parent;
  parent.Rec = 1;
  parent.PasName = parentFolder;
  ASSERT_TRUE(list.GetDataListChildRecord(parent, false));
  ASSERT_EQ(parent.Children.size(), 2u);
  EXPECT_EQ(parent.Children[1].PasName, member);
  EXPECT_EQ(parent.Children[1].RowNo, 2);
  EXPECT_EQ(parent.Children[1].Gassan, 10);

  // Member 1 is deleted as the data selection deletes it: its folder and its row.
  fs::remove_all(parentFolder + "/01");
  h.exec(h.systemDb(), "DELETE FROM CHILD_DATALIST WHERE REC=1 AND ROWNO=1;");
  updateMemberCount(site, 1, parentFolder);
  EXPECT_EQ(parentCount(), "1");
  // Count + 1 is 2, which member 2 still holds: the next free number is taken.
  EXPECT_EQ(addDistributedMember(site, 1, parentFolder).member, 3);
  EXPECT_EQ(parentCount(), "2");
}

TEST_F(ConsolidationTest, NinetyNineMembersAreTheLimitAndAFailedAdditionLeavesNothing) {
  std::string rows;
  for (int n = 1; n <= kMaxMembers; ++n)
    rows += "INSERT INTO CHILD_DATALIST (REC, ROWNO, GROUPID, PASNAME, GASSAN) VALUES (1, " + std::to_string(n) +
            ", 10000, '" + parentFolder + "/x" + std::to_string(n) + "', 10);\n";
  h.exec(h.systemDb(), rows);
  try {
    addDistributedMember(site, 1, parentFolder);
    FAIL() << "the 100th member was added";
  } catch (const CreationError& e) {
    EXPECT_STREQ(e.what(), kMemberLimitReached);
  }
  h.exec(h.systemDb(), "DELETE FROM CHILD_DATALIST WHERE REC=1 AND ROWNO>1;");

  // A row that is not consolidated gets no member, and nothing is left behind.
  EXPECT_THROW(addDistributedMember(site, 2, h.slotFolder(2)), CreationError);
  EXPECT_FALSE(fs::exists(h.slotFolder(2)));
  EXPECT_EQ(std::distance(fs::directory_iterator(parentFolder), fs::directory_iterator()), 2);  // database and information file
}

// A creation that fails after it wrote the information file (here: the parent's database is
// missing, so its member count cannot be written) leaves the prepared folder as it was.
TEST(MemberCreation, AFailureGivesThePreparedFolderBack) {
  DataSetHarness h;
  h.createSystemDatabase(1);
  h.exec(h.systemDb(), "UPDATE DATALIST SET ENTTEXT='合算', GASSAN=1 WHERE REC=1;");
  const std::string folder = h.slotFolder(1) + "/01";
  const std::string mark = "[DATASTS]\r\nSTATUS=9\r\n";
  fs::create_directories(folder);
  std::ofstream(folder + "/qxacc.ini", std::ios::binary) << mark;
  CreationSite site;
  site.env = &h.env;
  site.systemDatabase = h.systemDb();
  site.params = h.dm->ConnectParameters();
  DataSetShape shape;
  shape.slot = 1;
  shape.member = 1;
  shape.name = "分散";
  shape.shougou = "分散商事";
  shape.kishu = DateTime::date(2024, 4, 1);
  shape.kimatu = DateTime::date(2025, 3, 31);
  EXPECT_THROW(createDataSet(site, shape), CreationError);
  EXPECT_EQ(testing::fileBytes(folder + "/qxacc.ini"), mark);
  EXPECT_FALSE(fs::exists(folder + "/qxacc.fdb"));
  EXPECT_EQ(h.query(h.systemDb(), "SELECT COUNT(*) FROM CHILD_DATALIST"), "0");
}

}  // namespace
}  // namespace zr::creation
