// The data selection dialog started by name through the module call, on real data sets: the
// wizard's five parameter lines, the rows it lists, the checks of a chosen row with their
// messages, the keys of the wizard's type, closing and the parameter refusals.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/acc_info.h"
#include "library/call_module.h"
#include "library/library_messages.h"
#include "library/module_registry.h"
#include "library/periphery_modules.h"
#include "platform/ini_file.h"
#include "selection/data_sentaku_box.h"
#include "selection/tests/fake_sentaku_view.h"
#include "testsupport/data_set_fixture.h"

namespace zr {
namespace {

using testing::DataSetHarness;
using testing::FakeSentakuView;

// The wizard's five parameter lines joined by carriage returns, the form CallModule takes. The
// first test expects these parameters to drop slot 4 (version 13), slot 2 and the blank slot 6.
const std::string kWizardParams = "SyoriType=3\rJyokenSet=1\rDataType=-13\rCodeType=0\rDataVerMajor=14";

// Each test gets a fresh six-slot system database and its own registry. The data selection module
// is registered so that every call builds a new box whose view is a FakeSentakuView running the
// current `script`.
class DataSentakuBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The list count matches the six slots, so slot 6 stays blank and can serve as the empty
    // destination in the type 4 test.
    h.createSystemDatabase(6);
    h.state.lib.DataListCnt = 6;
    // Slot 1: a corporation of version 14 with a data set; slot 2: a sole proprietor; slot 3: a
    // medical corporation of version 14 with two members; slot 4: a corporation of version 13;
    // slot 5: a corporation of version 14 in use by operator 7; slot 6: blank.
    testing::DataSetShape corp;
    // Only slots 1 and 5 get a data set. Slot 3's members point at folders `a` and `b` that hold
    // none, which is why choosing A120 gives the no-data warning.
    h.createDataSet(h.slotFolder(1), corp);
    h.createDataSet(h.slotFolder(5), corp);
    // Several statements in one exec call, split by ";\n". The DATACODE values are the keys the
    // tests later find rows by through rowOfCode.
    h.exec(h.systemDb(),
           "UPDATE DATALIST SET ENTTEXT='さくら商事', DATATYPE=1, CODETYPE=1, NENDO=12, KISHU='2020-04-01', "
           "KIMATU='2021-03-31', VER_MAJOR=14, VER_TEXT='14.0.0', DATACODE='A100' WHERE REC=1;\n"
           "UPDATE DATALIST SET ENTTEXT='個人事業', DATATYPE=2, CODETYPE=1, NENDO=3, VER_MAJOR=14, DATACODE='B200' "
           "WHERE REC=2;\n"
           "UPDATE DATALIST SET ENTTEXT='医療法人', DATATYPE=3, CODETYPE=1, NENDO=5, VER_MAJOR=14, GASSAN=1, "
           "DATACODE='A120' WHERE REC=3;\n"
           "UPDATE DATALIST SET ENTTEXT='旧版商事', DATATYPE=1, CODETYPE=1, NENDO=9, VER_MAJOR=13, DATACODE='A130' "
           "WHERE REC=4;\n"
           "UPDATE DATALIST SET ENTTEXT='使用中商事', DATATYPE=1, CODETYPE=1, NENDO=12, KISHU='2020-04-01', "
           "VER_MAJOR=14, DATACODE='A150' WHERE REC=5;\n"
           "INSERT INTO CHILD_DATALIST (REC, ROWNO, GROUPID, ENTTEXT, PASNAME, GASSAN) VALUES (3, 1, 10000, "
           "'本院', '" + h.slotFolder(3) + "/a', 10);\n"
           "INSERT INTO CHILD_DATALIST (REC, ROWNO, GROUPID, ENTTEXT, PASNAME, GASSAN) VALUES (3, 2, 10000, "
           "'分院', '" + h.slotFolder(3) + "/b', 10);\n");
    // Marks slot 5 as in use by another operator: the state box later shows OPCODE 100000007 as
    // operator 7 and OPERATOR as the operator name.
    IniFile ini(h.slotFolder(5) + "/qxacc.ini");
    ini.writeString("DATASTS", "STATUS", "2");
    ini.writeString("DATASTS", "OPCODE", "100000007");
    ini.writeString("DATASTS", "OPERATOR", "山田");
    ASSERT_TRUE(ini.save());
    // The test operator differs from slot 5's holder, so slot 5 counts as used by someone else.
    h.state.sys.OpCode = 100000001;
    // AppName appears in the quit confirmation of type 1.
    h.state.sys.AppName = "ルミナ財務";
    RegisterLibraryModules(modules, {h.ui, hostQuery, {}});
    // The factory runs on every CallModule, so each call gets a new box and view. The counters and
    // answer lists live in the fixture and accumulate across calls within one test.
    modules.FillModule<TDataSentakuBox>(libmsg::kModuleDataSenkaku, [this] {
      TDataSentakuBox::Deps deps{h.state, *h.dm, h.env, [this] { ++putSysDefCalls; }};
      deps.mayStartTusinSettei = [this] { return mayStartTusinSettei; };
      deps.cloudSettings = [this](const std::string& folder) {
        cloudFolders.push_back(folder);
        // Answers are handed out in order, and the last one repeats once only it remains. So
        // {{true, 3}, {true, 0}} gives 3 and then 0 for every later opening, and the vector never
        // empties.
        const CloudSettingsAnswer answer = cloudAnswers.front();
        if (cloudAnswers.size() > 1) cloudAnswers.erase(cloudAnswers.begin());
        return answer;
      };
      // Keeps a raw pointer to the view so scripts and helpers can read its rows and keys while
      // the box owns it.
      return std::make_unique<TDataSentakuBox>(BsdiServices(h.ui), deps, [this](TDataSentakuBox& box) {
        auto v = std::make_unique<FakeSentakuView>(script, box);
        view = v.get();
        return v;
      });
    });
  }
  // The script is stored before the call because the view built inside CallModule reads it. The
  // tests treat the result as 1 for a choice, 2 for Esc, 3 for abort and -99 for a dialog left
  // open.
  int call(const std::string& params, std::function<void(TDataSentakuBox&)> s) {
    script = std::move(s);
    const int result = CallModule(modules, h.ui, libmsg::kModuleDataSenkaku, 1, params);
    view = nullptr;  // the module took its window with it
    return result;
  }
  // Linear search for the first row whose code column equals `code`. It returns -1 when the code
  // is absent, which callers pass on as a row index.
  static int rowOfCode(const FakeSentakuView& v, const std::string& code) {
    for (std::size_t i = 0; i < v.rows.size(); ++i)
      if (v.rows[i].cells[kColCode] == code) return static_cast<int>(i);
    return -1;
  }
  // ASSERT_GE in a void helper only leaves the helper, so a missing code leaves the script without
  // choosing. Choose is called only after the row has been made current.
  void chooseCode(TDataSentakuBox& box, const std::string& code) {
    const int row = rowOfCode(*view, code);
    ASSERT_GE(row, 0) << code;
    box.CurrentRowChanged(row);
    box.Choose();
  }

