// zeimon-data as a user drives it, on a fresh demo environment made by zeimon-admin: the
// program's own start-up, the logon dialog and the data selection's real window, pressed with
// keys on the offscreen platform (the message and folder boxes answer through the scripted UI
// port); the restored data set then exported by zeimon-export to the same file as its source.
// Also the real program beside the wizard: while it runs, the wizard's start is refused.
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

#include <gtest/gtest.h>

#include "app/forms/app_ini_create_dialog.h"
#include "app/forms/logon_dialog.h"
#include "app/messages.h"
#include "app/program_entry.h"
#include "data/schema_installer.h"
#include "platform/environment.h"
#include "library/forms/tusin_settei_dialog.h"
#include "platform/ini_file.h"
#include "platform/named_mutex.h"
#include "selection/data_sentaku_box_view.h"
#include "selection/forms/data_sentaku_dialog.h"
#include "testsupport/program_run.h"
#include "testsupport/scripted_ui.h"
#include "testsupport/temp_dir.h"
#include "testsupport/when_shown.h"
#include "testsupport/test_files.h"
#include "tools/data/data_program.h"

namespace zr {
namespace {

using testing::ProgramRun;

constexpr const char* kAdminPassword = "demo-admin";

using testing::WhenShown;

// Presses `key` on the grid, as a user with the grid focused does.
void press(QTableView* grid, Qt::Key key) { QTest::keyClick(grid, key); }

// One demo environment for the tests of this program.
class DataProgramTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(udrPluginInstalled()) << "the logon procedure needs the UDR plugin";
    static int argc = 1;
    static char name[] = "data_program_tests";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr) s_app = new QApplication(argc, argv);
    s_dir = new testing::TempDir();
    std::filesystem::create_directories(s_dir->file("run"));
    std::filesystem::permissions(s_dir->file("run"), std::filesystem::perms::owner_all);
    s_vars = {{"ZEIMON_COMMON_APPDATA", s_dir->file("common")},
              {"ZEIMON_REGISTRY", s_dir->file("registry.ini")},
              {"XDG_RUNTIME_DIR", s_dir->file("run")},
              {"HOME", s_dir->file("home")},
              {"ZEIMON_ADMIN_PASSWORD", kAdminPassword},
              {"ZEIMON_OPERATOR_PASSWORD", "demo-user"}};
    const ProgramRun demo = testing::RunBuiltProgram("zeimon-admin", {"demo"}, s_vars, s_dir->file("demo.err"));
    ASSERT_EQ(demo.status, 0) << demo.err;
  }
  static void TearDownTestSuite() {
    delete s_dir;
    s_dir = nullptr;
  }

  static FixedEnvironment machine() {
    FixedEnvironment env;
    env.program = testing::BuiltProgramsDir() + "/zeimon-data";
    env.home = s_dir->file("home");
    env.user = "kanri";
    for (const auto& [name, value] : s_vars) env.variables[name] = value;
    return env;
  }
  static std::string slot(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "/%04d", n);
    return s_dir->file("common/corvel/vovizavorad/data") + buf;
  }
  // zeimon-export of one data set, logged on as the administrator.
  static ProgramRun exportFolder(const std::string& folder, const std::string& out) {
    auto vars = s_vars;
    vars["ZEIMON_PASSWORD"] = kAdminPassword;
    vars["ZEIMON_UDR_ROOTS"] = "";
    return testing::RunBuiltProgram("zeimon-export", {"--operator", "10", "--data", folder, "--out", out}, vars,
                                    s_dir->file("export.err"));
  }

  // The program's start and the logon dialog, by keys: the code, Tab to the password, F12
  // for OK.
  static bool startAndLogOn(DataProgram& program, testing::ScriptedUi& ui) {
    if (!program.Start()) {
      ADD_FAILURE() << ::testing::PrintToString(ui.lines());
      return false;
    }
    WhenShown<LogonDialog>([](LogonDialog& d) {
      QTest::keyClicks(d.codeEdit(), "10");
      QTest::keyClick(d.codeEdit(), Qt::Key_Tab);
      QTest::keyClicks(d.passwordEdit(), kAdminPassword);
      QTest::keyClick(d.passwordEdit(), Qt::Key_F12);
    });
    if (program.LogOn()) return true;
    ADD_FAILURE() << ::testing::PrintToString(ui.lines());
    return false;
  }

  static QApplication* s_app;
  static testing::TempDir* s_dir;
  static std::map<std::string, std::string> s_vars;
};

QApplication* DataProgramTest::s_app = nullptr;
testing::TempDir* DataProgramTest::s_dir = nullptr;
std::map<std::string, std::string> DataProgramTest::s_vars;

