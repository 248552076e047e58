/*
 * Tests damage detection for user data sets and the stores behind the wizard's history and dialog
 * settings, all against one system database prepared per test. The fixture adds two data-list
 * rows, 12 and 13, and a child row 3 under 12, then connects the definition database. Damaged data
 * sets are made by filling a user database and overwriting one of its data pages. The checks read
 * back DATALIST and CHILD_DATALIST, the data set's information file, the shared library state, the
 * scripted UI's transcript and the harness log.
 */
#include "app/wizard_hooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/bsdi_data_store.h"
#include "data/fb_statement.h"
#include "data/system_def.h"
#include "library/gamen_key_value.h"
#include "library/module_registry.h"
#include "library/periphery_modules.h"
#include "platform/ini_file.h"
#include "testsupport/firebird_server.h"
#include "testsupport/tdm_harness.h"
#include "testsupport/temp_database.h"
#include "testsupport/temp_dir.h"

namespace zr {
namespace {

namespace fs = std::filesystem;
using testing::TdmHarness;

// Registering at static initialization makes gtest set this environment up before any test in the
// binary runs; the pointer is kept only for that side effect.
[[maybe_unused]] ::testing::Environment* const gEngine = ::testing::AddGlobalTestEnvironment(new testing::OwnEngineRoot);

// The exact text the scripted UI records when a module call cannot start its module, with the
// "error: " prefix it gives error boxes.
constexpr const char* kNoInterface =
    "error: 処理を起動するためのインターフェースが実装されていません。\rライブラリのロードに失敗した可能性があります。";

// A stand-alone installation with the data list of a consolidation: parent 12 with its member
// 3, and a data set 13 of its own.
class DataVerifyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The operator name set here is what the information file's OPERATOR entry is expected to
    // carry later.
    h.createSystemDatabase(false);
    h.state.sys.OpName = "経理 太郎";
    fb::Attachment sys = h.connect(h.path("sys/qxaccdef.fdb"));
    testing::execSql(sys, "INSERT INTO DATALIST (REC, PASNAME) VALUES (12, 'DATA/00012')");
    testing::execSql(sys, "INSERT INTO DATALIST (REC, PASNAME) VALUES (13, 'DATA/00013')");
    testing::execSql(sys, "INSERT INTO CHILD_DATALIST (REC, ROWNO, PASNAME) VALUES (12, 3, 'DATA/00012/003')");
    // Connecting only after the inserts means the data module starts on a list that already holds
    // all three rows.
    ASSERT_TRUE(h.dm.fnAccDefConnected("", true));
  }

  // A user database whose last data page is overwritten.
  std::string damagedDataSet(const std::string& rel) {
    // The attachment is closed at the end of the inner block, so the fill is finished before the
    // file is overwritten on disk.
    const std::string folder = h.createUserDatabase(rel);
    {
      fb::Attachment att = h.connect(folder + "/qxacc.fdb");
      att.executeScript(testing::fillAccRegScript());
    }
    testing::damageDataPage(folder + "/qxacc.fdb");
    return folder;
  }

  std::string dataStatus() {
    fb::Attachment sys = h.connect(h.path("sys/qxaccdef.fdb"));
    // Parent rows render as "REC:STATUS" and child rows as "REC-ROWNO:STATUS", joined with "|".
    // With the setup alone this gives "12:0|13:0 / 12-3:0".
    return testing::queryText(sys, "SELECT REC || ':' || DATA_STATUS FROM DATALIST ORDER BY REC") + " / " +
           testing::queryText(sys, "SELECT REC || '-' || ROWNO || ':' || DATA_STATUS FROM CHILD_DATALIST");
  }

  // tmp is declared before h because members are built in declaration order, and h takes tmp's
  // path.
  testing::TempDir tmp;
  TdmHarness h{tmp.path(), testing::TempDatabase::params()};
};

