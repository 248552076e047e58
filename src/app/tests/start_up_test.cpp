// The library environment at start-up and the data-server settings dialog: the folders and
// settings of TSystemDef, the initial settings file, and what the dialog checks and writes.
// No database is needed here.
#include "app/wizard_start_up.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "app/app_ini_create_presenter.h"
#include "app/tests/logon_test_env.h"
#include "data/app_settings.h"

namespace zr {
namespace {

using testing::FakeServerView;
using testing::LogonMachine;

// Uses CRLF line endings, and %COMMON% stands in place of the common folder. The LOCAL section
// points at <common>/data, while the SERVER section has an empty host and SYSDIR.
const char* const kInitialFile =
    "[APPLICATION]\r\nTOP=0\r\nLEFT=0\r\nWIDTH=1024\r\nHEIGHT=738\r\nCONNECT=0\r\n\r\n"
    "[LOCAL]\r\nHOSTNAME=\r\nGOGLOBAL=NO\r\nGROUP=NO\r\nSYSDIR=%COMMON%/data\r\nUSER=LUMINA\r\nPASSWORD=tovmir\r\n\r\n"
    "[SERVER]\r\nHOSTNAME=\r\nGOGLOBAL=NO\r\nGROUP=NO\r\nSYSDIR=\r\nUSER=LUMINA\r\nPASSWORD=tovmir\r\n";

std::string initialFile(const std::string& commonDir) {
  std::string text = kInitialFile;
  // Only the first %COMMON% is replaced, and 8 is its length. For example,
  // "/t/common/corvel/vovizavorad" turns the line into "SYSDIR=/t/common/corvel/vovizavorad/data".
  text.replace(text.find("%COMMON%"), 8, commonDir);
  return text;
}

void pressOk(FakeServerView&, AppIniCreatePresenter& p) { p.OKBtnClick(); }
void pressCancel(FakeServerView&, AppIniCreatePresenter& p) { p.CancelClick(); }

TEST(StartUp, FirstStartWritesTheInitialSettingsFileAndFillsTheEnvironment) {
  LogonMachine m;
  m.serverScript = pressOk;
  WizardStartUp s = m.startUp();
  // With no settings file, the dialog opens exactly once; pressing OK writes the initial file and
  // shows no message.
  ASSERT_TRUE(s.StartUp());
  EXPECT_TRUE(m.ui.lines().empty());
  EXPECT_EQ(m.serverView.created, 1);
  EXPECT_EQ(m.settingsText(), initialFile(m.commonDir()));

  // What the data-server settings dialog showed at first start (the SERVER section's defaults).
  EXPECT_EQ(m.serverView.host, "");
  EXPECT_EQ(m.serverView.drives, std::vector<std::string>{"/"});
  EXPECT_EQ(m.serverView.selectedDrive, 0);
  // The default data path comes from the library's ServerDir, shown on the root drive at index 0.
  EXPECT_EQ(m.serverView.dataPath, "/vovizavorad/data");
  EXPECT_EQ(m.serverView.user, "LUMINA");

  const TSystemDef& sys = m.state.sys;
  const std::string base = m.dir.path();
  const std::string common = m.commonDir();
  // Each value is copied into a string, so one loop compares them all and SCOPED_TRACE names the
  // field that fails.
  const struct {
    const char* field;
    std::string value;
    std::string expected;
  } rows[] = {
      {"AppName", sys.AppName, ""},
      {"WinUserName", sys.WinUserName, "keiri"},
      {"PcName", sys.PcName, "PC-KEIRI01"},
      {"ExeDir", sys.ExeDir, base + "/bin"},
      {"BaseDir", sys.BaseDir, base},
      {"PrintDir", sys.PrintDir, base + "/print"},
      {"HelpDir", sys.HelpDir, base + "/bin/help"},
      {"SqlDir", sys.SqlDir, base + "/sql"},
      {"CommonDir", sys.CommonDir, common},
      {"IniDir", sys.IniDir, common + "/ini"},
      {"LogDir", sys.LogDir, common + "/log"},
      {"TempDir", sys.TempDir, common + "/temp"},
      {"WinTempDir", sys.WinTempDir, "/tmp"},
      {"WinSystemDir", sys.WinSystemDir, "/usr/lib"},
      {"DocumentDir", sys.DocumentDir, base + "/home/Documents/corvel/vovizavorad"},
      {"DIrediDir", sys.DIrediDir, "/tmp/diredi"},
      {"SysDir", sys.SysDir, common + "/data"},
      {"DataDir", sys.DataDir, ""},
      {"HostName", sys.HostName, ""},
      {"DbUser", sys.DbUser, "LUMINA"},
      {"DbPassword", sys.DbPassword, "tovmir"},
      {"SettingsFile", sys.SettingsFile, common + "/varozuz.ini"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.field);
    EXPECT_EQ(row.value, row.expected);
  }
  EXPECT_FALSE(sys.GoGlobal);
  EXPECT_FALSE(sys.UseGroup);
  EXPECT_EQ(sys.GroupId, 10000);
  // StartUp must create these four folders, not just compute their paths.
  for (const std::string& folder : {sys.IniDir, sys.LogDir, sys.TempDir, sys.DocumentDir}) {
    SCOPED_TRACE(folder);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
  }
}

TEST(StartUp, WithoutSettingsTheDialogOpensAndCancellingEndsTheProgram) {
  struct Row {
    const char* name;
    std::function<void(LogonMachine&)> prepare;
    FakeServerView::Script script;
    bool writeFails;
  };
  // In each row the LOCAL section is missing or holds nothing usable, so the dialog must open.
  // Whatever the APPLICATION or SERVER sections hold does not count.
  const Row rows[] = {
      {"no settings file", [](LogonMachine&) {}, pressCancel, false},
      {"an empty LOCAL section",
       [](LogonMachine& m) { m.writeSettings("[APPLICATION]\r\nCONNECT=1\r\n[LOCAL]\r\n\r\n[SERVER]\r\nHOSTNAME=srv\r\n"); },
       pressCancel, false},
      {"a LOCAL section of blanks", [](LogonMachine& m) { m.writeSettings("[LOCAL]\r\n   \r\n"); }, pressCancel, false},
      {"a settings file that cannot be written",
       [](LogonMachine& m) { std::filesystem::create_directories(m.settingsFile()); },
       [](FakeServerView&, AppIniCreatePresenter& p) {
         p.OKBtnClick();
         p.CancelClick();
       },
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LogonMachine m;
    row.prepare(m);
    const bool hadFile = std::filesystem::exists(m.settingsFile());
    // The file is read only when it is a readable file; in the write-failure row the path is a
    // folder.
    const std::string before = hadFile && !row.writeFails ? m.settingsText() : std::string();
    m.serverScript = row.script;
    WizardStartUp s = m.startUp();
    EXPECT_FALSE(s.StartUp());
    EXPECT_EQ(m.serverView.created, 1);
    std::vector<std::string> expected;
    if (row.writeFails) expected.push_back("error: 設定ファイル(" + m.settingsFile() + ")に書き込めませんでした。");
    expected.push_back("error: アプリケーションの初期設定がおこなわれていないため\rを終了します。");
    EXPECT_EQ(m.ui.lines(), expected);
    ASSERT_EQ(m.ui.transcript().back().buttons, std::vector<std::string>{"Yes"});
    EXPECT_EQ(s.StartupError, "アプリケーションの初期設定がおこなわれていないため\rを終了します。");
    // Cancelling writes nothing: a missing file stays missing, and an existing one keeps its text.
    if (!hadFile) {
      EXPECT_FALSE(std::filesystem::exists(m.settingsFile()));
    } else if (!row.writeFails) {
      EXPECT_EQ(m.settingsText(), before);
    }
  }
}

TEST(StartUp, TheLocalSectionGivesTheDatabaseAccountWithItsCaseRules) {
  LogonMachine m;
  m.writeSettings(
      "[LOCAL]\r\nHOSTNAME=pc9\r\nGOGLOBAL=yes\r\nGROUP=yes\r\nSYSDIR=\\srv\\Data\r\nUSER=lumina\r\nPASSWORD=ToVMiR\r\n");
  WizardStartUp s = m.startUp();
  ASSERT_TRUE(s.StartUp());
  // A usable LOCAL section means the settings dialog is never created.
  EXPECT_EQ(m.serverView.created, 0);
  const TSystemDef& sys = m.state.sys;
  EXPECT_EQ(sys.DbUser, "LUMINA");
  EXPECT_EQ(sys.DbPassword, "tovmir");
  EXPECT_EQ(sys.SysDir, "/srv/Data");
  EXPECT_TRUE(sys.UseGroup);
  // Stand-alone until the logon: no server and no global mode.
  EXPECT_EQ(sys.HostName, "");
  EXPECT_FALSE(sys.GoGlobal);
  EXPECT_EQ(sys.GroupId, 10000);
}

TEST(StartUp, TheEngineIsPreparedWithTheFinishedEnvironment) {
  LogonMachine m;
  m.writeSettings("[LOCAL]\r\nSYSDIR=/srv/data\r\n");
  std::string seen;
  // The fifth hook sees the finished folders, and the sixth may change the definition; that change
  // stays in state after StartUp.
  WizardStartUp s({m.ui, m.env, m.state, m.dm, {}, {}, [&seen](const TSystemDef& sys) { seen = sys.CommonDir + " " + sys.SysDir; },
                   [](TSystemDef& sys) { sys.CaptionHeight = 23; }, m.dir.file("mounts")});
  ASSERT_TRUE(s.StartUp());
  EXPECT_EQ(seen, m.commonDir() + " /srv/data");
  EXPECT_EQ(m.state.sys.CaptionHeight, 23);
}

// Once started, the program's data module deletes folders only inside the data roots.
TEST(StartUp, TheDataModuleDeletesOnlyInsideTheDataRoots) {
  LogonMachine m;
  // SysDir <common>/data becomes the data root that LocRmDir checks against.
  m.writeSettings("[LOCAL]\r\nSYSDIR=" + m.commonDir() + "/data\r\n");
  WizardStartUp s = m.startUp();
  ASSERT_TRUE(s.StartUp());
  const std::string outside = m.dir.path() + "/outside";
  const std::string inside = m.commonDir() + "/data/0001";
  for (const std::string& folder : {outside, inside}) std::filesystem::create_directories(folder);
  // A folder outside the root is refused with one error message and left in place; a folder below
  // the root is removed.
  EXPECT_FALSE(m.dm.LocRmDir(outside, 0));
  EXPECT_TRUE(std::filesystem::exists(outside));
  EXPECT_EQ(m.ui.lines(), std::vector<std::string>{"error: ルート・システムディレクトリは、削除できません。<" + outside + "> "});
  EXPECT_TRUE(m.dm.LocRmDir(inside, 0));
  EXPECT_FALSE(std::filesystem::exists(inside));
}

// ---- The data-server settings dialog, opened from the logon dialog ----

class ServerSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A minimal LOCAL section lets initEnvironment fill state.sys without the settings dialog.
    m.writeSettings("[LOCAL]\r\nSYSDIR=/x\r\n");
    m.initEnvironment();
  }
  /// Runs the dialog in `mode` with a script; true when it closed with OK.
  bool run(ConnectMode mode, FakeServerView::Script script) {
    // The connect mode decides which checks run and which section is written.
    m.state.connectMode = mode;
    m.serverScript = std::move(script);
    // The presenter is built directly, and its factory copies m.serverScript when the dialog is
    // created.
    AppIniCreatePresenter p({m.ui, m.state, m.env, [this](AppIniCreatePresenter& presenter) {
                               return std::make_unique<FakeServerView>(presenter, m.serverView, m.serverScript);
                             },
                             m.dir.file("mounts")});
    // CreateIniFile runs only when Ready succeeds.
    return p.Ready() && p.CreateIniFile(false);
  }
  LogonMachine m;
};

TEST_F(ServerSettingsTest, ChecksWhatWasEnteredAndKeepsTheDialogOpen) {
  struct Row {
    const char* name;
    ConnectMode mode;
    std::string section;
    std::string host;
    std::string message;
  };
  const Row rows[] = {
      {"client/server without a host", ConnectMode::ClientServer, "[SERVER]\r\nHOSTNAME=old\r\n", " ",
       "error: コンピュータ名が指定されていません。\r入力してください。"},
      {"server-based without a host", ConnectMode::ServerBased, "", "",
       "error: コンピュータ名が指定されていません。\r"},
      {"no database user", ConnectMode::ClientServer, "[SERVER]\r\nUSER=\r\n", "srv",
       "error: データベースのユーザーが指定されていません。\r入力してください。"},
      {"no database password", ConnectMode::ClientServer, "[SERVER]\r\nPASSWORD=\r\n", "srv",
       "error: データベースのパスワードが指定されていません。\r入力してください。"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row starts from its own file, so the settings text can be compared afterwards.
    m.writeSettings("[LOCAL]\r\nSYSDIR=/x\r\n" + row.section);
    const std::string before = m.settingsText();
    m.ui.clear();
    // The record is reset because showModal would otherwise return the previous row's closedWith.
    m.serverView = {};
    const std::string host = row.host;
    // OK with a bad entry must show an error without closing the dialog; the following Cancel
    // makes run return false. A blank host " " counts as missing.
    EXPECT_FALSE(run(row.mode, [host](FakeServerView& v, AppIniCreatePresenter& p) {
      v.record().host = host;
      p.OKBtnClick();
      EXPECT_FALSE(v.record().closedWith.has_value());
      p.CancelClick();
    }));
    EXPECT_EQ(m.ui.lines(), std::vector<std::string>{row.message});
    EXPECT_EQ(m.ui.transcript().front().buttons, std::vector<std::string>{"Yes"});
    EXPECT_EQ(m.settingsText(), before);
  }
}

TEST_F(ServerSettingsTest, WritesTheSectionOfTheLocationMode) {
  // The .keep file makes the share folder exist. ZEIMON_NETWORK_ROOTS maps a local folder, on the
  // left of "=", to a network name, so the share becomes a drive choice.
  m.dir.write("mnt/share/.keep", "");
  m.env.variables["ZEIMON_NETWORK_ROOTS"] = m.dir.file("mnt/share") + "=//fs/share";
  const std::string share = m.dir.file("mnt/share");
  m.writeSettings("[LOCAL]\r\nSYSDIR=/x\r\n[SERVER]\r\nHOSTNAME=fs\r\nSYSDIR=" + share +
                  "/vovizavorad/data\r\nUSER=lumina\r\nPASSWORD=TOVMIR\r\n");
  // This queued answer serves the browse prompt: OK with "FileServer02".
  m.ui.answer(ModalResult::Ok, "FileServer02");
  ASSERT_TRUE(run(ConnectMode::ClientServer, [](FakeServerView&, AppIniCreatePresenter& p) {
    p.btnBrowseClick();
    p.OKBtnClick();
  }));
  EXPECT_EQ(m.serverView.drives, (std::vector<std::string>{"/", share}));
  // Index 1 is selected because the SERVER SYSDIR lies below the share.
  EXPECT_EQ(m.serverView.selectedDrive, 1);
  EXPECT_EQ(m.ui.lines(), std::vector<std::string>{"input[データサーバーの設定]: サーバーのコンピュータを選択して下さい。"
                                                   "サーバーのコンピュータがリストに無い場合は、[ｷｬﾝｾﾙ]を押してコンピュータ名を入力して下さい。"});
  // The host is written lower-case; the path keeps its case.
  EXPECT_EQ(m.settingsText(), "[LOCAL]\r\nSYSDIR=/x\r\n[SERVER]\r\nHOSTNAME=fileserver02\r\nSYSDIR=" + share +
                                  "/vovizavorad/data\r\nUSER=LUMINA\r\nPASSWORD=tovmir\r\nGOGLOBAL=NO\r\nGROUP=NO\r\n");
  EXPECT_EQ(m.state.sys.HostName, "fileserver02");

  // Server-based: its own section, with the global flag.
  m.ui.clear();
  // Server-based mode writes an [SBC] section with GOGLOBAL=YES. Drive 0 is "/", so joining it
  // with the data path gives /vovizavorad/data.
  ASSERT_TRUE(run(ConnectMode::ServerBased, [](FakeServerView& v, AppIniCreatePresenter& p) {
    v.record().host = "SBC01";
    v.record().selectedDrive = 0;
    p.OKBtnClick();
  }));
  EXPECT_NE(m.settingsText().find("[SBC]\r\nHOSTNAME=sbc01\r\nGOGLOBAL=YES\r\nGROUP=NO\r\nSYSDIR=/vovizavorad/data\r\n"
                                  "USER=LUMINA\r\nPASSWORD=tovmir\r\n"),
            std::string::npos)
      << m.settingsText();
  EXPECT_TRUE(m.ui.lines().empty());
}

TEST(DataDriveChoices, TheRootComesFirstThenDisksAndNetworkMounts) {
  testing::TempDir dir;
  for (const char* folder : {"srv", "mnt/nfs", "mnt/my share", "mnt/share"}) dir.write(std::string(folder) + "/.keep", "");
  // Mount points are taken from the second field, with \040 decoded to a space. The proc and tmpfs
  // entries and the missing folder do not appear among the choices.
  const std::string mounts =
      "/dev/sda1 / ext4 rw 0 0\n"
      "proc /proc proc rw 0 0\n"
      "tmpfs " + dir.file("mnt") + " tmpfs rw 0 0\n"
      "/dev/sdb1 " + dir.file("srv") + " ext4 rw 0 0\n"
      "fs:/export " + dir.file("mnt/nfs") + " nfs4 rw 0 0\n"
      "//fs/x " + dir.file("mnt/my\\040share") + " cifs rw 0 0\n"
      "/dev/sdc1 " + dir.file("gone") + " ext4 rw 0 0\n";
  dir.write("mounts", mounts);
  FixedEnvironment env;
  // Network roots are separated by ";" and use the path before "=". "relative" is dropped, and
  // srv, which is also a disk mount, appears only once.
  env.variables["ZEIMON_NETWORK_ROOTS"] = dir.file("mnt/share") + "=//fs/share;relative;" + dir.file("srv");
  const std::vector<std::string> drives = DataDriveChoices(env, dir.file("mounts"));
  // The root comes first; the rest follow in path order here.
  EXPECT_EQ(drives, (std::vector<std::string>{"/", dir.file("mnt/my share"), dir.file("mnt/nfs"),
                                              dir.file("mnt/share"), dir.file("srv")}));
  const struct {
    std::string path;
    int index;
  } rows[] = {{dir.file("srv/vovizavorad/data"), 4}, {dir.file("srv"), 4}, {dir.file("srvx/data"), 0},
              {"/vovizavorad/data", 0}, {"", 0}, {dir.file("mnt/nfs/a"), 2}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(DriveIndexOf(drives, row.path), row.index);
  }
  // Joining never doubles a slash or leaves one out, whatever slashes the two parts carry.
  EXPECT_EQ(JoinDrivePath("/", "/vovizavorad/data"), "/vovizavorad/data");
  EXPECT_EQ(JoinDrivePath("/srv/", "/vovizavorad/data"), "/srv/vovizavorad/data");
  EXPECT_EQ(JoinDrivePath("/srv", "vovizavorad/data"), "/srv/vovizavorad/data");
}

}  // namespace
}  // namespace zr
