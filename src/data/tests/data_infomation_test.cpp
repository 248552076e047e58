/*
 * Tests TDataInfomation, which reads and writes the state and summary of a data set. Its sources
 * are a qxacc.ini information file beside the data set, the user database and, in client/server
 * mode, the DATALIST table of the system database. A DataSetHarness supplies the folders,
 * databases, environment and a recording UI. Each test drives one operation (reading, setting a
 * status, writing a section, summarising, updating, checking password and rights) and compares the
 * resulting file bytes, record fields, connection state and UI transcript.
 */
#include "data/data_infomation.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "data/acc_info.h"
#include "data/db_error.h"
#include "data/scramble.h"
#include "platform/ini_file.h"
#include "testsupport/data_set_fixture.h"
#include "testsupport/fault_run.h"
#include "testsupport/test_files.h"

namespace zr {
namespace {

namespace fs = std::filesystem;
using testing::DataSetHarness;
using testing::DataSetShape;
using testing::iniBytes;

// The DATAINFO section that the first reading writes for the harness's default data set; the
// status section written before it is given separately in the test.
constexpr const char* kDataInfoOfTheTestSet =
    "[DATAINFO]\n"
    "DATALISTNAME=テスト会社\n"
    "CODE=C001\n"
    "DATAKBN=1\n"
    "CODEKBN=1\n"
    "SHOUGOU=株式会社テスト商事\n"
    "KANA=ﾃｽﾄｼｮｳｼﾞ\n"
    "NENDO=12\n"
    "KISHU=2020/04/01\n"
    "KIMATU=2021/03/31\n"
    "TANTO=5\n"
    "SITEN=0\n"
    "SITENCNT=0\n"
    "BUMON=0\n"
    "BUMONCNT=0\n"
    "SIWAKE=0\n"
    "TOTALSIWAKE=0\n"
    "VERSION1=14.0.0\n"
    "VERSION2=\n"
    "GASSANKBN=0\n"
    "USEMYNUMBER=0\n"
    "CLOUD_SHARE=0\n";

class DataInfomation : public ::testing::Test {
 protected:
  DataSetHarness h;
  TACCINF accInf;
  // Declared after h and accInf, so both already exist when info is built from them; the order of
  // these members matters.
  TDataInfomation info{*h.dm, accInf, h.env};
  std::string folder = h.slotFolder(1);
};

TEST_F(DataInfomation, FirstReadingOfAStandAloneDataSetWritesItsFile) {
  h.createDataSet(folder);
  TDataInfomationRec rec;
  // Preset to a non-status value so the check below shows the reading replaces it.
  rec.STATUS = 7;
  ASSERT_TRUE(info.ReadIniFile(folder, std::string(), rec));
  EXPECT_EQ(rec.STATUS, kDataStatusFree);
  EXPECT_EQ(rec.OPCODE, 0);
  EXPECT_EQ(rec.SHOUGOU, "株式会社テスト商事");
  EXPECT_EQ(rec.VerMajor, 14);
  EXPECT_EQ(testing::fileBytes(folder + "/qxacc.ini"),
            iniBytes(std::string("[DATASTS]\nSTATUS=1\nSHARE_STATUS=1\nUPDATE_LOCK=0\nREAD_ONLY=0\n\n") +
                     kDataInfoOfTheTestSet));
  // The reading leaves the user database disconnected and shows no message.
  EXPECT_FALSE(h.dm->IBDatabaseDAT.isConnected());
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{});

