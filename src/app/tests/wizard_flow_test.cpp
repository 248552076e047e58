// The wizard end to end without a window: the presenter over a fake view and the scripted UI,
// on the real export session (real system database, real data sets made by the administration
// program), with the data selection module filled by a scripted module that sets DataDir and
// returns what the test asks for.
#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>

#include "app/data_choice.h"
#include "app/export_session.h"
#include "app/messages.h"
#include "app/shared_data_exchange.h"
#include "app/wizard_hooks.h"
#include "app/wizard_presenter.h"
#include "app/wizard_view.h"
#include "data/data_module.h"
#include "data/fb_attachment.h"
#include "data/schema_installer.h"
#include "data/system_def.h"
#include "export/com_data_export.h"
#include "library/library_module.h"
#include "library/module_registry.h"
#include "library/periphery_modules.h"
#include "platform/caller_window.h"
#include "platform/environment.h"
#include "platform/ini_file.h"
#include "platform/network_path.h"
#include "testsupport/scripted_ui.h"
#include "testsupport/sql_query.h"
#include "testsupport/temp_dir.h"
#include "testsupport/test_files.h"
#include "tools/admin/admin_context.h"
#include "tools/admin/admin_init.h"
#include "tools/admin/asset_register.h"
#include "tools/admin/data_set_creator.h"
#include "tools/admin/operator_admin.h"

namespace zr {
namespace {

using testing::sjis;
using Rows = std::vector<std::pair<std::string, std::string>>;

// Each slot number is the data set's record number given to createDataSet and the key into
// s_folders; kSlotShared also selects the DATALIST row that is bound to the shared area.
constexpr int kSlotAssets = 1;
constexpr int kSlotEmpty = 2;
constexpr int kSlotNoDate = 3;
constexpr int kSlotPassword = 4;
constexpr int kSlotShared = 5;
// The same password creates operator 11 in the suite set-up and logs on in every Wizard, so the
// two must stay equal.
constexpr const char* kOperatorPassword = "tanto-pw";

// What the window was told.
class FakeView final : public WizardView {
 public:
  // The caption and intro texts are dropped because no test checks them.
  void setCaption(const std::string&) override {}
  void setIntroTexts(const std::vector<std::string>&, const std::vector<std::string>&) override {}
  // Keeps only the last page list and texts, which the tests compare against the expected page
  // names and label wording.
  void setPages(const std::vector<std::string>& p, const WizardTexts& t) override {
    pages = p;
    texts = t;
  }
  // Appends instead of overwriting, so a test can compare the whole navigation history, forward
  // and back.
  void showPage(const std::string& page) override { shown.push_back(page); }
  void setBackVisible(bool visible) override { back = visible; }
  void setNextCaption(const std::string& caption) override { next = caption; }
  void setDataInfo(const Rows& r) override { rows = r; }
  void setExportFile(const std::string& text) override { file = text; }
  void setSummary(const std::vector<std::string>& lines) override { summary = lines; }
  // A count rather than a flag, so a test can see that each refused Next focuses the button again:
  // 1 after entering the empty page, 2 after the refusal.
  void focusDataButton() override { ++dataFocus; }
  // Records every toggle in order; opening a data set or finishing is expected to give exactly
  // {true, false}.
  void setBusy(bool b) override { busy.push_back(b); }
  void closeForm() override { ++closed; }

  std::vector<std::string> pages;
  WizardTexts texts;
  std::vector<std::string> shown;
  // Starts true, so an EXPECT_FALSE right after FormCreate shows that the presenter hid Back.
  bool back = true;
  std::string next;
  Rows rows;
  std::string file;
  std::vector<std::string> summary;
  int dataFocus = 0;
  std::vector<bool> busy;
  int closed = 0;
};

// The data selection dialog's stand-in: each call takes the next scripted choice.
struct SelectionScript {
  struct Choice {
    std::string folder;  ///< left in DataDir; empty: DataDir untouched
    // Returned from Execute; the tests pass 1 to accept the folder and 2 to cancel.
    int result = 1;
  };
  // Consumed front first, one per Execute, so choices queued earlier are taken before the one that
  // choose() adds.
  std::deque<Choice> choices;
  std::vector<std::string> params;
  // Counts every Execute, including those that found nothing scripted, so a test can see that the
  // module was opened again.
  int calls = 0;
};

// Fills the data selection module's slot; instead of showing a dialog, it writes the scripted
// folder into the LibraryState that the presenter also holds.
class ScriptedSelection final : public LibraryModule, public IModuleCall {
 public:
  ScriptedSelection(SelectionScript& script, LibraryState& state) : m_script(script), m_state(state) {}
  int Execute(bool) override {
    ++m_script.calls;
    // When nothing is scripted it returns 2, the same value as a scripted cancel, so an unplanned
    // reopen behaves as a cancel.
    if (m_script.choices.empty()) return 2;
    // Copied out before pop_front, because a reference to the front element would dangle after the
    // pop.
    const SelectionScript::Choice choice = m_script.choices.front();
    m_script.choices.pop_front();
    // An empty folder leaves DataDir unchanged, so a cancel after a success still points at the
    // earlier data set.
    if (!choice.folder.empty()) m_state.sys.DataDir = choice.folder;
    return choice.result;
  }
  void SetParams(const std::vector<std::string>& params) override { m_script.params = params; }

