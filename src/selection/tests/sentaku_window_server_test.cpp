// The data selection of a client/server installation as a user meets it: the real window
// reached through the module call, driven by clicks and keys on the offscreen platform, over
// databases on a private Firebird server on loopback. Slot 1 holds サーバー商事 (mark
// "サーバー"), slot 2 is blank; the first two slots are permanent.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

#include <gtest/gtest.h>

#include "data/schema_installer.h"
#include "selection/forms/data_syosai_info_dialog.h"
#include "selection/tests/sentaku_window.h"
#include "testsupport/firebird_server.h"
#include "testsupport/sql_query.h"
#include "testsupport/tdm_harness.h"
#include "testsupport/temp_dir.h"

namespace zr {
namespace {

namespace fs = std::filesystem;
using testing::FirebirdServer;
using testing::SentakuWindow;

[[maybe_unused]] ::testing::Environment* const gServer =
    ::testing::AddGlobalTestEnvironment(new testing::ServerEngineRoot);

constexpr const char* kMenuParams = "SyoriType=0";
constexpr const char* kAccDef1 =
    "INSERT INTO ACCDEF1 (REC, GROUPID, DATATYPE, CODETYPE, ENTTEXT, SHOUGOU, SKANA, NENDO, KISHU, KIMATU, KAISI, SIME, "
    "KAISINO, SITEN, BUMON, TANTOU, SCODE1, SDAI_HASUU1, SDAI_HASUU2, FUMEI_KCODE) VALUES (1, 10000, 1, 1, '%NAME%', "
    "'株式会社サーバー', 'ｻｰﾊﾞｰ', 12, '2020-04-01', '2021-03-31', '2020-04-01', 99, 1, 0, 0, 5, 'C001', 1, 2, 999)";

class SentakuServerWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FirebirdServer& server = FirebirdServer::shared();
    ZR_REQUIRE_FIREBIRD_SERVER(server);
    dir = std::make_unique<testing::ServerDataDir>(server);
    h = testing::serverHarness(server, dir->path());
    serverSysDir = h->state.sys.SysDir;
    h->state.sys.JobLevel = 9;
    h->state.sys.OpCode = 100000007;
    h->state.sys.LoginCode = 7;
    h->state.sys.AppName = "ルミナ財務";
    h->state.sys.ServerTempPath = h->path("srvtemp");
    h->state.lib.DataListCnt = 2;
    h->state.sys.CommonDir = local.path();
    h->state.sys.TempDir = local.path() + "/temp";
    fs::create_directories(h->state.sys.TempDir);
    serverFolder = makeDataSet("data/0001", "サーバー商事", "サーバー");
    sysExec("INSERT INTO DATALIST (REC, GROUPID, ENTTEXT, SHOUGOU, PASNAME, VER_MAJOR, DATACODE) VALUES (1, 10000, "
            "'サーバー商事', '株式会社サーバー', '" + serverFolder + "', 14, 'S001')");
    sysExec("INSERT INTO DATALIST (REC, GROUPID, ENTTEXT, SHOUGOU, PASNAME) VALUES (2, 10000, '', '', '" +
            h->path("data/0002") + "')");
    sysExec("INSERT INTO OPERATOR (GROUPID, OPCODE, OPNAME, JOBLEVEL) VALUES (10000, 9, '鈴木', 1)");
    ASSERT_TRUE(h->dm.fnAccDefConnected(std::string(), true));
    w = std::make_unique<SentakuWindow>(h->state, h->dm, h->env, h->ui);
  }
  void TearDown() override {
    w.reset();
    if (h) h->dm.AccDefDisconnect();
  }