  // Later readings take the file as it stands.
  h.m_root.write("DATA/0001/qxacc.ini", iniBytes("[DATASTS]\nSTATUS=2\nOPCODE=100000009\nOPERATOR=佐藤\n"
                                                 "[DATAINFO]\nDATALISTNAME=別名\nVERSION1=13.2\n"));
  ASSERT_TRUE(info.ReadIniFile(folder, std::string(), rec));
  EXPECT_EQ(rec.STATUS, kDataStatusInUse);
  EXPECT_EQ(rec.OPCODE, 100000009);
  EXPECT_EQ(rec.OPERATOR, "佐藤");
  EXPECT_EQ(rec.SHARE_STATUS, kDataStatusFree);
  EXPECT_EQ(rec.DATALISTNAME, "別名");
  EXPECT_EQ(rec.VerMajor, 13);
  EXPECT_EQ(rec.VerMinor1, 2);
  EXPECT_EQ(rec.VerMinor2, 0);
  // current() reflects the record of the last reading.
  EXPECT_EQ(info.current().OPERATOR, "佐藤");
}

TEST_F(DataInfomation, ReadingFoldersWithoutAFileToWrite) {
  struct Row {
    const char* name;
    const char* content;  // nullptr: no user database; "damaged": a file that is no database
    bool network;
    std::uint8_t status;
    std::size_t boxes;
  };
  const Row rows[] = {
      {"an empty folder gives the empty record", nullptr, false, kDataStatusFree, 0},
      {"a data set on a network drive writes no file", "data", true, kDataStatusFree, 0},
      {"a database that cannot be opened reads as state 0", "damaged", false, kDataStatusUnreadable, 1},
  };
  // Each row uses its own slot and a fresh TDataInfomation, so no file or state carries over
  // between rows.
  int slot = 1;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    h.ui.clear();
    const std::string f = h.slotFolder(slot++);
    fs::create_directories(f);
    if (row.content != nullptr && std::string(row.content) == "data") h.createDataSet(f);
    if (row.content != nullptr && std::string(row.content) == "damaged")
      h.m_root.write(f.substr(h.m_root.path().size() + 1) + "/qxacc.fdb", std::string(8192, 'x'));
    // Naming the folder in this variable places it on a network drive; the variable is erased at
    // the end of the row so later rows are local again.
    if (row.network) h.env.variables["ZEIMON_NETWORK_ROOTS"] = f;
    TDataInfomation local(*h.dm, accInf, h.env);
    TDataInfomationRec rec;
    // Preset so the check below shows the field is cleared in every row.
    rec.SHOUGOU = "old";
    EXPECT_TRUE(local.ReadIniFile(f, std::string(), rec));
    EXPECT_EQ(rec.STATUS, row.status);
    EXPECT_EQ(rec.SHOUGOU, "");
    EXPECT_FALSE(fs::exists(f + "/qxacc.ini"));
    EXPECT_EQ(h.ui.transcript().size(), row.boxes);
    h.env.variables.erase("ZEIMON_NETWORK_ROOTS");
  }
}

TEST_F(DataInfomation, DataStatusWritesOrRemovesTheOperator) {
  h.m_root.write("DATA/0001/qxacc.ini", iniBytes("[DATASTS]\nSTATUS=1\nSHARE_STATUS=1\nUPDATE_LOCK=0\n"));
  // A status other than free adds the current operator's code and name, setting free again removes
  // them, and the share status uses the same keys with a SHARE_ prefix.
  ASSERT_TRUE(info.SetDataStatus(folder, kDataStatusDamaged));
  EXPECT_EQ(testing::fileBytes(folder + "/qxacc.ini"),
            iniBytes("[DATASTS]\nSTATUS=10\nSHARE_STATUS=1\nUPDATE_LOCK=0\nOPCODE=100000003\nOPERATOR=山田太郎\n"));
  ASSERT_TRUE(info.SetDataStatus(folder, kDataStatusFree));
  EXPECT_EQ(testing::fileBytes(folder + "/qxacc.ini"),
            iniBytes("[DATASTS]\nSTATUS=1\nSHARE_STATUS=1\nUPDATE_LOCK=0\n"));
  ASSERT_TRUE(info.SetShareStatus(folder, kDataStatusInUse));
  EXPECT_EQ(testing::fileBytes(folder + "/qxacc.ini"),
            iniBytes("[DATASTS]\nSTATUS=1\nSHARE_STATUS=2\nUPDATE_LOCK=0\nSHARE_OPCODE=100000003\n"
                     "SHARE_OPERATOR=山田太郎\n"));

  // On a data server the information files are not kept.
  info.setConnectMode(ConnectMode::ClientServer);
  // In client/server mode the call still succeeds, but the file keeps STATUS=1.
  ASSERT_TRUE(info.SetDataStatus(folder, kDataStatusDamaged));
  EXPECT_EQ(IniFile(folder + "/qxacc.ini").readString("DATASTS", "STATUS", ""), "1");
}

