// The operator's settings in the system database: SYSDEF read and written back column by
// column, the data check and SYSTEMINI values, the era table and the logon row, on a real
// system database of the embedded engine.
#include "data/operator_settings.h"

#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/data_module.h"
#include "data/failure_log.h"
#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "data/schema_installer.h"
#include "data/system_def.h"
#include "platform/environment.h"
#include "testsupport/scripted_ui.h"
#include "testsupport/temp_database.h"
#include "testsupport/temp_dir.h"

namespace zr {
namespace {

// The operator code packs the group and the login code: 10000 * 10000 + 12 = 100000012, the OPCODE
// that the SQL in these tests matches.
constexpr std::int32_t kOpCode = 10000 * 10000 + 12;  // group 10000, login code 12

// Each test gets a fresh system database in a temporary folder, with the data module connected to
// it in SetUp and disconnected in TearDown. The members are built in declaration order, so state,
// ui, env and clock exist before the failure log and the data module that take them.
class OperatorSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The data and log folders are set before the database is created, and the failure log writes
    // under LogDir.
    state.sys.SysDir = dir.file("data");
    state.sys.LogDir = dir.file("log");
    state.sys.DbUser = testing::kTestDbUser;
    state.sys.DbPassword = testing::kTestDbPassword;
    // GroupId and OpCode must agree with kOpCode, because the settings read and write the rows of
    // this operator and of the group-wide code built from the group.
    state.sys.GroupId = 10000;
    state.sys.OpCode = kOpCode;
    // Writing a placeholder file creates the log folder, so a failing test can write
    // ErrFbAccess.log there.
    dir.write("log/.keep", "");
    dir.write("data/.keep", "");
    // The logon procedure is not used here: no server routines, so no plugin is needed.
    const SchemaResult result = createSystemDatabase(dir.file("data/qxaccdef.fdb"), testing::TempDatabase::params(),
                                                     kSystemSchemaCurrent, SchemaOptions{false});
    ASSERT_TRUE(result.ok) << result.error;
    // The connection must succeed, or every test below would fail for an unrelated reason.
    ASSERT_TRUE(dm.fnAccDefConnected("", true));
  }
  void TearDown() override { dm.AccDefDisconnect(); }

  // Runs one statement in its own transaction on the definition connection and commits it. Each
  // setup row is therefore visible to the code under test, which opens its own transactions.
  void exec(const std::string& sql) {
    // The statement lives in the inner block so it is released before the commit.
    fb::TransactionScope scope(dm.IBTransactionDEF);
    {
      fb::Statement st(dm.IBTransactionDEF, sql);
      st.execute();
    }
    scope.commit();
  }
  // The first column of every row, joined with "|".
  std::string query(const std::string& sql) {
    // Read queries also use a scoped transaction and commit it, so no test leaves IBTransactionDEF
    // active. Several tests assert exactly that.
    fb::TransactionScope scope(dm.IBTransactionDEF);
    std::string text;
    {
      fb::Statement st(dm.IBTransactionDEF, sql);
      st.open();
      while (st.next()) text += (text.empty() ? "" : "|") + st.getString(st.columnName(0));
    }
    scope.commit();
    return text;
  }

  testing::TempDir dir;
  LibraryState state;
  testing::ScriptedUi ui;
  FixedEnvironment env;
  FixedClock clock{DateTime::date(2024, 4, 1)};
  FailureLog log{state, ui, env, clock, {}, {}};
  TDM dm{state, ui, log, env};
};

// With an empty SYSDEF, reading the settings inserts the operator's row and the group-wide
// data-check value. It shows no message and leaves no transaction open.
TEST_F(OperatorSettingsTest, ANewOperatorGetsHisRowAndTheDefaults) {
  TOperatorSettings settings;
  ASSERT_TRUE(fnGetSysDef(dm, settings));
  EXPECT_TRUE(ui.lines().empty());
  // Exactly one row proves the read inserted the operator's row and did not duplicate it.
  EXPECT_EQ(query("SELECT COUNT(*) FROM SYSDEF WHERE OPCODE=100000012"), "1");
  // The data check is a group-wide value, created with its default "1" (on).
  EXPECT_EQ(query("SELECT OPCODE||':'||STYPE||':'||STEXT FROM SYSREG WHERE SCODE='データ破損チェック区'"),
            "100009999:整数:1");
  EXPECT_EQ(state.sys.DataCheckKbn, 1);
  EXPECT_EQ(state.sys.FullAccess, 0);
  EXPECT_FALSE(state.sys.EraDisplay);
  EXPECT_EQ(settings.SysDbVersion, "14.0.0");
  EXPECT_EQ(settings.OfficeName, "");
  EXPECT_FALSE(dm.IBTransactionDEF.isActive());
}

