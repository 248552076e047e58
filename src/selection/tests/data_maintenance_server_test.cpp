// The take-out and bring-back of a client/server installation against a private Firebird server
// on loopback: the server's data set goes into a slot of this computer's stand-alone list and
// comes back, through the backup folder and the data selection started again by name with
// processing type 5; a cancel at either step changes nothing on the server, and the settings
// switched for the stand-alone list are back afterwards.
#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/schema_installer.h"
#include "library/call_module.h"
#include "library/library_messages.h"
#include "library/module_registry.h"
#include "library/periphery_modules.h"
#include "selection/data_maintenance.h"
#include "selection/data_sentaku_box.h"
#include "selection/tests/fake_sentaku_view.h"
#include "testsupport/firebird_server.h"
#include "testsupport/sql_query.h"
#include "testsupport/tdm_harness.h"
#include "testsupport/temp_dir.h"

namespace zr {
namespace {

namespace fs = std::filesystem;
using testing::FakeSentakuView;
using testing::FirebirdServer;

[[maybe_unused]] ::testing::Environment* const gServer =
    ::testing::AddGlobalTestEnvironment(new testing::ServerEngineRoot);

using Script = std::function<void(TDataSentakuBox&)>;

class TakeOutTest : public ::testing::Test {
 protected:
  /// The server of the test: the shared one, or one of the test's own that it may kill.
  virtual FirebirdServer& chooseServer() { return FirebirdServer::shared(); }

  void SetUp() override {
    FirebirdServer& server = chooseServer();
    ZR_REQUIRE_FIREBIRD_SERVER(server);
    dir = std::make_unique<testing::ServerDataDir>(server);
    h = testing::serverHarness(server, dir->path());
    h->state.sys.JobLevel = 9;
    h->state.sys.OpCode = 100000007;
    h->state.sys.AppName = "ルミナ財務";
    h->state.sys.ServerTempPath = h->path("srvtemp");
    h->state.lib.DataListCnt = 2;
    h->state.sys.CommonDir = local.path();
    h->state.sys.TempDir = local.path() + "/temp";
    fs::create_directories(h->state.sys.TempDir);
    serverFolder = h->createUserDatabase("data/0001");
    {
      fb::Attachment att = h->connect(serverFolder + "/qxacc.fdb");
      testing::execSql(att, "INSERT INTO ACCREG (AGROUP, ACODE, ATYPE, ATEXT) VALUES ('テスト', 'K', '文字列', 'サーバー')");
      testing::execSql(att,
                       "INSERT INTO ACCDEF1 (REC, GROUPID, DATATYPE, CODETYPE, ENTTEXT, SHOUGOU, SKANA, NENDO, KISHU, "
                       "KIMATU, KAISI, SIME, KAISINO, SITEN, BUMON, TANTOU, SCODE1, SDAI_HASUU1, SDAI_HASUU2, FUMEI_KCODE) "
                       "VALUES (1, 10000, 1, 1, 'サーバー商事', '株式会社サーバー', 'ｻｰﾊﾞｰ', 12, '2020-04-01', "
                       "'2021-03-31', '2020-04-01', 99, 1, 0, 0, 5, 'C001', 1, 2, 999)");
    }
    {
      fb::Attachment sys = h->connect(h->state.sys.SysDir + "/qxaccdef.fdb");
      testing::execSql(sys, "INSERT INTO DATALIST (REC, GROUPID, ENTTEXT, SHOUGOU, PASNAME) VALUES (1, 10000, 'サーバー商事', "
                            "'株式会社サーバー', '" + serverFolder + "')");
      testing::execSql(sys, "INSERT INTO DATALIST (REC, GROUPID, ENTTEXT, SHOUGOU, PASNAME) VALUES (2, 10000, '', '', '" +
                                h->path("data/0002") + "')");
    }
    // This computer's stand-alone installation: its system database with one blank slot.
    localSlot = local.path() + "/data/0001";
    fs::create_directories(localSlot);
    const SchemaResult made = createSystemDatabase(local.path() + "/data/qxaccdef.fdb", localParams());
    ASSERT_TRUE(made.ok) << made.error;
    {
      fb::Attachment sys = fb::Attachment::connect(local.path() + "/data/qxaccdef.fdb", localParams());
      testing::execSql(sys, "INSERT INTO DATALIST (REC, GROUPID, ENTTEXT, SHOUGOU, PASNAME) VALUES (1, 10000, '', '', '" +
                                localSlot + "')");
    }
    ASSERT_TRUE(h->dm.fnAccDefConnected(std::string(), true));
    RegisterLibraryModules(modules, {h->ui, hostQuery, {}});
    modules.FillModule<TDataSentakuBox>(libmsg::kModuleDataSenkaku, [this] {
      TDataSentakuBox::Deps deps{h->state, h->dm, h->env};
      deps.periphery.callModule = [this](const std::string& module, const std::string& params) {
        nestedParams = params;
        return CallModule(modules, h->ui, module, 1, params);
      };
      return std::make_unique<TDataSentakuBox>(BsdiServices(h->ui), deps, [this](TDataSentakuBox& box) {
        scripts.push_back(pending.empty() ? Script{} : pending.front());
        if (!pending.empty()) pending.pop_front();
        auto v = std::make_unique<FakeSentakuView>(scripts.back(), box);
        views.push_back(v.get());
        return v;
      });
    });
  }
  void TearDown() override {
    if (h) h->dm.AccDefDisconnect();
  }
  // The embedded engine takes the program's database user as the owner of what it makes.
  fb::ConnectParams localParams() const { return {h->state.sys.DbUser, "embedded"}; }

