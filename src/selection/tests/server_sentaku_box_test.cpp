// The shared data choice over a real system database and real area folders on a network root
// (ZEIMON_NETWORK_ROOTS): the drive list and its failure paths, choosing an area and its
// refusals, adding an area through the input box, deleting an area's data set (its checks come
// before the agreement), refreshing with a search in force, printing and the paste hook.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/acc_info.h"
#include "data/data_infomation.h"
#include "platform/file_faults.h"
#include "platform/ini_file.h"
#include "selection/data_maintenance.h"
#include "selection/data_list_kensaku_box.h"
#include "selection/server_data_list.h"
#include "selection/server_sentaku_box.h"
#include "selection/server_sentaku_box_view.h"
#include "testsupport/data_set_fixture.h"
#include "testsupport/temp_dir.h"

namespace zr {
namespace {

namespace fs = std::filesystem;
using testing::DataSetHarness;

// Records every value the box pushes to the view so tests can read it back. showModal runs the
// script in place of an event loop and returns whatever closeWith set during it.
class FakeServerView final : public TServerSentakuBoxView {
 public:
  void setDrives(const std::vector<std::string>& e, int c) override {
    drives = e;
    drive = c;
  }
  void setAutoRebuild(bool checked) override { autoRebuild = checked; }
  void setLayout(const SentakuGridLayout& l) override { layout = l; }
  void setRows(const std::vector<SentakuGridRow>& r) override { rows = r; }
  void setCurrentRow(int r) override { current = r; }
  void setKeys(const SentakuKeyState& k) override { keys = k; }
  void setSearchText(const std::string& t) override { searchText = t; }
  ModalResult showModal() override {
    // The result is reset on each showModal so a close from an earlier execute does not carry
    // over.
    result = ModalResult::None;
    if (script) script();
    return result;
  }
  void closeWith(ModalResult r) override { result = r; }

  // The script runs inside box.execute, so it can act as the operator while the box is open.
  std::function<void()> script;
  std::vector<std::string> drives;
  int drive = -1;
  bool autoRebuild = false;
  SentakuGridLayout layout;
  std::vector<SentakuGridRow> rows;
  int current = -1;
  SentakuKeyState keys;
  std::string searchText;
  ModalResult result = ModalResult::None;
};

class ServerSentakuBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.createSystemDatabase(1);
    // Areas live under mount/vovizavorad, so only a root that holds that folder counts as a shared
    // drive.
    h.state.lib.ShareDir = "vovizavorad";
    h.state.sys.JobLevel = 9;
    mount = share.path();
    root = mount + "/vovizavorad";
    fs::create_directories(root);
    // Two network roots are set: the first is mapped to a remote name, the second has none. Only
    // the first gets the share folder.
    h.env.variables[NetworkPath::kRootsVariable] = mount + "=//fileserver/share;" + other.path();
  }
  // autoRebuild is handed over as a fixture field so it outlives every box built from these deps.
  TServerSentakuBox::Deps deps() { return {*h.dm, h.ui, h.env, autoRebuild}; }
  // A stored data set in an area, with its information file.
  void makeArea(const std::string& name, const std::string& listName, int shareStatus = 1,
                const std::string& code = "") {
    const std::string folder = root + "/" + name;
    h.createDataSet(folder);
    TACCINF accInf;
    TDataInfomation info(*h.dm, accInf, h.env);
    TDataInfomationRec rec;
    rec.DATALISTNAME = listName;
    rec.CODE = code;
    rec.NENDO = 12;
    // A shareStatus of 2 is the value the refusal tests below use for an area that is in use.
    rec.SHARE_STATUS = static_cast<std::uint8_t>(shareStatus);
    ASSERT_TRUE(info.WriteIniFile(folder, "", rec));
  }
  int rowOf(const TServerSentakuBox& box, const std::string& pasName) const {
    // The folder column holds the full area path, so it identifies a row. rowOf returns -1 when no
    // row matches.
    for (std::size_t i = 0; i < box.gridRows().size(); ++i)
      if (box.gridRows()[i].cells[kColFolder] == pasName) return static_cast<int>(i);
    return -1;
  }

  DataSetHarness h;
  testing::TempDir share;
  testing::TempDir other;  // a network root without the share folder
  std::string mount;
  std::string root;
  std::int32_t autoRebuild = 0;
};

