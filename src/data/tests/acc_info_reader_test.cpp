/*
 * Tests fnGetAccInfo and fnGetDataBaseVer against a data set that DataSetHarness creates in a slot
 * folder. Each test changes tables with SQL through execData, connects, reads into a TACCINF and
 * disconnects. It then checks the record's fields, the rows left in ACCREG, and the messages the
 * harness UI recorded. A failed read records one error box that joins kMsgAccInfoFailed with a
 * detail.
 */
#include "data/acc_info_reader.h"

#include <gtest/gtest.h>

#include "data/acc_info.h"
#include "data/scramble.h"
#include "testsupport/data_set_fixture.h"

namespace zr {
namespace {

using testing::DataSetHarness;
using testing::DataSetShape;

// Rebuilds the exact error-box text the UI records: an "error: " prefix, the message, then the
// detail under the [詳細情報] heading.
std::string errorBox(const std::string& message, const std::string& detail) {
  return "error: " + message + "\r\r[詳細情報]\r" + detail;
}

// Produces the stored form of a password through ScrambleText with source and target length 8,
// matching the eight characters of the passwords used below.
std::string scrambled(const std::string& plain) {
  TEasyEncodeInfo info;
  info.TargetLength = 8;
  info.SourceLength = 8;
  info.Input = plain;
  ScrambleText(info);
  return info.Output;
}

class AccInfoReader : public ::testing::Test {
 protected:
  // Each test starts from a freshly created data set in slot 1.
  void SetUp() override {
    folder = h.slotFolder(1);
    h.createDataSet(folder);
  }
  // The connect must succeed. The disconnect runs whatever the read returned, so the next row can
  // connect again.
  bool read() {
    EXPECT_TRUE(h.dm->fnAccDatConnected(std::string(), folder, false));
    const bool ok = fnGetAccInfo(*h.dm, info, h.env);
    h.dm->AccDatDisconnect(folder, false, false);
    return ok;
  }