 private:
  // Both are references: the script and the state must outlive the module. In Wizard, selection
  // and state are declared before modules, so modules is destroyed first.
  SelectionScript& m_script;
  LibraryState& m_state;
};

// Reads the template's bytes from the build-time path; the suite writes them SJIS-encoded as
// bin/AppInfo.ini beside env.program.
std::string shippedAppInfo() { return testing::fileBytes(ZR_APPINFO_TEMPLATE); }

// The suite set-up and every Wizard build the same environment from the one shared TempDir, so
// they all see the same common data folder, registry file and network share root.
FixedEnvironment machineEnv(const testing::TempDir& dir) {
  FixedEnvironment env;
  env.program = dir.file("bin/zeimon-rendo");
  env.home = dir.file("home");
  env.host = "PC-KEIRI01";
  env.user = "keiri";
  env.variables["ZEIMON_COMMON_APPDATA"] = dir.file("common");
  env.variables["ZEIMON_REGISTRY"] = dir.file("registry.ini");
  // The shared data areas lie below <tmp>/share, reached as a network drive.
  env.variables[NetworkPath::kRootsVariable] = dir.file("share") + "=//fileserver/share";
  return env;
}

// One computer for all tests: the administration program's set-up, operator 11 with rights to
// every data set, and four data sets: assets, no asset, an asset without acquisition date, and
// a data password.
class WizardFlow : public ::testing::Test {
 protected:
  // Runs once for the whole suite. The administration set-up must come before the operator and the
  // data sets, assets must be added before the shared copy is made, and the system database is
  // updated last.
  static void SetUpTestSuite() {
    // The assertion stops the set-up before any database work when the plugin is missing.
    ASSERT_TRUE(udrPluginInstalled()) << "the logon procedure needs the UDR plugin";
    // Heap-allocated and static so the tree lives across every test; TearDownTestSuite deletes it.
    s_dir = new testing::TempDir();
    s_dir->write("bin/AppInfo.ini", sjis(shippedAppInfo()));
    const FixedEnvironment env = machineEnv(*s_dir);
    std::ostringstream out;
    admin::InitOptions init;
    init.adminPassword = "kanri";
    // The text output of runInit is collected but not checked.
    const admin::AdminContext ctx = admin::runInit(admin::resolveAdminContext(env), init, out);
    admin::addOperator(ctx, admin::OperatorSpec{11, "担当者", 1, kOperatorPassword});
    // Every data set gets fiscal year 12 and the period 2024/04/01 to 2025/03/31, the values the
    // first test expects in the rows and the summary; the folder that is returned becomes the
    // slot's s_folders entry.
    auto make = [&](int slot, const char* shougou, const std::string& password) {
      admin::DataSetShape shape;
      shape.slot = slot;
      shape.name = shougou;
      shape.shougou = shougou;
      shape.nendo = 12;
      shape.kishu = DateTime::date(2024, 4, 1);
      shape.kimatu = DateTime::date(2025, 3, 31);
      shape.dataPassword = password;
      return admin::createDataSet(ctx, shape).folder;
    };
    // One straight-line asset acquired on 2022-05-10 for 480,000 yen. Slots 1, 3, 4 and 5 receive
    // it and slot 2 does not, which makes slot 2 the data set with no asset.
    const admin::AssetEntry desk{admin::DepreciationMethod::StraightLine, "事務机", "工具器具備品",
                                 DateTime::date(2022, 5, 10), Currency::fromYen(480'000), 8, {}, 0};
    s_folders[kSlotAssets] = make(kSlotAssets, "株式会社さくら商事", "");
    admin::addAssetsToFolder(ctx, s_folders[kSlotAssets], {desk});
    s_folders[kSlotEmpty] = make(kSlotEmpty, "空商事", "");
    s_folders[kSlotNoDate] = make(kSlotNoDate, "日付なし商事", "");
    admin::addAssetsToFolder(ctx, s_folders[kSlotNoDate], {desk});
    {
      // The acquisition date is cleared directly in slot 3's data file, so its export fails with
      // the missing-date boxes that EachFinish expects.
      fb::Attachment att =
          fb::Attachment::connect(s_folders[kSlotNoDate] + "/qxacc.fdb", fb::ConnectParams{"LUMINA", "tovmir", "SJIS_0208"});
      testing::execSql(att, "UPDATE KS_SISAN SET SYUTODATE = NULL;");
      // Detached at once so that later steps can open the same file.
      att.detach();
    }
    // Slot 4's data password is pw1234; TheDataPage answers "wrong" to reach the mismatch box.
    s_folders[kSlotPassword] = make(kSlotPassword, "鍵付き商事", "pw1234");
    admin::addAssetsToFolder(ctx, s_folders[kSlotPassword], {desk});
    // Slot 5 is bound to a shared data area that holds its data set, not yet taken out: the
    // working folder keeps the copy of its last use, the area a newer one.
    s_folders[kSlotShared] = make(kSlotShared, "共有商事", "");
    admin::addAssetsToFolder(ctx, s_folders[kSlotShared], {desk});
    // The copy is made after the asset was added, so the area holds the same data set; only its
    // company name is then changed, so the received copy can be told apart by name.
    std::filesystem::create_directories(s_dir->file("share"));
    std::filesystem::copy(s_folders[kSlotShared], s_dir->file("share/sv0001"), std::filesystem::copy_options::recursive);
    {
      fb::Attachment att = fb::Attachment::connect(s_dir->file("share/sv0001/qxacc.fdb"),
                                                   fb::ConnectParams{"LUMINA", "tovmir", "SJIS_0208"});
      testing::execSql(att, "UPDATE ACCDEF1 SET SHOUGOU='共有商事（最新）';");
      att.detach();
    }
    fb::Attachment sys = fb::Attachment::connect(s_dir->file("common/corvel/vovizavorad/data/qxaccdef.fdb"),
                                                 fb::ConnectParams{"LUMINA", "tovmir", "SJIS_0208"});
    // Slot 5's DATALIST row is marked as a network drive with the area as its path and
    // KYOYULOCK=0. The shared test reads KYOYULOCK back: 0 before receiving, 1 while the data set
    // is taken out, 0 after sending back.
    testing::execSql(sys, "UPDATE DATALIST SET NETDRIVE=1, KYOYULOCK=0, PASNAME='" + s_dir->file("share/sv0001") +
                              "' WHERE REC=" + std::to_string(kSlotShared) + ";");
    sys.detach();
  }
  static void TearDownTestSuite() {
    delete s_dir;
    s_dir = nullptr;
  }

  // One run of the wizard on the shared computer, logged on as operator 11.
  struct Wizard {
    // Members are initialised in declaration order, so env, ui, state, clock, view, selection,
    // cloud and modules exist before session, shared, hooks and presenter take references to them.
    // The presenter's cloud callback reads the member at call time, so a test may set w.cloud
    // after construction; while it is empty the callback returns 0.
    explicit Wizard(const std::vector<std::string>& args = {}, bool logOn = true)
        : env(machineEnv(*s_dir)),
          session({ui, env, state, clock, s_dir->file("registry.ini")}),
          shared(session.dm(), env),
          hooks(state, ui, env, modules),
          presenter({ui, env, state, &view, s_dir->path(), session, &hooks,
                     [this](bool closing, const std::string& folder) { return cloud ? cloud(closing, folder) : 0; },
                     &shared, {}}) {
      // Registration happens before FormCreate. FillModule then puts a factory for the scripted
      // module into the data selection slot; the factory captures this, so each instance uses this
      // Wizard's script and state.
      RegisterLibraryModules(modules, {ui, state.hooks.HostQueryHook, {}});
      modules.FillModule<ScriptedSelection>(kModuleDataSenkaku, [this] {
        return std::make_unique<ScriptedSelection>(selection, state);
      });
      // The hooks must be attached to the session's data module before FormCreate runs.
      hooks.AttachDataModule(session.dm());
      // args carries a caller's parameters. When FormCreate returns false, the logon is skipped
      // and the tests stop on ASSERT_TRUE(created).
      created = presenter.FormCreate(args);
      if (created && logOn) {
        EXPECT_TRUE(session.StartUp());
        // Stand-alone logon as operator "11", the operator added in the suite set-up.
        EXPECT_EQ(session.LogOn({ConnectMode::StandAlone, "11", kOperatorPassword, {}}), LogonOutcome::LoggedOn);
      }
    }
    // FormDestroy runs when the scope ends, even when an assertion leaves early. The caller test
    // reads FOREGROUND, ENABLE 1 and POST only after the Wizard's block has closed.
    ~Wizard() { presenter.FormDestroy(); }

    // Queues the slot's folder and then clicks the button, so any choices queued earlier are taken
    // first, as in TheDataPage where a folder with no data set comes before it.
    void choose(int slot, int result = 1) {
      selection.choices.push_back({s_folders.at(slot), result});
      presenter.btnDataSentakuClick();
    }
    /// From page 1 to the summary with the data set of `slot` and the file `file`.
    void toSummary(int slot, const std::string& file) {
      // In caller mode there is no file page (pages page1, page2, page5), so only two Nexts are
      // clicked and `file` is ignored.
      presenter.NextButtonClick();
      choose(slot);
      presenter.NextButtonClick();
      if (!presenter.callerMode()) {
        presenter.Edit4aChange(file);
        presenter.NextButtonClick();
      }
    }
    // Reads DATASTS/STATUS from the data set's qxacc.ini, or "?" if it is missing. The tests
    // expect "2" while the wizard holds the data set and "1" once it is given back.
    std::string status(int slot) const {
      return IniFile(s_folders.at(slot) + "/qxacc.ini").readString("DATASTS", "STATUS", "?");
    }

    FixedEnvironment env;
    testing::ScriptedUi ui;
    LibraryState state;
    // A fixed date, so the run does not depend on the real clock.
    FixedClock clock{DateTime::date(2024, 5, 1)};
    FakeView view;
    SelectionScript selection;
    /// The data communication's cloud-share answer; empty: always allowed.
    std::function<int(bool, const std::string&)> cloud;
    ModuleRegistry modules;
    ExportSession session;
    SharedDataExchange shared;
    WizardHooks hooks;
    WizardPresenter presenter;
    bool created = false;
  };

  // Shared by every test and every Wizard; s_folders maps each slot to its data set folder and is
  // filled once in the set-up.
  static testing::TempDir* s_dir;
  static std::map<int, std::string> s_folders;
};

testing::TempDir* WizardFlow::s_dir = nullptr;
std::map<int, std::string> WizardFlow::s_folders;

// The ScriptedUi lines for the progress window: kConnecting while a data set opens, kExporting
// during the finish, and kClosed when the window goes away.
const std::string kExporting = "progress[連動データの作成中]: 連動データの作成中です…";
const std::string kConnecting = "progress[接続中]: 会計データに接続中です…";
const std::string kClosed = "progress closed";

TEST_F(WizardFlow, PagesButtonsAndTheSummaryWithoutACaller) {
  testing::TempDir out;
  Wizard w;
  ASSERT_TRUE(w.created);
  WizardPresenter& p = w.presenter;
  // Without a caller the file page page4 is included, giving four pages.
  EXPECT_EQ(w.view.pages, (std::vector<std::string>{"page1", "page2", "page4", "page5"}));
  EXPECT_EQ(w.view.texts.label2c, "対象のデータが正しく指定されているか確認し、[次へ]をクリックしてください。");
  EXPECT_EQ(w.view.texts.label4b, "中間ファイル名が正しく指定されているか確認し、[次へ]をクリックしてください。");
  EXPECT_EQ(w.view.texts.memo5a, (std::vector<std::string>{"以上で設定が完了しました。",
                                                            "内容を確認し、よろしければ[完了]をクリックしてください。"}));
  EXPECT_FALSE(w.view.back);
  EXPECT_EQ(w.view.next, "次へ(&N) >");

  p.NextButtonClick();
  EXPECT_EQ(p.ActivePage, "page2");
  EXPECT_TRUE(w.view.back);
  EXPECT_EQ(w.view.dataFocus, 1) << "an empty data page gives the focus to its button";

  // Next without a data set is refused.
  p.NextButtonClick();
  EXPECT_EQ(p.ActivePage, "page2");
  // A refused Next shows exactly one warning and stays on page2.
  EXPECT_EQ(w.ui.lines(), std::vector<std::string>{std::string("warning: ") + msg::kNoDataChosen});
  EXPECT_EQ(w.view.dataFocus, 2);
  w.ui.clear();

  w.choose(kSlotAssets);
  // The exact parameter list the presenter hands to the selection module before Execute.
  EXPECT_EQ(w.selection.params, (std::vector<std::string>{"SyoriType=3", "JyokenSet=1", "DataType=-13", "CodeType=0",
                                                           "DataVerMajor=14", "FormStyle=2"}));
  EXPECT_EQ(w.view.rows, (Rows{{"データ区分", "法人"},
                               {"会社名", "株式会社さくら商事"},
                               {"会計年度", "12期"},
                               {"会計期間", "2024/04/01 ～ 2025/03/31"}}));
  // Opening the chosen data set shows the connecting progress and then closes it, with no other
  // box.
  EXPECT_EQ(w.ui.lines(), (std::vector<std::string>{kConnecting, kClosed}));
  // The data set is held by the wizard while it is chosen.
  EXPECT_EQ(w.status(kSlotAssets), "2");
  EXPECT_EQ(w.view.busy, (std::vector<bool>{true, false})) << "the buttons rest while the data set opens";

  p.NextButtonClick();
  EXPECT_EQ(p.ActivePage, "page4");
  EXPECT_EQ(w.view.next, "次へ(&N) >");
  p.Edit4aChange("renkei.xml");
  p.NextButtonClick();
  EXPECT_EQ(p.ActivePage, "page5");
  EXPECT_EQ(w.view.next, "完了(&F)");
  // The bare name "renkei.xml" was completed with MyDocumentsDir, as the last summary line shows.
  EXPECT_EQ(w.view.summary, (std::vector<std::string>{
                                "【連動元情報】",
                                " 会社名        : 株式会社さくら商事",
                                " 会計年度      : 12 期",
                                " 会計期間      : 2024年 4月 1日 ～ 2025年 3月31日",
                                "",
                                "【中間ファイル】",
                                " " + p.MyDocumentsDir + "/renkei.xml",
                            }));

  // A fiscal year of 0 or less shows "-"; with the era display the dates take their era.
  w.session.accInf().NENDO = 0;
  w.state.sys.EraDisplay = true;
  // BuildSummary rebuilds page5's lines from the changed NENDO and EraDisplay without navigating;
  // EraDisplay is reset afterwards so later steps see the plain dates.
  p.BuildSummary();
  EXPECT_EQ(w.view.summary[2], " 会計年度      : - 期");
  EXPECT_EQ(w.view.summary[3], " 会計期間      : 令和  6年 4月 1日 ～ 令和  7年 3月31日");
  w.state.sys.EraDisplay = false;

  // Back to the file page: the Next caption returns; back again to the first page hides Back.
  p.BackButtonClick();
  EXPECT_EQ(p.ActivePage, "page4");
  EXPECT_EQ(w.view.next, "次へ(&N) >");
  // Two Backs from page4: first page2, then page1.
  p.BackButtonClick();
  p.BackButtonClick();
  EXPECT_EQ(p.ActivePage, "page1");
  EXPECT_FALSE(w.view.back);
  EXPECT_EQ(w.view.shown, (std::vector<std::string>{"page1", "page2", "page4", "page5", "page4", "page2", "page1"}));

  // The frame's close: cancelled without a question; the data set is given back.
  w.ui.clear();
  // Closing the frame returns true, sets ResultCode to 1, shows no box, and gives the data set
  // back (status "1").
  EXPECT_TRUE(p.CloseRequested());
  EXPECT_EQ(p.ResultCode, 1);
  EXPECT_EQ(w.ui.lines(), std::vector<std::string>{});
  EXPECT_EQ(w.status(kSlotAssets), "1");
}

TEST_F(WizardFlow, TheFilePageRefusesNamesItCannotUse) {
  struct Row {
    const char* name;
    std::string text;
    std::string warning;  // empty: accepted
  };
  const std::string noFile = std::string("warning: ") + msg::kNoExportFile;
  // The rows run in order on one wizard; an accepted row goes back to page4, so the next row
  // starts on the file page again.
  const Row rows[] = {
      {"an empty name", "", noFile},
      {"a folder without a file part", "/home/keiri/", noFile},
      {"a file directly in the root", "/a.xml",
       "warning: ｼｽﾃﾑﾄﾞﾗｲﾌﾞ(/)直下にﾌｧｲﾙは指定できません。\r別のﾄﾞﾗｲﾌﾞまたはﾌｫﾙﾀﾞを指定してから[次へ]をｸﾘｯｸしてください。\r"},
      {"a file in a folder of the root", "/work/a.xml", ""},
  };
  Wizard w;
  ASSERT_TRUE(w.created);
  WizardPresenter& p = w.presenter;
  p.NextButtonClick();
  w.choose(kSlotAssets);
  p.NextButtonClick();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    w.ui.clear();
    p.Edit4aChange(row.text);
    p.NextButtonClick();
    if (row.warning.empty()) {
      EXPECT_EQ(p.ActivePage, "page5");
      // An accepted name is kept in the export job exactly as it was typed.
      EXPECT_EQ(p.ExportJob->FExportFile, row.text);
      p.BackButtonClick();
    } else {
      EXPECT_EQ(p.ActivePage, "page4");
      EXPECT_EQ(w.ui.lines(), std::vector<std::string>{row.warning});
      EXPECT_EQ(w.view.next, "次へ(&N) >");
    }
  }
}

// Each row uses a fresh Wizard and output folder. Saved gives 0 and the form closes; no asset
// gives 1 and the form stays open; a missing date gives 2 and the form closes. No file is written
// in the last two cases.
TEST_F(WizardFlow, EachFinishEndsWithItsBoxesAndResult) {
  struct Row {
    const char* name;
    int slot;
    std::function<std::string(const testing::TempDir&)> target;  // the file page's name; may prepare it
    std::vector<std::pair<ModalResult, std::string>> answers;
    std::vector<std::string> boxes;  // after the progress window's lines
    int resultCode;
    bool closed;
    bool written;
  };
  const std::string failedBox = std::string("error: ") + msg::kExportFailed;
  const Row rows[] = {
      {"file saved", kSlotAssets, [](const testing::TempDir& d) { return d.file("hj.xml"); }, {},
       {kExporting, kClosed, std::string("information: ") + msg::kExportCreated}, 0, true, true},
      {"no asset: stays open, no file", kSlotEmpty, [](const testing::TempDir& d) { return d.file("hj.xml"); }, {},
       {kExporting, "information: 対象の減価償却資産が登録されていません。\r\r", kClosed}, 1, false, false},
      {"missing acquisition date: its boxes, no file", kSlotNoDate,
       [](const testing::TempDir& d) { return d.file("hj.xml"); }, {},
       {kExporting, "error: 例外エラー\r取得年月が設定されていません。\r\r", "error: 減価償却資産の取得に失敗しました。\r\r",
        kClosed, failedBox},
       2, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    testing::TempDir out;
    Wizard w;
    ASSERT_TRUE(w.created);
    const std::string file = row.target(out);
    w.toSummary(row.slot, file);
    ASSERT_EQ(w.presenter.ActivePage, "page5");
    w.ui.clear();
    // busy is cleared so only the finish's own {true, false} is compared.
    w.view.busy.clear();
    w.presenter.NextButtonClick();
    EXPECT_EQ(w.ui.lines(), row.boxes);
    EXPECT_EQ(w.presenter.ResultCode, row.resultCode);
    EXPECT_EQ(w.view.closed, row.closed ? 1 : 0);
    EXPECT_EQ(std::filesystem::exists(file), row.written);
    EXPECT_EQ(w.view.busy, (std::vector<bool>{true, false}));
    // Whatever the outcome, the presenter stays on page5.
    EXPECT_EQ(w.presenter.ActivePage, "page5");
  }
}

TEST_F(WizardFlow, AnExistingFileIsReplacedOnlyAfterYes) {
  testing::TempDir out;
  out.write("hj.xml", "old");
  Wizard w;
  ASSERT_TRUE(w.created);
  w.toSummary(kSlotAssets, out.file("hj.xml"));
  w.ui.clear();
  const std::string question = "confirmation: " + std::string("中間ファイル「") + out.file("hj.xml") +
                               "」は既に存在します。\r上書きしてもよろしいですか？\r";
  // No is answered first: the file keeps "old", nothing closes, and ResultCode becomes 2.
  w.ui.answer(ModalResult::No);
  w.presenter.NextButtonClick();
  EXPECT_EQ(w.ui.lines(), std::vector<std::string>{question});
  EXPECT_EQ(out.read("hj.xml"), "old");
  EXPECT_EQ(w.view.closed, 0);
  EXPECT_EQ(w.presenter.ResultCode, 2);

  w.ui.clear();
  w.ui.answer(ModalResult::Yes);
  // The same page asks again; after Yes the export runs and ResultCode becomes 0.
  w.presenter.NextButtonClick();
  EXPECT_EQ(w.ui.lines(), (std::vector<std::string>{question, kExporting, kClosed,
                                                    std::string("information: ") + msg::kExportCreated}));
  EXPECT_NE(out.read("hj.xml"), "old");
  EXPECT_EQ(w.presenter.ResultCode, 0);
}

TEST_F(WizardFlow, AFailedSaveShowsOneBoxAndKeepsTheWizardAndTheOldFile) {
  testing::TempDir out;
  // The target is a folder with a file in it: the finished document cannot take its place.
  out.write("hj.xml/keep.txt", "old");
  Wizard w;
  ASSERT_TRUE(w.created);
  w.toSummary(kSlotAssets, out.file("hj.xml"));
  w.ui.clear();
  w.ui.answer(ModalResult::Yes);
  w.presenter.NextButtonClick();
  const std::vector<std::string> lines = w.ui.lines();
  // Four lines: the overwrite question (the target exists as a folder), the export progress, the
  // error box, and the closed progress.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], kExporting);
  // Only the start is compared, because the error box continues with details after the message.
  EXPECT_EQ(lines[2].rfind(std::string("error: ") + msg::kExportFailed, 0), 0u) << lines[2];
  EXPECT_EQ(lines[3], kClosed);
  EXPECT_EQ(w.view.closed, 0);
  EXPECT_EQ(w.presenter.ResultCode, 2);
  EXPECT_EQ(w.presenter.ActivePage, "page5");
  EXPECT_EQ(out.read("hj.xml/keep.txt"), "old");
  // Only the hj.xml folder remains in out.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.path()), {}), 1) << "no half-written file left";
}

TEST_F(WizardFlow, ACallerGetsTheResultOfTheFinish) {
  testing::TempDir out;
  const std::string file = out.file("caller.xml");
  out.write("caller.xml", "old");
  std::optional<CallerWindowListener> caller;
  // The listener's number matches the first field of the wizard's argument, "321,...".
  caller.emplace(s_dir->path(), 321);
  {
    Wizard w({"321,1025,0," + file});
    ASSERT_TRUE(w.created);
    // Creating the form disables the caller first.
    EXPECT_EQ(caller->receive(1000), "ENABLE 0");
    EXPECT_EQ(w.view.pages, (std::vector<std::string>{"page1", "page2", "page5"}));
    w.toSummary(kSlotAssets, "");
    ASSERT_EQ(w.presenter.ActivePage, "page5");
    EXPECT_EQ(w.view.next, "完了(&F)");
    // Four lines means the file block is left out of the summary.
    EXPECT_EQ(w.view.summary.size(), 4u) << "no file block for a caller's file";
    w.ui.clear();
    w.presenter.NextButtonClick();
    // A caller's file is replaced as it asked, and success closes silently.
    EXPECT_EQ(w.ui.lines(), (std::vector<std::string>{kExporting, kClosed}));
    EXPECT_EQ(w.presenter.ResultCode, 0);
    EXPECT_EQ(w.view.closed, 1);
    // A close after the finish still returns true and keeps ResultCode 0.
    EXPECT_TRUE(w.presenter.CloseRequested()) << "the close after the finish";
    EXPECT_EQ(w.presenter.ResultCode, 0);
  }
  EXPECT_NE(out.read("caller.xml"), "old");
  EXPECT_EQ(caller->receive(1000), "FOREGROUND");
  EXPECT_EQ(caller->receive(1000), "ENABLE 1");
  // The posted line repeats the argument's second and third fields, followed by the result: 0 here
  // and 1 after the cancel below.
  EXPECT_EQ(caller->receive(1000), "POST 1025 0 0");
  // Function number 0 with a caller's file: the remembered file is neither used nor written.
  const IniFile ini(s_dir->file("common/corvel/vovizavorad/ini/Zeimon.ini"));
  EXPECT_NE(ini.readString("HOJINZEI_G", "EXPORTFILE", ""), file);

  // Cancel posts 1.
  caller.emplace(s_dir->path(), 322);
  {
    Wizard w({"322,1025,7," + file});
    ASSERT_TRUE(w.created);
    // Yes answers the cancel confirmation; btnCancelClick then returns true.
    w.ui.answer(ModalResult::Yes);
    EXPECT_TRUE(w.presenter.btnCancelClick());
  }
  EXPECT_EQ(caller->receive(1000), "ENABLE 0");
  EXPECT_EQ(caller->receive(1000), "FOREGROUND");
  EXPECT_EQ(caller->receive(1000), "ENABLE 1");
  EXPECT_EQ(caller->receive(1000), "POST 1025 7 1");
}

TEST_F(WizardFlow, TheDataPageThroughTheSelectionModule) {
  Wizard w;
  ASSERT_TRUE(w.created);
  WizardPresenter& p = w.presenter;
  WizardDataChoice& choice = p.dataChoice();
  p.NextButtonClick();

  // Cancelled before any data set was opened: nothing chosen, Next refused.
  w.selection.choices.push_back({"", 2});
  p.btnDataSentakuClick();
  EXPECT_EQ(w.state.sys.DataDir, "");
  EXPECT_TRUE(w.view.rows.empty());
  EXPECT_FALSE(choice.DataOpened);
  p.NextButtonClick();
  EXPECT_EQ(p.ActivePage, "page2");

  // A folder without a data set: the connection box, OK chooses again; the second choice opens.
  w.ui.clear();
  w.ui.answer(ModalResult::Ok);
  // The folder without a data set is queued before choose() adds slot 1. OK on the connection box
  // reopens the module, and the calls reach 3: the earlier cancel plus these two.
  w.selection.choices.push_back({s_dir->file("nothing-here"), 1});
  w.choose(kSlotAssets);
  EXPECT_EQ(w.selection.calls, 3);
  ASSERT_EQ(w.view.rows.size(), 4u);
  EXPECT_EQ(w.view.rows[1].second, "株式会社さくら商事");
  EXPECT_TRUE(choice.DataOpened);
  EXPECT_TRUE(choice.DatConnected);
  // PrevDataDir remembers the opened folder, which the following cancel falls back on.
  EXPECT_EQ(choice.PrevDataDir, s_folders[kSlotAssets]);

  // Cancelled after a success: the data set opened before is opened again.
  w.ui.clear();
  // A cancel after a success reopens the earlier data set: the connecting lines appear again and
  // its status goes back to "2".
  w.selection.choices.push_back({"", 2});
  p.btnDataSentakuClick();
  EXPECT_EQ(w.state.sys.DataDir, s_folders[kSlotAssets]);
  EXPECT_EQ(w.view.rows.size(), 4u);
  EXPECT_EQ(w.ui.lines(), (std::vector<std::string>{kConnecting, kClosed}));
  EXPECT_EQ(w.status(kSlotAssets), "2");

  // A wrong data password, answered with Cancel: the choice ends, the list is empty, the data
  // set opened before was closed and the new one is free again.
  w.ui.clear();
  // The three answers are used in order: the password dialog gets "wrong", its second try gets
  // Cancel, and the question about choosing another data set gets Cancel.
  w.ui.answer(ModalResult::Ok, "wrong");
  w.ui.answer(ModalResult::Cancel);  // the second try of the password
  w.ui.answer(ModalResult::Cancel);  // no other data set
  w.choose(kSlotPassword);
  EXPECT_TRUE(w.view.rows.empty());
  EXPECT_FALSE(choice.DatConnected);
  EXPECT_EQ(w.status(kSlotAssets), "1");
  EXPECT_EQ(w.status(kSlotPassword), "1");
  const std::vector<std::string> lines = w.ui.lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), kClosed);
  // Searched with find, because the test does not fix which boxes come before this one.
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "message2[確認]: このデータに設定されている「パスワード」と一致しませんでした。\r"
                      "データ選択画面を開き、別のデータを選択しますか？"),
            lines.end());
  p.NextButtonClick();
  EXPECT_EQ(p.ActivePage, "page2");
}