// Fills SYSDEF, SYSREG and SYSTEMINI by hand, then checks what the read puts into the settings
// record and into the process state.
TEST_F(OperatorSettingsTest, ReadsTheOperatorsValuesTheOfficeAndFullAccess) {
  // Reserve4 = 513 is 512 + 1, so the era bit is set and EraDisplay below must come out true.
  exec("INSERT INTO SYSDEF (OPCODE, DataDir, MFWidth, ZenkaiDrive, Reserve4, SSTR) "
       "VALUES (100000012, '/srv/data/0003', 1024, '/mnt/share', 513, 'メモ')");
  exec("INSERT INTO SYSREG (OPCODE, SCODE, STYPE, STEXT) VALUES (100009999, 'データ破損チェック区', '整数', '0')");
  // Record 10 holds the office as NAME=, JYUSHO= and TEL= lines separated by CR LF. The read
  // splits them into OfficeName, OfficeAddress and OfficeTel.
  exec("INSERT INTO SYSTEMINI (REC, SSTR) VALUES (10, 'NAME=コルヴェル会計事務所' || ASCII_CHAR(13) || ASCII_CHAR(10) || "
       "'JYUSHO=東京都千代田区1-1' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'TEL=03-1234-5678')");
  // RESERVE1 = 1 in record 20 is what turns FullAccess on.
  exec("INSERT INTO SYSTEMINI (REC, RESERVE1) VALUES (20, 1)");
  TOperatorSettings settings;
  ASSERT_TRUE(fnGetSysDef(dm, settings));
  EXPECT_EQ(settings.SysDef.DataDir, "/srv/data/0003");
  EXPECT_EQ(settings.SysDef.MFWidth, 1024);
  EXPECT_EQ(settings.SysDef.ZenkaiDrive, "/mnt/share");
  EXPECT_EQ(settings.SysDef.SSTR, "メモ");
  EXPECT_EQ(settings.OfficeName, "コルヴェル会計事務所");
  EXPECT_EQ(settings.OfficeAddress, "東京都千代田区1-1");
  EXPECT_EQ(settings.OfficeTel, "03-1234-5678");
  EXPECT_EQ(state.sys.DataCheckKbn, 0);
  EXPECT_EQ(state.sys.FullAccess, 1);
  EXPECT_TRUE(state.sys.EraDisplay);
}

// Only the bit with value 512 decides EraDisplay. 512 sets it, 511 and 1024 do not, and -1 has
// every bit set, so it counts as on.
TEST_F(OperatorSettingsTest, TheEraDisplayIsBitTenOfReserve4) {
  const struct {
    std::int32_t reserve4;
    bool eraDisplay;
  } rows[] = {{0, false}, {512, true}, {511, false}, {1024, false}, {-1, true}};
  // A single row is inserted once, and the UPDATE in the loop changes it for each case.
  exec("INSERT INTO SYSDEF (OPCODE) VALUES (100000012)");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.reserve4);
    exec("UPDATE SYSDEF SET Reserve4=" + std::to_string(row.reserve4));
    TOperatorSettings settings;
    ASSERT_TRUE(fnGetSysDef(dm, settings));
    EXPECT_EQ(state.sys.EraDisplay, row.eraDisplay);
  }
}