  std::string makeDataSet(const std::string& rel, const std::string& name, const std::string& mark) {
    const std::string folder = h->createUserDatabase(rel);
    fb::Attachment att = h->connect(folder + "/qxacc.fdb");
    testing::execSql(att, "INSERT INTO ACCREG (AGROUP, ACODE, ATYPE, ATEXT) VALUES ('テスト', 'K', '文字列', '" + mark + "')");
    std::string sql = kAccDef1;
    sql.replace(sql.find("%NAME%"), 6, name);
    testing::execSql(att, sql);
    return folder;
  }
  // The server's system database (also while the take-out shows this computer's list).
  void sysExec(const std::string& sql) {
    fb::Attachment sys = h->connect(serverSysDir + "/qxaccdef.fdb");
    testing::execSql(sys, sql);
  }
  std::string sysQuery(const std::string& sql) {
    fb::Attachment sys = h->connect(serverSysDir + "/qxaccdef.fdb");
    return testing::queryText(sys, sql);
  }
  std::string mark(const std::string& folder) {
    fb::Attachment att = h->connect(folder + "/qxacc.fdb");
    return testing::queryText(att, "SELECT ATEXT FROM ACCREG WHERE AGROUP='テスト'");
  }
  bool shown(const std::string& line) const {
    const std::vector<std::string> lines = h->ui.lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  std::string transcript() const { return ::testing::PrintToString(h->ui.lines()); }

  std::unique_ptr<testing::ServerDataDir> dir;
  std::unique_ptr<testing::TdmHarness> h;
  testing::TempDir local;
  std::string serverFolder;
  std::string serverSysDir;
  std::unique_ptr<SentakuWindow> w;
};

// The details name the data place the data set belongs to in the hint of its folder.
TEST_F(SentakuServerWindowTest, TheDetailsNameTheDataPlace) {
  std::string hint;
  std::string place;
  w->call(kMenuParams, {[&] {
            place = w->dialog().findChild<QComboBox*>()->currentText().toStdString();
            w->select(serverFolder);
            w->whenShown<DataSyosaiInfoDialog>([&](DataSyosaiInfoDialog& d) {
              hint = d.valueLabel("データフォルダ:")->toolTip().toStdString();
            });
            w->click("情報");
          }});
  ASSERT_FALSE(place.empty());
  EXPECT_EQ(hint, "[" + place + "のデータ]");
}

// F7 of the details in the server modes: the data set is rebuilt on the server, its row's
// lock is taken meanwhile and its state is free and undamaged afterwards.
TEST_F(SentakuServerWindowTest, F7OfTheDetailsRebuildsOnTheServer) {
  sysExec("UPDATE DATALIST SET DATA_STATUS=1 WHERE REC=1");
  h->ui.answer(ModalResult::Yes);  // "データの再構築を行いますか？"
  w->call(kMenuParams, {[&] {
            w->select(serverFolder);
            w->whenShown<DataSyosaiInfoDialog>([&](DataSyosaiInfoDialog& d) {
              QTest::keyClick(&d, Qt::Key_F7);
              QTest::keyClick(&d, Qt::Key_Escape);
            });
            w->click("情報");
            EXPECT_EQ(w->cell(w->rowOf(serverFolder), kColDataStatus), "0");
          }});
  EXPECT_TRUE(shown("information: データの再構築は適正に行われました。")) << transcript();
  EXPECT_EQ(sysQuery("SELECT DATA_STATUS FROM DATALIST WHERE REC=1"), "0");
  EXPECT_EQ(sysQuery("SELECT DATALOCK FROM DATALIST WHERE REC=1"), "0");
  EXPECT_EQ(mark(serverFolder), "サーバー");
}

// F5 on the server deletes the data set's own files; the operator's own files and the folder
// that holds them stay. A folder left empty goes.
TEST_F(SentakuServerWindowTest, ADeleteOnTheServerKeepsFilesThatAreNotTheDataSets) {
  const std::string withMemo = makeDataSet("data/0002", "メモ付き", "メモ付き");
  std::ofstream(withMemo + "/メモ.txt") << "決算の段取り";
  const std::string added = makeDataSet("data/0003", "追加分", "追加分");
  sysExec("UPDATE DATALIST SET ENTTEXT='メモ付き', SHOUGOU='株式会社サーバー', VER_MAJOR=14 WHERE REC=2");
  sysExec("INSERT INTO DATALIST (REC, GROUPID, ENTTEXT, SHOUGOU, PASNAME, VER_MAJOR) VALUES (3, 10000, '追加分', "
          "'株式会社サーバー', '" + added + "', 14)");
  for (const std::string& folder : {withMemo, added}) {
    SCOPED_TRACE(folder);
    h->ui.answer(ModalResult::Ok);  // the agreement of the delete box
    w->call(kMenuParams, {[&] {
              w->select(folder);
              w->press(Qt::Key_F5);
            }});
    EXPECT_FALSE(fs::exists(folder + "/qxacc.fdb")) << transcript();
  }
  EXPECT_TRUE(fs::exists(withMemo + "/メモ.txt"));
  EXPECT_FALSE(fs::exists(added)) << "a folder left empty goes";
  EXPECT_EQ(sysQuery("SELECT COUNT(*) FROM DATALIST WHERE REC=3"), "0");
}

// 更新 in the server modes closes the gaps of the added slots, names each row it refreshes,
// and keeps the row with the same number current.
TEST_F(SentakuServerWindowTest, TheRefreshRenumbersTheAddedSlotsAndKeepsTheCurrentRow) {
  for (const int rec : {4, 6})
    sysExec("INSERT INTO DATALIST (REC, GROUPID, ENTTEXT, SHOUGOU, PASNAME) VALUES (" + std::to_string(rec) +
            ", 10000, '', '', '" + h->path("data/000" + std::to_string(rec)) + "')");
  h->ui.answer(ModalResult::Yes);  // "データリストの更新を行います。"
  std::vector<std::string> numbers;
  w->call(kMenuParams, {[&] {
            w->clickRow(1);
            ASSERT_EQ(w->cell(w->currentRow(), kColNo), "2");
            w->click("更新");
            for (int r = 0; r < w->dialog().model()->rowCount(); ++r) numbers.push_back(w->cell(r, kColNo));
            EXPECT_EQ(w->cell(w->currentRow(), kColNo), "2");
          }});
  EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(sysQuery("SELECT LIST(REC, ',') FROM (SELECT REC FROM DATALIST ORDER BY REC)"), "1,2,3,4");
  for (int row = 1; row <= 4; ++row)
    EXPECT_TRUE(shown("progress[更新中]: データリスト（" + std::to_string(row) + "行目）の更新中…")) << transcript();
}

// A restore whose restored copy does not pass its check is a failed restore, not a rebuild.
TEST_F(SentakuServerWindowTest, AFailedRestoreDoesNotSpeakOfARebuild) {
  const std::string backup = local.path() + "/backup";
  h->ui.answer(ModalResult::Ok, backup);  // the save box
  w->call(kMenuParams, {[&] {
            w->select(serverFolder);
            w->press(Qt::Key_F6);
          }});
  ASSERT_TRUE(fs::exists(backup + "/qxacc.fbk")) << transcript();
  // gbak saves, but what its restores leave is a database that fails its validation.
  const std::string damaged = h->createUserDatabase("damaged");
  {
    fb::Attachment att = h->connect(damaged + "/qxacc.fdb");
    att.executeScript(testing::fillAccRegScript());
  }
  testing::damageDataPage(damaged + "/qxacc.fdb");
  const std::string gbak = local.path() + "/gbak-damaged";
  std::ofstream(gbak) << "#!/bin/sh\n"
                         "for a in \"$@\"; do [ \"$a\" = \"-b\" ] && exec gbak \"$@\"; done\n"
                         "for a in \"$@\"; do last=\"$a\"; done\n"
                         "cp " << damaged << "/qxacc.fdb \"${last#*:}\"\n";
  fs::permissions(gbak, fs::perms::owner_all);
  h->dm.setGbakPath(gbak);
  h->ui.clear();
  h->ui.answer(ModalResult::Ok, backup);  // the restore box
  h->ui.answer(ModalResult::Ok);          // the question before a named data set
  w->call(kMenuParams, {[&] {
            w->select(serverFolder);
            w->press(Qt::Key_F7);
          }});
  const std::vector<std::string> lines = h->ui.lines();
  const auto failure = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.rfind("warning: データベースの復元に失敗しました。", 0) == 0;
  });
  ASSERT_NE(failure, lines.end()) << transcript();
  EXPECT_EQ(failure->find("再構築"), std::string::npos) << *failure;
  EXPECT_EQ(mark(serverFolder), "サーバー");
}