TEST_F(DataVerifyTest, ADamagedDataSetIsFlaggedAndMarkedInTheListAndItsFile) {
  struct Row {
    const char* name;
    std::string rel;
    bool damaged;
    std::string host;
    bool silent;
    int result;
    std::vector<std::string> transcript;
    std::string status;
    // Any other value is the expected STATUS entry of qxacc.ini in the folder.
    int fileStatus;  ///< -1: no information file
  };
  const std::string box = std::string("error: ") + kMsgDataDamaged;
  const Row rows[] = {
      {"a damaged member marks its child row, not the parent", "DATA/00012/003", true, "", false, 0, {box},
       "12:0|13:0 / 12-3:1", 10},
      {"a damaged data set of its own marks its row, silently", "DATA/00013", true, "", true, 0, {},
       "12:0|13:1 / 12-3:1", 10},
      {"a healthy data set on 127.0.0.1 is validated locally and passes", "DATA/00014", false, "127.0.0.1", false, 1,
       {}, "12:0|13:1 / 12-3:1", -1},
      {"a folder without a list row is marked only in its file", "other/00015", true, "", true, 0, {},
       "12:0|13:1 / 12-3:1", 10},
  };
  // Rows run in order on one fixture, so marks add up. After the first row 12-3 stays 1, and after
  // the second 13 stays 1, in every later row's expected status.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    h.ui.clear();
    const std::string folder = row.damaged ? damagedDataSet(row.rel) : h.createUserDatabase(row.rel);
    // The flag is preset to the opposite of the expected outcome, so the check proves
    // DataVerifyProc sets it both ways.
    h.state.sys.DataDamaged = !row.damaged;
    EXPECT_EQ(DataVerifyProc(h.dm, h.env, row.host, folder, row.silent), row.result);
    EXPECT_EQ(h.state.sys.DataDamaged, row.damaged);
    EXPECT_EQ(h.ui.lines(), row.transcript);
    EXPECT_EQ(dataStatus(), row.status);
    const std::string ini = folder + "/qxacc.ini";
    // A passing check writes no information file, so the file exists exactly when a status is
    // expected.
    ASSERT_EQ(fs::exists(ini), row.fileStatus >= 0);
    if (row.fileStatus >= 0) {
      const IniFile file(ini);
      EXPECT_EQ(file.readInteger("DATASTS", "STATUS", -1), row.fileStatus);
      // 10003 is the operator code the harness connects with, not the status.
      EXPECT_EQ(file.readInteger("DATASTS", "OPCODE", -1), 10003);
      EXPECT_EQ(file.readString("DATASTS", "OPERATOR", ""), "経理 太郎");
    }
  }
}

TEST_F(DataVerifyTest, ThePassedHookValidatesThroughTheAttachedDataModule) {
  testing::ScriptedUi ui;
  ModuleRegistry modules;
  RegisterLibraryModules(modules, {ui, h.state.hooks.HostQueryHook, {}});
  WizardHooks hooks(h.state, ui, h.env, modules);
  hooks.Install();
  const std::string folder = damagedDataSet("DATA/00013");

  // A value outside 0 and 1 shows that the hook overwrote the result.
  int result = -5;
  h.state.hooks.DataCheckHook("", folder, true, result);
  // Before AttachDataModule the hooks have no data module, and the check answers 1 without opening
  // the folder.
  EXPECT_EQ(result, 1) << "no data module yet: nothing to validate";
  hooks.AttachDataModule(h.dm);
  EXPECT_EQ(h.dm.RunDataCheckHook("", folder, true, true), 0);
  EXPECT_TRUE(h.state.sys.DataDamaged);

  // The installed host query answers 0 whatever the query number.
  EXPECT_EQ(h.state.hooks.HostQueryHook(10, ""), 0);
  EXPECT_EQ(h.state.hooks.ModuleCallHook("qvdatasenkaku", 1, "SyoriType=3"), -1);
  EXPECT_EQ(ui.lines(), std::vector<std::string>{kNoInterface});
}

TEST_F(DataVerifyTest, TheHistoryEndsOpenRowsAndRecordsTheOpening) {
  const std::string folder = h.createUserDatabase("DATA/00012");
  ASSERT_TRUE(h.dm.fnAccDatConnected("", folder, false));
  BsdiDataStore store(h.dm, h.env, h.clock);
  const auto history = [&] {
    fb::Attachment att = h.connect(folder + "/qxacc.fdb");
    return testing::queryText(att,
                              "SELECT OPCODE || ',' || JOBNAME || ',' || PCNAME || ',' || OPENTIME || ','"
                              " || COALESCE(STATE, '-') || ',' || TRIM(IIF(CLOSETIME IS NULL, 'open', 'closed'))"
                              " FROM OPINF ORDER BY REC");
  };
  // The first call with true opens a row. With the fixed clock every row has the same open time,
  // so only state and close time tell them apart.
  store.PutProcRirekiInfo(10003, "データ選択", true);
  EXPECT_EQ(history(), "10003,データ選択,PC-KEIRI01,2024-03-05 09:07:02.0000,-,open");
  // A second opening closes the row still open with the error-end state and then opens a new row.
  store.PutProcRirekiInfo(10003, "データ選択", true);
  EXPECT_EQ(history(),
            "10003,データ選択,PC-KEIRI01,2024-03-05 09:07:02.0000,エラー終了,closed|"
            "10003,データ選択,PC-KEIRI01,2024-03-05 09:07:02.0000,-,open");
  // false closes the open row with the normal-end state and opens none.
  store.PutProcRirekiInfo(10003, "データ選択", false);
  EXPECT_EQ(history(),
            "10003,データ選択,PC-KEIRI01,2024-03-05 09:07:02.0000,エラー終了,closed|"
            "10003,データ選択,PC-KEIRI01,2024-03-05 09:07:02.0000,正常終了,closed");
  EXPECT_TRUE(h.ui.lines().empty());
}