TEST_F(ServerSentakuBoxTest, TheDriveListHoldsTheMountsWithTheShareFolder) {
  fs::create_directories(root + "/sv0001");
  // The given drive is unknown, so the box falls back to the first drive in its list.
  TServerSentakuBox box(deps(), "/somewhere/else");
  box.load();
  ASSERT_EQ(box.drives().size(), 1u) << "the root without the share folder is no shared drive";
  EXPECT_EQ(box.drives()[0].description, "//fileserver/share (" + mount + ")");
  EXPECT_EQ(box.mount(), mount) << "an unknown drive gives the first";
  // The area cache for the mount is empty, so load rebuilds it from the folders and finds one
  // blank area.
  ASSERT_EQ(box.areas().size(), 1u) << "an empty cache is rebuilt";
  EXPECT_EQ(box.areas()[0].EntText, "空き領域");

  // No mount holds the share folder: the list says so, and nothing can be added.
  fs::remove_all(root);
  // With the share folder removed, no root qualifies as a shared drive.
  TServerSentakuBox none(deps(), mount);
  none.load();
  FakeServerView view;
  view.script = [&] {
    EXPECT_EQ(view.drives, std::vector<std::string>{"[vovizavorad]が見つかりません"});
    EXPECT_EQ(none.mount(), "");
    EXPECT_TRUE(view.rows.empty());
    // An empty F4 caption means nothing can be added while no drive is selected.
    EXPECT_EQ(view.keys.caption(SentakuKey::F4), "F4:");
    // "共有割当" without a working connection: the failure path; with one, the drives are
    // listed again.
    none.connectDriveButton();
    view.closeWith(ModalResult::Cancel);
  };
  EXPECT_EQ(none.execute(view), ModalResult::Cancel);
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{
                              "information: ネットワークドライブの割り当てAPIの呼び出しに失敗しました。\rOSの機能から"
                              "ネットワークドライブの割り当てを行って下さい。"});
  TServerSentakuBox::Deps connecting = deps();
  // The hook creates the share folder under the second root and reports success. The drive list is
  // then read again and that root becomes the mount.
  connecting.connectDrive = [&] { return fs::create_directories(other.path() + "/vovizavorad"); };
  TServerSentakuBox later(connecting, "");
  later.load();
  later.connectDriveButton();
  EXPECT_EQ(later.mount(), other.path());
}

TEST_F(ServerSentakuBoxTest, ChoosingAnAreaChecksItFirst) {
  makeArea("sv0001", "共有会社");
  fs::create_directories(root + "/sv0002");
  IniFile taken(root + "/sv0002/qxacc.ini");
  taken.writeString("DATASTS", "SHARE_STATUS", "2");
  ASSERT_TRUE(taken.save());
  fs::create_directories(root + "/sv0003");
  TServerSentakuBox box(deps(), mount);
  box.load();
  // The folder is removed after load, so the list still shows sv0003 while the folder is gone.
  fs::remove_all(root + "/sv0003");  // another computer removed it meanwhile

  struct Row {
    const char* name;
    std::string area;
    std::vector<std::string> lines;
  };
  const Row refusals[] = {
      {"a blank area another computer has taken", root + "/sv0002",
       {"information: この領域は、現在データが作成されている可能性があるため選択できません。"}},
      {"an area whose folder is gone", root + "/sv0003",
       {"message2[情報]: 共有サーバーが起動していない、接続が切断されている または 共有サーバー上のデータ領域が削除"
        "された可能性があります。\r共有サーバーが起動している場合は [更新]ボタンを押しデータリストの再作成を"
        "行って下さい。"}},
  };
  FakeServerView view;
  view.script = [&] {
    for (const Row& row : refusals) {
      SCOPED_TRACE(row.name);
      // The UI log is cleared for each row so that only that refusal's lines are compared.
      h.ui.clear();
      box.currentChanged(rowOf(box, row.area));
      box.choose();
      EXPECT_EQ(h.ui.lines(), row.lines);
      // A refused choice leaves the box open, with no modal result set.
      EXPECT_EQ(view.result, ModalResult::None);
    }
    box.currentChanged(rowOf(box, root + "/sv0001"));
    // A permitted choice closes the box with Ok and fills result() with the area's path, list name
    // and mount.
    box.choose();
  };
  EXPECT_EQ(box.execute(view), ModalResult::Ok);
  EXPECT_EQ(box.result().pasName, root + "/sv0001");
  EXPECT_EQ(box.result().name, "共有会社");
  EXPECT_EQ(box.result().mount, mount);
  EXPECT_EQ(view.rows[static_cast<std::size_t>(rowOf(box, root + "/sv0002"))].cells[kColShareValue], "2");
  // The share value column holds the raw SHARE_STATUS, and the shared icon is set from it.
  EXPECT_TRUE(view.rows[static_cast<std::size_t>(rowOf(box, root + "/sv0002"))].sharedIcon);
}

