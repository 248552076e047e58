// The data places of a client/server installation against a private Firebird server on
// loopback: seeding, creating a place with its folder and slots, renaming and ordering,
// deleting, and the rights to do so. The folders are made and looked at by the server.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/acc_info.h"
#include "data/data_infomation.h"
#include "selection/data_list_refresh.h"
#include "selection/data_place_box_presenter.h"
#include "selection/data_sentaku_list_ctl.h"
#include "selection/data_place_box_view.h"
#include "selection/data_place_list.h"
#include "testsupport/firebird_server.h"
#include "testsupport/sql_query.h"
#include "testsupport/tdm_harness.h"

namespace zr {
namespace {

namespace fs = std::filesystem;
using testing::FirebirdServer;
using testing::TdmHarness;

[[maybe_unused]] ::testing::Environment* const gServer =
    ::testing::AddGlobalTestEnvironment(new testing::ServerEngineRoot);

class FakePlaceView final : public TDataPlaceBoxView {
 public:
  void setRows(const std::vector<DataPlaceGridRow>& r) override { rows = r; }
  void setCurrentRow(int row) override { current = row; }
  void setKeys(const DataPlaceKeys& k) override { keys = k; }
  ModalResult showModal() override { return ModalResult::Ok; }
  void closeWith(ModalResult result) override { closed = result; }

  std::vector<DataPlaceGridRow> rows;
  int current = -1;
  DataPlaceKeys keys;
  ModalResult closed = ModalResult::None;
};

// One installation for the whole suite: building a system database on the server takes
// seconds. The tests run in order and each leaves the places as the next expects them.
class DataPlaceServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    FirebirdServer& server = FirebirdServer::shared();
    if (!server.running()) return;
    dir = new testing::ServerDataDir(server);
    h = testing::serverHarness(server, dir->path()).release();
    h->state.sys.JobLevel = 9;
    h->state.lib.DataListCnt = 5;
    if (!h->dm.fnAccDefConnected(std::string(), true)) ADD_FAILURE() << "system database not connected";
  }
  static void TearDownTestSuite() {
    if (h != nullptr) h->dm.AccDefDisconnect();
    delete h;
    delete dir;
    h = nullptr;
    dir = nullptr;
  }
  void SetUp() override {
    ZR_REQUIRE_FIREBIRD_SERVER(FirebirdServer::shared());
    h->ui.clear();
  }
  std::string query(const std::string& sql) {
    fb::Attachment att = h->connect(h->state.sys.SysDir + "/qxaccdef.fdb");
    return testing::queryText(att, sql);
  }
  void execute(const std::string& sql) {
    fb::Attachment att = h->connect(h->state.sys.SysDir + "/qxaccdef.fdb");
    testing::execSql(att, sql);
  }
  // A presenter over the places with the view attached, the row of `rec` current.
  std::unique_ptr<TDataPlaceBoxPresenter> open(FakePlaceView& view, std::int32_t rec = 0) {
    auto p = std::make_unique<TDataPlaceBoxPresenter>(h->dm, h->ui, rec);
    EXPECT_TRUE(p->load());
    p->attach(view);
    return p;
  }

  static testing::ServerDataDir* dir;
  static TdmHarness* h;
};

testing::ServerDataDir* DataPlaceServerTest::dir = nullptr;
TdmHarness* DataPlaceServerTest::h = nullptr;