TEST_F(WizardFlow, SharedDataAreReceivedBeforeUseAndSentBack) {
  const std::string area = s_dir->file("share/sv0001");
  // Queries one column of slot 5's DATALIST row; the literal REC=5 equals kSlotShared.
  auto listValue = [](const char* column) {
    return testing::queryRows(s_dir->file("common/corvel/vovizavorad/data/qxaccdef.fdb"),
                              fb::ConnectParams{"LUMINA", "tovmir", "SJIS_0208"},
                              std::string("SELECT ") + column + " FROM DATALIST WHERE REC=5");
  };
  {
    // Without the automatic exchange the data set is refused; the selection opens again.
    Wizard w;
    ASSERT_TRUE(w.created);
    w.presenter.NextButtonClick();
    // Switched off after page2 is reached and before the choice, so the check applies to this
    // choice.
    w.state.sys.SharedAutoSync = false;
    w.choose(kSlotShared);
    EXPECT_TRUE(w.view.rows.empty());
    EXPECT_EQ(w.ui.lines(), std::vector<std::string>{
                                "message2[情報]: このデータは共有取得が行われていません。データ選択画面を開きます。"});
    // The refusal reopened the module, which found nothing scripted and returned 2 as a cancel.
    EXPECT_EQ(w.selection.calls, 2) << "the selection opened again";
    // The refused choice leaves the lock at 0, so the second block starts from the same state.
    EXPECT_EQ(listValue("KYOYULOCK"), std::vector<std::string>{"0"});
  }
  {
    Wizard w;
    ASSERT_TRUE(w.created);
    w.presenter.NextButtonClick();
    w.state.sys.SharedAutoSync = true;
    w.choose(kSlotShared);
    ASSERT_EQ(w.view.rows.size(), 4u) << ::testing::PrintToString(w.ui.lines());
    // The area's company name shows that the working folder was replaced by the area's copy.
    EXPECT_EQ(w.view.rows[1].second, "共有商事（最新）") << "the area's copy was received";
    EXPECT_EQ(w.ui.lines().at(0), "progress[共有データ受信中]: 共有データから受信中…");
    EXPECT_TRUE(std::filesystem::exists(s_folders[kSlotShared] + "/qxacc.fdb"));
    EXPECT_EQ(listValue("KYOYULOCK"), std::vector<std::string>{"1"});
    w.ui.clear();
    // The end of use closes the data set and sends it back to the area.
    EXPECT_TRUE(w.presenter.CloseRequested());
    EXPECT_EQ(w.ui.lines().front(), "progress[共有データ送信中]: 共有データへ送信中…");
    EXPECT_EQ(listValue("KYOYULOCK"), std::vector<std::string>{"0"});
  }
}

