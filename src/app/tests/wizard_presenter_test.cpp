/*
 * Tests the wizard presenter without a window: start-up in stand-alone and caller modes, each
 * start-up failure, the edition choice, the data-choice parameters, the file page's save dialog
 * and the cancel question. Each test builds a Machine, a temporary install with the program in
 * bin, AppInfo.ini from the shipped template and a product registry file. Results are read from
 * the presenter's public fields, the scripted UI's transcript, the shared library state, the
 * caller window listener and the settings file written on FormDestroy.
 */
#include "app/wizard_presenter.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "app/data_choice.h"
#include "app/export_session.h"
#include "app/messages.h"
#include "data/system_def.h"
#include "platform/caller_window.h"
#include "platform/environment.h"
#include "platform/ini_file.h"
#include "testsupport/scripted_ui.h"
#include "testsupport/temp_dir.h"
#include "testsupport/test_files.h"

namespace zr {
namespace {

using testing::sjis;

// The template is copied from the build tree, so a change to the shipped AppInfo.ini shows up in
// these tests.
std::string shippedAppInfo() { return testing::fileBytes(ZR_APPINFO_TEMPLATE); }

// A machine with the wizard installed in <tmp>/bin, the product's registry file and the
// shared folders below <tmp>.
class Machine {
 public:
  // The version written into the registry file can be chosen per Machine; it defaults to the
  // lowest version the wizard accepts.
  explicit Machine(const std::string& productVersion = "14.0.0") {
    env.program = dir.file("bin/zeimon-rendo");
    env.home = dir.file("home");
    env.variables["ZEIMON_COMMON_APPDATA"] = dir.file("common");
    // Both files are written in Shift-JIS, as the wizard reads them from disk.
    dir.write("bin/AppInfo.ini", sjis(shippedAppInfo()));
    dir.write("registry.ini", sjis("[SOFTWARE\\Corvel\\Vovizavorad\\LUMINA1400]\r\nProduct=ルミナ財務\r\nVersion=" +
                                   productVersion + "\r\n"));
  }

  // The session is owned by the Machine rather than this call, so it outlives the call. A second
  // call replaces it.
  WizardPresenter presenter(testing::ScriptedUi& ui) {
    session = std::make_unique<ExportSession>(
        ExportSession::Deps{ui, env, state, clock, dir.file("registry.ini"), {}, {}, {}, {}});
    return WizardPresenter({ui, env, state, nullptr, dir.path(), *session});
  }

  // The settings file FormDestroy writes below the common application data folder; tests check its
  // absence or its sections.
  std::string zeimonIni() const { return dir.file("common/corvel/vovizavorad/ini/Zeimon.ini"); }