// Every column of the table, in the table's own order, is written back.
TEST_F(OperatorSettingsTest, WritesEveryColumnBack) {
  // The system catalogue lists SYSDEF's columns in their stored positions, without the key.
  // SysDefColumnNames must match that list exactly, in the same order, once upper-cased.
  const std::string tableColumns = query(
      "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='SYSDEF' "
      "AND RDB$FIELD_NAME<>'OPCODE' ORDER BY RDB$FIELD_POSITION");
  std::string written;
  for (const std::string& name : SysDefColumnNames()) {
    std::string upper = name;
    // Engine identifiers are stored in upper case, so the names are upper-cased before comparing.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    written += (written.empty() ? "" : "|") + upper;
  }
  EXPECT_EQ(written, tableColumns);

  TOperatorSettings settings;
  ASSERT_TRUE(fnGetSysDef(dm, settings));
  // A distinct value in every field: integers by position, texts by name.
  TSysDefRec& row = settings.SysDef;
  // The list covers the integer fields so that each one can get a different value. A swapped
  // column in the write or the read then shows up as a mismatch.
  std::int32_t* ints[] = {&row.MFTop, &row.MFLeft, &row.MFWidth, &row.MFHeight, &row.FontSize, &row.FontStyle,
                          &row.FontCharset, &row.FontHeight, &row.GridResize, &row.ShowHint, &row.GridMaxRow,
                          &row.GridRsiz, &row.ClientColor, &row.ClientColor1, &row.ClientColor2, &row.ClientColor3,
                          &row.ForeColor, &row.BorderColor, &row.ActiveColor, &row.ThruBorderColor,
                          &row.ColHeaderColor, &row.FixedTopColor, &row.RowHeaderColor, &row.FixedLeftColor,
                          &row.TotalColor, &row.NetColor1, &row.NetColor2, &row.PLineColor1, &row.PLineColor2,
                          &row.PreviewZOOM, &row.PanelColor, &row.PanelBackColor, &row.MenuPrintSw, &row.Shouhyou,
                          &row.HojWait, &row.DicSwitch, &row.DicTekAuto, &row.DicTorAuto, &row.DicUsednt,
                          &row.DicType, &row.DicNum1, &row.DicNum2, &row.DicSortType, &row.ColHeaderGradColor1,
                          &row.ColHeaderGradColor2, &row.ShowDataSentaku, &row.UserPrint, &row.SwkTotal,
                          &row.SwkLine, &row.KingakuPlus, &row.ZeroPrint, &row.SankakuPlus, &row.TEK_AUTOUP,
                          &row.TOR_AUTOUP, &row.Reserve1, &row.Reserve2, &row.Reserve3, &row.Reserve4,
                          &row.Reserve5};
  std::int32_t value = 1;
  // The fields get 3, 6, 9 and so on, by position.
  for (std::int32_t* field : ints) *field = value++ * 3;
  // This value has the top bit set and is negative as a 32-bit integer, so it checks that the sign
  // survives the round trip.
  row.ClientColor = static_cast<std::int32_t>(0x80000005u);  // a system colour
  // 0x7 | (1 << 12) = 4103. These bits are outside the era bit and must be kept as written.
  row.Reserve4 = 0x7 | (1 << 12);
  row.DataDir = "/srv/data/0001";
  row.PrinterName = "PDF プリンタ";
  row.LastMenu = "連動";
  row.FontName = "IPAPGothic";
  row.ZenkaiDrive = "/mnt/share";
  row.SSTR = "SSTR値";
  // The expected row is the one written, except for the fields the write takes from the process
  // state: the data folder, the era bit, SharedAutoSync and DataPlaceRec.
  const TSysDefRec expected = [&] {
    TSysDefRec e = row;
    e.DataDir = "/srv/data/0042";
    e.Reserve4 = 0x7 | (1 << 12) | kEraDisplayBit;
    e.SharedAutoSync = 1;
    e.DataPlaceRec = 3;
    return e;
  }();
  // DataDir in the state overrides row.DataDir, so the stored folder becomes /srv/data/0042 and
  // not 0001.
  state.sys.DataDir = "/srv/data/0042";
  state.sys.EraDisplay = true;
  // The shared data settings are the process's.
  state.sys.SharedAutoSync = true;
  state.sys.DataPlaceRec = 3;
  state.sys.ZenkaiDrive = "/mnt/share";
  ASSERT_TRUE(fnPutSysDef(dm, settings));
  // The state is reset after the write, so the read below must restore these values from the
  // stored row.
  state.sys.SharedAutoSync = false;
  state.sys.DataPlaceRec = 0;
  state.sys.ZenkaiDrive.clear();

  TOperatorSettings read;
  ASSERT_TRUE(fnGetSysDef(dm, read));
  EXPECT_TRUE(read.SysDef == expected);
  EXPECT_EQ(read.SysDef.PrinterName, "PDF プリンタ");
  EXPECT_EQ(read.SysDef.ClientColor, static_cast<std::int32_t>(0x80000005u));
  EXPECT_TRUE(state.sys.EraDisplay);
  EXPECT_TRUE(state.sys.SharedAutoSync);
  EXPECT_EQ(state.sys.DataPlaceRec, 3);
  EXPECT_EQ(state.sys.ZenkaiDrive, "/mnt/share");

  // Without a chosen data set the folder read at logon stays; the era bit follows the flag.
  state.sys.DataDir.clear();
  state.sys.EraDisplay = false;
  ASSERT_TRUE(fnPutSysDef(dm, read));
  EXPECT_EQ(query("SELECT DataDir||':'||Reserve4 FROM SYSDEF WHERE OPCODE=100000012"),
            "/srv/data/0042:" + std::to_string(0x7 | (1 << 12)));
  EXPECT_TRUE(ui.lines().empty());
}