TEST_F(WizardFlow, TheCloudIsAskedOnlyForADataSetOnTheCloudLine) {
  testing::TempDir out;
  Wizard w;
  ASSERT_TRUE(w.created);
  std::vector<std::string> calls;
  int refuse = 0;
  // A separate data choice whose callback records each call and returns `refuse`, so
  // CheckCommunication can be tested without the presenter.
  WizardDataChoice choice({w.ui, w.state, w.session,
                           [&](bool closing, const std::string& folder) {
                             calls.push_back(std::string(closing ? "send " : "receive ") + folder);
                             return refuse;
                           },
                           nullptr, {}});
  w.state.sys.DataDir = s_folders[kSlotAssets];
  w.session.accInf().CLOUD_LINE = 0;
  // With CLOUD_LINE 0 the result is 1 and the callback is not called.
  EXPECT_EQ(choice.CheckCommunication(false), 1);
  EXPECT_TRUE(calls.empty()) << "no cloud line: no check";
  w.session.accInf().CLOUD_LINE = 1;
  refuse = 3;
  // Receiving with the callback returning 3 gives -1; sending with 10 gives 1. Both calls use
  // DataDir's folder.
  EXPECT_EQ(choice.CheckCommunication(false), -1);
  refuse = 10;
  EXPECT_EQ(choice.CheckCommunication(true), 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"receive " + s_folders[kSlotAssets], "send " + s_folders[kSlotAssets]}));
  w.state.EditionKind = 1;
  // With EditionKind 1 the result is 1 and no third call is made.
  EXPECT_EQ(choice.CheckCommunication(false), 1) << "the OEM edition asks no cloud";
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(WizardFlow, TheEndOfUseSendsToTheCloudAfterTheDataSetIsClosed) {
  Wizard w;
  ASSERT_TRUE(w.created);
  std::vector<std::string> seen;
  // Records, at each call, whether the data database is still connected and the data set's status.
  w.cloud = [&](bool closing, const std::string&) {
    seen.push_back(std::string(closing ? "send" : "receive") + (w.session.dm().IBDatabaseDAT.isConnected() ? " connected" : " closed") +
                   " status " + w.status(kSlotAssets));
    return 0;
  };
  w.presenter.NextButtonClick();
  w.choose(kSlotAssets);
  ASSERT_EQ(w.view.rows.size(), 4u);
  // Set only after the data set was opened, so the opening made no receive call.
  w.session.accInf().CLOUD_LINE = 1;  // the data set is on the cloud line
  EXPECT_TRUE(w.presenter.CloseRequested());
  // Exactly one call, a send, made after the data set was closed and given back.
  EXPECT_EQ(seen, std::vector<std::string>{"send closed status 1"});
}

}  // namespace
}  // namespace zr