TEST_F(DataProgramTest, SavesCopiesDeletesAndRestoresByKeys) {
  const FixedEnvironment env = machine();
  testing::ScriptedUi ui;
  const SystemClock clock;
  const std::string backup = s_dir->file("backup");
  // The program ends (logged off, every database detached) before the exports run.
  auto program = std::make_unique<DataProgram>(DataProgram::Deps{
      ui, env, clock, s_dir->file("registry.ini"), &LogonDialog::create, &AppIniCreateDialog::create});
  ASSERT_TRUE(startAndLogOn(*program, ui));

  std::string name1;
  std::string copyName;
  std::string restoredName;
  bool done = false;
  WhenShown<DataSentakuDialog>([&](DataSentakuDialog& d) {
    QTableView* grid = d.grid();
    QStandardItemModel* model = d.model();
    const auto nameAt = [model](int row) { return model->item(row, kColName)->text().toStdString(); };
    const auto key = [&d](SentakuKey k) { return d.keyButton(k)->text().toStdString(); };
    grid->setFocus();
    // Type 0 offers every maintenance key on a named row of this computer.
    EXPECT_EQ(d.windowTitle().toStdString(), "データ選択");
    EXPECT_EQ(key(SentakuKey::F2), "F2:コピー");
    EXPECT_EQ(key(SentakuKey::F5), "F5:ﾃﾞｰﾀ削除");
    EXPECT_EQ(key(SentakuKey::F6), "F6:保存");
    EXPECT_EQ(key(SentakuKey::F7), "F7:復元");
    EXPECT_EQ(grid->currentIndex().row(), 0);
    name1 = nameAt(0);

    // F6 saves slot 1 into the backup folder.
    ui.answer(ModalResult::Ok, backup);
    press(grid, Qt::Key_F6);
    EXPECT_TRUE(std::filesystem::is_regular_file(backup + "/qxacc.fbk"));

    // F2 takes slot 1; on the blank slot 6 (below slot 4 and its two members) F2 pastes it.
    press(grid, Qt::Key_F2);
    EXPECT_EQ(key(SentakuKey::F2), "F2:貼り付け");
    for (int i = 0; i < 7; ++i) press(grid, Qt::Key_Down);
    EXPECT_EQ(grid->currentIndex().row(), 7);
    EXPECT_EQ(nameAt(7), "");
    press(grid, Qt::Key_F2);
    copyName = nameAt(7);
    EXPECT_EQ(key(SentakuKey::F2), "F2:コピー");

    // F5 deletes the copy after the agreement.
    ui.answer(ModalResult::Ok);
    press(grid, Qt::Key_F5);
    EXPECT_EQ(nameAt(7), "");

    // F7 restores the saved file into the blank slot 7.
    press(grid, Qt::Key_Down);
    ui.answer(ModalResult::Ok, backup);
    press(grid, Qt::Key_F7);
    restoredName = nameAt(8);

    const QString artifacts = qEnvironmentVariable("ZR_ARTIFACTS", QDir::tempPath());
    QDir().mkpath(artifacts);
    EXPECT_TRUE(d.grab().save(artifacts + QStringLiteral("/zeimon-data.png")));
    done = true;
    press(grid, Qt::Key_Escape);
  });
  // Closed without a choice: no data set was chosen.
  EXPECT_EQ(program->SelectData(), 2);
  ASSERT_TRUE(done);
  EXPECT_EQ(ui.pendingAnswers(), 0u) << ::testing::PrintToString(ui.lines());
  EXPECT_EQ(program->state().sys.DataDir, "");
  program.reset();
  EXPECT_EQ(copyName, name1 + "～コピー");
  EXPECT_FALSE(std::filesystem::exists(slot(6) + "/qxacc.fdb"));
  EXPECT_EQ(restoredName, name1);
  // What the user saw: the save box, the agreement to delete the copy, the restore box and
  // the progress windows, nothing else.
  const std::string restoring = "progress[復元中]: 復元中、しばらくお待ちください…";
  EXPECT_EQ(ui.lines(), (std::vector<std::string>{
                            "fileop[データの保存]", "progress[保存中]: 保存中、しばらくお待ちください…", "progress closed",
                            "progress[コピー中]: データのコピー中…", "progress closed",
                            "message[データの削除]: 選択したデータを削除します。\r【データ名】\r　" + copyName +
                                "\r\r【会計期間】\r　2024/04/01 ～ 2025/03/31\r\r【データフォルダ】\r　" + slot(6),
                            "fileop[データの復元]", restoring, "progress[復元中]: 照合チェック中、しばらくお待ちください…",
                            restoring, "progress closed"}));

  // The restored data set writes the same intermediate file as the one it was saved from.
  const ProgramRun source = exportFolder(slot(1), s_dir->file("slot1.xml"));
  ASSERT_EQ(source.status, 0) << source.err;
  const ProgramRun restored = exportFolder(slot(7), s_dir->file("slot7.xml"));
  ASSERT_EQ(restored.status, 0) << restored.err;
  EXPECT_EQ(testing::fileBytes(s_dir->file("slot7.xml")), testing::fileBytes(s_dir->file("slot1.xml")));
}

