// The details of one data set on real data sets: every text (also for a locked data set), who
// may recover a state or forbid journal input, recovery refused while the data set is in use,
// the empty-name question, the rebuild key, and the edits surviving a refresh of the list.
#include "selection/data_syosai_info_box.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/acc_info.h"
#include "data/data_infomation.h"
#include "platform/ini_file.h"
#include "selection/data_list_refresh.h"
#include "selection/data_sentaku_list_ctl.h"
#include "testsupport/data_set_fixture.h"

namespace zr {
namespace {

using testing::DataSetHarness;

// SetUp leaves data set 1 listed, with its information file written by a refresh. Each test builds
// a TDataSyosaiInfoBox from input() and calls load() before reading texts() or calling accept().
class DataSyosaiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.createSystemDatabase(2);
    h.state.sys.GroupId = 10000;
    h.state.sys.LoginCode = 11;
    // OpCode 100000011 is the holder value later written by setState for the "holder himself"
    // case; 100000012 stands for another operator.
    h.state.sys.OpCode = 100000011;
    folder = h.slotFolder(1);
    h.createDataSet(folder);
    row = readRow();
    DataListRefresh(*h.dm, list, info, row);  // writes the information file
    // Messages from the setup refresh are dropped, so the tests that expect no ui lines see only
    // what the box shows.
    h.ui.clear();
  }
  TDataSentakuRec readRow() {
    TDataSentakuRec r;
    r.Rec = 1;
    EXPECT_TRUE(list.GetDataListRecord(DataListReadBy::Rec, r, true));
    r.LocalPath = list.LocalPathOf(r);
    return r;
  }
  // The list name starts as the row's EntText. Tests copy this input and change maintenance or row
  // fields per case.
  SyosaiInput input() {
    SyosaiInput in;
    in.row = row;
    in.folder = folder;
    in.listName = row.EntText;
    return in;
  }
  // An ASSERT failing inside this void helper returns only from the helper; the calling test goes
  // on.
  void setState(int state, int opCode) {
    IniFile ini(info.iniFilePath(folder));
    ini.writeInteger("DATASTS", "STATUS", state);
    ini.writeInteger("DATASTS", "OPCODE", opCode);
    ASSERT_TRUE(ini.save());
  }

  // h is declared first because list and info take *h.dm and h.env in their initializers, and
  // members are built in declaration order.
  DataSetHarness h;
  TACCINF accInf;
  TDataSentakuListCtl list{*h.dm, h.env};
  TDataInfomation info{*h.dm, accInf, h.env};
  std::string folder;
  TDataSentakuRec row;
};

TEST_F(DataSyosaiTest, ShowsEveryTextOfTheDataSet) {
  h.state.sys.FullAccess = 1;
  TDataSyosaiInfoBox box(*h.dm, h.ui, h.env, input());
  box.load();
  const SyosaiTexts& t = box.texts();
  EXPECT_EQ(t.folder, folder);
  EXPECT_EQ(t.state, "－");
  EXPECT_FALSE(t.recoveryShown);
  EXPECT_TRUE(t.fullAccessNote);
  EXPECT_TRUE(t.readOnlyEnabled == false);  // an ordinary operator who does not hold it
  EXPECT_EQ(t.kind, "法人");
  EXPECT_EQ(t.company, "株式会社テスト商事");
  EXPECT_EQ(t.listName, "テスト会社");
  EXPECT_EQ(t.nendo, "12期");
  EXPECT_EQ(t.bumon, "設定なし");
  EXPECT_EQ(t.siten, "設定なし");
  EXPECT_EQ(t.siwake, "0件");
  EXPECT_TRUE(t.rebuildKey);
  // An empty ui transcript means load() showed no message.
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{});
}