// A save that fails (disk full, a failing sync, a kill at the rename) leaves the file whole and
// no copy beside it, and is reported, never passed over.
TEST_F(DataInfomation, AFailedSaveKeepsTheFileAndIsReported) {
  const std::string before = iniBytes("[DATASTS]\nSTATUS=1\nSHARE_STATUS=1\nUPDATE_LOCK=0\n");
  for (const auto& fault : testing::FaultTable()) {
    SCOPED_TRACE(fault.name);
    h.m_root.write("DATA/0001/qxacc.ini", before);
    // Snapshot of the folder's file names, to show that no temporary copy is left beside the file.
    const auto names = testing::NamesIn(folder);
    const std::size_t boxes = h.ui.lines().size();
    EXPECT_FALSE(testing::SaveUnderFault(fault, [&] { return info.SetDataStatus(folder, kDataStatusInUse); }));
    EXPECT_EQ(testing::fileBytes(folder + "/qxacc.ini"), before);
    EXPECT_EQ(testing::NamesIn(folder), names);
    // The message check is skipped for KillAtRename; for every other fault exactly one message is
    // added.
    if (fault.fault != FileFault::KillAtRename) {
      ASSERT_EQ(h.ui.lines().size(), boxes + 1);
      // rfind from position 0 tests that the line starts with the message, so text appended after
      // it is allowed.
      EXPECT_EQ(h.ui.lines().back().rfind("error: データ情報ファイルに書き込めませんでした。", 0), 0u) << h.ui.lines().back();
    }
  }
}

// The information file made a link (to a file of another user): refused with its own message,
// the link's target untouched.
TEST_F(DataInfomation, AnInformationFileThatIsALinkIsRefused) {
  const std::string victim = h.m_root.write("victim.txt", "keep");
  std::filesystem::create_directories(folder);
  // qxacc.ini is made a symbolic link to a file outside the data set.
  std::filesystem::create_symlink(victim, folder + "/qxacc.ini");
  EXPECT_FALSE(info.SetDataStatus(folder, kDataStatusInUse));
  EXPECT_EQ(testing::fileBytes(victim), "keep");
  ASSERT_FALSE(h.ui.lines().empty());
  EXPECT_EQ(h.ui.lines().back().rfind("error: データ情報ファイルがシンボリックリンクか通常のファイルではないため、書き込めません。", 0), 0u)
      << h.ui.lines().back();
}

TEST_F(DataInfomation, WriteIniFileErasesTheNamedSectionOnly) {
  h.m_root.write("DATA/0001/qxacc.ini", iniBytes("[DATASTS]\nSTATUS=2\nOLDKEY=x\n[DATAINFO]\nSHOUGOU=旧\n"));
  TDataInfomationRec rec;
  rec.STATUS = kDataStatusInUse;
  rec.OPCODE = 100000003;
  rec.OPERATOR = "山田太郎";
  rec.SHARE_OPCODE = 0;
  rec.SHOUGOU = "新";
  ASSERT_TRUE(info.WriteIniFile(folder, "DATASTS", rec));
  // Only DATASTS is dropped and rewritten from rec. DATAINFO keeps its old SHOUGOU though rec
  // holds a new one, OLDKEY is gone and the new section follows DATAINFO. rec's SHARE_OPCODE is 0,
  // and no SHARE_OPCODE or SHARE_OPERATOR key appears.
  EXPECT_EQ(testing::fileBytes(folder + "/qxacc.ini"),
            iniBytes("[DATAINFO]\nSHOUGOU=旧\n\n[DATASTS]\nSTATUS=2\nOPCODE=100000003\nOPERATOR=山田太郎\nSHARE_STATUS=1\n"
                     "UPDATE_LOCK=0\nREAD_ONLY=0\n"));
}

