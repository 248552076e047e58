// Reading the whole data list: the eight sort keys in both directions, list modes, filters,
// members under their parent, and the row operations around them (real system databases).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "selection/data_sentaku_list_ctl.h"
#include "testsupport/data_set_fixture.h"

namespace zr {
namespace {

using testing::DataSetHarness;

// Six slots, four of them named. Slot 1 is B社; slots 3 and 4 share A社 with years 5 and 7; slot 6
// is C社 in folder root/0000; slots 2 and 5 stay blank. Slot 3 has GASSAN=1 and two members
// inserted in reverse ROWNO order, so reading must sort them.
class DataListExecuteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.createSystemDatabase(6);
    h.state.lib.DataListCnt = 6;
    const std::string root = h.dataRoot();
    h.exec(h.systemDb(),
           "UPDATE DATALIST SET ENTTEXT='B社', SHOUGOU='B', NENDO=3, KISHU='2021-04-01', VER_MAJOR=14, "
           "DATACODE='D2' WHERE REC=1;\n"
           "UPDATE DATALIST SET ENTTEXT='A社', SHOUGOU='A', NENDO=5, KISHU='2019-04-01', VER_MAJOR=12, "
           "DATACODE='D1', GASSAN=1 WHERE REC=3;\n"
           "UPDATE DATALIST SET ENTTEXT='A社', SHOUGOU='A', NENDO=7, KISHU='2020-04-01', VER_MAJOR=14, VER_MINOR2=1, "
           "DATACODE='D3' WHERE REC=4;\n"
           "UPDATE DATALIST SET ENTTEXT='C社', SHOUGOU='C', NENDO=5, KISHU='2022-04-01', VER_MAJOR=11, "
           "DATACODE='D1', PASNAME='" +
               root + "/0000' WHERE REC=6;\n"
                      "INSERT INTO CHILD_DATALIST (REC, ROWNO, GROUPID, ENTTEXT, PASNAME, GASSAN) VALUES (3, 2, 10000, "
                      "'支店b', '" +
               root + "/0003/b', 10);\n"
                      "INSERT INTO CHILD_DATALIST (REC, ROWNO, GROUPID, ENTTEXT, PASNAME, GASSAN) VALUES (3, 1, 10000, "
                      "'支店a', '" +
               root + "/0003/a', 10);\n");
  }
  // Slot numbers of the rows, in the order the last Execute left them.
  std::vector<int> recs(TDataSentakuListCtl& list) {
    std::vector<int> out;
    for (const auto& r : list.rows()) out.push_back(r.Rec);
    return out;
  }

  DataSetHarness h;
};

TEST_F(DataListExecuteTest, EveryOrderKeyInBothDirections) {
  struct Row {
    const char* name;
    DataListOrder order;
    bool descending;
    std::vector<int> recs;
  };
  // Named slots: 1 is B社, year 3, first day 2021, version 14, code D2. 3 is A社, year 5, 2019,
  // version 12, code D1. 4 is A社, year 7, 2020, version 14.0.1, code D3. 6 is C社, year 5, 2022,
  // version 11, code D1, with folder root/0000 sorting before the slot folders. In both directions
  // the blank slots 2 and 5 come last, themselves in the chosen direction. Equal keys fall back to
  // slot number in that direction: year 5 gives 3, 6 ascending and 6, 3 descending.
  const Row rows[] = {
      {"by slot", DataListOrder::Rec, false, {1, 2, 3, 4, 5, 6}},
      {"by slot, descending", DataListOrder::Rec, true, {6, 5, 4, 3, 2, 1}},
      {"by name, year descending within a name, blank slots last", DataListOrder::Name, false, {4, 3, 1, 6, 2, 5}},
      {"by name descending", DataListOrder::Name, true, {6, 1, 4, 3, 5, 2}},
      {"by fiscal year", DataListOrder::Nendo, false, {1, 3, 6, 4, 2, 5}},
      {"by fiscal year descending", DataListOrder::Nendo, true, {4, 6, 3, 1, 5, 2}},
      {"by first day", DataListOrder::Kishu, false, {3, 4, 1, 6, 2, 5}},
      {"by first day descending", DataListOrder::Kishu, true, {6, 1, 4, 3, 5, 2}},
      {"by folder", DataListOrder::PasName, false, {6, 1, 3, 4, 2, 5}},
      {"by folder descending", DataListOrder::PasName, true, {4, 3, 1, 6, 5, 2}},
      {"by version", DataListOrder::Version, false, {6, 3, 1, 4, 2, 5}},
      {"by version descending", DataListOrder::Version, true, {4, 1, 3, 6, 5, 2}},
      {"by data code, year descending", DataListOrder::DataCode, false, {3, 6, 1, 4, 2, 5}},
      {"by data code descending", DataListOrder::DataCode, true, {4, 1, 6, 3, 5, 2}},
  };
  // A single control runs every order in turn, so each Execute must fully replace the rows left by
  // the one before.
  TDataSentakuListCtl list(*h.dm, h.env);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(list.Execute(false, row.order, "", row.descending));
    EXPECT_EQ(recs(list), row.recs);
  }
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{});
}