TEST_F(DataPlaceServerTest, SeedsCreatesRenamesOrdersAndDeletes) {
  // Seeding: a hundred places, only the standard one named; the data folder here is longer than
  // the name column holds.
  FakePlaceView view;
  auto p = open(view);
  ASSERT_EQ(p->places().size(), 100u);
  EXPECT_EQ(p->places()[0].NAME, kStandardPlaceName);
  EXPECT_EQ(p->places()[0].PATH, h->state.sys.SysDir);
  EXPECT_EQ(p->places()[3].PATH, h->state.sys.SysDir + "03");
  EXPECT_EQ(view.rows[0].no, "1");
  EXPECT_TRUE(view.keys.rename);
  EXPECT_FALSE(view.keys.remove);  // the standard place stays
  EXPECT_FALSE(view.keys.create);
  EXPECT_FALSE(view.keys.up);
  EXPECT_EQ(DataPlaceNames(ReadDataPlaces(h->dm, true)), std::vector<std::string>{kStandardPlaceName});

  // Creating place 2: its folder on the server and its slots.
  p->currentChanged(2);
  EXPECT_TRUE(view.keys.create);
  h->ui.answer(ModalResult::Ok, "  支店データ  ");
  p->createPlace();
  EXPECT_EQ(h->ui.lines(), std::vector<std::string>{"input[新規作成]: " + std::string(kPromptCreatePlace)});
  const std::string folder2 = h->state.sys.SysDir + "02";
  EXPECT_TRUE(fs::is_directory(folder2));
  EXPECT_EQ(query("SELECT NAME FROM DATAPLACEMAN WHERE REC=2"), "支店データ");
  EXPECT_EQ(query("SELECT LIST(PASNAME, ',') FROM (SELECT PASNAME FROM DATALIST_EX WHERE DATAPLACEREC=2 ORDER BY REC)"),
            folder2 + "/0001," + folder2 + "/0002," + folder2 + "/0003," + folder2 + "/0004," + folder2 + "/0005");

  // A name that is empty or longer than the column is refused; nothing is written.
  h->ui.clear();
  p->currentChanged(4);
  h->ui.answer(ModalResult::Ok, "  ");
  p->createPlace();
  h->ui.answer(ModalResult::Ok, "あいうえおかきくけこさしすせそたちつてとな");
  p->createPlace();
  EXPECT_EQ(h->ui.lines(), (std::vector<std::string>{"input[新規作成]: " + std::string(kPromptCreatePlace),
                                                     "message2[警告]: " + std::string(kMsgNoPlaceName),
                                                     "input[新規作成]: " + std::string(kPromptCreatePlace),
                                                     "message2[警告]: " + std::string(kMsgPlaceNameTooLong)}));
  EXPECT_EQ(query("SELECT NAME FROM DATAPLACEMAN WHERE REC=4"), "");
  EXPECT_FALSE(fs::exists(h->state.sys.SysDir + "04"));

  // Rename and move up: both persist.
  h->ui.clear();
  p->currentChanged(2);
  h->ui.answer(ModalResult::Ok, "本店以外");
  p->renamePlace();
  p->moveUp();
  p->moveUp();
  EXPECT_EQ(p->currentRow(), 0);
  EXPECT_FALSE(view.keys.up);
  const TDataPlaceList named = ReadDataPlaces(h->dm, true);
  EXPECT_EQ(DataPlaceNames(named), (std::vector<std::string>{"本店以外", kStandardPlaceName}));
  EXPECT_EQ(DataPlaceRecAt(named, 0), 2);
  EXPECT_EQ(DataPlaceRecAt(named, 2), -1);
  EXPECT_EQ(DataPlaceIndexOf(named, 0), 1);
  EXPECT_EQ(DataPlaceIndexOf(named, 7), -1);
  EXPECT_EQ(DataPlacePathOf(named, 2), folder2);
  EXPECT_EQ(DataPlacePathAt(named, 1), h->state.sys.SysDir);
  EXPECT_EQ(query("SELECT ORDERKBN FROM DATAPLACEMAN WHERE REC=2"), "1");
  EXPECT_EQ(query("SELECT ORDERKBN FROM DATAPLACEMAN WHERE REC=0"), "2");

  // Delete: refused while a slot folder exists, then done after the confirmation.
  h->ui.clear();
  fs::create_directories(folder2 + "/0003");
  p->deletePlace();
  EXPECT_EQ(h->ui.lines(), std::vector<std::string>{"message2[情報]: " + std::string(kMsgPlaceHasData) + "\r" +
                                                    kMsgPlaceHasDataHow});
  EXPECT_EQ(query("SELECT COUNT(*) FROM DATALIST_EX WHERE DATAPLACEREC=2"), "5");
  fs::remove(folder2 + "/0003");
  h->ui.clear();
  h->ui.answer(ModalResult::Ok);
  p->deletePlace();
  EXPECT_EQ(h->ui.lines(), std::vector<std::string>{"confirmation: [本店以外]を削除します。よろしいですか？"});
  EXPECT_EQ(query("SELECT NAME FROM DATAPLACEMAN WHERE REC=2"), "");
  EXPECT_EQ(query("SELECT COUNT(*) FROM DATALIST_EX WHERE DATAPLACEREC=2"), "0");

  p->closeBox();
  EXPECT_EQ(view.closed, ModalResult::Ok);
}