TEST_F(DataInfomation, SummaryFromTheDatabase) {
  DataSetShape shape;
  shape.siten = 1;
  shape.bumon = 1;
  h.createDataSet(folder, shape);
  // The expected SIWAKE of 5 equals the SIWAKECOUNT values 1 + 4, and TOTALSIWAKE 3 equals the
  // SIWAKE rows, the one with DELFLG 1 included. SITENCNT is 1 though SISETUMST gets two rows, one
  // with an empty code. CLOUD_LINE 3 reads as CLOUD_SHARE 1, and the two ACCREG rows give
  // GASSANKBN 2 and USEMYNUMBER 1.
  h.execData(folder,
             "UPDATE ACCDEF1 SET DATALOCK=1, READ_ONLY=1, CLOUD_LINE=3 WHERE REC=1;\n"
             "INSERT INTO SISETUMST (SCODE, SNAME, SIWAKECOUNT) VALUES ('', '全社', 1);\n"
             "INSERT INTO SISETUMST (SCODE, SNAME, SIWAKECOUNT) VALUES ('S1', '本店', 4);\n"
             "INSERT INTO BUMONMST (BCODE, BNAME) VALUES ('B1', '営業部');\n"
             "INSERT INTO SIWAKE (REC) VALUES (1);\nINSERT INTO SIWAKE (REC) VALUES (2);\n"
             "INSERT INTO SIWAKE (REC, DELFLG) VALUES (3, 1);\n"
             "INSERT INTO ACCREG (AGROUP, ACODE, ATYPE, ATEXT) VALUES ('基本設定', '合算データ区分', '整数', '2');\n"
             "INSERT INTO ACCREG (AGROUP, ACODE, ATYPE, ATEXT) VALUES ('基本設定', '＃USE', '整数', '1');\n");
  h.state.sys.DataDir = folder;
  TDataInfomationRec rec;
  ASSERT_TRUE(info.GetDataInfoRec(rec));  // connects DataDir itself
  EXPECT_EQ(rec.UPDATE_LOCK, 1);
  EXPECT_EQ(rec.READ_ONLY, 1);
  EXPECT_EQ(rec.CLOUD_SHARE, 1);
  EXPECT_EQ(rec.SITEN, 1);
  EXPECT_EQ(rec.SITENCNT, 1);
  EXPECT_EQ(rec.BUMONCNT, 1);
  EXPECT_EQ(rec.SIWAKE, 5);
  EXPECT_EQ(rec.TOTALSIWAKE, 3);
  EXPECT_EQ(rec.GASSANKBN, 2);
  EXPECT_EQ(rec.USEMYNUMBER, 1);
  EXPECT_EQ(rec.KISHU, "2020/04/01");
  EXPECT_EQ(rec.STATUS, kDataStatusFree);
  EXPECT_TRUE(h.dm->IBDatabaseDAT.isConnected());
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{});

  // Before data version 12.0.0 the read-only flag does not exist; before 11.0.0 no cloud line.
  const std::string old = h.slotFolder(2);
  DataSetShape oldSpec;
  oldSpec.version = kUserSchemaBase;
  h.createDataSet(old, oldSpec);
  // Unlike DataDir above, this older set is connected explicitly before its summary is read.
  ASSERT_TRUE(h.dm->fnAccDatConnected(std::string(), old, false));
  // rec still holds 1 in READ_ONLY and CLOUD_SHARE from the first summary, so the zeros below show
  // both fields are reset for the older schema.
  ASSERT_TRUE(info.GetDataInfoRec(rec));
  EXPECT_EQ(rec.VerMajor, 10);
  EXPECT_EQ(rec.READ_ONLY, 0);
  EXPECT_EQ(rec.CLOUD_SHARE, 0);
}