  // dir is declared first because the constructor and the other members build their paths from it.
  testing::TempDir dir;
  FixedEnvironment env;
  // A fixed date makes any time-derived output repeatable.
  FixedClock clock{DateTime::date(2024, 5, 1)};
  LibraryState state;
  std::unique_ptr<ExportSession> session;
};

TEST(WizardStartUp, CreatesTheFormWithoutArguments) {
  Machine m;
  testing::ScriptedUi ui;
  WizardPresenter p = m.presenter(ui);
  ASSERT_TRUE(p.FormCreate({}));
  EXPECT_TRUE(ui.lines().empty());
  EXPECT_EQ(p.Caption, "法人税のゼイモン（平成21年度版 以降） from ルミナ財務（減価償却）");
  // Without arguments the wizard is stand-alone, so the file page, page4, is included.
  EXPECT_EQ(p.Pages, (std::vector<std::string>{"page1", "page2", "page4", "page5"}));
  EXPECT_EQ(p.ActivePage, "page1");
  // The result stays 2 until the user finishes or cancels.
  EXPECT_EQ(p.ResultCode, 2);
  EXPECT_EQ(p.Memo1a, std::vector<std::string>{
                          "『ルミナ財務』から『法人税のゼイモン（減価償却）』へデータを連動させるための中間ファイルを作成します。"});
  EXPECT_EQ(p.Memo1b.size(), 7u);
  EXPECT_EQ(p.Label4a, "連動先となる『法人税のゼイモン（減価償却）』で使用する中間ファイルを指定します。");
  // The documents folder is derived from the environment's home, here <tmp>/home/Documents.
  EXPECT_EQ(p.MyDocumentsDir, m.dir.file("home/Documents"));
  EXPECT_EQ(m.state.EditionKind, 0);
  EXPECT_EQ(m.state.lib.AppTitle, "ルミナ財務");
  ASSERT_TRUE(m.state.hooks.HostQueryHook);
  EXPECT_EQ(m.state.hooks.HostQueryHook(10, ""), 0);
}

TEST(WizardStartUp, StopsWithTheMessageOfEachFailure) {
  struct Row {
    const char* name;
    std::vector<std::string> args;
    std::function<void(Machine&)> prepare;
    std::string message;
  };
  const Row rows[] = {
      {"two arguments", {"/home/my", "file.xml"}, [](Machine&) {}, msg::kBadArguments},
      {"a caller field that is not an integer",
       {"12x,1025,7,a.xml"},
       [](Machine&) {},
       "不正な引数が渡されました。\r1番目の値「12x」は整数ではありません。\r\rアプリケーションを強制終了します。"},
      {"AppInfo.ini missing", {}, [](Machine& m) { std::filesystem::remove(m.dir.file("bin/AppInfo.ini")); },
       msg::kAppInfoMissing},
      {"OEM value empty", {},
       [](Machine& m) { m.dir.write("bin/AppInfo.ini", "[Application]\r\nOEM=\r\n[Zaimu]\r\nAppName=varozuz\r\n"); },
       msg::kAppInfoNoValue},
      {"AppInfo.ini unreadable", {},
       [](Machine& m) {
         // The file path is replaced by a folder, so AppInfo.ini exists but cannot be read as a
         // file. This gives the unreadable message, not the missing one.
         std::filesystem::remove(m.dir.file("bin/AppInfo.ini"));
         m.dir.write("bin/AppInfo.ini/x", "");
       },
       msg::kAppInfoUnreadable},
      {"product too old", {}, [](Machine& m) { m.dir.write("registry.ini", sjis("[SOFTWARE\\Corvel\\Vovizavorad\\LUMINA1400]\r\nVersion=13.99.99\r\n")); },
       "このアプリケーションはインストールされている「ルミナ財務」のバージョンに対応していません。\r"
       "バージョン:14.0.0以降をインストールしてください。\r\rアプリケーションを強制終了します。"},
      {"product not installed", {}, [](Machine& m) { std::filesystem::remove(m.dir.file("registry.ini")); },
       "このアプリケーションはインストールされている「ルミナ財務」のバージョンに対応していません。\r"
       "バージョン:14.0.0以降をインストールしてください。\r\rアプリケーションを強制終了します。"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Machine m;
    // Each row breaks exactly one thing on a fresh Machine, so only that failure's message can
    // appear.
    row.prepare(m);
    testing::ScriptedUi ui;
    WizardPresenter p = m.presenter(ui);
    EXPECT_FALSE(p.FormCreate(row.args));
    EXPECT_EQ(ui.lines(), std::vector<std::string>{"error: " + row.message});
    // A stop inside the creation writes no settings.
    p.FormDestroy();
    // A stopped start-up writes no settings even when FormDestroy runs after it.
    EXPECT_FALSE(std::filesystem::exists(m.zeimonIni()));
  }
}

TEST(WizardStartUp, OnlyTheExactOemValueSelectsTheOemEdition) {
  for (const auto& [oem, kind] : std::vector<std::pair<std::string, int>>{{"VelnoraData", 1}, {"velnoradata", 0}}) {
    SCOPED_TRACE(oem);
    Machine m;
    std::string info = shippedAppInfo();
    // The template must contain "OEM=Standard", whose 12 characters are replaced with the row's
    // value.
    info.replace(info.find("OEM=Standard"), 12, "OEM=" + oem);
    m.dir.write("bin/AppInfo.ini", sjis(info));
    testing::ScriptedUi ui;
    WizardPresenter p = m.presenter(ui);
    ASSERT_TRUE(p.FormCreate({}));
    // Only the exact spelling selects kind 1; the same letters in lower case fall back to kind 0.
    EXPECT_EQ(m.state.EditionKind, kind);
  }
}

TEST(WizardStartUp, ACallerGetsItsWindowBackAndTheResult) {
  Machine m;
  // The listener stands for the calling program's window 123 and records each request the wizard
  // sends it.
  CallerWindowListener caller(m.dir.path(), 123);
  testing::ScriptedUi ui;
  {
    WizardPresenter p = m.presenter(ui);
    // The argument is "window,message,parameter,file": 123 matches the listener, 1025 and 7 come
    // back in the final POST, and the file becomes Edit4a.
    ASSERT_TRUE(p.FormCreate({"123,1025,7," + m.dir.file("out.xml")}));
    // The caller is disabled as soon as the form is created.
    EXPECT_EQ(caller.receive(1000), "ENABLE 0");
    // The calling program chose the file, so the file page is left out.
    EXPECT_EQ(p.Pages, (std::vector<std::string>{"page1", "page2", "page5"}));
    EXPECT_EQ(p.Memo1a,
              std::vector<std::string>{"『ルミナ財務』から『法人税のゼイモン（減価償却）』へデータの連動を行います。"});
    EXPECT_EQ(p.Label4a, "");
    EXPECT_EQ(p.Edit4a, m.dir.file("out.xml"));
    // In caller mode the form asks to close right after creation.
    EXPECT_TRUE(p.CloseRequested());
    p.FormDestroy();
  }
  // After the presenter is destroyed the caller is brought forward, re-enabled, and sent its
  // message with the parameter and a result, in that order.
  EXPECT_EQ(caller.receive(1000), "FOREGROUND");
  EXPECT_EQ(caller.receive(1000), "ENABLE 1");
  EXPECT_EQ(caller.receive(1000), "POST 1025 7 1");
  // The calling program chose the file: it is not kept in the settings.
  const IniFile ini(m.zeimonIni());
  EXPECT_TRUE(ini.sectionExists("HOJINZEI_G"));
  EXPECT_FALSE(ini.valueExists("HOJINZEI_G", "EXPORTFILE"));
}

TEST(WizardStartUp, AStopAfterTheCallerWasDisabledGivesItBack) {
  Machine m;
  std::filesystem::remove(m.dir.file("bin/AppInfo.ini"));
  CallerWindowListener caller(m.dir.path(), 123);
  testing::ScriptedUi ui;
  WizardPresenter p = m.presenter(ui);
  EXPECT_FALSE(p.FormCreate({"123,1025,7,a.xml"}));
  EXPECT_EQ(caller.receive(1000), "ENABLE 0");
  // A stop during creation still re-enables the caller and posts result 2, without bringing it
  // forward.
  EXPECT_EQ(caller.receive(1000), "ENABLE 1");
  EXPECT_EQ(caller.receive(1000), "POST 1025 7 2");
}

TEST(DataChoice, TheSelectionsParametersFollowTheDataKind) {
  struct Row {
    const char* name;
    int dataKind;
    std::string text;
  };
  const Row rows[] = {
      {"corporations (this target)", 1, "SyoriType=3\rJyokenSet=1\rDataType=-13\rCodeType=0\rDataVerMajor=14"},
      {"individuals", 2, "SyoriType=3\rJyokenSet=1\rDataType=2\rCodeType=0\rDataVerMajor=14"},
      {"any data", 0, "SyoriType=3\rJyokenSet=1\rDataVerMajor=14"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(WizardDataChoice::SelectionParams(3, row.dataKind, "14"), row.text);
  }
}

TEST(WizardFilePage, TheBrowseButtonOffersTheSaveDialog) {
  Machine m;
  m.dir.write("home/Documents/前回.xml", "x");
  testing::ScriptedUi ui;
  WizardPresenter p = m.presenter(ui);
  ASSERT_TRUE(p.FormCreate({}));
  // An existing file becomes the dialog's file name; the confirmed name goes to the edit.
  p.Edit4aChange(m.dir.file("home/Documents/前回.xml"));
  // The answer is queued before the click; the dialog returns Ok with this file name.
  ui.answer(ModalResult::Ok, m.dir.file("home/Documents/新.xml"));
  p.BitBtn4aClick();
  ASSERT_EQ(ui.transcript().size(), 1u);
  EXPECT_EQ(ui.transcript()[0].title, "中間ﾌｧｲﾙの指定");
  // An existing file in the edit is offered as the dialog's starting name.
  EXPECT_EQ(ui.transcript()[0].text, m.dir.file("home/Documents/前回.xml"));
  EXPECT_EQ(p.Edit4a, m.dir.file("home/Documents/新.xml"));
  // A name that is no file leaves the dialog's name empty; Cancel keeps the edit.
  ui.clear();
  ui.answer(ModalResult::Cancel);
  p.BitBtn4aClick();
  ASSERT_EQ(ui.transcript().size(), 1u);
  // The edit now names 新.xml, which the dialog never created, so the dialog starts with an empty
  // name.
  EXPECT_EQ(ui.transcript()[0].text, "");
  EXPECT_EQ(p.Edit4a, m.dir.file("home/Documents/新.xml"));
  p.FormDestroy();
}

TEST(WizardStartUp, CancelAsksAndSetsTheResult) {
  Machine m;
  testing::ScriptedUi ui;
  WizardPresenter p = m.presenter(ui);
  ASSERT_TRUE(p.FormCreate({}));
  ui.answer(ModalResult::No);
  // No leaves the wizard running with the result unchanged.
  EXPECT_FALSE(p.btnCancelClick());
  EXPECT_EQ(p.ResultCode, 2);
  ui.answer(ModalResult::Yes);
  EXPECT_TRUE(p.btnCancelClick());
  EXPECT_EQ(p.ResultCode, 1);
  EXPECT_EQ(ui.lines(), (std::vector<std::string>(2, std::string("information: ") + msg::kCancelQuestion)));
  p.FormDestroy();
  // FormDestroy removes the host query hook that FormCreate installed.
  EXPECT_FALSE(m.state.hooks.HostQueryHook);
}

}  // namespace
}  // namespace zr
