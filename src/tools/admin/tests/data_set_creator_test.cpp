/*
 * Runs createDataSet against a real system database after initialise() and one extra operator, 11.
 * Each test builds a DataSetShape from sakura, changes some fields, creates the data set in a
 * slot, and then queries three things: the user database, the slot's DATALIST row in the system
 * database, and the CP932 information file in the data set folder. Refused shapes must leave no
 * row, folder or file behind. A failure after the database file was made must remove that file.
 */
#include "tools/admin/data_set_creator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "admin_test_env.h"
#include "data/fb_attachment.h"
#include "data/scramble.h"
#include "tools/admin/admin_error.h"
#include "tools/admin/operator_admin.h"

namespace zr::admin {
namespace {

namespace fs = std::filesystem;
using testing::AdminDbTest;
using testing::query;
using zr::testing::cp932FileText;
using testing::Rows;

// A valid corporate shape with a twelve-month fiscal year from 2024-04-01; the other fields keep
// their defaults (data type and code type 1, as the first test reads back).
DataSetShape sakura(int slot) {
  DataSetShape shape;
  shape.slot = slot;
  shape.name = "さくら商事 第25期";
  shape.shougou = "株式会社さくら商事";
  shape.kana = "ｻｸﾗｼｮｳｼﾞ";
  shape.dataCode = "1001";
  shape.nendo = 25;
  shape.kishu = DateTime::date(2024, 4, 1);
  shape.kimatu = DateTime::date(2025, 3, 31);
  return shape;
}

class DataSetCreatorTest : public AdminDbTest {
 protected:
  void SetUp() override {
    AdminDbTest::SetUp();
    // When the base class skipped for the missing plugin, setup stops, since initialise needs that
    // plugin.
    if (IsSkipped()) return;
    m_ctx = initialise();
    // A second operator, for the grant and license rows.
    addOperator(m_ctx, OperatorSpec{11, "経理 花子", 5, "hanako"});
  }
  // The user database file inside a data set folder.
  std::string userDb(const std::string& folder) const { return folder + "/qxacc.fdb"; }

