/*
 * Exercises TDataSentakuListCtl and the data-set marking on a real system database created with
 * three slots in SetUp. With the marking installed in the data module, a marked connect writes the
 * in-use state to the data set's qxacc.ini, and a flagged disconnect restores the free state and
 * copies the data set's details into its DATALIST row; in client/server mode the list is updated
 * and no file is written. Further cases cover member rows in CHILD_DATALIST, finding a shared row
 * by its working folder, and mapping an information record onto a list row. After most cases, an
 * empty h.ui.lines() shows that no message was raised.
 */
#include "selection/data_sentaku_list_ctl.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "data/acc_info.h"
#include "data/data_infomation.h"
#include "platform/ini_file.h"
#include "selection/data_set_marking.h"
#include "testsupport/data_set_fixture.h"
#include "testsupport/test_files.h"

namespace zr {
namespace {

namespace fs = std::filesystem;
using testing::DataSetHarness;
using testing::iniBytes;

class DataListTest : public ::testing::Test {
 protected:
  void SetUp() override { h.createSystemDatabase(3); }
  // Returns the single value as text, so numeric columns compare as strings such as "12".
  std::string listValue(const std::string& column, int rec) {
    return h.query(h.systemDb(), "SELECT " + column + " FROM DATALIST WHERE REC=" + std::to_string(rec));
  }

  TACCINF accInf;  // outlives the marking installed into the harness's data module
  DataSetHarness h;
};

TEST_F(DataListTest, StatusCycleOfAStandAloneDataSet) {
  const std::string folder = h.slotFolder(1);
  h.createDataSet(folder);
  // The marking is installed after the data set exists and before the first connect, so the
  // connect and disconnect below go through it.
  InstallDataSetMarking(*h.dm, accInf, h.env);
  const std::string ini = folder + "/qxacc.ini";
  const std::string dataInfo =
      "[DATAINFO]\nDATALISTNAME=テスト会社\nCODE=C001\nDATAKBN=1\nCODEKBN=1\nSHOUGOU=株式会社テスト商事\n"
      "KANA=ﾃｽﾄｼｮｳｼﾞ\nNENDO=12\nKISHU=2020/04/01\nKIMATU=2021/03/31\nTANTO=5\nSITEN=0\nSITENCNT=0\nBUMON=0\n"
      "BUMONCNT=0\nSIWAKE=0\nTOTALSIWAKE=0\nVERSION1=14.0.0\nVERSION2=\nGASSANKBN=0\nUSEMYNUMBER=0\nCLOUD_SHARE=0\n";

  TDataInfomation info(*h.dm, accInf, h.env);
  TDataInfomationRec rec;
  // After the read, the file holds a DATASTS block with STATUS=1 ahead of the DATAINFO block, and
  // the record reports the free state.
  ASSERT_TRUE(info.ReadIniFile(folder, std::string(), rec));
  EXPECT_EQ(rec.STATUS, kDataStatusFree);
  EXPECT_EQ(testing::fileBytes(ini),
            iniBytes("[DATASTS]\nSTATUS=1\nSHARE_STATUS=1\nUPDATE_LOCK=0\nREAD_ONLY=0\n\n" + dataInfo));

  // A marked connect sets STATUS=2 and inserts OPCODE and OPERATOR before SHARE_STATUS, while the
  // DATAINFO block stays byte for byte the same.
  ASSERT_TRUE(h.dm->fnAccDatConnected(std::string(), folder, true));
  EXPECT_EQ(testing::fileBytes(ini),
            iniBytes("[DATASTS]\nSTATUS=2\nOPCODE=100000003\nOPERATOR=山田太郎\nSHARE_STATUS=1\nUPDATE_LOCK=0\n"
                     "READ_ONLY=0\n\n" +
                     dataInfo));
  EXPECT_EQ(listValue("ENTTEXT", 1), "");  // the list changes only when asked

  // Disconnecting with both flags closes the data connection, restores the file to the exact
  // free-state bytes, and writes the details into DATALIST row 1; row 2 is untouched.
  EXPECT_TRUE(h.dm->AccDatDisconnect(folder, true, true));
  EXPECT_FALSE(h.dm->IBDatabaseDAT.isConnected());
  EXPECT_EQ(testing::fileBytes(ini),
            iniBytes("[DATASTS]\nSTATUS=1\nSHARE_STATUS=1\nUPDATE_LOCK=0\nREAD_ONLY=0\n\n" + dataInfo));
  EXPECT_EQ(listValue("ENTTEXT", 1), "テスト会社");
  EXPECT_EQ(listValue("SHOUGOU", 1), "株式会社テスト商事");
  EXPECT_EQ(listValue("NENDO", 1), "12");
  EXPECT_EQ(listValue("KISHU", 1), "2020/04/01");
  EXPECT_EQ(listValue("KIMATU", 1), "2021/03/31");
  EXPECT_EQ(listValue("DATACODE", 1), "C001");
  EXPECT_EQ(listValue("VER_MAJOR", 1), "14");
  EXPECT_EQ(listValue("TANTOU", 1), "5");
  // PASNAME records the data set's own folder.
  EXPECT_EQ(listValue("PASNAME", 1), folder);
  EXPECT_EQ(listValue("ENTTEXT", 2), "");
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{});
}

// Here nothing reads the information first, yet the marked connect still writes STATUS=2, the
// operator and the full DATAINFO record.
TEST_F(DataListTest, MarkingInUseWithoutAFileWritesTheWholeRecord) {
  const std::string folder = h.slotFolder(2);
  h.createDataSet(folder);
  InstallDataSetMarking(*h.dm, accInf, h.env);
  ASSERT_TRUE(h.dm->fnAccDatConnected(std::string(), folder, true));
  const IniFile file(folder + "/qxacc.ini");
  EXPECT_EQ(file.readString("DATASTS", "STATUS", ""), "2");
  EXPECT_EQ(file.readString("DATASTS", "OPERATOR", ""), "山田太郎");
  EXPECT_EQ(file.readString("DATAINFO", "SHOUGOU", ""), "株式会社テスト商事");

  // A connection without marking and a disconnection without flags leave the file alone.
  const std::string before = testing::fileBytes(folder + "/qxacc.ini");
  // The snapshot is taken while the file is in the in-use state; the unflagged disconnects and the
  // unmarked connect must all leave those bytes as they are.
  h.dm->AccDatDisconnect(folder, false, false);
  ASSERT_TRUE(h.dm->fnAccDatConnected(std::string(), folder, false));
  h.dm->AccDatDisconnect(folder, false, false);
  EXPECT_EQ(testing::fileBytes(folder + "/qxacc.ini"), before);
}

TEST_F(DataListTest, ServerModeUpdatesTheListAndWritesNoFile) {
  const std::string folder = h.slotFolder(3);
  h.createDataSet(folder);
  // In client/server mode with a host name, the marking works on the list instead of the file.
  h.state.connectMode = ConnectMode::ClientServer;
  h.state.sys.HostName = "127.0.0.1";
  InstallDataSetMarking(*h.dm, accInf, h.env);
  ASSERT_TRUE(h.dm->fnAccDatConnected(std::string(), folder, true));
  EXPECT_TRUE(h.dm->AccDatDisconnect(folder, true, true));
  // No ini file appears, yet the list row gets the name and a DATALOCK of 0.
  EXPECT_FALSE(fs::exists(folder + "/qxacc.ini"));
  EXPECT_EQ(listValue("ENTTEXT", 3), "テスト会社");
  EXPECT_EQ(listValue("DATALOCK", 3), "0");

  // A slot that another computer has given another folder is left alone.
  h.exec(h.systemDb(), "UPDATE DATALIST SET PASNAME='/elsewhere/0003', ENTTEXT='他' WHERE REC=3;");
  TDataSentakuListCtl list(*h.dm, h.env);
  list.setConnectMode(ConnectMode::ClientServer);
  TDataListRec row;
  row.Rec = 3;
  row.PasName = folder;
  row.EntText = "上書き";
  // PASNAME in the table no longer matches row.PasName, so the update skips the write but still
  // reports success.
  EXPECT_TRUE(list.UpdateDataListRecord(row, true));
  EXPECT_FALSE(list.lastUpdateWritten());  // callers that need it learn that nothing was written
  EXPECT_EQ(listValue("ENTTEXT", 3), "他");
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{});
}