// A dynamic SQL error (here: a table the database lacks) goes to the caller unreported; the
// operations of the information record report it under their own name.
TEST_F(DataInfomation, ADynamicSqlErrorReachesTheCaller) {
  h.createDataSet(folder, DataSetShape{});
  h.execData(folder, "DROP TABLE ACCVERSION;\n");
  h.state.sys.DataDir = folder;
  TDataInfomationRec rec;
  try {
    (void)info.GetDataInfoRec(rec);
    FAIL() << "no error";
  } catch (const DbError& e) {
    EXPECT_EQ(e.iscCode, 335544569);
  }
  // The error is not shown to the user, and the connection opened for DataDir is closed again.
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{});
  EXPECT_FALSE(h.dm->IBDatabaseDAT.isConnected());
}

TEST_F(DataInfomation, UpdateCutsTheListNameToFortyBytes) {
  struct Row {
    const char* name;
    std::string listName;
    std::string stored;
  };
  // Nineteen double-byte characters, 38 bytes; with the leading 'A' the first name reaches 39
  // bytes, so the final character's 2 bytes cross the 40-byte limit and are cut.
  const std::string kanji19 = "一二三四五六七八九十壱弐参四伍六七八九";
  const Row rows[] = {
      {"a double-byte character cut in half becomes a blank, then trimmed", "A" + kanji19 + "拾",
       "A" + kanji19},
      {"a name that fits stays, trimmed", "　短い名前 ", "短い名前"},
      {"a blank name keeps the stored one", "　", "テスト会社"},
  };
  h.createDataSet(folder);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Restores the stored name on each row, since the blank-name row expects the earlier name to
    // be kept.
    h.execData(folder, "UPDATE ACCDEF1 SET ENTTEXT='テスト会社' WHERE REC=1;");
    TDataInfomationRec rec;
    rec.DATALISTNAME = row.listName;
    rec.UPDATE_LOCK = 1;
    rec.READ_ONLY = 1;
    ASSERT_TRUE(info.UpdateDataInfomation(std::string(), folder, rec));
    // The update leaves the user database disconnected.
    EXPECT_FALSE(h.dm->IBDatabaseDAT.isConnected());
    EXPECT_EQ(h.query(h.userDb(folder), "SELECT ENTTEXT FROM ACCDEF1 WHERE REC=1"), row.stored);
    EXPECT_EQ(h.query(h.userDb(folder), "SELECT DATALOCK FROM ACCDEF1 WHERE REC=1"), "1");
    EXPECT_EQ(h.query(h.userDb(folder), "SELECT READ_ONLY FROM ACCDEF1 WHERE REC=1"), "1");
  }
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{});

  // A data set without the read-only column is updated without it.
  const std::string old = h.slotFolder(2);
  DataSetShape oldSpec;
  oldSpec.version = SchemaVersion{11, 0, 1};
  h.createDataSet(old, oldSpec);
  TDataInfomationRec rec;
  rec.DATALISTNAME = "旧データ";
  rec.READ_ONLY = 1;
  // Schema 11.0.1 has no READ_ONLY column, yet the update succeeds and stores the name.
  ASSERT_TRUE(info.UpdateDataInfomation(std::string(), old, rec));
  EXPECT_EQ(h.query(h.userDb(old), "SELECT ENTTEXT FROM ACCDEF1 WHERE REC=1"), "旧データ");
}