TEST_F(DataSyosaiTest, ALockedDataSetHidesItsCounts) {
  // State 3 held by another opcode gives "-" for kana, departments, branches and count; the "件"
  // suffix stays.
  setState(3, 100000012);
  TDataSyosaiInfoBox box(*h.dm, h.ui, h.env, input());
  box.load();
  const SyosaiTexts& t = box.texts();
  EXPECT_EQ(t.state, "データロック中");
  EXPECT_EQ(t.kana, "-");
  EXPECT_EQ(t.bumon, "-");
  EXPECT_EQ(t.siten, "-");
  EXPECT_EQ(t.siwake, "-件");
}

TEST_F(DataSyosaiTest, NoRebuildForTheWizardNorForAStoredSharedRow) {
  struct Case {
    const char* rule;
    bool maintenance;
    int netDrive;
    int kyoyuLock;
    bool key;
  };
  const Case cases[] = {
      {"the selection with its maintenance keys", true, 0, 0, true},
      {"the selection for the wizard (every maintenance key off)", false, 0, 0, false},
      {"a shared data set stored in its area", true, 1, 0, false},
      {"a shared data set fetched to this computer", true, 1, 1, true},
  };
  // Only maintenance off, or NetDrive 1 with KyoyuLock 0, takes the rebuild key away.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    SyosaiInput in = input();
    in.maintenance = c.maintenance;
    in.row.NetDrive = c.netDrive;
    in.row.KyoyuLock = c.kyoyuLock;
    TDataSyosaiInfoBox box(*h.dm, h.ui, h.env, in);
    box.load();
    EXPECT_EQ(box.texts().rebuildKey, c.key);
  }
}

TEST_F(DataSyosaiTest, RecoveryReadOnlyAndRenamingOnlyForTheAdministratorOrTheHolder) {
  struct Case {
    const char* rule;
    int jobLevel;
    int holder;
    bool allowed;
  };
  const Case cases[] = {
      {"another operator holds it", 0, 100000012, false},
      {"the holder himself", 0, 100000011, true},
      {"an administrator", 9, 100000012, true},
  };
  // JobLevel and the ini state carry over between cases, so each case sets both before building
  // its box. recoveryShown, readOnlyEnabled, mayChangeState and both accept calls must all agree
  // with allowed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    h.state.sys.JobLevel = c.jobLevel;
    setState(2, c.holder);
    TDataSyosaiInfoBox box(*h.dm, h.ui, h.env, input());
    box.load();
    EXPECT_EQ(box.texts().recoveryShown, c.allowed);
    EXPECT_EQ(box.texts().readOnlyEnabled, c.allowed);
    EXPECT_EQ(box.mayChangeState(), c.allowed);
    h.ui.clear();
    SyosaiEdits renaming{"別の名前", false, false, false};
    EXPECT_EQ(box.accept(renaming), c.allowed) << "renaming";
    h.ui.clear();
    // Per the expectations below, the first flag comes back as result().resetState and the third
    // as readOnly 1.
    SyosaiEdits edits{"テスト会社", true, false, true};
    EXPECT_EQ(box.accept(edits), c.allowed);
    if (c.allowed) {
      EXPECT_TRUE(box.result().resetState);
      EXPECT_EQ(box.result().readOnly, 1);
      EXPECT_EQ(h.ui.lines(), std::vector<std::string>{});
    } else {
      EXPECT_EQ(h.ui.lines(), std::vector<std::string>{std::string("warning: ") + kMsgSyosaiNotHolder});
    }
  }
}

TEST_F(DataSyosaiTest, RecoveryIsRefusedWhileTheDataSetIsInUse) {
  h.state.sys.JobLevel = 9;
  setState(2, 100000012);
  TDataSyosaiInfoBox box(*h.dm, h.ui, h.env, input());
  box.load();
  ASSERT_TRUE(box.texts().recoveryShown);
  // With the data set connected, accept refuses. After AccDatDisconnect the same box and edits
  // pass, so the check is made at accept time, not at load.
  ASSERT_TRUE(h.dm->fnAccDatConnected(std::string(), folder, false));
  SyosaiEdits edits{"テスト会社", true, false, false};
  EXPECT_FALSE(box.accept(edits));
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{std::string("warning: ") + kMsgSyosaiRecoverInUse});
  h.dm->AccDatDisconnect(folder, false, false);
  h.ui.clear();
  EXPECT_TRUE(box.accept(edits));
}