// Drops the three shared-data columns, then reconnects before reading and writing.
TEST_F(OperatorSettingsTest, SystemDatabaseWithoutTheSharedColumnsKeepsTheDefaults) {
  for (const char* column : {"SharedAutoSync", "DataPlaceRec", "ServerListAutoUpdate"})
    exec(std::string("ALTER TABLE SYSDEF DROP ") + column);
  dm.AccDefDisconnect();
  ASSERT_TRUE(dm.fnAccDefConnected("", true));
  // This is set true first, so the read must actively reset it to false when the column is
  // missing.
  state.sys.SharedAutoSync = true;
  TOperatorSettings settings;
  ASSERT_TRUE(fnGetSysDef(dm, settings));
  EXPECT_FALSE(state.sys.SharedAutoSync);
  state.sys.SharedAutoSync = true;
  // The write must still succeed without the dropped columns and show no message.
  EXPECT_TRUE(fnPutSysDef(dm, settings));
  EXPECT_TRUE(ui.lines().empty());
}

// Without SYSDEF both the read and the write fail. The read leaves the record's office fields
// untouched, and each failure shows its own message with the engine's error code.
TEST_F(OperatorSettingsTest, FailuresAreReportedWithTheirMessages) {
  exec("DROP TABLE SYSDEF");
  TOperatorSettings settings;
  settings.OfficeName = "kept";
  EXPECT_FALSE(fnGetSysDef(dm, settings));
  EXPECT_FALSE(fnPutSysDef(dm, settings));
  EXPECT_EQ(settings.OfficeName, "kept");
  EXPECT_FALSE(dm.IBTransactionDEF.isActive());
  const auto lines = ui.lines();
  ASSERT_EQ(lines.size(), 2u);
  // The read's message starts with the error text and then the engine code. Only the prefix is
  // compared, since the rest carries the engine's own message.
  EXPECT_EQ(lines[0].rfind("error: システム情報の取得に失敗しました。\rアプリケーションを終了します。\r\r[詳細情報]\r"
                           "IBXエラーコード:335544569\r",
                           0),
            0u)
      << lines[0];
  EXPECT_EQ(lines[1].rfind("error: システム情報の書き込みに失敗しました。\r現在のシステム設定は保存されません。\r\r[詳細情報]\r", 0),
            0u)
      << lines[1];
  // The read's failure is also written to ErrFbAccess.log, tagged with the method name and code.
  EXPECT_NE(dir.read("log/ErrFbAccess.log").find("Error=TDM.fnGetSysDef [335544569]"), std::string::npos);
}

// The group-wide data-check setting cannot be read: its own report, then the logon's message
// that the program ends.
TEST_F(OperatorSettingsTest, AnUnreadableDataCheckSettingEndsWithTheLogonsMessage) {
  // Without SYSREG, reading the data check fails first. The settings read then fails with its own
  // message, whose detail names the data-check setting.
  exec("DROP TABLE SYSREG");
  TOperatorSettings settings;
  EXPECT_FALSE(fnGetSysDef(dm, settings));
  EXPECT_FALSE(dm.IBTransactionDEF.isActive());
  const auto lines = ui.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("error: システム共通変数の取得に失敗しました。", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], "error: システム情報の取得に失敗しました。\rアプリケーションを終了します。\r\r[詳細情報]\r"
                      "データ破損チェック区分を読み込めませんでした。");
}