  DataSetHarness h;
  HostQueryFn hostQuery;
  ModuleRegistry modules;
  std::function<void(TDataSentakuBox&)> script;
  // Valid only while a call runs; reset to null when the call returns.
  FakeSentakuView* view = nullptr;
  int putSysDefCalls = 0;
  bool mayStartTusinSettei = true;
  // By default one answer with 0, which per the cloud test does not reopen the settings.
  std::vector<CloudSettingsAnswer> cloudAnswers{{true, 0}};
  std::vector<std::string> cloudFolders;
};

TEST_F(DataSentakuBoxTest, WizardParametersListOnlyCorporationsOfTheVersionWithTheirMembers) {
  std::vector<std::string> names;
  std::vector<std::string> folders;
  std::string caption;
  std::string noHeader;
  const int result = call(kWizardParams, [&](TDataSentakuBox& box) {
    EXPECT_EQ(box.SyoriType(), 3);
    for (const SentakuGridRow& r : view->rows) names.push_back(r.cells[kColName]);
    for (const SentakuGridRow& r : view->rows) folders.push_back(r.cells[kColFolder]);
    // The window goes with the module when the call returns.
    caption = view->caption;
    noHeader = view->layout.headers[kColNo];
    box.EscapeKey();
  });
  EXPECT_EQ(result, 2) << "ESC closes with Cancel";
  // Members follow their medical corporation, numbered 01 and 02; slots 2, 4 and 6 are absent.
  EXPECT_EQ(names, (std::vector<std::string>{"さくら商事", "医療法人", "01 本院", "02 分院", "使用中商事"}));
  EXPECT_EQ(folders[0], h.slotFolder(1));
  EXPECT_EQ(caption, "データ選択");
  EXPECT_EQ(noHeader, "No▲");
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{}) << "an empty previous folder closes silently in type 3";
  // Called once even though the dialog was cancelled.
  EXPECT_EQ(putSysDefCalls, 1);
}