TEST_F(ServerSentakuBoxTest, F4AddsTheTypedAreaInLowerCase) {
  fs::create_directories(root + "/sv0001");
  TServerSentakuBox box(deps(), mount);
  box.load();
  FakeServerView view;
  view.script = [&] {
    // The typed name is trimmed and lower-cased, so " SV0002 " creates sv0002.
    h.ui.answer(ModalResult::Ok, " SV0002 ");
    box.functionKey(4);
    h.ui.answer(ModalResult::Ok, "sv0002");
    box.functionKey(4);
    // Without the name check, ../up would resolve to mount/up, which is checked below.
    h.ui.answer(ModalResult::Ok, "../up");
    box.functionKey(4);
    view.closeWith(ModalResult::Cancel);
  };
  box.execute(view);
  EXPECT_TRUE(fs::is_directory(root + "/sv0002"));
  EXPECT_EQ(box.currentRow(), rowOf(box, root + "/sv0002")) << "the new area becomes current";
  EXPECT_EQ(view.rows[static_cast<std::size_t>(box.currentRow())].cells[kColName], "新しい領域");
  // Each F4 first asks for the name. A successful add shows nothing more, while a duplicate or an
  // invalid name adds one warning.
  EXPECT_EQ(h.ui.lines(), (std::vector<std::string>{"input[データの領域追加]: 新しく作成するフォルダ名を入力して下さい。",
                                                    "input[データの領域追加]: 新しく作成するフォルダ名を入力して下さい。",
                                                    "warning: \"sv0002\"は既に作成されています。",
                                                    "input[データの領域追加]: 新しく作成するフォルダ名を入力して下さい。",
                                                    "warning: フォルダ名に使用できない文字が含まれています。"}));
  EXPECT_FALSE(fs::exists(mount + "/up"));
}

// The checks of the use of the data set come before the agreement box: a taken area is refused
// at once, and only a free one is deleted after the operator agreed.
TEST_F(ServerSentakuBoxTest, F5ChecksTheUseBeforeTheAgreementAndDeletesTheDataSet) {
  // sv0001 is marked in use. sv0002 is free and holds a nested data set in member, so deletion
  // must also reach subfolders.
  makeArea("sv0001", "使用中の会社", 2);
  makeArea("sv0002", "消す会社");
  fs::create_directories(root + "/sv0002/member");
  h.createDataSet(root + "/sv0002/member");
  TServerSentakuBox box(deps(), mount);
  box.load();
  FakeServerView view;
  view.script = [&] {
    box.currentChanged(rowOf(box, root + "/sv0001"));
    // The in-use area is refused with a message before any agreement is asked, so it consumes no
    // queued answer. That gives three lines in all: this refusal and two agreement prompts.
    box.functionKey(5);
    box.currentChanged(rowOf(box, root + "/sv0002"));
    // Answers are queued before the call that asks for them.
    h.ui.answer(ModalResult::Cancel);
    box.functionKey(5);
    EXPECT_TRUE(fs::exists(root + "/sv0002/qxacc.fdb")) << "no agreement, nothing deleted";
    h.ui.answer(ModalResult::Ok);
    box.functionKey(5);
    view.closeWith(ModalResult::Cancel);
  };
  box.execute(view);
  const std::vector<std::string> lines = h.ui.lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "message[選択データの状態]: 共有データは現在使用されています。\r【データフォルダ】\r　" + root +
                          "/sv0001");
  // Only the text up to the first \r is compared, because the prompt continues with further lines
  // after it.
  EXPECT_EQ(lines[1].substr(0, lines[1].find('\r')), "message[データの削除]: 選択中のデータを削除します。");
  EXPECT_TRUE(fs::exists(root + "/sv0001/qxacc.fdb"));
  EXPECT_TRUE(fs::is_directory(root + "/sv0002")) << "the area stays";
  EXPECT_FALSE(fs::exists(root + "/sv0002/qxacc.fdb"));
  EXPECT_FALSE(fs::exists(root + "/sv0002/qxacc.ini"));
  EXPECT_FALSE(fs::exists(root + "/sv0002/member"));
  // After deleting, the current row is the same area, now shown as blank with no children.
  const TDataSentakuRec& blank = box.areas()[static_cast<std::size_t>(box.currentRow())];
  EXPECT_EQ(blank.EntText, "空き領域");
  EXPECT_TRUE(blank.Children.empty());
}