// The cloud button of type 0 opens the communication settings of the data set; ticking its
// cloud line gives the row CLOUD 1 (the data set, its information file and the list agree),
// unticking it CLOUD 0 again.
TEST_F(DataProgramTest, TheCloudButtonSetsAndClearsTheCloudLine) {
  const FixedEnvironment env = machine();
  testing::ScriptedUi ui;
  const SystemClock clock;
  DataProgram program({ui, env, clock, s_dir->file("registry.ini"), &LogonDialog::create, &AppIniCreateDialog::create});
  ASSERT_TRUE(startAndLogOn(program, ui));
  const std::string info = slot(2) + "/qxacc.ini";
  std::vector<std::string> seen;
  WhenShown<DataSentakuDialog>([&](DataSentakuDialog& d) {
    QTableView* grid = d.grid();
    grid->setFocus();
    press(grid, Qt::Key_Down);
    ASSERT_TRUE(d.cloudButton()->isVisible());
    ASSERT_TRUE(d.cloudButton()->isEnabled());
    const auto setLine = [&](bool on) {
      WhenShown<TusinSetteiDialog>([on](TusinSetteiDialog& t) {
        if (t.cloudLineBox()->isChecked() != on) QTest::keyClick(t.cloudLineBox(), Qt::Key_Space);
        QTest::keyClick(&t, Qt::Key_F12);
      });
      QTest::mouseClick(d.cloudButton(), Qt::LeftButton);
      seen.push_back(d.model()->item(1, kColCloudValue)->text().toStdString() + " " +
                     IniFile(info).readString("DATAINFO", "CLOUD_SHARE", "?"));
    };
    setLine(true);
    setLine(false);
    press(grid, Qt::Key_Escape);
  });
  EXPECT_EQ(program.SelectData(), 2);
  EXPECT_EQ(seen, (std::vector<std::string>{"1 1", "0 0"}));
  EXPECT_EQ(ui.pendingAnswers(), 0u);
  for (const std::string& line : ui.lines())
    EXPECT_EQ(line.rfind("error", 0), std::string::npos) << ::testing::PrintToString(ui.lines());
}

// The real program beside the wizard, on a set-up without data sets (zeimon-admin init).
TEST(DataProgramBesideTheWizard, TheWizardDoesNotStartWhileTheProgramRuns) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.file("run"));
  std::filesystem::permissions(dir.file("run"), std::filesystem::perms::owner_all);
  std::map<std::string, std::string> vars = {{"ZEIMON_COMMON_APPDATA", dir.file("common")},
                                             {"ZEIMON_REGISTRY", dir.file("registry.ini")},
                                             {"XDG_RUNTIME_DIR", dir.file("run")},
                                             {"HOME", dir.file("home")},
                                             {"ZEIMON_ADMIN_PASSWORD", kAdminPassword}};
  const ProgramRun init = testing::RunBuiltProgram("zeimon-admin", {"init"}, vars, dir.file("init.err"));
  ASSERT_EQ(init.status, 0) << init.err;
  vars["QT_QPA_PLATFORM"] = "offscreen";
  testing::BuiltProgram data("zeimon-data", {}, vars, dir.file("data.err"));
  ASSERT_TRUE(data.started());
  // The program holds the product tools' lock from its start (it waits at the logon then).
  const std::string runtime = dir.file("run");
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!NamedMutex::exists(runtime, kToolsMutex) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(NamedMutex::exists(runtime, kToolsMutex));
  // The wizard's program entry, in this process, refuses with the start-up message.
  testing::ScriptedUi wizard;
  EXPECT_FALSE(AcquireInstance(wizard, runtime));
  EXPECT_EQ(wizard.lines(), std::vector<std::string>{std::string("information: ") + msg::kToolsRunning});
  // A termination request ends the program as a close of its window does.
  const ProgramRun ended = data.stop(SIGTERM, 60);
  EXPECT_EQ(ended.status, 1) << ended.err;
  EXPECT_FALSE(NamedMutex::exists(runtime, kToolsMutex));
  // Afterwards the wizard may start.
  wizard.clear();
  EXPECT_TRUE(AcquireInstance(wizard, runtime));
}

}  // namespace
}  // namespace zr