TEST_F(DataSentakuBoxTest, F12OnAGoodRowHandsBackItsFolderAndListPath) {
  const int result = call(kWizardParams, [&](TDataSentakuBox& box) { chooseCode(box, "A100"); });
  EXPECT_EQ(result, 1);
  // Type 3 hands back the slot folder both as the data folder and as the list path.
  EXPECT_EQ(h.state.sys.DataDir, h.slotFolder(1));
  EXPECT_EQ(h.state.sys.DataListPath, h.slotFolder(1));
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{}) << "type 3 leaves the password and rights to the wizard";
}

TEST_F(DataSentakuBoxTest, RefusedRowsShowTheirBoxAndKeepTheDialogOpen) {
  struct Row {
    const char* name;
    std::string code;
    std::vector<std::string> lines;
  };
  const Row rows[] = {
      {"a row without a data set", "A120", {"warning: このフォルダには財務データがありません。\r"}},
      {"a data set in use by another operator",
       "A150",
       {"message[選択データの状態]: このデータは使用中のため処理が行えません。\r"
        "前回、異常終了した場合は情報ボタンを押してデータの状態を回復して下さい。\r"
        "【データフォルダ】\r　" + h.slotFolder(5) + "\r\r【オペレータ】\r　7\r\r【オペレータ名】\r　山田"}},
  };
  // The recorder keeps every line across calls, so it is cleared before each row to compare only
  // that row's lines.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    h.ui.clear();
    const int result = call(kWizardParams, [&](TDataSentakuBox& box) { chooseCode(box, row.code); });
    EXPECT_EQ(result, -99) << "the dialog stays open";
    EXPECT_EQ(h.ui.lines(), row.lines);
    // The fixture is fresh per test and both rows are refused, so no data folder is ever set.
    EXPECT_EQ(h.state.sys.DataDir, "");
  }
  // After the loop the last record belongs to the in-use row, the titled state box.
  const testing::UiRecord& box = h.ui.transcript().back();
  EXPECT_EQ(box.title, "選択データの状態");
}

TEST_F(DataSentakuBoxTest, TypeThreeOffersNoMaintenanceKey) {
  call(kWizardParams, [&](TDataSentakuBox& box) {
    // The cast assumes SentakuKey values 1 to 8 are F1 to F8. Each key is pressed anyway and must
    // show nothing.
    for (int n = 1; n <= 8; ++n) {
      EXPECT_FALSE(view->keys.available(static_cast<SentakuKey>(n))) << n;
      box.FunctionKey(n);
    }
    EXPECT_EQ(view->keys.caption(SentakuKey::F12), "F12:選択");
    EXPECT_EQ(view->keys.caption(SentakuKey::Esc), "ESC:ｷｬﾝｾﾙ");
    EXPECT_FALSE(view->keys.searchEnabled);
    box.EscapeKey();
  });
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{});
}

TEST_F(DataSentakuBoxTest, ProcessingTypeRefusals) {
  struct Row {
    const char* name;
    std::string params;
  };
  const Row rows[] = {
      {"above 5", "SyoriType=6"},
      {"not a number (never taken as type 0)", "SyoriType=abc"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The refusal escapes CallModule as SyoriTypeError before any view is built, so the empty
    // script is never run.
    try {
      call(row.params, {});
      ADD_FAILURE() << "accepted";
    } catch (const SyoriTypeError& e) {
      EXPECT_STREQ(e.what(), "処理タイプに範囲外の値が設定されました。");
    }
  }
}

TEST_F(DataSentakuBoxTest, VersionNamesLastOneReadWins) {
  struct Row {
    const char* name;
    std::string params;
    std::string ver;
    KensakuVersionMode mode;
  };
  // The third row shows DataVerMore winning although DataVerMajor follows it in the string. "Last
  // read" refers to the box's reading order, not the order of the lines.
  const Row rows[] = {
      {"DataVer", "JyokenSet=1\rDataVer=14.0", "14.0", KensakuVersionMode::Equal},
      {"DataVerMajor after DataVer", "JyokenSet=1\rDataVer=14.0\rDataVerMajor=13", "13", KensakuVersionMode::SameMajor},
      {"DataVerMore wins", "JyokenSet=1\rDataVerMore=12.1\rDataVerMajor=13", "12.1", KensakuVersionMode::OrLater},
      {"without JyokenSet nothing is given", "DataVer=14.0", "", KensakuVersionMode::Equal},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    call(row.params, [&](TDataSentakuBox& box) {
      EXPECT_EQ(box.GivenConditions().DataVer, row.ver);
      EXPECT_EQ(box.GivenConditions().VerMode, row.mode);
      box.EscapeKey();
    });
  }
}

TEST_F(DataSentakuBoxTest, TypesZeroAndOneCheckTheOperatorsRightsBeforeHandingBack) {
  // Operator 1 is no administrator and holds no rights on the data set of slot 1.
  for (const char* params : {"SyoriType=0", "SyoriType=1"}) {
    SCOPED_TRACE(params);
    h.ui.clear();
    const int result = call(params, [&](TDataSentakuBox& box) { chooseCode(box, "A100"); });
    EXPECT_EQ(result, -99) << "a refused data set keeps the dialog open";
    EXPECT_EQ(h.state.sys.DataDir, "");
    // Only that some refusal was shown is checked, not its text.
    EXPECT_FALSE(h.ui.lines().empty());
  }
  h.ui.clear();
  EXPECT_EQ(call(kWizardParams, [&](TDataSentakuBox& box) { chooseCode(box, "A100"); }), 1)
      << "type 3 leaves the checks to the wizard";
}

TEST_F(DataSentakuBoxTest, TypeOneClosedByTheWindowAsksToQuitAndEndsWithAbort) {
  // The queued Ok answers the quit confirmation; that yields result 3.
  h.ui.answer(ModalResult::Ok);
  const int result = call("SyoriType=1", [&](TDataSentakuBox& box) { box.WindowClose(); });
  EXPECT_EQ(result, 3);
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{"message2[確認]: ルミナ財務を終了します。よろしいですか？"});
}