// The bring-back stops where F7 stops: here another operator locks the server's data set while
// this one chooses the data set brought back on the local list. Nothing is restored, and the
// other operator's lock stays.
TEST_F(SentakuServerWindowTest, TheBringBackStopsAtAnotherOperatorsLock) {
  // This computer's stand-alone installation, with the data set that was brought back.
  const fb::ConnectParams params{h->state.sys.DbUser, "embedded"};
  const std::string localSlot = local.path() + "/data/0001";
  fs::create_directories(localSlot);
  ASSERT_TRUE(createSystemDatabase(local.path() + "/data/qxaccdef.fdb", params).ok);
  ASSERT_TRUE(createUserDatabase(localSlot + "/qxacc.fdb", params).ok);
  {
    fb::Attachment sys = fb::Attachment::connect(local.path() + "/data/qxaccdef.fdb", params);
    testing::execSql(sys, "INSERT INTO DATALIST (REC, GROUPID, ENTTEXT, SHOUGOU, PASNAME, VER_MAJOR) VALUES (1, 10000, "
                          "'持ち帰り分', '株式会社サーバー', '" + localSlot + "', 14)");
    fb::Attachment home = fb::Attachment::connect(localSlot + "/qxacc.fdb", params);
    testing::execSql(home, "INSERT INTO ACCREG (AGROUP, ACODE, ATYPE, ATEXT) VALUES ('テスト', 'K', '文字列', '持ち帰り')");
    std::string sql = kAccDef1;
    sql.replace(sql.find("%NAME%"), 6, "持ち帰り分");
    testing::execSql(home, sql);
  }
  h->ui.answer(ModalResult::No);  // "データを持ち帰りました"
  h->ui.answer(ModalResult::Ok);  // should it ask before replacing the server's data set
  w->call(kMenuParams, {[&] {
                          w->select(serverFolder);
                          w->press(Qt::Key_F3);
                        },
                        [&] {
                          sysExec("UPDATE DATALIST SET DATALOCK=9 WHERE REC=1");
                          w->select(localSlot);
                          w->press(Qt::Key_F12);
                        }});
  EXPECT_TRUE(fs::exists(local.path() + "/backup/qxacc.fbk")) << transcript();
  EXPECT_EQ(mark(serverFolder), "サーバー") << transcript();
  EXPECT_EQ(sysQuery("SELECT DATALOCK FROM DATALIST WHERE REC=1"), "9");
  const std::vector<std::string> lines = h->ui.lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("データロック中") != std::string::npos;
  })) << transcript();
}

}  // namespace
}  // namespace zr