  AdminContext m_ctx;
};

TEST_F(DataSetCreatorTest, WritesTheUserDatabaseInformationFileAndDataListRow) {
  const DataSetLocation where = createDataSet(m_ctx, sakura(3));
  const std::string folder = commonDir() + "/data/0003";
  ASSERT_EQ(where.folder, folder);
  const std::string db = userDb(folder);

  // ZKISHU and ZZKISHU step the start back one and two years, 2024/04/01 to 2023/04/01 and
  // 2022/04/01; SIME 99 is the month-end closing day.
  EXPECT_EQ(query(db, "SELECT REC,GROUPID,DATATYPE,CODETYPE,ENTTEXT,SHOUGOU,SKANA,NENDO,KISHU,KIMATU,KAISI,SIME,"
                      "KAISINO,SDAI_HASUU1,SITEN,BUMON,SCODE1,ZKISHU,ZZKISHU,YAKUMEI1,DATALOCK,READ_ONLY FROM ACCDEF1"),
            Rows{"1|10000|1|1|さくら商事 第25期|株式会社さくら商事|ｻｸﾗｼｮｳｼﾞ|25|2024/04/01|2025/03/31|2024/04/01|99|1|0|0|0|"
                 "1001|2023/04/01|2022/04/01|代表取締役|0|0"});
  // With no version given the structure is 14.0.0.
  EXPECT_EQ(query(db, "SELECT REC,MAJOR,MINOR1,MINOR2 FROM ACCVERSION"), Rows{"1|14|0|0"});
  EXPECT_EQ(query(db, "SELECT COUNT(*) FROM ACCTOTALNAME"), Rows{"6"});
  EXPECT_EQ(query(db, "SELECT COUNT(*) FROM KAMOKUMST WHERE KNAME IN ('建物','建物附属設備','構築物','機械装置',"
                      "'車両運搬具','工具器具備品','ソフトウェア','リース資産','一括償却資産','繰延資産')"),
            Rows{"10"});
  EXPECT_EQ(query(db, "SELECT AGROUP,ACODE,ATYPE,ATEXT FROM ACCREG ORDER BY ACODE"),
            (Rows{"基本設定|合算データ区分|整数|0", "基本設定|合算データ数|整数|0"}));
  // One row per operator, 10 and 11, in both tables, each with an empty SCODE.
  EXPECT_EQ(query(db, "SELECT D.OPCODE,D.SCODE,L.SCODE FROM OPDEFSISETU D INNER JOIN OPLICENSE L ON (D.OPCODE=L.OPCODE) "
                      "ORDER BY D.OPCODE"),
            (Rows{"100000010||", "100000011||"}));
  EXPECT_EQ(query(db, "SELECT COUNT(*) FROM KS_SISAN"), Rows{"0"});

  // PASNAME holds the data set folder's path.
  EXPECT_EQ(query(m_ctx.systemDbPath(),
                  "SELECT ENTTEXT,SHOUGOU,DATATYPE,CODETYPE,NENDO,KISHU,KIMATU,VER_MAJOR,VER_MINOR1,VER_MINOR2,VER_TEXT,"
                  "GASSAN,DATACODE,NETDRIVE,PASNAME FROM DATALIST WHERE REC=3"),
            Rows{"さくら商事 第25期|株式会社さくら商事|1|1|25|2024/04/01|2025/03/31|14|0|0||0|1001|0|" + folder});
  // Only the new slot has a name in the data list.
  EXPECT_EQ(query(m_ctx.systemDbPath(), "SELECT COUNT(*) FROM DATALIST WHERE ENTTEXT<>''"), Rows{"1"});

  // The information file uses CRLF line ends; VERSION1 carries the schema version as dotted text.
  EXPECT_EQ(cp932FileText(folder + "/qxacc.ini"),
            "[DATASTS]\r\nSTATUS=1\r\nSHARE_STATUS=1\r\nUPDATE_LOCK=0\r\nREAD_ONLY=0\r\n\r\n"
            "[DATAINFO]\r\nDATALISTNAME=さくら商事 第25期\r\nCODE=1001\r\nDATAKBN=1\r\nCODEKBN=1\r\n"
            "SHOUGOU=株式会社さくら商事\r\nKANA=ｻｸﾗｼｮｳｼﾞ\r\nNENDO=25\r\nKISHU=2024/04/01\r\nKIMATU=2025/03/31\r\n"
            "TANTO=0\r\nSITEN=0\r\nSITENCNT=0\r\nBUMON=0\r\nBUMONCNT=0\r\nSIWAKE=0\r\nTOTALSIWAKE=0\r\n"
            "VERSION1=14.0.0\r\nVERSION2=\r\nGASSANKBN=0\r\nUSEMYNUMBER=0\r\nCLOUD_SHARE=0\r\n");
}

// Each data type gets its own set of system accounts, read back with their user codes.
TEST_F(DataSetCreatorTest, SystemAccountsFollowTheDataType) {
  struct Row {
    const char* name;
    int dataType;
    int codeType;
    Rows accounts;
  };
  const Row rows[] = {
      {"a corporation has the bills accounts and retained earnings", 1, 1,
       {"現金|111", "受取手形|121", "割引手形|125", "裏書手形|126", "仮払消費税|151", "仮受消費税|321", "繰越利益剰余金|421",
        "諸口|999"}},
      {"an individual has the owner's accounts", 2, 3,
       {"現金|111", "仮払消費税|151", "仮受消費税|321", "元入金|431", "事業主貸|432", "事業主借|433", "諸口|999"}},
      {"a medical corporation has its payroll accounts and the carried-forward profit", 3, 1,
       {"現金|111", "仮払消費税|151", "仮受消費税|321", "前期繰越利益|422", "給料|611", "賞与|612", "賞与引当金繰入額|613",
        "退職給付費用|614", "諸口|999"}},
  };
  // ++slot makes the rows use slots 11, 12 and 13.
  int slot = 10;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DataSetShape shape = sakura(++slot);
    shape.dataType = row.dataType;
    shape.codeType = row.codeType;
    const DataSetLocation where = createDataSet(m_ctx, shape);
    EXPECT_EQ(query(userDb(where.folder), "SELECT A.KNAME,K.USERCODE FROM ACCDEF2 A INNER JOIN KAMOKUMST K "
                                          "ON (A.KCODE=K.KCODE) ORDER BY A.KCODE"),
              row.accounts);
    EXPECT_EQ(query(m_ctx.systemDbPath(), "SELECT DATATYPE,CODETYPE FROM DATALIST WHERE REC=" + std::to_string(slot)),
              Rows{std::to_string(row.dataType) + "|" + std::to_string(row.codeType)});
  }
}

TEST_F(DataSetCreatorTest, AnOlderDataVersionHasTheOlderStructure) {
  DataSetShape shape = sakura(5);
  // Version 12.0.0 builds the older structure: READ_ONLY is present but KURIKOSI1 is not.
  shape.version = SchemaVersion{12, 0, 0};
  shape.grant = GrantMode::Listed;
  // A Listed grant of {11} licenses only operator 11, as the OPLICENSE query shows.
  shape.grantCodes = {11};
  const DataSetLocation where = createDataSet(m_ctx, shape);
  EXPECT_EQ(query(userDb(where.folder), "SELECT MAJOR,MINOR1,MINOR2 FROM ACCVERSION"), Rows{"12|0|0"});
  fb::Attachment att = fb::Attachment::connect(userDb(where.folder), m_ctx.connectParams());
  EXPECT_TRUE(att.hasColumn("ACCDEF1", "READ_ONLY"));
  EXPECT_FALSE(att.hasColumn("ACCDEF1", "KURIKOSI1"));
  att.detach();
  EXPECT_EQ(query(userDb(where.folder), "SELECT OPCODE FROM OPLICENSE"), Rows{"100000011"});
  EXPECT_EQ(query(m_ctx.systemDbPath(), "SELECT VER_MAJOR,VER_MINOR1,VER_MINOR2 FROM DATALIST WHERE REC=5"),
            Rows{"12|0|0"});
  EXPECT_NE(cp932FileText(where.folder + "/qxacc.ini").find("\r\nVERSION1=12.0.0\r\n"), std::string::npos);
}

TEST_F(DataSetCreatorTest, TheDataPasswordReadsBackAsTyped) {
  struct Row {
    const char* name;
    const char* key;  // ZEIMON_SCRAMBLE_KEY; nullptr: the default key
    const char* password;
  };
  const Row rows[] = {
      {"a full-length password with the default key", nullptr, "Pass1234"},
      {"a short password is not padded", nullptr, "ab1"},
      {"the scramble key setting is used", "site-key", "Zz09"},
  };
  int slot = 20;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The key is set from the third row on and never erased; context() is called anew for each
    // data set so it reads the current variables.
    if (row.key != nullptr) env().variables["ZEIMON_SCRAMBLE_KEY"] = row.key;
    DataSetShape shape = sakura(++slot);
    shape.dataPassword = row.password;
    const DataSetLocation where = createDataSet(context(), shape);
    const Rows stored = query(userDb(where.folder),
                              "SELECT ATYPE,ATEXT FROM ACCREG WHERE AGROUP='基本設定' AND ACODE='データパスワードV2'");
    ASSERT_EQ(stored.size(), 1U);
    // "文字|" is 7 bytes in UTF-8 (two three-byte characters and the bar), so substr(7) is the
    // stored scrambled text.
    ASSERT_EQ(stored[0].substr(0, 7), "文字|");
    TEasyEncodeInfo info;
    info.Input = stored[0].substr(7);
    // Both lengths are 8, the longest data password; the "ab1" row shows the output comes back
    // unpadded.
    info.TargetLength = 8;
    info.SourceLength = 8;
    info.Key = row.key != nullptr ? row.key : kDefaultScrambleKey;
    DescrambleText(info);
    EXPECT_EQ(info.Output, row.password);
    // The stored text differs from the password, so it was not kept as typed.
    EXPECT_NE(info.Input, row.password);
  }
}

