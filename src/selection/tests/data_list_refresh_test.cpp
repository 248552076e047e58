// The row refresh of the data list on real data sets: a row takes its data set's summary, the
// members of a consolidated data set are rebuilt from its sub-folders (by name, damaged ones
// named as such), a data set that is gone leaves a blank slot, and one that is only away for a
// moment (being pasted, or its drive not there) leaves the row and its files alone.
#include "selection/data_list_refresh.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/acc_info.h"
#include "data/data_infomation.h"
#include "platform/ini_file.h"
#include "selection/data_sentaku_list_ctl.h"
#include "testsupport/data_set_fixture.h"

namespace zr {
namespace {

namespace fs = std::filesystem;
using testing::DataSetHarness;
using testing::DataSetShape;

class DataListRefreshTest : public ::testing::Test {
 protected:
  void SetUp() override { h.createSystemDatabase(3); }
  TDataSentakuRec row(int rec) {
    TDataSentakuRec r;
    r.Rec = rec;
    EXPECT_TRUE(list.GetDataListRecord(DataListReadBy::Rec, r, true));
    list.GetDataListChildRecord(r, true);
    return r;
  }
  std::string listValue(const std::string& column, int rec) {
    return h.query(h.systemDb(), "SELECT " + column + " FROM DATALIST WHERE REC=" + std::to_string(rec));
  }
  RowRefresh refresh(TDataSentakuRec& r) { return DataListRefresh(*h.dm, list, info, r); }

  DataSetHarness h;
  TACCINF accInf;
  TDataSentakuListCtl list{*h.dm, h.env};
  TDataInfomation info{*h.dm, accInf, h.env};
};

TEST_F(DataListRefreshTest, ConsolidatedRowGetsItsMembersByName) {
  const std::string folder = h.slotFolder(1);
  h.createDataSet(folder);
  h.exec(h.systemDb(), "UPDATE DATALIST SET GASSAN=1 WHERE REC=1;");
  DataSetShape a;
  a.entText = "支店A";
  DataSetShape c;
  c.entText = "支店C";
  h.createDataSet(folder + "/c", c);
  fs::create_directories(folder + "/b");  // no data set: not a member, but it keeps its number
  h.createDataSet(folder + "/a", a);
  // A member whose database cannot be opened.
  fs::create_directories(folder + "/d");
  std::ofstream(folder + "/d/qxacc.fdb") << "not a database";

  TDataSentakuRec r = row(1);
  EXPECT_EQ(refresh(r), RowRefresh::Redraw);
  EXPECT_EQ(r.EntText, "テスト会社");
  EXPECT_EQ(listValue("ENTTEXT", 1), "テスト会社");
  EXPECT_EQ(IniFile(folder + "/qxacc.ini").readString("DATAINFO", "SHOUGOU", ""), "株式会社テスト商事");
  ASSERT_EQ(r.Children.size(), 3u);
  EXPECT_EQ(r.Children[0].RowNo, 1);
  EXPECT_EQ(r.Children[0].DispName, "01 支店A");
  EXPECT_EQ(r.Children[1].RowNo, 3);
  EXPECT_EQ(r.Children[1].DispName, "02 支店C");
  EXPECT_EQ(r.Children[2].RowNo, 4);
  EXPECT_EQ(r.Children[2].EntText, kDamagedMemberName);
  EXPECT_EQ(r.Children[2].Shougou, "株式会社テスト商事");
  EXPECT_EQ(r.Children[2].DataStatus, 1);
  EXPECT_EQ(h.query(h.systemDb(), "SELECT LIST(ROWNO || ':' || ENTTEXT, ',') FROM "
                                  "(SELECT ROWNO, ENTTEXT FROM CHILD_DATALIST WHERE REC=1 ORDER BY ROWNO)"),
            "1:支店A,3:支店C,4:破損データ");
  EXPECT_EQ(IniFile(folder + "/a/qxacc.ini").readString("DATAINFO", "DATALISTNAME", ""), "支店A");

  // With a damaged member the next refresh only paints the row.
  h.ui.clear();
  EXPECT_EQ(refresh(r), RowRefresh::PaintRed);
  EXPECT_EQ(h.query(h.systemDb(), "SELECT COUNT(*) FROM CHILD_DATALIST WHERE REC=1"), "3");
}

TEST_F(DataListRefreshTest, GoneMissingAndDamagedRows) {
  struct Row {
    const char* name;
    std::string ini;     // the information file left in the folder ("" none)
    bool folderAbove;    // the data folder's own folder is there
    RowRefresh result;
    std::string entText;
    bool iniKept;
  };
  const Row rows[] = {
      {"a data set that is gone leaves a blank slot", "[DATASTS]\nSTATUS=1\n", true, RowRefresh::Redraw, "", false},
      {"a data set being pasted is left alone", "[DATASTS]\nSTATUS=7\n", true, RowRefresh::Unchanged, "旧会社", true},
      {"a folder whose drive is not there is left alone", "", false, RowRefresh::Unchanged, "旧会社", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string folder = r.folderAbove ? h.slotFolder(2) : "/nonexistent-zeimon-mount/DATA/0002";
    h.exec(h.systemDb(), "UPDATE DATALIST SET ENTTEXT='旧会社', SHOUGOU='旧', PASNAME='" + folder + "' WHERE REC=2;");
    if (!r.ini.empty()) {
      fs::create_directories(folder);
      std::ofstream(folder + "/qxacc.ini") << r.ini;
    }
    TDataSentakuRec current = row(2);
    EXPECT_EQ(refresh(current), r.result);
    EXPECT_EQ(listValue("ENTTEXT", 2), r.entText);
    EXPECT_EQ(fs::exists(folder + "/qxacc.ini"), r.iniKept);
    fs::remove(folder + "/qxacc.ini");
  }

  // A row found damaged is only painted red; a member row is refreshed through its parent.
  TDataSentakuRec damaged = row(3);
  damaged.DataStatus = 1;
  EXPECT_EQ(refresh(damaged), RowRefresh::PaintRed);
  TDataSentakuRec member = row(3);
  member.Gassan = kGassanMember;
  EXPECT_EQ(refresh(member), RowRefresh::Unchanged);
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{});
}

}  // namespace
}  // namespace zr