TEST_F(DataInfomation, ServerDataLockedByAnOperator) {
  h.createSystemDatabase(3);
  h.createDataSet(h.slotFolder(2));
  h.exec(h.systemDb(),
         "UPDATE DATALIST SET DATALOCK=7, ENTTEXT='ロック中', DATACODE='D7', SHOUGOU='株式会社ロック', NENDO=3, "
         "KISHU='2023-01-01', KIMATU='2023-12-31', VER_MAJOR=14, VER_TEXT='14.0', CLOUD=1 WHERE REC=2;");
  h.state.connectMode = ConnectMode::ClientServer;
  h.state.sys.HostName = "127.0.0.1";
  info.setConnectMode(ConnectMode::ClientServer);
  TDataInfomationRec rec;
  ASSERT_TRUE(info.ReadIniFile(h.slotFolder(2), std::string(), rec));
  EXPECT_EQ(rec.STATUS, kDataStatusLocked);
  // The locking operator 7 is reported as 10000 * 10000 + 7, that is 100000007.
  EXPECT_EQ(rec.OPCODE, 10000 * 10000 + 7);
  EXPECT_EQ(rec.OPERATOR, "管理者七郎");
  EXPECT_EQ(rec.DATALISTNAME, "ロック中");
  EXPECT_EQ(rec.CODE, "D7");
  EXPECT_EQ(rec.SHOUGOU, "株式会社ロック");
  // Dates stored with '-' in DATALIST come back with '/', and VER_TEXT fills VERSION2.
  EXPECT_EQ(rec.KISHU, "2023/01/01");
  EXPECT_EQ(rec.VERSION2, "14.0");
  EXPECT_EQ(rec.CLOUD_SHARE, 1);
  // In client/server mode nothing is written beside the data set.
  EXPECT_FALSE(fs::exists(h.slotFolder(2) + "/qxacc.ini"));
  EXPECT_TRUE(h.dm->IBDatabaseDEF.isConnected());  // it was connected before: it stays
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{});
}

TEST_F(DataInfomation, SelectionChecksOfPasswordAndRights) {
  h.createDataSet(folder);
  TEasyEncodeInfo code;
  code.TargetLength = 8;
  code.SourceLength = 8;
  code.Input = "Pass1234";
  // Stores the scrambled form of the password as the data set's password entry.
  ScrambleText(code);
  h.execData(folder, "INSERT INTO ACCREG (AGROUP, ACODE, ATYPE, ATEXT) VALUES ('基本設定', 'データパスワードV2', '文字', '" +
                         code.Output + "');");

  // The recording UI answers the next input box with Ok and the matching password.
  h.ui.answer(ModalResult::Ok, "Pass1234");
  EXPECT_TRUE(info.IsDataPasswordAuth(folder));
  EXPECT_FALSE(h.dm->IBDatabaseDAT.isConnected());

  h.ui.clear();
  h.ui.answer(ModalResult::Cancel);
  // A cancelled prompt fails the check and adds the mismatch message after the prompt.
  EXPECT_FALSE(info.IsDataPasswordAuth(folder));
  EXPECT_EQ(h.ui.lines(),
            (std::vector<std::string>{"input[パスワードの確認]: パスワードを入力して下さい。",
                                      "message[]: このデータに設定されている「パスワード」と一致しませんでした。\r他のデータを選択して下さい。"}));
  EXPECT_FALSE(h.dm->IBDatabaseDAT.isConnected());

  h.ui.clear();
  // With the default job level the rights check fails and shows one message.
  EXPECT_FALSE(info.IsDataSiyouKengen(folder));
  EXPECT_EQ(h.ui.lines(),
            (std::vector<std::string>{
                "message[]: このデータを扱う権限がありません、他のデータを選択して下さい。\r"
                "権限を付与するには管理者でログインし、「オペレータ登録」より[選択中のデータを処理します]にチェックを入れて下さい。"}));

  h.ui.clear();
  // Job level 9 passes the rights check with no message.
  h.state.sys.JobLevel = 9;
  EXPECT_TRUE(info.IsDataSiyouKengen(folder));
  // Slot 5 holds no data set, so there is no password to ask for.
  EXPECT_TRUE(info.IsDataPasswordAuth(h.slotFolder(5)));  // no data set: nothing to check
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{});
}

}  // namespace
}  // namespace zr