TEST_F(ServerSentakuBoxTest, RefreshReleasesTheSearchAndF8PrintsTheShownAreas) {
  fs::create_directories(root + "/sv0001");
  TDataKensakuRec search;
  // The operator's stored search for the shared area list is switched on with a name that matches
  // no area, so the box opens with an empty filtered list.
  ASSERT_TRUE(KensakuSelectRecord(*h.dm, h.state.sys.OpCode, KensakuListType::SharedAreaList, search));
  search.JyokenUse = 1;
  search.DataName = "該当なし";
  ASSERT_TRUE(KensakuUpdateRecord(*h.dm, search));
  std::vector<TDataListRec> printed;
  TServerSentakuBox::Deps d = deps();
  d.printList = [&](const std::vector<TDataListRec>& rows) { printed = rows; };
  TServerSentakuBox box(d, mount);
  box.load();
  FakeServerView view;
  view.script = [&] {
    EXPECT_TRUE(view.rows.empty()) << "the search shows nothing";
    // With no rows shown, F8 only informs the operator.
    box.functionKey(8);
    h.ui.answer(ModalResult::Yes);
    // With a search in force, refresh asks for confirmation first. Yes releases the search and
    // rebuilds the list behind a progress box.
    box.refreshButton();
    EXPECT_EQ(view.rows.size(), 1u);
    // F8 now hands the one shown row to printList.
    box.functionKey(8);
    view.closeWith(ModalResult::Cancel);
  };
  box.execute(view);
  EXPECT_EQ(h.ui.lines(), (std::vector<std::string>{
                              "information: 共有データリストが表示されていません。",
                              "confirmation: 検索実行中のため検索は解除されます。\rデータリストの更新を行います。\rよろしいですか？",
                              "progress[更新中]: データリストの更新中…", "progress closed"}));
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].PasName, root + "/sv0001");
}

TEST_F(ServerSentakuBoxTest, F2HandsTheHeldAreaAndTheBlankOneToThePasteHook) {
  makeArea("sv0001", "元の会社");
  fs::create_directories(root + "/sv0002");
  TServerSentakuBox without(deps(), mount);
  without.load();
  without.currentChanged(rowOf(without, root + "/sv0001"));
  // These deps set no pasteArea hook, so F2 offers no copy.
  EXPECT_EQ(without.keys().caption(SentakuKey::F2), "F2:") << "no copy without the data copy";

  std::vector<std::string> pasted;
  TServerSentakuBox::Deps d = deps();
  d.pasteArea = [&](const TDataSentakuRec& from, const TDataSentakuRec& to) {
    pasted = {from.PasName, to.PasName};
    return true;
  };
  TServerSentakuBox box(d, mount);
  box.load();
  box.currentChanged(rowOf(box, root + "/sv0001"));
  EXPECT_EQ(box.keys().caption(SentakuKey::F2), "F2:コピー");
  // The first F2 holds the current area and enters paste mode.
  box.functionKey(2);
  EXPECT_TRUE(box.pasteMode());
  EXPECT_EQ(box.keys().caption(SentakuKey::F2), "F2:") << "not onto the held area itself";
  box.currentChanged(rowOf(box, root + "/sv0002"));
  EXPECT_EQ(box.keys().caption(SentakuKey::F2), "F2:貼り付け");
  // The second F2 passes the held area and the current area, in that order, to the hook and leaves
  // paste mode.
  box.functionKey(2);
  EXPECT_FALSE(box.pasteMode());
  EXPECT_EQ(pasted, (std::vector<std::string>{root + "/sv0001", root + "/sv0002"}));
}