TEST_F(DataSetCreatorTest, MembersOfAConsolidatedDataSetLieBelowItsFolder) {
  DataSetShape parent = sakura(4);
  parent.name = "みなと物産 合算";
  // gassan 1 marks slot 4 as consolidated, which the member creations below require.
  parent.gassan = 1;
  const DataSetLocation top = createDataSet(m_ctx, parent);
  for (int member = 1; member <= 2; ++member) {
    // Members 1 and 2 share slot 4 and go to subfolders 01 and 02 of its folder.
    DataSetShape shape = sakura(4);
    shape.member = member;
    shape.name = member == 1 ? "みなと物産 本社" : "みなと物産 大阪支店";
    createDataSet(m_ctx, shape);
  }
  EXPECT_EQ(query(m_ctx.systemDbPath(), "SELECT GASSAN FROM DATALIST WHERE REC=4"), Rows{"1"});
  // Members carry GASSAN 10 and the parent's fiscal start.
  EXPECT_EQ(query(m_ctx.systemDbPath(),
                  "SELECT REC,ROWNO,GROUPID,ENTTEXT,PASNAME,GASSAN,KISHU FROM CHILD_DATALIST ORDER BY ROWNO"),
            (Rows{"4|1|10000|みなと物産 本社|" + top.folder + "/01|10|2024/04/01",
                  "4|2|10000|みなと物産 大阪支店|" + top.folder + "/02|10|2024/04/01"}));
  EXPECT_TRUE(fs::exists(top.folder + "/02/qxacc.fdb"));
  // The parent records that it is consolidated (1) and its member count (2).
  EXPECT_EQ(query(userDb(top.folder), "SELECT ATEXT FROM ACCREG WHERE ACODE IN ('合算データ区分','合算データ数') ORDER BY ACODE"),
            (Rows{"1", "2"}));
  EXPECT_EQ(query(userDb(top.folder + "/01"), "SELECT ATEXT FROM ACCREG WHERE ACODE='合算データ区分'"), Rows{"10"});
  EXPECT_NE(cp932FileText(top.folder + "/qxacc.ini").find("\r\nGASSANKBN=1\r\n"), std::string::npos);
  EXPECT_NE(cp932FileText(top.folder + "/02/qxacc.ini").find("\r\nGASSANKBN=10\r\n"), std::string::npos);
  // dataSetFolder resolves a slot and member number to the member's subfolder.
  EXPECT_EQ(dataSetFolder(m_ctx, 4, 2), top.folder + "/02");
}