  // The dialog on the server list, then the nested dialog on this computer's list.
  int run(const Script& outer, const Script& nested) {
    pending = {outer, nested};
    return CallModule(modules, h->ui, libmsg::kModuleDataSenkaku, 1, "SyoriType=0");
  }
  void select(TDataSentakuBox& box, const std::string& folder) {
    const int row = testing::RowOfFolder(box, *views.back(), folder);
    std::string shown;
    for (std::size_t i = 0; i < views.back()->rows.size(); ++i) shown += box.RowFolder(static_cast<int>(i)) + ";";
    ASSERT_GE(row, 0) << folder << " among " << shown << " " << ::testing::PrintToString(h->ui.lines());
    box.CurrentRowChanged(row);
  }
  std::string serverMark() {
    fb::Attachment att = h->connect(serverFolder + "/qxacc.fdb");
    return testing::queryText(att, "SELECT ATEXT FROM ACCREG WHERE AGROUP='テスト'");
  }
  std::string localMark() {
    return testing::queryText(localSlot + "/qxacc.fdb", localParams(), "SELECT ATEXT FROM ACCREG WHERE AGROUP='テスト'");
  }
  Script takeOutKey() {
    return [this](TDataSentakuBox& box) {
      select(box, serverFolder);
      box.FunctionKey(3);
      box.EscapeKey();
    };
  }