TEST_F(DataPlaceServerTest, OnlyAdministratorsEditAndAShortDataFolderNamesTheStandardPlace) {
  h->state.sys.JobLevel = 1;
  h->state.sys.FullAccess = 0;
  FakePlaceView view;
  auto p = open(view, 0);
  EXPECT_FALSE(p->canEdit());
  EXPECT_FALSE(view.keys.rename);
  p->renamePlace();
  p->currentChanged(5);
  p->createPlace();
  EXPECT_EQ(h->ui.lines(), (std::vector<std::string>{"warning: " + std::string(kMsgPlaceNotAllowed),
                                                     "warning: " + std::string(kMsgPlaceNotAllowed)}));
  EXPECT_EQ(query("SELECT COUNT(*) FROM DATAPLACEMAN WHERE NAME<>''"), "1");

  // Full access is enough.
  h->state.sys.FullAccess = 1;
  EXPECT_TRUE(TDataPlaceBoxPresenter(h->dm, h->ui, 0).canEdit());
  h->state.sys.JobLevel = 9;
  h->state.sys.FullAccess = 0;

  // A fresh system database with a data folder that fits the name column: the folder names it.
  execute("DELETE FROM DATAPLACEMAN");
  const std::string sysDir = h->state.sys.SysDir;
  h->state.sys.SysDir = "/srv/d";
  const TDataPlaceList places = ReadDataPlaces(h->dm, true);
  h->state.sys.SysDir = sysDir;
  ASSERT_EQ(places.size(), 1u);
  EXPECT_EQ(places[0].NAME, "/srv/d");
  EXPECT_EQ(query("SELECT PATH FROM DATAPLACEMAN WHERE REC=12"), "/srv/d12");
}

// On a data server the refresh asks the server whether the data set is there.
TEST_F(DataPlaceServerTest, RowRefreshAsksTheServer) {
  const std::string folder = h->createUserDatabase("data/0001");
  {
    fb::Attachment att = h->connect(folder + "/qxacc.fdb");
    testing::execSql(att, "INSERT INTO ACCDEF1 (REC, GROUPID, DATATYPE, ENTTEXT, SHOUGOU, NENDO, KISHU, KIMATU) "
                          "VALUES (1, 10000, 1, 'サーバー会社', '株式会社サーバー', 8, '2023-04-01', '2024-03-31')");
  }
  const std::string gone = h->path("data/0002");
  fs::create_directories(gone);
  execute("INSERT INTO DATALIST (REC, GROUPID, ENTTEXT, PASNAME) VALUES (1, 10000, '', '" + folder + "')");
  execute("INSERT INTO DATALIST (REC, GROUPID, ENTTEXT, SHOUGOU, PASNAME) VALUES (2, 10000, '旧', '旧', '" + gone + "')");
  TDataSentakuListCtl list(h->dm, h->env);
  list.setConnectMode(ConnectMode::ClientServer);
  TACCINF accInf;
  TDataInfomation info(h->dm, accInf, h->env);
  for (int rec : {1, 2}) {
    TDataSentakuRec row;
    row.Rec = rec;
    ASSERT_TRUE(list.GetDataListRecord(DataListReadBy::Rec, row, true));
    EXPECT_EQ(DataListRefresh(h->dm, list, info, row), RowRefresh::Redraw);
  }
  EXPECT_EQ(query("SELECT ENTTEXT || '|' || NENDO FROM DATALIST WHERE REC=1"), "サーバー会社|8");
  EXPECT_EQ(query("SELECT ENTTEXT || '|' || SHOUGOU FROM DATALIST WHERE REC=2"), "|");
  EXPECT_EQ(h->ui.lines(), std::vector<std::string>{});
  execute("DELETE FROM DATALIST");
}

}  // namespace
}  // namespace zr