TEST_F(DataSetCreatorTest, RefusesBeforeWritingAnything) {
  createDataSet(m_ctx, sakura(1));
  DataSetShape plain = sakura(2);
  createDataSet(m_ctx, plain);
  // A leftover database in slot 7's folder with no data list entry.
  fs::create_directories(commonDir() + "/data/0007");
  std::ofstream(commonDir() + "/data/0007/qxacc.fdb") << "left over";

  // Each changed shape starts from a valid shape in the blank slot 6.
  const auto changed = [](auto change) {
    DataSetShape shape = sakura(6);
    change(shape);
    return shape;
  };
  struct Row {
    const char* name;
    DataSetShape shape;
    std::string message;
  };
  // 121 is one past the list's 120 slots; a year end of 2025-04-01 makes the year one day over
  // twelve months; 21 characters is one over the name limit.
  const Row rows[] = {
      {"a slot that holds a data set", sakura(1), "slot 1 holds \"さくら商事 第25期\" already"},
      {"a slot the data list lacks", sakura(121), "the data list has no slot 121 (it has 1..120)"},
      {"a member of a slot that is not consolidated", changed([](DataSetShape& s) { s.slot = 2; s.member = 1; }),
       "slot 2 holds no consolidated data set"},
      {"a member of a blank slot", changed([](DataSetShape& s) { s.member = 1; }), "slot 6 holds no consolidated data set"},
      {"a folder with a user database in it", sakura(7), commonDir() + "/data/0007/qxacc.fdb exists already"},
      {"an operator who does not exist", changed([](DataSetShape& s) { s.grant = GrantMode::Listed; s.grantCodes = {11, 12}; }),
       "operator 12 does not exist"},
      {"a code type an individual lacks", changed([](DataSetShape& s) { s.dataType = 2; s.codeType = 5; }),
       "code type 5 does not go with data type 2 (individuals 1..4, the others 1)"},
      {"a corporation has code type 1 only", changed([](DataSetShape& s) { s.codeType = 2; }),
       "code type 2 does not go with data type 1 (individuals 1..4, the others 1)"},
      {"a fiscal year longer than twelve months", changed([](DataSetShape& s) { s.kimatu = DateTime::date(2025, 4, 1); }),
       "the fiscal year is longer than twelve months"},
      {"a closing day of 29", changed([](DataSetShape& s) { s.sime = 29; }), "closing day 29 is not 1..28 or 99 (month end)"},
      {"a data password longer than 8", changed([](DataSetShape& s) { s.dataPassword = "123456789"; }),
       "the data password must be 1 to 8 letters and digits"},
      {"a data password with a sign", changed([](DataSetShape& s) { s.dataPassword = "pass-1"; }),
       "the data password must be 1 to 8 letters and digits"},
      {"a data version older than the oldest structure", changed([](DataSetShape& s) { s.version = {9, 9, 9}; }),
       "data version 9.9.9 is older than 10.0.0, the oldest this program can build"},
      {"a name longer than the data list takes", changed([](DataSetShape& s) { s.name = "一二三四五六七八九十一二三四五六七八九十一"; }),
       "the data set name \"一二三四五六七八九十一二三四五六七八九十一\" is longer than 20 characters"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    try {
      createDataSet(m_ctx, row.shape);
      ADD_FAILURE() << "no error";
    } catch (const AdminError& e) {
      EXPECT_EQ(std::string(e.what()), row.message);
    }
  }
  // Only the two setup data sets are listed, slot 6 has no folder, and the leftover file is
  // untouched.
  EXPECT_EQ(query(m_ctx.systemDbPath(), "SELECT REC FROM DATALIST WHERE ENTTEXT<>'' ORDER BY REC"), (Rows{"1", "2"}));
  EXPECT_FALSE(fs::exists(commonDir() + "/data/0006"));
  EXPECT_EQ(cp932FileText(commonDir() + "/data/0007/qxacc.fdb"), "left over");
}

TEST_F(DataSetCreatorTest, AFailureAfterTheDatabaseWasMadeRemovesIt) {
  // A folder where the information file should go: the database is made, the file is not.
  fs::create_directories(commonDir() + "/data/0008/qxacc.ini");
  // The database is made before the information file, so this failure comes after the database
  // exists.
  try {
    createDataSet(m_ctx, sakura(8));
    ADD_FAILURE() << "no error";
  } catch (const AdminError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot read " + commonDir() + "/data/0008/qxacc.ini");
  }
  // The database file is removed, the blocking folder stays, and slot 8 keeps an empty name.
  EXPECT_FALSE(fs::exists(commonDir() + "/data/0008/qxacc.fdb"));
  EXPECT_TRUE(fs::is_directory(commonDir() + "/data/0008/qxacc.ini"));
  EXPECT_EQ(query(m_ctx.systemDbPath(), "SELECT ENTTEXT FROM DATALIST WHERE REC=8"), Rows{""});
}

}  // namespace
}  // namespace zr::admin