  DataSetHarness h;
  std::string folder;
  TACCINF info;
};

// StartMonthOffset and LastMonthOffset are closing-month offsets from KISHU to KAISI and to
// KIMATU. With closing day 15, 16 April closes on 15 May, giving offset 1. In these rows EndSlot
// matches endSlotOfMonthOffset(LastMonthOffset): 11 gives 15, 5 gives 7, and 12 gives -1.
TEST_F(AccInfoReader, PeriodValuesOfDataSets) {
  struct Row {
    const char* name;
    const char* kishu;
    const char* kimatu;
    const char* kaisi;
    int sime;
    int kaisino;
    int startMonthOffset;
    int lastMonthOffset;
    int startSlot;
    int endSlot;
  };
  const Row rows[] = {
      {"a year from April closing at month end, first period in the first quarter", "2020-04-01", "2021-03-31",
       "2020-04-01", 99, 1, 0, 11, 0, 15},
      {"closing day 15 from 1 April 2020: 16 April closes on 15 May", "2020-04-01", "2021-03-15", "2020-04-16", 15, 2,
       1, 11, 1, 15},
      {"a year starting mid-year, first period in the second quarter", "2020-10-01", "2021-09-30", "2021-01-01", 99,
       4, 3, 11, 4, 15},
      {"a six-month year ends in the second quarter's slots, period in the third quarter", "2020-07-01",
       "2020-12-31", "2020-10-01", 99, 8, 3, 5, 9, 7},
      {"period in the fourth quarter", "2020-04-01", "2021-03-31", "2021-02-01", 99, 11, 10, 11, 13, 15},
      {"a year longer than twelve closing months has no end slot", "2020-04-21", "2021-04-25", "2020-04-21", 20, 12,
       0, 12, 14, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    h.execData(folder, std::string("UPDATE ACCDEF1 SET KISHU='") + row.kishu + "', KIMATU='" + row.kimatu +
                           "', KAISI='" + row.kaisi + "', SIME=" + std::to_string(row.sime) +
                           ", KAISINO=" + std::to_string(row.kaisino) + " WHERE REC=1;");
    ASSERT_TRUE(read());
    EXPECT_EQ(info.StartMonthOffset, row.startMonthOffset);
    EXPECT_EQ(info.LastMonthOffset, row.lastMonthOffset);
    EXPECT_EQ(info.StartSlot, row.startSlot);
    EXPECT_EQ(info.EndSlot, row.endSlot);
  }
  // None of the rows may leave a message.
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{});
}

// Accepted combinations fill the type names and the medical flag. Refused ones return false, and
// the refusal text names the offending value.
TEST_F(AccInfoReader, TypeNamesAndRefusedTypes) {
  struct Row {
    const char* name;
    int dataType;
    int codeType;
    const char* dataTypeName;  // nullptr: refused
    const char* codeTypeName;
    const char* refusal;
    bool medical;
  };
  const Row rows[] = {
      {"corporation", 1, 1, "法人", "", nullptr, false},
      {"individual clinic", 2, 3, "個人", "クリニック", nullptr, false},
      {"individual agriculture", 2, 4, "個人", "農業", nullptr, false},
      {"medical corporation", 3, 1, "医療法人", "", nullptr, true},
      {"unknown data type", 4, 1, nullptr, nullptr,
       "このプログラムでは、該当のデータタイプを処理することが出来ません。(DataType=4)", false},
      {"corporation with another code type names the data type", 1, 2, nullptr, nullptr,
       "このプログラムでは、該当のデータタイプを処理することが出来ません。(CodeType=2)", false},
      {"individual with code type 5", 2, 5, nullptr, nullptr,
       "このプログラムでは、該当のコードタイプを処理することが出来ません。(CodeType=5)", false},
      {"medical corporation with code type 2", 3, 2, nullptr, nullptr,
       "このプログラムでは、該当のコードタイプを処理することが出来ません。(CodeType=2)", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    h.ui.clear();
    // Resets the record and marks SHOUGOU, so a refused read can be shown to leave earlier
    // contents untouched.
    info = TACCINF{};
    info.SHOUGOU = "before";
    h.execData(folder, "UPDATE ACCDEF1 SET DATATYPE=" + std::to_string(row.dataType) +
                           ", CODETYPE=" + std::to_string(row.codeType) + " WHERE REC=1;");
    const bool ok = read();
    if (row.dataTypeName != nullptr) {
      ASSERT_TRUE(ok);
      EXPECT_EQ(info.DataTypeName, row.dataTypeName);
      EXPECT_EQ(info.CodeTypeName, row.codeTypeName);
      EXPECT_EQ(info.IsMedical, row.medical);
      EXPECT_EQ(h.ui.lines(), std::vector<std::string>{});
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(info.SHOUGOU, "before");  // a failed read leaves the record alone
      EXPECT_EQ(h.ui.lines(), std::vector<std::string>{errorBox(kMsgAccInfoFailed, row.refusal)});
    }
  }
}

// Unset fields come from the harness's default data set. Shokuchi has no matching account, so its
// codes stay empty.
TEST_F(AccInfoReader, ReadsTheBasicSettingsAccountsAndVersion) {
  h.execData(folder,
             "UPDATE ACCDEF1 SET BUMON=1, SDAI_HASUU3=2, READ_ONLY=1, CLOUD_LINE=2, KURIKOSI2=4 WHERE REC=1;\n"
             "INSERT INTO BUMONMST (BCODE, BNAME) VALUES ('', '共通');\n"
             "INSERT INTO BUMONMST (BCODE, BNAME) VALUES ('B1', '営業部');\n"
             "INSERT INTO BUMONMST (BCODE, BNAME) VALUES ('B2', '総務部');\n"
             "INSERT INTO KAMOKUMST (KCODE, USERCODE, KNAME) VALUES (302, '3020', '繰越利益剰余金');\n"
             "INSERT INTO ACCDEF2 (KNAME, KCODE) VALUES ('繰越利益剰余金', 302);\n");
  ASSERT_TRUE(read());
  EXPECT_EQ(info.SHOUGOU, "株式会社テスト商事");
  EXPECT_EQ(info.ENTTEXT, "テスト会社");
  EXPECT_EQ(info.SKANA, "ﾃｽﾄｼｮｳｼﾞ");
  EXPECT_EQ(info.NENDO, 12);
  EXPECT_EQ(info.KISHU, DateTime::date(2020, 4, 1));
  EXPECT_EQ(info.KIMATU, DateTime::date(2021, 3, 31));
  EXPECT_EQ(info.SDAI_HASUU1, 1);
  EXPECT_EQ(info.SDAI_HASUU2, 2);
  EXPECT_EQ(info.SDAI_HASUU3, 2);
  EXPECT_EQ(info.READ_ONLY, 1);
  EXPECT_EQ(info.CLOUD_LINE, 2);
  EXPECT_EQ(info.KURIKOSI2, 4);
  EXPECT_EQ(info.BumonCount, 2);
  EXPECT_EQ(info.TotalNames[0], "流動資産");
  EXPECT_EQ(info.TotalNames[1], "");
  EXPECT_EQ(info.Genkin.KCODE, 101);
  EXPECT_EQ(info.Genkin.USERCODE, "1110");
  EXPECT_EQ(info.KurikosiRieki.KCODE, 302);
  EXPECT_EQ(info.Shokuchi.KCODE, 0);  // no such account: empty codes
  EXPECT_EQ(info.Shokuchi.USERCODE, "");
  EXPECT_EQ(info.FUMEI_USERCODE, "9999");
  EXPECT_EQ(info.VerMajor, 14);
  EXPECT_EQ(info.DataPassword, "");
  EXPECT_EQ(info.KobetuGenkaName, "個別原価");
  EXPECT_TRUE(info.UseTaxRate8);
  EXPECT_FALSE(info.UseTaxRate5);

  // The settings rows are created with their defaults (and the scrambled password's row).
  const std::string db = h.userDb(folder);
  // After the read, ACCREG holds 23 rows, including the typed default settings and the scrambled
  // password row. It holds no plain-password row.
  EXPECT_EQ(h.query(db, "SELECT COUNT(*) FROM ACCREG"), "23");
  EXPECT_EQ(h.query(db, "SELECT ATEXT FROM ACCREG WHERE AGROUP='基本設定' AND ACODE='使用税率8%'"), "TRUE");
  EXPECT_EQ(h.query(db, "SELECT ATYPE FROM ACCREG WHERE AGROUP='基本設定' AND ACODE='使用税率8%'"), "論理");
  EXPECT_EQ(h.query(db, "SELECT ATEXT FROM ACCREG WHERE AGROUP='基本設定' AND ACODE='個別原価別名'"), "個別原価");
  EXPECT_EQ(h.query(db, "SELECT ATYPE FROM ACCREG WHERE AGROUP='減価償却設定' AND ACODE='250%定率法で償却する経過措置'"),
            "整数");
  EXPECT_EQ(h.query(db, "SELECT COUNT(*) FROM ACCREG WHERE ACODE='データパスワードV2'"), "1");
  EXPECT_EQ(h.query(db, "SELECT COUNT(*) FROM ACCREG WHERE ACODE='データパスワード'"), "0");
}

// With DATATYPE 3, KurikosiRieki takes account 301 (前期繰越利益) rather than 302, even though both are
// defined.
TEST_F(AccInfoReader, MedicalCorporationTakesItsOwnRetainedEarnings) {
  h.execData(folder,
             "UPDATE ACCDEF1 SET DATATYPE=3, CODETYPE=1 WHERE REC=1;\n"
             "INSERT INTO KAMOKUMST (KCODE, USERCODE, KNAME) VALUES (301, '3010', '前期繰越利益');\n"
             "INSERT INTO ACCDEF2 (KNAME, KCODE) VALUES ('前期繰越利益', 301);\n"
             "INSERT INTO KAMOKUMST (KCODE, USERCODE, KNAME) VALUES (302, '3020', '繰越利益剰余金');\n"
             "INSERT INTO ACCDEF2 (KNAME, KCODE) VALUES ('繰越利益剰余金', 302);\n"
             "INSERT INTO KAMOKUMST (KCODE, USERCODE, KNAME) VALUES (501, '5010', '給料');\n"
             "INSERT INTO ACCDEF2 (KNAME, KCODE) VALUES ('給料', 501);\n");
  ASSERT_TRUE(read());
  EXPECT_TRUE(info.IsMedical);
  EXPECT_EQ(info.KurikosiRieki.KCODE, 301);
  EXPECT_EQ(info.KurikosiRieki.USERCODE, "3010");
  EXPECT_EQ(info.Kyuryou.USERCODE, "5010");
}

// On the base schema, columns added later read as 0; the preset 9 in SDAI_HASUU3 is overwritten,
// not kept.
TEST(AccInfoReaderOld, DataSetOfTheBaseVersionLacksTheLaterColumns) {
  DataSetHarness h;
  DataSetShape shape;
  shape.version = kUserSchemaBase;
  const std::string folder = h.slotFolder(2);
  h.createDataSet(folder, shape);
  TACCINF info;
  info.SDAI_HASUU3 = 9;
  ASSERT_TRUE(h.dm->fnAccDatConnected(std::string(), folder, false));
  ASSERT_TRUE(fnGetAccInfo(*h.dm, info, h.env));
  EXPECT_EQ(info.VerMajor, 10);
  EXPECT_EQ(info.SDAI_HASUU3, 0);
  EXPECT_EQ(info.READ_ONLY, 0);
  EXPECT_EQ(info.CLOUD_LINE, 0);
  EXPECT_EQ(info.SHOUGOU, "株式会社テスト商事");
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{});
}

// Up to data version 6 the plain value is used, trimmed of half- and full-width blanks. Above 6
// only the V2 value counts: it is trimmed and unscrambled, and an empty V2 gives no password even
// when a plain one exists.
TEST_F(AccInfoReader, DataPassword) {
  struct Row {
    const char* name;
    int major;
    std::string plain;
    std::string v2;
    std::string expected;
  };
  const Row rows[] = {
      {"up to data version 6 the plain password, trimmed of blanks", 6, "　abc ", scrambled("Pass1234"), "abc"},
      {"above 6 the scrambled password", 14, "abc", scrambled("Pass1234"), "Pass1234"},
      {"the scrambled password with full-width blanks around it", 14, "", "　" + scrambled("Pass1234") + "　",
       "Pass1234"},
      {"no password", 14, "abc", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Both password rows are deleted and inserted again for each row, so only that row's values
    // are present.
    h.execData(folder, "DELETE FROM ACCREG WHERE ACODE IN ('データパスワード', 'データパスワードV2');\n"
                       "UPDATE ACCVERSION SET MAJOR=" + std::to_string(row.major) + " WHERE REC=1;\n"
                       "INSERT INTO ACCREG (AGROUP, ACODE, ATYPE, ATEXT) VALUES ('基本設定', 'データパスワード', '文字', '" +
                           row.plain + "');\n"
                           "INSERT INTO ACCREG (AGROUP, ACODE, ATYPE, ATEXT) VALUES ('基本設定', 'データパスワードV2', '文字', '" +
                           row.v2 + "');\n");
    ASSERT_TRUE(read());
    EXPECT_EQ(info.DataPassword, row.expected);
  }
}

// The transaction a caller started is ended on success and on failure alike. An empty ACCDEF1
// fails with kMsgAccDef1Missing as the detail.
TEST_F(AccInfoReader, EndsTheTransactionAlsoWhenTheCallerStartedIt) {
  ASSERT_TRUE(h.dm->fnAccDatConnected(std::string(), folder, false));
  h.dm->IBTransactionDAT.start();
  EXPECT_TRUE(fnGetAccInfo(*h.dm, info, h.env));
  EXPECT_FALSE(h.dm->IBTransactionDAT.isActive());

  h.execData(folder, "DELETE FROM ACCDEF1;");
  h.dm->IBTransactionDAT.start();
  EXPECT_FALSE(fnGetAccInfo(*h.dm, info, h.env));
  EXPECT_FALSE(h.dm->IBTransactionDAT.isActive());
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{errorBox(kMsgAccInfoFailed, kMsgAccDef1Missing)});
}

// Dropping a required column fails the read, and the database's own error text becomes the detail.
TEST_F(AccInfoReader, MissingRequiredColumnFailsTheRead) {
  h.execData(folder, "ALTER TABLE ACCDEF1 DROP PASWORD;");
  EXPECT_FALSE(read());
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{errorBox(kMsgAccInfoFailed, "unknown column: PASWORD")});
}

TEST_F(AccInfoReader, DataBaseVersion) {
  ASSERT_TRUE(h.dm->fnAccDatConnected(std::string(), folder, false));
  h.dm->IBTransactionDAT.start();  // an active transaction is committed first
  EXPECT_EQ(fnGetDataBaseVer(*h.dm), "14.0.0");
  EXPECT_FALSE(h.dm->IBTransactionDAT.isActive());
  h.dm->AccDatDisconnect(folder, false, false);

  // Only row REC 1 counts; the basic information takes the newest row.
  h.execData(folder, "DELETE FROM ACCVERSION;\nINSERT INTO ACCVERSION (REC, MAJOR, MINOR1, MINOR2) VALUES (2, 15, 1, 3);");
  ASSERT_TRUE(h.dm->fnAccDatConnected(std::string(), folder, false));
  // Without a REC 1 row the version text is "0.0.0", while fnGetAccInfo still reads MAJOR and
  // MINOR2 from the REC 2 row.
  EXPECT_EQ(fnGetDataBaseVer(*h.dm), "0.0.0");
  ASSERT_TRUE(fnGetAccInfo(*h.dm, info, h.env));
  EXPECT_EQ(info.VerMajor, 15);
  EXPECT_EQ(info.VerMinor2, 3);
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{});
}

}  // namespace
}  // namespace zr