// The data copy behind F2: a checked copy of the area's data set into the blank area, which is
// marked while its files are copied and free afterwards; a source another computer has taken
// is refused and the blank area stays empty.
TEST_F(ServerSentakuBoxTest, F2CopiesAnAreasDataSetIntoABlankArea) {
  makeArea("sv0001", "元の会社");
  makeArea("sv0003", "取得中の会社", 2);
  fs::create_directories(root + "/sv0002");
  fs::create_directories(root + "/sv0004");
  makeArea("sv0005", "壊れた会社");
  { std::ofstream(root + "/sv0005/" + h.state.lib.DataFile, std::ios::binary | std::ios::trunc) << std::string(8192, 'x'); }
  fs::create_directories(root + "/sv0006");
  h.dm->setProtectedRoots({mount});
  const std::string db = h.state.lib.DataFile;
  TServerSentakuBox::Deps d = deps();
  d.pasteArea = [&](const TDataSentakuRec& from, const TDataSentakuRec& to) {
    return PasteSharedArea(*h.dm, h.ui, h.env, from, to);
  };
  TServerSentakuBox box(d, mount);
  box.load();
  // Each paste clears the UI log, holds the source with F2, moves to the target and presses F2
  // again.
  auto paste = [&](const std::string& from, const std::string& to) {
    h.ui.clear();
    box.currentChanged(rowOf(box, root + "/" + from));
    box.functionKey(2);
    box.currentChanged(rowOf(box, root + "/" + to));
    box.functionKey(2);
  };

  paste("sv0001", "sv0002");
  EXPECT_EQ(h.ui.lines(), (std::vector<std::string>{"progress[コピー中]: データのコピー中…", "progress closed"}));
  EXPECT_TRUE(fs::exists(root + "/sv0002/" + db));
  EXPECT_TRUE(fs::exists(root + "/sv0001/" + db)) << "the source stays";
  IniFile copied(root + "/sv0002/qxacc.ini");
  // The copied information file is marked with STATUS 1. Its CLOUD_SHARE reads 0, either stored as
  // 0 or absent.
  EXPECT_EQ(copied.readString("DATASTS", "STATUS", ""), "1");
  EXPECT_EQ(copied.readString("DATAINFO", "CLOUD_SHARE", "0"), "0");
  const int row = rowOf(box, root + "/sv0002");
  ASSERT_GE(row, 0);
  // The copy rereads the list, so the target row now shows the source's list name.
  EXPECT_EQ(box.gridRows()[static_cast<std::size_t>(row)].cells[kColName], "元の会社") << "the list was read again";

  paste("sv0003", "sv0004");
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{"warning: コピー元のデータが使用中のため貼り付けは行えません。"});
  EXPECT_FALSE(fs::exists(root + "/sv0004/" + db));

  // A source that does not open as a database is not copied: the blank area stays empty.
  paste("sv0005", "sv0006");
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{"warning: コピー元のデータが使用中のため貼り付けは行えません。"});
  EXPECT_TRUE(fs::is_empty(root + "/sv0006")) << "no database, no mark, no work folder";
  // Only the six area folders remain under the share folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 6) << "no work folder beside it";
}

// The share of another computer is an NFS, CIFS or FUSE mount that cannot exchange two
// folders in one step: the copy still arrives whole and nothing is left beside the areas.
TEST_F(ServerSentakuBoxTest, F2CopiesOnAShareWithoutTheFolderExchange) {
  makeArea("sv0001", "元の会社");
  fs::create_directories(root + "/sv0002");
  h.dm->setProtectedRoots({mount});
  TServerSentakuBox::Deps d = deps();
  d.pasteArea = [&](const TDataSentakuRec& from, const TDataSentakuRec& to) {
    return PasteSharedArea(*h.dm, h.ui, h.env, from, to);
  };
  TServerSentakuBox box(d, mount);
  box.load();
  // The guard is created after load, so only the paste runs while the folder exchange is
  // unavailable.
  ScopedNoFolderExchange noExchange;
  box.currentChanged(rowOf(box, root + "/sv0001"));
  box.functionKey(2);
  box.currentChanged(rowOf(box, root + "/sv0002"));
  box.functionKey(2);
  EXPECT_EQ(h.ui.lines(), (std::vector<std::string>{"progress[コピー中]: データのコピー中…", "progress closed"}));
  EXPECT_TRUE(fs::is_regular_file(root + "/sv0002/" + h.state.lib.DataFile));
  EXPECT_EQ(IniFile(root + "/sv0002/qxacc.ini").readString("DATASTS", "STATUS", ""), "1");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(root)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  // Only the two areas are left, so whatever the copy used in place of the exchange was removed.
  EXPECT_EQ(names, (std::vector<std::string>{"sv0001", "sv0002"}));
}