TEST_F(DataSentakuBoxTest, DestinationTypesCompareCanonicalFoldersAndHandBackBothPaths) {
  // A path with ".." that resolves to slot 1's folder. Its refusal shows that folders are compared
  // in canonical form.
  h.state.sys.DataDir = h.slotFolder(1) + "/../0001";
  const int refused = call("SyoriType=4", [&](TDataSentakuBox& box) { chooseCode(box, "A100"); });
  EXPECT_EQ(refused, -99);
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{"information: このデータは現在選択中のデータです。\r他の場所を選んで下さい。"});
  h.ui.clear();
  const int chosen = call("SyoriType=4", [&](TDataSentakuBox& box) {
    // The last row is the blank slot 6, a valid destination.
    box.CurrentRowChanged(static_cast<int>(view->rows.size()) - 1);
    box.Choose();
  });
  EXPECT_EQ(chosen, 1);
  // Both paths are the chosen folder, joined by a carriage return.
  EXPECT_EQ(h.state.sys.SelectedPaths, "PATH1=" + h.slotFolder(6) + "\rPATH2=" + h.slotFolder(6));
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{});
}

// The cloud button refuses what cannot be shared through the cloud, asks the communication
// settings module whether the operator may open it, and writes what the settings window
// reports into the information file and the list.
TEST_F(DataSentakuBoxTest, TheCloudButtonChecksTheRowAndWritesTheSetting) {
  h.state.sys.JobLevel = 9;
  // Slot 2 drops to version 11.0.0 for the version refusal. Slot 6 becomes a shared data set
  // stored in a folder that does not exist, coded C600.
  h.exec(h.systemDb(),
         "UPDATE DATALIST SET VER_MAJOR=11, VER_MINOR1=0, VER_MINOR2=0 WHERE REC=2;\n"
         "UPDATE DATALIST SET ENTTEXT='共有会社', NETDRIVE=1, KYOYULOCK=0, PASNAME='/nowhere/sv0001', VER_MAJOR=14, "
         "DATACODE='C600' WHERE REC=6;\n");
  struct Row {
    const char* name;
    std::string code;
    bool mayStart;
    std::vector<std::string> lines;
  };
  const Row refusals[] = {
      {"a version not above 11.0.0", "B200", true,
       {"message2[情報]: データバージョンが \"Ver11.0.1\" に達していないため、クラウドシェアはご利用できません。\r"
        "クラウドシェアを利用するには、データを選択しデータ更新をおこなってください。"}},
      {"a consolidated data set", "A120", true, {"message2[情報]: 合算・分散データはクラウドシェアの設定はおこなえません。"}},
      {"a shared data set stored in its area", "C600", true,
       {"message2[情報]: 共有保管データはクラウドシェアの設定はおこなえません。\r[共有取得]ボタンを押してデータを取得"
        "してください。\r※[共有データの取得と保管を自動化する]にチェックがある場合は、チェックを外すと[共有取得]ボタンが"
        "有効になります。"}},
      {"an operator the communication settings refuse", "A100", false,
       {"message2[警告]: ログインしたオペレータの処理レベルでは起動が認められていません。\r一度、データを選択し、"
        "「拡張機能」＞「オペレータ登録」より「処理レベル設定」を開き、\r当該レベルの「通信設定」メニューの起動を"
        "許可してください。"}},
  };
  // cloudFolders is never cleared here, so it staying empty proves that no refused row reached the
  // settings window.
  for (const Row& row : refusals) {
    SCOPED_TRACE(row.name);
    h.ui.clear();
    mayStartTusinSettei = row.mayStart;
    call("SyoriType=0", [&](TDataSentakuBox& box) {
      box.CurrentRowChanged(rowOfCode(*view, row.code));
      box.CloudButton();
      box.EscapeKey();
    });
    EXPECT_EQ(h.ui.lines(), row.lines);
    EXPECT_TRUE(cloudFolders.empty());
  }

  // A failed send opens the settings again; the line that is set is written.
  h.ui.clear();
  mayStartTusinSettei = true;
  // The first opening reports 3, which shows the error and opens the settings again; the second
  // reports 0.
  cloudAnswers = {{true, 3}, {true, 0}};
  call("SyoriType=0", [&](TDataSentakuBox& box) {
    box.CurrentRowChanged(rowOfCode(*view, "A100"));
    box.CloudButton();
    // The row's cloud cell is already updated while the dialog is still open.
    EXPECT_EQ(view->rows[static_cast<std::size_t>(rowOfCode(*view, "A100"))].cells[kColCloudValue], "1");
    box.EscapeKey();
  });
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{"error: クラウドシェア送信処理でエラーが発生しました。設定画面を開きます。"});
  EXPECT_EQ(cloudFolders, (std::vector<std::string>{h.slotFolder(1), h.slotFolder(1)}));
  EXPECT_EQ(h.query(h.systemDb(), "SELECT CLOUD FROM DATALIST WHERE REC=1"), "1");
  EXPECT_EQ(IniFile(h.slotFolder(1) + "/qxacc.ini").readString("DATAINFO", "CLOUD_SHARE", ""), "1");
}

