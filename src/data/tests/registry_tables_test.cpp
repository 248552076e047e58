/*
 * Tests the typed values of the settings tables: first the text encoding of each type name in
 * ACCREG and SYSREG, then reads and writes on real system and user databases. The encode and
 * decode tables show where the two tables differ, such as how booleans compare and which types
 * SYSREG knows. The database tests cover how a get creates a missing row with its default, how a
 * put keeps the stored type, how pictures and memos go through the blob table, and how SYSTEMINI
 * rows are read and written. They also show whether an error is thrown to the caller, or is shown
 * and logged and turned into a failed result.
 */
#include "data/registry_tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fnmatch.h>
#include <fstream>
#include <string>
#include <vector>

#include "data/data_module.h"
#include "data/db_error.h"
#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "platform/cp932.h"
#include "testsupport/firebird_server.h"
#include "testsupport/tdm_harness.h"
#include "testsupport/temp_database.h"
#include "testsupport/temp_dir.h"
#include "testsupport/test_files.h"

namespace zr {
namespace {

namespace fs = std::filesystem;
using testing::queryText;

// The global environment is registered once at static initialisation and is owned by the test
// framework. The variable exists only for that side effect.
[[maybe_unused]] ::testing::Environment* const gEngine = ::testing::AddGlobalTestEnvironment(new testing::OwnEngineRoot);

// A fixed day and moment keep the expected texts and file names stable. 2024/03/05 09:07:02 is the
// stamp seen in the picture paths.
DateTime day() { return DateTime::date(2024, 3, 5); }
DateTime moment() { return DateTime::fromYmdHms(2024, 3, 5, 9, 7, 2).value(); }
// A type name that neither table knows, used for the error cases.
constexpr const char* kOther = "その他";

// --- Text encodings of the typed values ---

TEST(RegistryValues, DecodeByTypeNameAndTable) {
  struct Row {
    const char* name;
    RegTable table;
    const char* type;
    std::string stored;
    RegValue expected;
  };
  const Row rows[] = {
      {"text", RegTable::AccReg, kRegText, "摘要", std::string("摘要")},
      {"empty text reads as one blank", RegTable::SysReg, kRegText, "", std::string(" ")},
      {"ACCREG Boolean ignores case", RegTable::AccReg, kRegBool, "true", true},
      {"SYSREG Boolean compares exactly", RegTable::SysReg, kRegBool, "true", false},
      {"SYSREG Boolean TRUE", RegTable::SysReg, kRegBool, "TRUE", true},
      {"Boolean FALSE", RegTable::AccReg, kRegBool, "FALSE", false},
      {"date", RegTable::AccReg, kRegDate, "2024/03/05", day()},
      {"unparsable date is 0", RegTable::SysReg, kRegDate, "5 March", DateTime()},
      {"empty date is 0", RegTable::AccReg, kRegDate, "", DateTime()},
      {"integer", RegTable::SysReg, kRegInteger, "-42", std::int64_t{-42}},
      {"hexadecimal integer", RegTable::AccReg, kRegInteger, "$1F", std::int64_t{31}},
      {"empty integer reads 0", RegTable::AccReg, kRegInteger, "", std::int64_t{0}},
      {"empty integer reads 0 in SYSREG", RegTable::SysReg, kRegInteger, "", std::int64_t{0}},
      {"decimal text is no integer", RegTable::AccReg, kRegInteger, "4.5", std::int64_t{0}},
      {"amount", RegTable::SysReg, kRegAmount, "1234.5", Currency::fromRaw(12345000)},
      {"unparsable amount is 0", RegTable::AccReg, kRegAmount, "1,234", Currency()},
      {"real in ACCREG", RegTable::AccReg, kRegReal, "2.5", 2.5},
      {"unparsable real is 0", RegTable::AccReg, kRegReal, "2.5x", 0.0},
      {"real is unknown in SYSREG", RegTable::SysReg, kRegReal, "2.5", std::string("Data Type Error")},
      {"date and time in ACCREG", RegTable::AccReg, kRegDateTime, "2024/03/05 09:07:02", moment()},
      {"date and time is unknown in SYSREG", RegTable::SysReg, kRegDateTime, "2024/03/05 09:07:02",
       std::string("Data Type Error")},
      {"an unknown type name", RegTable::AccReg, kOther, "x", std::string("Data Type Error")},
  };
  // Decoding never fails outright. Bad text gives the type's zero value, and an unknown type, or
  // one the table does not support, gives the text "Data Type Error".
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(DecodeRegValue(row.table, row.type, row.stored), row.expected);
  }
}

// Each row gives a table, a type name and a value, and the text that should be stored for them.
TEST(RegistryValues, EncodeByTypeNameAndTable) {
  struct Row {
    const char* name;
    RegTable table;
    const char* type;
    RegValue value;
    std::optional<std::string> expected;
  };
  // Amounts hold four decimal places as a raw integer: 1234.5 is raw 12345000, and raw -1 is
  // -0.0001. Trailing zeros are dropped in the text. No text (nullopt) means the value cannot be
  // stored: an unsupported type for SYSREG, a value of the wrong kind, or an unknown type name.
  const Row rows[] = {
      {"text", RegTable::AccReg, kRegText, std::string("摘要"), "摘要"},
      {"true", RegTable::SysReg, kRegBool, true, "TRUE"},
      {"false", RegTable::AccReg, kRegBool, false, "FALSE"},
      {"date", RegTable::AccReg, kRegDate, day(), "2024/03/05"},
      {"an empty date is empty text", RegTable::SysReg, kRegDate, DateTime(), ""},
      {"integer", RegTable::SysReg, kRegInteger, std::int64_t{-7}, "-7"},
      {"amount without trailing zeros", RegTable::AccReg, kRegAmount, Currency::fromRaw(12345000), "1234.5"},
      {"whole amount", RegTable::SysReg, kRegAmount, Currency::fromYen(100), "100"},
      {"smallest amount", RegTable::AccReg, kRegAmount, Currency::fromRaw(-1), "-0.0001"},
      {"real in ACCREG", RegTable::AccReg, kRegReal, 0.1, "0.1"},
      {"real is not written to SYSREG", RegTable::SysReg, kRegReal, 0.1, std::nullopt},
      {"date and time in ACCREG", RegTable::AccReg, kRegDateTime, moment(), "2024/03/05 09:07:02"},
      {"date and time is not written to SYSREG", RegTable::SysReg, kRegDateTime, moment(), std::nullopt},
      {"a value of another kind", RegTable::AccReg, kRegInteger, std::string("42"), std::nullopt},
      {"an unknown type name", RegTable::AccReg, kOther, std::string("x"), std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(EncodeRegValue(row.table, row.type, row.value), row.expected);
  }
}

// --- The tables, on a system database and a user database of a stand-alone installation ---

class RegistryTest : public ::testing::Test {
 protected:
  // Connects both the system database and a user database in data/0001, since ACCREG lives in the
  // user database and SYSREG in the system database.
  void SetUp() override {
    h.createSystemDatabase(false);
    folder = h.createUserDatabase("data/0001");
    ASSERT_TRUE(dm.fnAccDefConnected("", true));
    ASSERT_TRUE(dm.fnAccDatConnected("", folder, false));
  }
  // Lists the rows of one group as code=type:text, joined by the harness helper and sorted by
  // code.
  std::string accReg(const std::string& group) {
    return queryText(dm.IBDatabaseDAT, "SELECT ACODE || '=' || ATYPE || ':' || ATEXT FROM ACCREG WHERE AGROUP = '" +
                                           group + "' ORDER BY ACODE");
  }
  std::string sysReg(std::int32_t opCode) {
    return queryText(dm.IBDatabaseDEF, "SELECT SCODE || '=' || STYPE || ':' || STEXT FROM SYSREG WHERE OPCODE = " +
                                           std::to_string(opCode) + " ORDER BY SCODE");
  }

  testing::TempDir tmp;
  testing::TdmHarness h{tmp.path(), testing::TempDatabase::params()};
  TDM& dm = h.dm;
  std::string folder;
};

// A missing row is inserted with the caller's default and type name. Later reads decode the stored
// text by the type the caller passes, not by the stored one.
TEST_F(RegistryTest, AccRegGetCreatesAMissingRowAndDecodesByTheCallersType) {
  EXPECT_EQ(AccRegGet(dm, "出力", "件数", kRegInteger, "5"), RegValue(std::int64_t{5}));
  EXPECT_EQ(accReg("出力"), "件数=整数:5");
  // The stored type name does not matter when reading.
  EXPECT_EQ(AccRegGet(dm, "出力", "件数", kRegText, "9"), RegValue(std::string("5")));

  testing::execSql(dm.IBDatabaseDAT, "INSERT INTO ACCREG VALUES ('出力', 'フラグ', '論理', 'true')");
  testing::execSql(dm.IBDatabaseDAT, "INSERT INTO ACCREG VALUES ('出力', '空', '整数', '')");
  // The stored 'true' decodes as true because ACCREG compares booleans without regard to case.
  EXPECT_EQ(AccRegGet(dm, "出力", "フラグ", kRegBool, "FALSE"), RegValue(true));
  // An empty stored integer reads 0, and the default 3 applies only when the row is missing.
  EXPECT_EQ(AccRegGet(dm, "出力", "空", kRegInteger, "3"), RegValue(std::int64_t{0}));
  EXPECT_FALSE(dm.IBTransactionDAT.isActive());
}

// Row A keeps its stored type even though the put passes integer. New rows take the caller's type
// name, and an unknown type writes nothing.
TEST_F(RegistryTest, AccRegPutKeepsTheStoredTypeAndDeleteRemoves) {
  testing::execSql(dm.IBDatabaseDAT, "INSERT INTO ACCREG VALUES ('G', 'A', '文字', 'old')");
  EXPECT_TRUE(AccRegPut(dm, "G", "A", kRegInteger, std::int64_t{42}));
  EXPECT_TRUE(AccRegPut(dm, "G", "B", kRegAmount, Currency::fromRaw(15000)));
  EXPECT_TRUE(AccRegPut(dm, "G", "C", kRegDate, DateTime()));
  EXPECT_FALSE(AccRegPut(dm, "G", "D", kOther, std::string("x")));
  // Raw 15000 is 1.5, and an empty date is stored as empty text.
  EXPECT_EQ(accReg("G"), "A=文字:42|B=金額:1.5|C=日付:");
  AccRegDelete(dm, "G", "A");
  EXPECT_EQ(accReg("G"), "B=金額:1.5|C=日付:");
}

// ACCREG errors are thrown as DbError after the transaction is rolled back. Nothing is shown and
// no log file is written.
TEST_F(RegistryTest, AccRegErrorsReachTheCallerAfterTheRollback) {
  // A 100-character group cannot fit the column, so both the put and the get fail in the engine.
  const std::string longGroup(100, 'G');  // AGROUP holds 40 characters (80 bytes)
  try {
    AccRegPut(dm, longGroup, "K", kRegText, std::string("x"));
    FAIL() << "no error";
  } catch (const DbError& e) {
    EXPECT_EQ(e.iscCode, 335544569);
  }
  EXPECT_THROW(AccRegGet(dm, longGroup, "K", kRegText, "x"), DbError);
  EXPECT_FALSE(dm.IBTransactionDAT.isActive());
  EXPECT_TRUE(h.ui.lines().empty());
  EXPECT_FALSE(fs::exists(h.path("log/ErrFbAccess.log")));
}

// Each put replaces the single blob row for the key. A picture read comes back as a new file
// holding the same bytes, and a memo as its text.
TEST_F(RegistryTest, BlobsKeepPicturesAndMemos) {
  std::string picture = "\x89PNG\r\n";
  // Around 70000 bytes of repeating data, so the picture spans more than one blob segment of a
  // typical size and is not just a short string.
  for (int i = 0; i < 70000; ++i) picture += static_cast<char>(i % 251);
  const std::string source = h.path("picture.src");
  std::ofstream(source, std::ios::binary) << picture;
  const std::string memo = "一行目\r\n二行目 ～";

  struct Row {
    const char* name;
    const char* type;
    std::string value;
    std::string expected;  ///< the path (pictures) or text (memos) read back
  };
  const Row rows[] = {
      {"a picture", kRegPicture, source, h.path("temp/accreg-20240305090702-??????.bmp")},
      {"a bitmap", "BMP", source, h.path("temp/accreg-20240305090702-??????.bmp")},
      {"a JPEG picture", "JPG", source, h.path("temp/accreg-20240305090702-??????.jpg")},
      {"a memo", kRegMemo, memo, memo},
  };
  // The picture types differ only in the file extension given on read: the default picture type
  // and BMP give .bmp, and JPG gives .jpg.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(AccRegBlobPut(dm, "画像", "ロゴ", row.type, row.value));
    const auto got = AccRegBlobGet(dm, "画像", "ロゴ", h.clock);
    ASSERT_TRUE(got);
    if (row.type != kRegMemo) {
      // A fresh name each time ("?" one random character), for this user alone.
      EXPECT_EQ(::fnmatch(row.expected.c_str(), got->c_str(), 0), 0) << *got;
      EXPECT_EQ(testing::fileBytes(*got), picture);
      // The file can be read and written by its owner alone.
      EXPECT_EQ(std::filesystem::status(*got).permissions(),
                std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    } else {
      EXPECT_EQ(*got, row.expected);
    }
  }
  // The memo is kept in the database's character set (Shift-JIS), as the product keeps it.
  fb::Transaction tra(dm.IBDatabaseDAT, fb::TransactionKind::ReadCommitted);
  tra.start();
  {
    fb::Statement st(tra, "SELECT FTYPE, FVALUE FROM ACCREG_BLOB_BINARY");
    st.open();
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.getString("FTYPE"), "メモ");
    EXPECT_EQ(st.getBlob("FVALUE"), utf8ToCp932(memo).value());
    EXPECT_FALSE(st.next());
  }
  tra.commit();

  // An unsupported blob type is refused, and a key with no row reads as nullopt.
  EXPECT_FALSE(AccRegBlobPut(dm, "画像", "ロゴ", "PDF", source));
  EXPECT_EQ(AccRegBlobGet(dm, "画像", "なし", h.clock), std::nullopt);
}

TEST_F(RegistryTest, SysRegCreatesTheDefaultAndReportsErrors) {
  // The group-wide code, 10000 * 10000 + 9999 = 100009999, as in the data check.
  constexpr std::int32_t kGroupWide = 10000 * 10000 + 9999;
  EXPECT_EQ(funcGetSysReg(dm, "データ破損チェック区", kRegInteger, kGroupWide, "1"), RegValue(std::int64_t{1}));
  EXPECT_EQ(sysReg(kGroupWide), "データ破損チェック区=整数:1");

  testing::execSql(dm.IBDatabaseDEF, "INSERT INTO SYSREG VALUES (10003, 'フラグ', '論理', 'true')");
  // SYSREG compares booleans exactly, so the stored 'true' reads false.
  EXPECT_EQ(funcGetSysReg(dm, "フラグ", kRegBool, 10003, "TRUE"), RegValue(false));
  // The real type is unknown to SYSREG, yet the read still inserts the row with its default. The
  // listing below shows it.
  EXPECT_EQ(funcGetSysReg(dm, "実数値", kRegReal, 10003, "1.5"), RegValue(std::string("Data Type Error")));
  // As in ACCREG, the put keeps the stored type, so the row stays typed 論理 and holds "3".
  EXPECT_TRUE(funcPutSysReg(dm, "フラグ", kRegInteger, std::int64_t{3}, 10003));
  EXPECT_TRUE(funcPutSysReg(dm, "新規", kRegAmount, Currency::fromYen(12), 10003));
  // SYSREG cannot store a date and time, so the put fails and no row appears.
  EXPECT_FALSE(funcPutSysReg(dm, "日時", kRegDateTime, moment(), 10003));
  EXPECT_EQ(sysReg(10003), "フラグ=論理:3|実数値=実数:1.5|新規=金額:12");
  // The forms without an operator code work on the logged-on operator's own rows.
  dm.state().sys.OpCode = 10003;
  EXPECT_TRUE(funcPutSysReg(dm, "フラグ", kRegInteger, std::int64_t{4}));
  EXPECT_EQ(funcGetSysReg(dm, "フラグ", kRegInteger, "0"), RegValue(std::int64_t{4}));
  EXPECT_EQ(sysReg(10003), "フラグ=論理:4|実数値=実数:1.5|新規=金額:12");
  EXPECT_TRUE(h.ui.lines().empty());

  const std::string longKey(100, 'K');  // SCODE holds 40 characters (80 bytes)
  // An over-long key makes the read fail. It returns nullopt, shows one message ending with the
  // engine's text, and writes a log line with the method, code and SQL code.
  EXPECT_EQ(funcGetSysReg(dm, longKey, kRegText, 10003, ""), std::nullopt);
  EXPECT_FALSE(dm.IBTransactionDEF.isActive());
  const std::string dsqlError = "（動的 SQL エラーが発生しました）";
  ASSERT_EQ(h.ui.lines().size(), 1u);
  const std::string box = h.ui.lines()[0];
  EXPECT_EQ(box.rfind("error: システム共通変数の取得に失敗しました。\r\r[詳細情報]\rIBXエラーコード:335544569\r", 0), 0u) << box;
  EXPECT_EQ(box.substr(box.size() - dsqlError.size()), dsqlError);
  EXPECT_NE(h.lastFile().find("Error=TDM.funcGetSysReg [335544569] (-303) " + dsqlError + ","), std::string::npos)
      << h.lastFile();
}

// Reading a missing record clears the row passed in. Writing inserts a new record or updates an
// existing one.
TEST_F(RegistryTest, SysIniReadsExactlyOneRowAndWritesOrUpdates) {
  SysIniRow row{9, 9, 9, 9, 9, "stale"};
  ASSERT_TRUE(GetSysIni(dm, 10, row));
  EXPECT_EQ(row.Sstr, "");
  EXPECT_EQ(row.Reserve1, 0);

  ASSERT_TRUE(SetSysIni(dm, 10, SysIniRow{1, 2, 3, 4, 5, "NAME=会計事務所\r\nTEL=03"}));
  ASSERT_TRUE(SetSysIni(dm, 20, SysIniRow{1, 0, 0, 0, 0, ""}));
  ASSERT_TRUE(SetSysIni(dm, 10, SysIniRow{5, 4, 3, 2, 1, "NAME=事務所"}));
  ASSERT_TRUE(GetSysIni(dm, 10, row));
  EXPECT_EQ(std::vector<std::int32_t>({row.Reserve1, row.Reserve2, row.Reserve3, row.Reserve4, row.Reserve5}),
            std::vector<std::int32_t>({5, 4, 3, 2, 1}));
  EXPECT_EQ(row.Sstr, "NAME=事務所");
  EXPECT_EQ(queryText(dm.IBDatabaseDEF, "SELECT REC FROM SYSTEMINI ORDER BY REC"), "10|20");

  // Two rows of one number (possible only without the key) give nothing.
  testing::execSql(dm.IBDatabaseDEF, "ALTER TABLE SYSTEMINI DROP CONSTRAINT PK_SYSTEMINI");
  testing::execSql(dm.IBDatabaseDEF, "INSERT INTO SYSTEMINI (REC, RESERVE1, SSTR) VALUES (20, 7, 'second')");
  ASSERT_TRUE(GetSysIni(dm, 20, row));
  EXPECT_EQ(row.Reserve1, 0);
  EXPECT_EQ(row.Sstr, "");
  EXPECT_TRUE(h.ui.lines().empty());
}

// Inside a caller's transaction an error is thrown and the transaction stays active. On its own,
// the call shows a message, logs it and returns false.
TEST_F(RegistryTest, SysIniErrorsAreReportedUnlessTheCallerHoldsTheTransaction) {
  const SysIniRow tooLong{0, 0, 0, 0, 0, std::string(2100, 'x')};  // SSTR holds 1024 characters (2048 bytes)
  dm.IBTransactionDEF.start();
  EXPECT_THROW(SetSysIni(dm, 10, tooLong), DbError);
  EXPECT_TRUE(dm.IBTransactionDEF.isActive());
  dm.IBTransactionDEF.rollback();
  EXPECT_TRUE(h.ui.lines().empty());

  // Now running in its own transaction, the same over-long text fails with a message.
  EXPECT_FALSE(SetSysIni(dm, 10, tooLong));
  // After disconnecting, the read fails too and shows the read message, which ends the program.
  dm.AccDefDisconnect();
  SysIniRow row;
  EXPECT_FALSE(GetSysIni(dm, 10, row));
  const std::vector<std::string> lines = h.ui.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("error: システム情報の書き込みに失敗しました。\r現在のシステム設定は保存されません。\r\r[詳細情報]\r"
                           "IBXエラーコード:335544569\r",
                           0),
            0u)
      << lines[0];
  EXPECT_EQ(lines[1].rfind("error: システム情報の取得に失敗しました。\rアプリケーションを終了します。\r\r[詳細情報]\r", 0), 0u)
      << lines[1];
  // Each failure is logged under its method name. For the read, only the prefix is checked, since
  // the code there comes from the lost connection.
  EXPECT_NE(h.logFile().find("Error=TDM.SetSysIni [335544569]"), std::string::npos);
  EXPECT_NE(h.logFile().find("Error=TDM.GetSysIni ["), std::string::npos);
}

}  // namespace
}  // namespace zr