TEST_F(DataSyosaiTest, AnEmptyNameOffersTheCompanyName) {
  h.state.sys.JobLevel = 9;  // renaming is the administrator's or the holder's
  TDataSyosaiInfoBox box(*h.dm, h.ui, h.env, input());
  box.load();
  // The name is a full-width and a half-width space. The queued Ok answers the question; the first
  // accept returns false but puts the company name into edits, which the second accept then takes.
  SyosaiEdits edits{"　 ", false, false, false};
  h.ui.answer(ModalResult::Ok);
  EXPECT_FALSE(box.accept(edits));
  EXPECT_EQ(edits.listName, "株式会社テスト商事");
  ASSERT_EQ(h.ui.transcript().size(), 1u);
  EXPECT_EQ(h.ui.transcript()[0].text, kMsgSyosaiNoName);
  EXPECT_TRUE(box.accept(edits));
  EXPECT_EQ(box.result().listName, "株式会社テスト商事");
}

TEST_F(DataSyosaiTest, EditsSurviveARefreshOfTheList) {
  h.state.sys.JobLevel = 9;  // renaming is the administrator's or the holder's
  TDataSyosaiInfoBox box(*h.dm, h.ui, h.env, input());
  box.load();
  // 25 half-width letters: more characters than the name columns hold.
  SyosaiEdits edits{" ABCDEFGHIJKLMNOPQRSTUVWXY ", false, true, false};
  ASSERT_TRUE(box.accept(edits));
  EXPECT_EQ(box.result().listName, "ABCDEFGHIJKLMNOPQRST");
  ASSERT_TRUE(SaveSyosaiEdits(*h.dm, info, list, row, box.result()));
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{});

  TDataSentakuRec again = readRow();
  // A fresh read and refresh must report Redraw. The name and the lock are then checked in the
  // list row, both databases and the information file.
  ASSERT_EQ(DataListRefresh(*h.dm, list, info, again), RowRefresh::Redraw);
  EXPECT_EQ(again.EntText, "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(again.UpdateLock, 1);
  EXPECT_EQ(h.query(h.systemDb(), "SELECT ENTTEXT FROM DATALIST WHERE REC=1"), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(h.query(h.systemDb(), "SELECT UPDATE_LOCK FROM DATALIST WHERE REC=1"), "1");
  EXPECT_EQ(h.query(h.userDb(folder), "SELECT ENTTEXT FROM ACCDEF1 WHERE REC=1"), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(IniFile(info.iniFilePath(folder)).readString("DATAINFO", "DATALISTNAME", ""), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(IniFile(info.iniFilePath(folder)).readInteger("DATASTS", "UPDATE_LOCK", 0), 1);
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{});
}

// The limit counts characters, not width: 25 'a' give 20, 23 kana give 20, and 'a' plus 20 kana
// keeps 'a' and 19 kana. Full-width spaces are trimmed.
TEST(DataListNameTest, FitsTheNameColumns) {
  const std::pair<std::string, std::string> cases[] = {
      {"短い名前", "短い名前"},
      {std::string(25, 'a'), std::string(20, 'a')},
      {"あいうえおかきくけこさしすせそたちつてとなにぬ", "あいうえおかきくけこさしすせそたちつてと"},
      {"a" + std::string("あいうえおかきくけこさしすせそたちつてと"), "aあいうえおかきくけこさしすせそたちつて"},
      {"　名前　", "名前"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(FitDataListName(in), out) << in;
}

}  // namespace
}  // namespace zr