// A destination whose data set is damaged but carries no damage mark yet is refused with the
// state box, not silently.
TEST_F(DataSentakuBoxTest, ADamagedDestinationWithoutItsMarkGivesTheStateBox) {
  // Only STATUS is rewritten. The expected box still names operator 7 and 山田 from SetUp's entries.
  IniFile ini(h.slotFolder(5) + "/qxacc.ini");
  ini.writeString("DATASTS", "STATUS", "10");
  ASSERT_TRUE(ini.save());
  const int result = call("SyoriType=4", [&](TDataSentakuBox& box) { chooseCode(box, "A150"); });
  EXPECT_EQ(result, -99);
  ASSERT_FALSE(h.ui.lines().empty());
  EXPECT_EQ(h.ui.lines()[0], "message[選択データの状態]: このデータは破損のため処理が行えません。\r【データフォルダ】\r　" +
                                 h.slotFolder(5) + "\r\r【オペレータ】\r　7\r\r【オペレータ名】\r　山田");
  EXPECT_EQ(h.state.sys.SelectedPaths, "");
}

TEST(LockColumn, OnlyAnAdministratorOrTheHolderLocksAndUnlocks) {
  struct Row {
    const char* rule;
    std::int32_t rowLock;
    int state;
    std::int32_t holder;
    bool admin;
    LockClick expected;
  };
  // The operator deciding; rows use 7 for someone else and 0 for no holder or lock.
  constexpr std::int32_t me = 1;
  const Row rows[] = {
      {"the operator using the data set locks it", 0, 2, me, false, LockClick::Lock},
      {"an administrator locks a free row", 0, 1, 0, true, LockClick::Lock},
      {"another operator's data set is not locked by me", 0, 2, 7, false, LockClick::NotAllowed},
      {"a free row is not locked by an ordinary operator", 0, 1, 0, false, LockClick::NotAllowed},
      {"the holder removes his lock", me, 3, me, false, LockClick::Unlock},
      {"an administrator removes another's lock", 7, 3, 7, true, LockClick::Unlock},
      {"another's lock stays", 7, 3, 7, false, LockClick::HeldByOther},
      {"a lock on a data set in use is only shown", 7, 2, 7, true, LockClick::HeldByOther},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rule);
    // Arguments are the row's lock holder, its state, the data set's holder, the deciding operator
    // and whether that operator is an administrator. With a lock set and state 2, even an
    // administrator gets HeldByOther.
    EXPECT_EQ(DecideLockClick(row.rowLock, row.state, row.holder, me, row.admin), row.expected);
  }
}

}  // namespace
}  // namespace zr