TEST_F(ServerSentakuBoxTest, TypedCodesFindTheNextAreaWithThatCode) {
  makeArea("sv0001", "一", 1, "A100");
  makeArea("sv0002", "二", 1, "B120");
  makeArea("sv0003", "三", 1, "B130");
  TServerSentakuBox box(deps(), mount);
  box.load();
  FakeServerView view;
  view.script = [&] {
    box.currentChanged(rowOf(box, root + "/sv0002"));
    // The cursor starts on the B120 row. Codes are matched without regard to case, so the typed b1
    // matches B120 and B130.
    for (const char c : std::string("b1")) box.typeSearchChar(c);
    EXPECT_EQ(view.searchText, "b1");
    // Two keys give 2 × 500 ms = 1000 ms, which is also the cap.
    EXPECT_EQ(box.searchInterval(), 1000) << "500 ms a key, at most 1000 ms";
    // The timer runs the search from the row after the current one, so B130 is found rather than
    // B120. The typed text is then cleared.
    box.searchTimer();
    EXPECT_EQ(box.currentRow(), rowOf(box, root + "/sv0003")) << "the next one after the current row";
    EXPECT_EQ(view.searchText, "");
    for (const char c : std::string("b12345678")) box.typeSearchChar(c);
    // The typed text stops at eight characters.
    EXPECT_EQ(view.searchText, "b1234567") << "a ninth character is not taken";
    box.searchTimer();
    EXPECT_EQ(box.currentRow(), rowOf(box, root + "/sv0003")) << "no code starts so: the row stays";
    box.typeSearchChar('B');
    box.typeSearchChar('1');
    box.typeSearchChar('2');
    box.searchTimer();
    // From B130 there is no later code starting with B12, so the search wraps to the first row and
    // finds B120.
    EXPECT_EQ(box.currentRow(), rowOf(box, root + "/sv0002")) << "the search wraps to the top";
    view.closeWith(ModalResult::Cancel);
  };
  box.execute(view);
}

// The search conditions window of the tests: it answers OK with the fields it was given.
class FakeSearchView final : public TDataListKensakuBoxView {
 public:
  explicit FakeSearchView(KensakuFields answer) : m_answer(std::move(answer)) {}
  void setChoices(const std::vector<std::string>&, const std::vector<std::string>&,
                  const std::vector<std::string>&) override {}
  void setFields(const KensakuFields&) override {}
  // Returns the same answer whatever setFields was given, so the search always applies the wanted
  // fields.
  KensakuFields fields() const override { return m_answer; }
  ModalResult showModal() override { return ModalResult::Ok; }

 private:
  KensakuFields m_answer;
};

TEST_F(ServerSentakuBoxTest, TheSearchShowsOnlyTheMatchingAreasUntilItIsReleased) {
  makeArea("sv0001", "一の会社");
  makeArea("sv0002", "二の会社");
  TServerSentakuBox::Deps d = deps();
  KensakuFields wanted;
  wanted.name = "二";
  d.searchView = [&] { return std::make_unique<FakeSearchView>(wanted); };
  TServerSentakuBox box(d, mount);
  box.load();
  FakeServerView view;
  view.script = [&] {
    EXPECT_FALSE(view.keys.searchCancelVisible);
    // The search opens the view from the factory, filters to the matching area and shows the
    // release button.
    box.searchButton();
    ASSERT_EQ(view.rows.size(), 1u);
    EXPECT_EQ(view.rows[0].cells[kColName], "二の会社");
    EXPECT_TRUE(view.keys.searchCancelVisible);
    // Releasing the search shows every area again and hides the release button.
    box.searchCancelButton();
    EXPECT_EQ(view.rows.size(), 2u);
    EXPECT_FALSE(view.keys.searchCancelVisible);
    view.closeWith(ModalResult::Cancel);
  };
  box.execute(view);
  TDataKensakuRec stored;
  ASSERT_TRUE(KensakuSelectRecord(*h.dm, h.state.sys.OpCode, KensakuListType::SharedAreaList, stored));
  // Releasing the search leaves the stored conditions in place.
  EXPECT_EQ(stored.DataName, "二") << "the conditions are kept for the operator";
}

}  // namespace
}  // namespace zr