// The rows run in order on one database, so each change applies on top of the one before: insert,
// then delete, then drop. Each case reads the whole era table, newest first, and shows that an
// empty or missing GENGO table falls back to the built-in eras.
TEST_F(OperatorSettingsTest, TheEraTableComesFromGengoOrTheBuiltInEras) {
  struct Row {
    const char* name;
    std::string change;
    std::string expected;
  };
  const Row rows[] = {
      {"as shipped", "", "令和 R 2019/05/01 2019|平成 H 1989/01/08 1989|昭和 S 1926/12/25 1926|大正 T 1912/07/30 1912|明治 M 1868/09/08 1868"},
      {"a further era, newest first", "INSERT INTO GENGO VALUES ('新元号', 'N', '2099-01-01', 2099)",
       "新元号 N 2099/01/01 2099|令和 R 2019/05/01 2019|平成 H 1989/01/08 1989|昭和 S 1926/12/25 1926|大正 T 1912/07/30 1912|明治 M 1868/09/08 1868"},
      {"an empty table gives the built-in eras", "DELETE FROM GENGO",
       "令和 R 2019/05/01 2019|平成 H 1989/01/08 1989|昭和 S 1926/12/25 1926|大正 T 1912/07/30 1912|明治 M 1868/09/08 1868"},
      {"a missing table gives the built-in eras", "DROP TABLE GENGO",
       "令和 R 2019/05/01 2019|平成 H 1989/01/08 1989|昭和 S 1926/12/25 1926|大正 T 1912/07/30 1912|明治 M 1868/09/08 1868"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The first case makes no change, so it reads the table as the schema installs it.
    if (!row.change.empty()) exec(row.change);
    std::string text;
    for (const TGengoRec& era : ReadEraTable(dm)) {
      text += (text.empty() ? "" : "|") + era.Name + " " + era.Sign + " " + formatDateTime("yyyy/mm/dd", era.StartDate) +
              " " + std::to_string(era.FirstYear);
    }
    EXPECT_EQ(text, row.expected);
    // ReadEraTable must leave no transaction open, even when the table is missing.
    EXPECT_FALSE(dm.IBTransactionDEF.isActive());
  }
  EXPECT_TRUE(ui.lines().empty());
}

// Only the row for 100000012 is deleted, and 100000013 stays.
TEST_F(OperatorSettingsTest, DeleteLogonInfoRemovesOnlyThisOperatorsRow) {
  exec("INSERT INTO LOGONUSERLIST (OPCODE, PCNAME) VALUES (100000012, 'PC1')");
  exec("INSERT INTO LOGONUSERLIST (OPCODE, PCNAME) VALUES (100000013, 'PC2')");
  EXPECT_TRUE(DeleteLogonInfo(dm));
  EXPECT_EQ(query("SELECT OPCODE FROM LOGONUSERLIST"), "100000013");

  // Inside a caller's transaction the row goes with the caller's commit.
  exec("INSERT INTO LOGONUSERLIST (OPCODE, PCNAME) VALUES (100000012, 'PC1')");
  // With the caller's transaction already active, the delete neither commits nor ends it. The
  // rollback then brings the row back.
  dm.IBTransactionDEF.start();
  EXPECT_TRUE(DeleteLogonInfo(dm));
  EXPECT_TRUE(dm.IBTransactionDEF.isActive());
  dm.IBTransactionDEF.rollback();
  EXPECT_EQ(query("SELECT OPCODE FROM LOGONUSERLIST ORDER BY OPCODE"), "100000012|100000013");

  // When disconnected, the delete fails and shows one message, in addition to nothing shown
  // before.
  dm.AccDefDisconnect();
  EXPECT_FALSE(DeleteLogonInfo(dm));
  ASSERT_EQ(ui.lines().size(), 1u);
  EXPECT_EQ(ui.lines()[0].rfind("error: ログイン情報の削除に失敗しました。\r\r[詳細情報]\r", 0), 0u) << ui.lines()[0];
}

}  // namespace
}  // namespace zr