  // Declared first, so that it goes last: everything below may still talk to it.
  std::unique_ptr<FirebirdServer> ownServer;
  std::unique_ptr<testing::ServerDataDir> dir;
  std::unique_ptr<testing::TdmHarness> h;
  testing::TempDir local;
  std::string serverFolder;
  std::string localSlot;
  HostQueryFn hostQuery;
  ModuleRegistry modules;
  std::deque<Script> pending;
  std::list<Script> scripts;
  std::vector<FakeSentakuView*> views;
  std::string nestedParams;
};

TEST_F(TakeOutTest, TakeOutAndBringBackRoundTripAndCancelsChangeNothing) {
  const TSystemDef before = h->state.sys;
  const std::string backupFolder = local.path() + "/backup";
  const Script chooseLocal = [this](TDataSentakuBox& box) {
    select(box, localSlot);
    box.Choose();
  };
  // Take out: saved from the server, restored into this computer's blank slot.
  h->ui.answer(ModalResult::Yes);  // "データを持ち出します"
  run(takeOutKey(), chooseLocal);
  EXPECT_EQ(nestedParams, "SyoriType=5\rOnlySA_Syori=Restore\rOnlySA_BackupPath=" + backupFolder);
  EXPECT_TRUE(fs::exists(backupFolder + "/qxacc.fbk"));
  EXPECT_EQ(localMark(), "サーバー");
  EXPECT_EQ(h->state.connectMode, ConnectMode::ClientServer);
  EXPECT_EQ(h->state.sys.HostName, before.HostName);
  EXPECT_EQ(h->state.sys.SysDir, before.SysDir);
  EXPECT_TRUE(h->dm.IBDatabaseDEF.isConnected());

  // Worked on at home.
  {
    fb::Attachment home = fb::Attachment::connect(localSlot + "/qxacc.fdb", localParams());
    testing::execSql(home, "UPDATE ACCREG SET ATEXT='持ち帰り' WHERE AGROUP='テスト'");
  }

  // Cancels at either step leave the server's data set alone.
  h->ui.answer(ModalResult::Cancel);  // the choice
  run(takeOutKey(), {});
  h->ui.answer(ModalResult::No);  // "データを持ち帰りました"
  run(takeOutKey(), [](TDataSentakuBox& box) { box.EscapeKey(); });
  EXPECT_EQ(serverMark(), "サーバー");
  EXPECT_EQ(h->state.sys.SysDir, before.SysDir);

  // Brought back: saved here, restored into the server's row after the question.
  h->ui.clear();
  h->ui.answer(ModalResult::No);
  h->ui.answer(ModalResult::Ok);  // the take-out's backup in the folder is replaced after asking
  h->ui.answer(ModalResult::Ok);  // so is the server's data set
  run(takeOutKey(), chooseLocal);
  EXPECT_EQ(nestedParams, "SyoriType=5\rOnlySA_Syori=Backup\rOnlySA_BackupPath=" + backupFolder);
  EXPECT_EQ(serverMark(), "持ち帰り") << ::testing::PrintToString(h->ui.lines());
  // The row's lock is free again.
  {
    fb::Attachment sys = h->connect(h->state.sys.SysDir + "/qxaccdef.fdb");
    EXPECT_EQ(testing::queryText(sys, "SELECT DATALOCK FROM DATALIST WHERE REC=1"), "0");
  }
  EXPECT_EQ(h->state.connectMode, ConnectMode::ClientServer);
  EXPECT_EQ(h->state.sys.SysDir, before.SysDir);
}

// In the server modes: a paste copies the database through the server's temporary folder, a
// delete drops it on the server, F4 adds a slot; the rows are unlocked afterwards.
TEST_F(TakeOutTest, PasteDeleteAndAddedSlotsOnTheServer) {
  const std::string target = h->path("data/0002");
  const auto lockOf = [this](int rec) {
    fb::Attachment sys = h->connect(h->state.sys.SysDir + "/qxaccdef.fdb");
    return testing::queryText(sys, "SELECT DATALOCK FROM DATALIST WHERE REC=" + std::to_string(rec));
  };
  pending = {[&](TDataSentakuBox& box) {
    select(box, serverFolder);
    box.FunctionKey(2);
    select(box, target);
    box.FunctionKey(2);
    box.EscapeKey();
  }};
  CallModule(modules, h->ui, libmsg::kModuleDataSenkaku, 1, "SyoriType=0");
  {
    fb::Attachment att = h->connect(target + "/qxacc.fdb");
    EXPECT_EQ(testing::queryText(att, "SELECT ATEXT FROM ACCREG WHERE AGROUP='テスト'"), "サーバー");
  }
  EXPECT_FALSE(fs::exists(h->path("srvtemp/qxacc.100000007"))) << "the server's work file goes";
  EXPECT_EQ(lockOf(2), "0");
  {
    fb::Attachment sys = h->connect(h->state.sys.SysDir + "/qxaccdef.fdb");
    EXPECT_EQ(testing::queryText(sys, "SELECT ENTTEXT FROM DATALIST WHERE REC=2"), "サーバー商事～コピー");
  }

  h->ui.answer(ModalResult::Ok);  // the agreement of the delete box
  pending = {[&](TDataSentakuBox& box) {
    select(box, target);
    box.FunctionKey(5);
    box.FunctionKey(4);
    box.EscapeKey();
  }};
  CallModule(modules, h->ui, libmsg::kModuleDataSenkaku, 1, "SyoriType=0");
  EXPECT_FALSE(fs::exists(target + "/qxacc.fdb")) << ::testing::PrintToString(h->ui.lines());
  fb::Attachment sys = h->connect(h->state.sys.SysDir + "/qxaccdef.fdb");
  EXPECT_EQ(testing::queryText(sys, "SELECT COUNT(*) FROM DATALIST WHERE REC=2"), "1") << "a permanent slot stays";
  EXPECT_EQ(testing::queryText(sys, "SELECT PASNAME FROM DATALIST WHERE REC=3"), h->path("data/0003"));
  EXPECT_EQ(lockOf(1), "0");
}

// A delete while the server is gone (killed after the list was shown): the delete cannot read
// the data set's state, says so and stops; the data set, its row and its folder stay.
class DeleteServerKillTest : public TakeOutTest {
 protected:
  FirebirdServer& chooseServer() override {
    ownServer = std::make_unique<FirebirdServer>();
    return *ownServer;
  }
  void TearDown() override {}  // the system database went with the server
};

TEST_F(DeleteServerKillTest, ADeleteWithTheServerGoneChangesNothing) {
  h->ui.answer(ModalResult::Ok);  // the agreement, should the delete ever ask for it
  pending = {[&](TDataSentakuBox& box) {
    select(box, serverFolder);
    ownServer->killNow();
    box.FunctionKey(5);
    box.EscapeKey();
  }};
  CallModule(modules, h->ui, libmsg::kModuleDataSenkaku, 1, "SyoriType=0");
  const std::vector<std::string> lines = h->ui.lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().rfind("error: サーバーへのファイル操作", 0), 0u) << "the failure is shown: " << lines.front();
  EXPECT_TRUE(std::none_of(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.find("データの削除") != std::string::npos; }))
      << "no agreement box: " << ::testing::PrintToString(lines);
  EXPECT_TRUE(fs::exists(serverFolder + "/qxacc.fdb"));
  EXPECT_EQ(h->ui.pendingAnswers(), 1u) << "nothing was asked";
}

}  // namespace
}  // namespace zr