TEST_F(DataListTest, MemberRowsAndBlankRows) {
  TDataSentakuListCtl list(*h.dm, h.env);
  TDataListRec child;
  child.Rec = 1;
  child.RowNo = 2;
  // RowNo 2 together with kGassanMember sends the row to the member list; UpdateDataListRecord
  // inserts it, and UpdateDataListChildRecord then rewrites the same member.
  child.Gassan = kGassanMember;
  child.PasName = h.slotFolder(1) + "/B";
  child.EntText = "支店B";
  child.Shougou = "株式会社テスト商事";
  child.Kishu = DateTime::date(2020, 4, 1);
  child.Kimatu = DateTime::date(2021, 3, 31);
  ASSERT_TRUE(list.UpdateDataListRecord(child, true));  // inserted
  child.EntText = "支店B改";
  ASSERT_TRUE(list.UpdateDataListChildRecord(child, true));  // updated
  TDataListRec read;
  read.Rec = 1;
  read.RowNo = 2;
  read.Gassan = kGassanMember;
  // Reading by Rec also uses RowNo and Gassan to pick the member; DispName mirrors EntText,
  // LocalPath equals PasName, and KikanText joins the two dates with " ～ ".
  ASSERT_TRUE(list.GetDataListRecord(DataListReadBy::Rec, read, true));
  EXPECT_EQ(read.EntText, "支店B改");
  EXPECT_EQ(read.DispName, "支店B改");
  EXPECT_EQ(read.LocalPath, h.slotFolder(1) + "/B");
  EXPECT_EQ(read.Kishu, DateTime::date(2020, 4, 1));
  EXPECT_EQ(read.KikanText, "2020/04/01 ～ 2021/03/31");

  // Writing the parent as a blank slot drops its members.
  TDataListRec parent;
  parent.Rec = 1;
  parent.PasName = h.slotFolder(1);
  // A parent with no name is written as a blank slot, which removes every member row.
  ASSERT_TRUE(list.UpdateDataListRecord(parent, true));
  EXPECT_EQ(h.query(h.systemDb(), "SELECT COUNT(*) FROM CHILD_DATALIST"), "0");

  TDataListRec noRec;
  noRec.PasName = h.slotFolder(1);
  // A record whose Rec is left at its default is refused without a message.
  EXPECT_FALSE(list.UpdateDataListRecord(noRec, true));
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{});
}