TEST_F(DataVerifyTest, DialogSettingsAreKeptPerOperatorAndForm) {
  BsdiDataStore store(h.dm, h.env, h.clock);
  // Settings are keyed by form name and operator code; the next checks vary one key at a time.
  TGamenKeyValue first(&store, "DataSentakuPrintDlg", 10003);
  ASSERT_TRUE(first.Load());
  EXPECT_EQ(first.ReadInteger("P010", 0), 0) << "portrait when absent";
  ASSERT_TRUE(first.WriteLine("P010=1"));
  ASSERT_TRUE(first.WriteInteger("P020", 7));
  // Writing the same name again replaces the row rather than adding one, so the reload below finds
  // two lines.
  ASSERT_TRUE(first.WriteLine("P010=1"));  // written again: still one row

  TGamenKeyValue again(&store, "DataSentakuPrintDlg", 10003);
  ASSERT_TRUE(again.Load());
  EXPECT_EQ(again.lines(), (std::vector<std::string>{"P010=1", "P020=7"}));
  // The name lookup ignores case: "p010" finds the stored "P010".
  EXPECT_EQ(again.ReadInteger("p010", 0), 1);
  TGamenKeyValue otherOperator(&store, "DataSentakuPrintDlg", 10004);
  ASSERT_TRUE(otherOperator.Load());
  EXPECT_EQ(otherOperator.ReadInteger("P010", 0), 0);
  TGamenKeyValue otherForm(&store, "KyoyuDataPrintDlg", 10003);
  ASSERT_TRUE(otherForm.Load());
  EXPECT_TRUE(otherForm.lines().empty());
  // A line without "=" has no name and is refused.
  EXPECT_FALSE(again.WriteLine("no name"));
  EXPECT_TRUE(h.ui.lines().empty());

  // Without the definition database, load and write fail. The read falls back to its default, and
  // each failure goes to the log only, never to the UI.
  h.dm.AccDefDisconnect();
  TGamenKeyValue failing(&store, "DataSentakuPrintDlg", 10003);
  EXPECT_FALSE(failing.Load());
  EXPECT_EQ(failing.ReadInteger("P010", 0), 0);
  EXPECT_FALSE(failing.WriteInteger("P010", 1));
  const std::string log = h.logFile();
  EXPECT_NE(log.find("Error=TGamenKeyValue.Read"), std::string::npos) << log;
  EXPECT_NE(log.find("Error=TGamenKeyValue.Write"), std::string::npos) << log;
}

TEST_F(DataVerifyTest, StoreFailuresAreLoggedAndTheHistoryOneIsThrown) {
  BsdiDataStore store(h.dm, h.env, h.clock);
  // Writing history with no user database connected throws; the form-size calls below report
  // failure by returning false instead.
  EXPECT_THROW(store.PutProcRirekiInfo(10003, "データ選択", true), std::runtime_error) << "no user database";
  h.dm.AccDefDisconnect();
  EXPECT_FALSE(store.PutFormSize("DataSentakuBox", 10003, {0, 0, 648, 1012}));
  bool applied = false;
  EXPECT_FALSE(store.GetFormSize("DataSentakuBox", 10003, {0, 0, 648, 1012}, [&](const FormRect&) { applied = true; }));
  // A failed read must not call the apply callback, so the form keeps its current size.
  EXPECT_FALSE(applied);
  const std::string log = h.logFile();
  EXPECT_NE(log.find("Error=TBSDI.PutProcRirekiInfo"), std::string::npos) << log;
  EXPECT_NE(log.find("Error=TBSDI.PutFormSize"), std::string::npos) << log;
  EXPECT_NE(log.find("Error=TBSDI.GetFormSize"), std::string::npos) << log;
  EXPECT_TRUE(h.ui.lines().empty());
}

}  // namespace
}  // namespace zr