TEST_F(DataListExecuteTest, CustomOrderOnlyFromTheSortableColumns) {
  TDataSentakuListCtl list(*h.dm, h.env);
  // An ORDER BY over sortable columns is used as written. SHOUGOU descending gives C, B, A, A,
  // then the blank slots, whose empty SHOUGOU sorts lowest; the A pair is ordered by REC.
  ASSERT_TRUE(list.Execute(false, DataListOrder::Custom, "ORDER BY SHOUGOU DESC, REC", false));
  EXPECT_EQ(recs(list), (std::vector<int>{6, 1, 3, 4, 2, 5}));
  // Anything else is not put into the SQL: the list is read by slot.
  for (const char* text : {"ORDER BY REC; DELETE FROM DATALIST", "ORDER BY (SELECT 1 FROM RDB$DATABASE)",
                           "ORDER BY NENDO DESC, PASSWORD", "REC"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(IsAllowedOrderText(text));
    ASSERT_TRUE(list.Execute(false, DataListOrder::Custom, text, false));
    EXPECT_EQ(recs(list), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  }
  // Running the rejected texts left the table with its six rows.
  EXPECT_EQ(h.query(h.systemDb(), "SELECT COUNT(*) FROM DATALIST"), "6");
}

TEST_F(DataListExecuteTest, ModesFiltersAndMembers) {
  // Slot 4 is marked KYOYULOCK=1. The exclude flag drops exactly that slot in stand-alone mode, as
  // the last case shows.
  h.exec(h.systemDb(), "UPDATE DATALIST SET KYOYULOCK=1 WHERE REC=4;");
  struct Row {
    const char* name;
    DataListMode mode;
    std::int32_t nendo;
    std::string shougou;
    bool excludeFetched;
    DataListOrder order;
    std::vector<int> recs;
  };
  // Year 5 matches slots 3 and 6. SHOUGOU A in name order gives 4 before 3, the later year first.
  const Row rows[] = {
      {"named rows only", DataListMode::Named, 0, "", false, DataListOrder::Rec, {1, 3, 4, 6}},
      {"blank slots only, by slot", DataListMode::Blank, 0, "", false, DataListOrder::Rec, {2, 5}},
      {"blank slots only, by name", DataListMode::Blank, 0, "", false, DataListOrder::Name, {2, 5}},
      {"one fiscal year", DataListMode::All, 5, "", false, DataListOrder::Rec, {3, 6}},
      {"one company", DataListMode::All, 0, "A", false, DataListOrder::Name, {4, 3}},
      {"without the rows fetched to this computer", DataListMode::Named, 0, "", true, DataListOrder::Rec, {1, 3, 6}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh control for each case, so a filter set by one case cannot carry into the next.
    TDataSentakuListCtl list(*h.dm, h.env);
    list.setListMode(row.mode);
    list.setNendoFilter(row.nendo);
    list.setShougouFilter(row.shougou);
    ASSERT_TRUE(list.Execute(row.excludeFetched, row.order, "", false));
    EXPECT_EQ(recs(list), row.recs);
  }

  TDataSentakuListCtl list(*h.dm, h.env);
  ASSERT_TRUE(list.Execute(false, DataListOrder::Rec, "", false));
  // In slot order, index 2 is slot 3. Its members come back by ROWNO, and children() holds the
  // same two members.
  const TDataSentakuRec& parent = list.rows()[2];
  ASSERT_EQ(parent.Rec, 3);
  ASSERT_EQ(parent.ChildCount, 2);
  EXPECT_EQ(parent.Children[0].EntText, "支店a");
  EXPECT_EQ(parent.Children[0].RowNo, 1);
  EXPECT_EQ(parent.Children[1].EntText, "支店b");
  EXPECT_EQ(list.children().size(), 2u);
  EXPECT_EQ(list.rows()[0].ChildCount, 0);

  // The exclude flag is a stand-alone matter: a data server lists every row.
  list.setConnectMode(ConnectMode::ClientServer);
  list.setListMode(DataListMode::Named);
  ASSERT_TRUE(list.Execute(true, DataListOrder::Rec, "", false));
  EXPECT_EQ(recs(list), (std::vector<int>{1, 3, 4, 6}));
}

TEST_F(DataListExecuteTest, RowOperations) {
  TDataSentakuListCtl list(*h.dm, h.env);
  EXPECT_EQ(list.GetDataFolderName(1), 7);
  // Slot 2's folder is in the list; a folder for slot 9 is not.
  EXPECT_TRUE(list.IsDataPathToroku(h.slotFolder(2)));
  EXPECT_FALSE(list.IsDataPathToroku(h.slotFolder(9)));

  // Stand-alone: no new rows; a permanent slot is never deleted.
  TDataListRec slot;
  slot.PasName = h.slotFolder(9);
  EXPECT_FALSE(list.InsertDataListRecord(slot, true));
  TDataListRec permanent;
  permanent.Rec = 2;
  permanent.PasName = h.slotFolder(2);
  // The delete returns true for a permanent slot, yet the table keeps its six rows.
  EXPECT_TRUE(list.DeleteDataListRecord(permanent, true));
  EXPECT_EQ(h.query(h.systemDb(), "SELECT COUNT(*) FROM DATALIST"), "6");

  // Server modes add slots above the permanent ones, delete them and close the gaps.
  list.setConnectMode(ConnectMode::ClientServer);
  for (int n = 7; n <= 9; ++n) {
    TDataListRec added;
    added.PasName = h.slotFolder(n);
    ASSERT_TRUE(list.InsertDataListRecord(added, true));
    // Each added slot takes the next number above the highest, 7 to 9.
    EXPECT_EQ(added.Rec, n);
  }
  TDataListRec eighth;
  eighth.Rec = 8;
  eighth.PasName = h.slotFolder(8);
  ASSERT_TRUE(list.DeleteDataListRecord(eighth, true));
  // With 8 deleted, renumbering moves old slot 9 down to 8 and keeps its folder, so the slots
  // above 6 read 7,8.
  ASSERT_TRUE(list.RenumberDataList());
  EXPECT_EQ(h.query(h.systemDb(), "SELECT LIST(REC, ',') FROM (SELECT REC FROM DATALIST WHERE REC>6 ORDER BY REC)"),
            "7,8");
  EXPECT_EQ(h.query(h.systemDb(), "SELECT PASNAME FROM DATALIST WHERE REC=8"), h.slotFolder(9));

  // Members: one deleted by its number, then all of a parent.
  list.setConnectMode(ConnectMode::StandAlone);
  TDataSentakuRec parent;
  parent.Rec = 3;
  ASSERT_TRUE(list.GetDataListChildRecord(parent, true));
  ASSERT_EQ(parent.ChildCount, 2);
  // Each member's name gets its two-digit position as a prefix, so the second member shows 02.
  list.NumberChildNames(parent);
  EXPECT_EQ(parent.Children[1].DispName, "02 支店b");
  // Passing a member deletes just that member. Passing the parent, as next, deletes all of its
  // members.
  ASSERT_TRUE(list.DeleteDataListChildRecord(parent.Children[0], true));
  EXPECT_EQ(h.query(h.systemDb(), "SELECT LIST(ENTTEXT) FROM CHILD_DATALIST"), "支店b");
  ASSERT_TRUE(list.DeleteDataListChildRecord(parent, true));
  EXPECT_EQ(h.query(h.systemDb(), "SELECT COUNT(*) FROM CHILD_DATALIST"), "0");

  TDataListRec cleared;
  cleared.EntText = "x";
  // Clearing turns the record into a blank slot: Rec 0, Nendo 1, empty name, with LocalPath set to
  // the given folder.
  list.ClearDataListRec(cleared, h.slotFolder(4));
  EXPECT_EQ(cleared.Rec, 0);
  EXPECT_EQ(cleared.Nendo, 1);
  EXPECT_EQ(cleared.EntText, "");
  EXPECT_EQ(cleared.LocalPath, h.slotFolder(4));
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{});
}

// Members of a row of another place are kept with that place; the members of a shared area in
// the area list are matched by their folder taken literally.
TEST_F(DataListExecuteTest, MembersOfAPlaceAndOfASharedArea) {
  // Place 2 gets its own row for slot 3 in DATALIST_EX. The member written under place 2 is then
  // stored with DATAPLACEREC 2.
  h.exec(h.systemDb(),
         "INSERT INTO DATAPLACEMAN(REC,ORDERKBN,NAME,PATH) VALUES(2,2,'支店','/srv/p2');\n"
         "INSERT INTO DATALIST_EX(DATAPLACEREC,REC,GROUPID,ENTTEXT,PASNAME,GASSAN) VALUES(2,3,10000,'連結','/srv/p2/0003',1);\n");
  TDataSentakuListCtl list(*h.dm, h.env);
  list.setConnectMode(ConnectMode::ClientServer);
  list.SetDataPlace(2);
  TDataListRec member;
  member.Rec = 3;
  member.RowNo = 1;
  member.Gassan = kGassanMember;
  member.PasName = "/srv/p2/0003/m";
  member.EntText = "支店m";
  ASSERT_TRUE(list.UpdateDataListRecord(member, true));
  EXPECT_TRUE(list.lastUpdateWritten());
  TDataSentakuRec parent;
  parent.Rec = 3;
  // Read under place 2, slot 3 has only the member of place 2. Members 支店a and 支店b stay with place
  // 0, as the query after this shows.
  ASSERT_TRUE(list.GetDataListChildRecord(parent, true));
  ASSERT_EQ(parent.ChildCount, 1);
  EXPECT_EQ(parent.Children[0].EntText, "支店m");
  EXPECT_EQ(h.query(h.systemDb(), "SELECT LIST(P, ',') FROM (SELECT DATAPLACEREC || ':' || ENTTEXT AS P FROM CHILD_DATALIST "
                                  "WHERE REC=3 ORDER BY DATAPLACEREC, ENTTEXT)"),
            "0:支店a,0:支店b,2:支店m");
  // Under place 2 the list holds only the row of that place, with its one member.
  ASSERT_TRUE(list.Execute(false, DataListOrder::Rec, "", false));
  ASSERT_EQ(list.rows().size(), 1u);
  EXPECT_EQ(list.rows()[0].ChildCount, 1);

  // "_" in an area's folder is no wildcard: the members of "a_1" go, those of "ab1" stay.
  h.exec(h.systemDb(),
         "INSERT INTO SERVERDATALIST(GROUPID,DRIVELETTER,REC,PASNAME) VALUES(10000,'/',1,'/mnt/s/a_1');\n"
         "INSERT INTO SERVERDATALIST(GROUPID,DRIVELETTER,REC,PASNAME) VALUES(10000,'/',2,'/mnt/s/ab1');\n"
         "INSERT INTO CHILD_SERVERDATALIST(GROUPID,DRIVELETTER,REC,ROWNO,PASNAME) VALUES(10000,'/',1,1,'/mnt/s/a_1/m');\n"
         "INSERT INTO CHILD_SERVERDATALIST(GROUPID,DRIVELETTER,REC,ROWNO,PASNAME) VALUES(10000,'/',2,1,'/mnt/s/ab1/m');\n");
  TDataSentakuListCtl standAlone(*h.dm, h.env);
  TDataListRec shared;
  shared.Rec = 2;
  shared.NetDrive = 1;
  shared.PasName = "/mnt/s/a_1";
  // The members deleted follow PasName, not Rec. Rec 2 is the row of ab1, yet only the member
  // under a_1 goes.
  ASSERT_TRUE(standAlone.DeleteDataListChildRecord(shared, true));
  EXPECT_EQ(h.query(h.systemDb(), "SELECT LIST(PASNAME) FROM CHILD_SERVERDATALIST"), "/mnt/s/ab1/m");
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{});
}

// A system database of a version before the cloud and read-only columns: both read as 0 and
// no statement names them.
TEST_F(DataListExecuteTest, OldSystemDatabaseWithoutCloudAndReadOnly) {
  // Drops CLOUD and READ_ONLY from both tables and sets the stored version to 10.0.0. COMMIT ends
  // the schema changes before the version row is updated.
  h.exec(h.systemDb(),
         "ALTER TABLE DATALIST DROP CLOUD;\nALTER TABLE DATALIST DROP READ_ONLY;\n"
         "ALTER TABLE CHILD_DATALIST DROP CLOUD;\nALTER TABLE CHILD_DATALIST DROP READ_ONLY;\nCOMMIT;\n"
         "UPDATE VERSION SET MAJOR=10, MINOR1=0, MINOR2=0 WHERE REC=1;\n");
  TDataSentakuListCtl list(*h.dm, h.env);
  // In name order, rows[1] is slot 3 with its two members and rows[2] is slot 1 with none.
  ASSERT_TRUE(list.Execute(false, DataListOrder::Name, "", false));
  ASSERT_EQ(list.rows().size(), 6u);
  EXPECT_EQ(list.rows()[2].Children.size(), 0u);
  EXPECT_EQ(list.rows()[1].Children.size(), 2u);
  TDataSentakuRec row = list.rows()[0];
  EXPECT_EQ(row.Cloud, 0);
  row.Cloud = 1;
  row.ReadOnlyFlag = 1;
  row.EntText = "書換";
  // The update succeeds with Cloud and ReadOnlyFlag set on the record, and the new name reaches
  // slot 4.
  ASSERT_TRUE(list.UpdateDataListRecord(row, true));
  TDataListRec member = list.rows()[1].Children[0];
  member.Cloud = 1;
  // A member update succeeds the same way with Cloud set.
  ASSERT_TRUE(list.UpdateDataListChildRecord(member, true));
  EXPECT_EQ(h.query(h.systemDb(), "SELECT ENTTEXT FROM DATALIST WHERE REC=4"), "書換");
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{});
}

}  // namespace
}  // namespace zr