TEST_F(DataListTest, SharedRowIsFoundByItsWorkingFolder) {
  // With NETDRIVE=1, PASNAME points at the share, and the row is still found by the local working
  // folder slotFolder(2).
  h.exec(h.systemDb(), "UPDATE DATALIST SET NETDRIVE=1, PASNAME='/mnt/share/area2', ENTTEXT='空き領域' WHERE REC=2;");
  TDataSentakuListCtl list(*h.dm, h.env);
  TDataListRec row;
  row.PasName = h.slotFolder(2);  // the working copy below the data folder
  ASSERT_TRUE(list.GetDataListRecord(DataListReadBy::Folder, row, true));
  EXPECT_EQ(row.Rec, 2);
  // The found row keeps the share path in PasName and puts the working folder in LocalPath.
  EXPECT_EQ(row.PasName, "/mnt/share/area2");
  EXPECT_EQ(row.LocalPath, h.slotFolder(2));
  EXPECT_EQ(row.NetDrive, 1);

  TDataListRec other;
  // The database has only three slots, so a folder for slot 9 matches no row.
  other.PasName = h.dataRoot() + "/0009";
  EXPECT_FALSE(list.GetDataListRecord(DataListReadBy::Folder, other, true));
}

TEST_F(DataListTest, RowFromAnInformationRecord) {
  struct Row {
    const char* name;
    TDataListRec before;
    TDataInfomationRec info;
    std::string entText;
    std::int32_t dataLock;
    std::int32_t kyoyuLock;
    std::uint8_t gassan;
  };
  TDataListRec shared;
  shared.Rec = 4;
  shared.NetDrive = 1;
  shared.PasName = "/mnt/share/area4";
  shared.KyoyuLock = 0;
  TDataListRec member;
  member.Rec = 4;
  member.RowNo = 2;
  member.PasName = "/data/0004/B";
  TDataInfomationRec locked;
  locked.STATUS = kDataStatusLocked;
  locked.OPCODE = 100000007;
  locked.DATALISTNAME = "名前";
  locked.SHOUGOU = "会社";
  TDataInfomationRec blankArea;
  blankArea.DATALISTNAME = "空き領域";
  blankArea.SHOUGOU = "共有会社";
  blankArea.SHARE_STATUS = kDataStatusInUse;
  blankArea.SHARE_OPCODE = 100000003;
  TDataInfomationRec noName;
  noName.SHOUGOU = "会社";
  noName.SHARE_STATUS = kDataStatusInUse;
  noName.SHARE_OPCODE = 100000004;  // someone else holds the shared copy
  // Expected values: OPCODE 100000007 becomes DataLock 7; SHARE_OPCODE 100000003 gives KyoyuLock
  // 1, while 100000004 gives 0; a missing or blank-area name falls back to SHOUGOU.
  const Row rows[] = {
      {"a locked data set names its holder's login code", TDataListRec{}, locked, "名前", 7, 0, 0},
      {"a shared row named as a blank area takes the company; the operator's own share lock", shared, blankArea,
       "共有会社", 0, 1, 0},
      {"an unnamed member takes the company and becomes a member row", member, noName, "会社", 0, 0, kGassanMember},
  };
  TDataSentakuListCtl list(*h.dm, h.env);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TDataListRec r = row.before;
    list.SetRecFromInfo(row.info, r);
    EXPECT_EQ(r.EntText, row.entText);
    EXPECT_EQ(r.DispName, row.entText);
    EXPECT_EQ(r.DataLock, row.dataLock);
    EXPECT_EQ(r.KyoyuLock, row.kyoyuLock);
    EXPECT_EQ(r.Gassan, row.gassan);
  }
  // For a shared row, LocalPath is built from the data root and the four-digit slot, here "/0004",
  // and not from the share path.
  TDataListRec r = shared;
  list.SetRecFromInfo(blankArea, r);
  EXPECT_EQ(r.LocalPath, h.dataRoot() + "/0004");
}

}  // namespace
}  // namespace zr
