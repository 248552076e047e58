// The operator logon at the first show of the wizard window, through the scripted dialogs on a
// real system database with the logon procedure (embedded engine, the UDR plugin installed).
#include <gtest/gtest.h>

#include "app/logon_presenter.h"
#include "app/tests/logon_test_env.h"
#include "app/wizard_start_up.h"
#include "data/app_settings.h"
#include "data/fb_error_text.h"

namespace zr {
namespace {

using testing::FakeLogonView;
using testing::LogonMachine;

// The refusal for a wrong code or password. It is also shown for an empty code and for code 5,
// which are turned away before the database is reached.
const char* const kWrongCode = "error: コードまたはパスワードが違います。\r正しいコードまたはパスワードを入力して下さい。";

class LogonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::logonProcedureAvailable()) GTEST_SKIP() << "the UDR plugin (password check) is not installed";
    // Creates two operators: 12 with pass12 and 10 with Kanri-10. The capital letter in Kanri-10
    // lets a later row show that the password check minds case.
    m.createSystemDatabase({{12, "担当者", "pass12", 1, 1, 3, 1, 0}, {10, "管理者", "Kanri-10", 9, 0, 0, 0, 1}});
    m.initEnvironment();
  }

  /// The logon rows of the system database: "OPCODE|PCNAME|APPVERSION".
  std::vector<std::string> logonRows() const {
    // Each row is joined with '|'. An empty result means nobody is logged on.
    return m.query("SELECT OPCODE, PCNAME, APPVERSION FROM LOGONUSERLIST ORDER BY OPCODE");
  }

  LogonMachine m;
};

TEST_F(LogonTest, AnOperatorLogsOnAndHisSettingsAreRead) {
  m.logonScript = [](FakeLogonView& v, LogonPresenter& p) {
    v.type("12", "pass12");
    p.OKBtnClick();
  };
  // FormShowFirst runs the scripted logon dialog and returns true only when the logon succeeded.
  WizardStartUp s = m.startUp();
  ASSERT_TRUE(s.FormShowFirst());
  EXPECT_TRUE(m.ui.lines().empty());
  EXPECT_TRUE(s.LoggedOn);

  // The dialog as it was shown.
  EXPECT_EQ(m.logonView.header1, "ゼイモン連動コンポーネント を利用するには");
  EXPECT_EQ(m.logonView.header2, "オペレータコードとパスワードを入力して下さい。");
  EXPECT_FALSE(m.logonView.groupVisible);
  EXPECT_TRUE(m.logonView.locationVisible);
  EXPECT_FALSE(m.logonView.clientServer);
  EXPECT_FALSE(m.logonView.serverButtonEnabled);
  EXPECT_EQ(m.logonView.focus, "code");

  const TSystemDef& sys = m.state.sys;
  EXPECT_EQ(sys.AppName, "ゼイモン連動コンポーネント");
  // Login code 12 is kept as operator code 100000012, that is 100000000 + 12.
  EXPECT_EQ(sys.OpCode, 100000012);
  EXPECT_EQ(sys.LoginCode, 12);
  EXPECT_EQ(sys.JobLevel, 1);
  EXPECT_EQ(sys.OpName, "担当者");
  EXPECT_TRUE(sys.OfficeStaff);
  EXPECT_EQ(sys.Okiniiri, 3);
  EXPECT_TRUE(sys.MyNumberAdmin);
  EXPECT_FALSE(sys.Shonin);
  EXPECT_EQ(sys.DataCheckKbn, 1);
  EXPECT_EQ(m.state.connectMode, ConnectMode::StandAlone);
  EXPECT_TRUE(m.dm.IBDatabaseDEF.isConnected());
  EXPECT_EQ(s.Operator.SysDbVersion, "14.0.0");
  ASSERT_EQ(s.Operator.Eras.size(), 5u);
  EXPECT_EQ(s.Operator.Eras.front().Name, "令和");
  // Logging on adds exactly one LOGONUSERLIST row for the operator, and the operator's settings
  // are read from SYSDEF.
  EXPECT_EQ(logonRows(), std::vector<std::string>{"100000012|PC-KEIRI01|2"});
  EXPECT_EQ(m.query("SELECT COUNT(*) FROM SYSDEF WHERE OPCODE=100000012"), std::vector<std::string>{"1"});
  // The location chosen at logon is saved, here CONNECT=0 for stand-alone.
  EXPECT_NE(m.settingsText().find("CONNECT=0\r\n"), std::string::npos);

  // The end of the run removes the logon row.
  s.LogOff();
  EXPECT_FALSE(m.dm.IBDatabaseDEF.isConnected());
  EXPECT_TRUE(logonRows().empty());
}

TEST_F(LogonTest, RefusalsKeepTheDialogOpen) {
  struct Row {
    const char* name;
    std::string settings;  ///< the SERVER section's lines
    bool clientServer;
    std::string code;
    std::string password;
    std::vector<std::string> transcript;
    bool connected;  ///< whether the system database was reached
  };
  // connected tells whether OK reached the system database. Code 5 and an empty code are refused
  // before connecting, and a wrong password or unknown operator only after it. The client/server
  // rows stop on a missing host or data path before connecting.
  const Row rows[] = {
      {"operator code 5 is refused without the database", "", false, "5", "pass12", {kWrongCode}, false},
      {"an empty code", "", false, "", "pass12", {kWrongCode}, false},
      {"a wrong password", "", false, "12", "pass13", {kWrongCode}, true},
      {"an unknown operator", "", false, "99", "pass12", {kWrongCode}, true},
      {"a password of another case", "", false, "10", "kanri-10", {kWrongCode}, true},
      {"client/server without a host", "HOSTNAME=\r\nSYSDIR=/srv/data\r\n", true, "12", "pass12",
       {"error: データサーバーのコンピュータ名が設定されていません。\r[サーバー設定]ボタンを押して正しい情報を入力して下さい。"},
       false},
      {"client/server without a data path", "HOSTNAME=fs01\r\nSYSDIR=\r\n", true, "12", "pass12",
       {"error: データサーバー上のデータパスが設定されていません。\r[サーバー設定]ボタンを押して正しい情報を入力して下さい。"},
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    m.ui.clear();
    m.logonView = {};
    // Each row rewrites the settings: stand-alone as the last location, a local SYSDIR under the
    // common folder, and the row's SERVER lines.
    m.writeSettings("[APPLICATION]\r\nCONNECT=0\r\n[LOCAL]\r\nSYSDIR=" + m.commonDir() + "/data\r\n[SERVER]\r\n" +
                    row.settings);
    m.state.connectMode = ConnectMode::StandAlone;
    bool reached = false;
    m.logonScript = [&row, &reached, this](FakeLogonView& v, LogonPresenter& p) {
      v.chooseClientServer(row.clientServer);
      // Focus is cleared before OK, so the check below sees where the refusal put it.
      m.logonView.focus.clear();
      v.type(row.code, row.password);
      p.OKBtnClick();
      EXPECT_FALSE(v.closed());
      // Read while the dialog is still open, because the cancel that follows ends the start-up.
      reached = m.dm.IBDatabaseDEF.isConnected();
      p.CancelClick();
    };
    WizardStartUp s = m.startUp();
    EXPECT_FALSE(s.FormShowFirst());
    EXPECT_EQ(m.ui.lines(), row.transcript);
    EXPECT_EQ(reached, row.connected);
    // After a wrong-code refusal the focus goes back to the code edit.
    if (row.transcript.front() == kWrongCode) {
      EXPECT_EQ(m.logonView.focus, "code");
    }
    // A cancelled logon ends the program: the system database is disconnected.
    EXPECT_FALSE(s.LoggedOn);
    EXPECT_FALSE(m.dm.IBDatabaseDEF.isConnected());
    EXPECT_TRUE(logonRows().empty());
  }
}

TEST_F(LogonTest, ACancelledLogonEndsTheProgramWithoutAMessage) {
  m.logonScript = [](FakeLogonView&, LogonPresenter& p) { p.CancelClick(); };
  WizardStartUp s = m.startUp();
  EXPECT_FALSE(s.FormShowFirst());
  EXPECT_TRUE(m.ui.lines().empty());
  EXPECT_EQ(m.logonView.closedWith, ModalResult::Cancel);
  EXPECT_FALSE(m.dm.IBDatabaseDEF.isConnected());
}

TEST_F(LogonTest, TheSameOperatorCannotLogOnTwice) {
  WizardStartUp first = m.startUp();
  m.logonScript = [](FakeLogonView& v, LogonPresenter& p) {
    v.type("12", "pass12");
    p.OKBtnClick();
  };
  ASSERT_TRUE(first.FormShowFirst());

  // A second program on the same computer, with its own data module.
  LibraryState state = m.state;
  testing::ScriptedUi ui;
  FailureLog log(state, ui, m.env, m.clock, {}, {});
  TDM dm(state, ui, log, m.env);
  testing::LogonViewRecord record;
  WizardStartUp second({ui, m.env, state, dm,
                        [&](LogonPresenter& p) -> std::unique_ptr<LogonView> {
                          return std::make_unique<FakeLogonView>(p, record, [&](FakeLogonView& v, LogonPresenter& presenter) {
                            v.type("12", "pass12");
                            presenter.OKBtnClick();
                            EXPECT_FALSE(v.closed());
                            // Once the first program has logged off, the same dialog logs on.
                            first.LogOff();
                            presenter.OKBtnClick();
                          });
                        },
                        {}, {}, {}, m.dir.file("mounts")});
  ASSERT_TRUE(second.FormShowFirst());
  EXPECT_EQ(ui.lines(), std::vector<std::string>{
                            "error: 指定したユーザーは既にシステムへログインしているため、ログインできませんでした。"});
  EXPECT_EQ(logonRows(), std::vector<std::string>{"100000012|PC-KEIRI01|2"});
  second.LogOff();
  EXPECT_TRUE(logonRows().empty());
}

TEST_F(LogonTest, TheCaseRulesOfTheSectionReadAtLogon) {
  // USER and PASSWORD are taken with their case rules, GOGLOBAL only when exactly "YES".
  const struct {
    const char* name;
    std::string server;
    bool goGlobal;
  } rows[] = {
      {"lower-case yes is not taken", "GOGLOBAL=yes\r\nUSER=lumina\r\nPASSWORD=TOVMIR\r\n", false},
      {"upper-case YES is taken", "GOGLOBAL=YES\r\nUSER=Lumina\r\nPASSWORD=Tovmir\r\n", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    m.ui.clear();
    // Both rows set GROUP=YES and UseGroup to true; reading the section at logon clears UseGroup.
    // USER comes back in upper case and PASSWORD in lower case whatever case they were written in,
    // so lumina and Lumina both give LUMINA, and TOVMIR and Tovmir both give tovmir.
    m.writeSettings("[LOCAL]\r\nSYSDIR=/x\r\n[SERVER]\r\nHOSTNAME=\r\nGROUP=YES\r\n" + row.server);
    m.state.sys.UseGroup = true;
    m.logonScript = [](FakeLogonView& v, LogonPresenter& p) {
      v.chooseClientServer(true);
      v.type("12", "pass12");
      p.OKBtnClick();
      // The empty HOSTNAME makes OK fail with one error after the section has been read, so
      // exactly one line is shown.
      p.CancelClick();
    };
    WizardStartUp s = m.startUp();
    EXPECT_FALSE(s.FormShowFirst());
    EXPECT_EQ(m.state.sys.GoGlobal, row.goGlobal);
    EXPECT_FALSE(m.state.sys.UseGroup);
    EXPECT_EQ(m.state.sys.DbUser, "LUMINA");
    EXPECT_EQ(m.state.sys.DbPassword, "tovmir");
    EXPECT_EQ(m.ui.lines().size(), 1u);
  }
}

TEST_F(LogonTest, AFailedConnectionExplainsItselfByLocation) {
  struct Row {
    const char* name;
    ConnectMode startMode;
    std::string settings;
    bool clientServer;
    std::string box;
  };
  // Each row fails at connection, and the box gives reasons that depend on where the database is.
  // Stand-alone blames a missing or busy file. Client/server points at the server, the settings
  // and the firewall. Server-based puts an SBC check first. A file that is not a database reports
  // the engine error code with its text.
  const Row rows[] = {
      {"stand-alone: no system database file", ConnectMode::StandAlone,
       "[LOCAL]\r\nSYSDIR=" + m.dir.file("nowhere") + "\r\n", false,
       "message2[エラー]: ログイン処理に失敗しました。以下の理由が考えられます。\r１）データファイルが見つからない。\r"
       "２）別のプロセスがデータファイルを使用中。"},
      {"client/server: no server at the host", ConnectMode::StandAlone,
       "[LOCAL]\r\nSYSDIR=/x\r\n[SERVER]\r\nHOSTNAME=localhost/1\r\nSYSDIR=/srv/data\r\n", true,
       "message2[エラー]: ログイン処理に失敗しました。以下の理由が考えられます。\r"
       "１）サーバー上でFireBirdサービスが起動しているか確認して下さい。\r"
       "２）ログイン画面の[サーバー設定]ボタンを押して正しい情報が設定されているか確認して下さい。\r"
       "３）Windowsファイヤーウォール(市販のセキュリティソフト含む)が有効の場合は、このアプリケーションがサーバーと通信できる状態か確認して下さい。"},
      {"server-based: no server at the host", ConnectMode::ServerBased,
       "[LOCAL]\r\nSYSDIR=/x\r\n[SBC]\r\nHOSTNAME=localhost/1\r\nSYSDIR=/srv/data\r\n", false,
       "message2[エラー]: ログイン処理に失敗しました。以下の理由が考えられます。\r"
       "１）SBCソリューションが正常に動作しているか確認して下さい。\r"
       "２）サーバー上でFireBirdサービスが起動しているか確認して下さい。\r"
       "３）ログイン画面の[サーバー設定]ボタンを押して正しい情報が設定されているか確認して下さい。\r"
       "４）Windowsファイヤーウォール(市販のセキュリティソフト含む)が有効の場合は、このアプリケーションがサーバーと通信できる状態か確認して下さい。"},
      {"a file that is not a database", ConnectMode::StandAlone,
       "[LOCAL]\r\nSYSDIR=" + m.dir.file("garbage") + "\r\n", false,
       "message2[エラー]: 財務システムデータベースの接続処理に失敗しました。\r[例外内容]\r(IBXエラーコード:335544323) " +
           GetFbErrorText(335544323, -902)},
  };
  // A 4096-byte file of 'x' where the system database is expected, used by the last row.
  m.dir.write("garbage/qxaccdef.fdb", std::string(4096, 'x'));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    m.ui.clear();
    m.logonView = {};
    m.writeSettings(row.settings);
    // Server-based use comes from the start mode, not from the radio button, and reads the SBC
    // section instead of SERVER.
    m.state.connectMode = row.startMode;
    m.logonScript = [&row](FakeLogonView& v, LogonPresenter& p) {
      if (row.clientServer) v.chooseClientServer(true);
      v.type("12", "pass12");
      p.OKBtnClick();
      // A failed connection keeps the dialog open, so the script cancels to end the start-up.
      EXPECT_FALSE(v.closed());
      p.CancelClick();
    };
    WizardStartUp s = m.startUp();
    EXPECT_FALSE(s.FormShowFirst());
    EXPECT_EQ(m.ui.lines(), std::vector<std::string>{row.box});
    EXPECT_FALSE(m.dm.IBDatabaseDEF.isConnected());
  }
}

TEST_F(LogonTest, ServerBasedShowsTheGroupAndHidesTheLocation) {
  m.state.connectMode = ConnectMode::ServerBased;
  m.state.sys.UseGroup = true;
  m.logonScript = [](FakeLogonView&, LogonPresenter& p) { p.CancelClick(); };
  WizardStartUp s = m.startUp();
  EXPECT_FALSE(s.FormShowFirst());
  EXPECT_EQ(m.logonView.header2, "グループ、オペレータコードとパスワードを入力して下さい。");
  EXPECT_TRUE(m.logonView.groupVisible);
  EXPECT_FALSE(m.logonView.locationVisible);
  EXPECT_FALSE(m.logonView.clientServer);
  // With server-based use and groups, the header also asks for the group, and the group field is
  // shown and gets the focus. The location radio buttons are hidden.
  EXPECT_EQ(m.logonView.focus, "group");
  EXPECT_EQ(m.state.connectMode, ConnectMode::ServerBased);
}

TEST_F(LogonTest, TheLastLocationChoosesTheRadioButton) {
  // CONNECT=1 records client/server as the last location. Choosing stand-alone and logging on
  // writes CONNECT=0 back.
  m.writeSettings("[APPLICATION]\r\nCONNECT=1\r\n[LOCAL]\r\nSYSDIR=" + m.commonDir() + "/data\r\n");
  m.logonScript = [](FakeLogonView& v, LogonPresenter& p) {
    // Back to stand-alone: the logon remembers it.
    v.chooseClientServer(false);
    v.type("12", "pass12");
    p.OKBtnClick();
  };
  WizardStartUp s = m.startUp();
  ASSERT_TRUE(s.FormShowFirst());
  EXPECT_EQ(m.ui.lines(), std::vector<std::string>{});
  EXPECT_NE(m.settingsText().find("CONNECT=0\r\n"), std::string::npos);
  s.LogOff();

  // With CONNECT=1 and nothing chosen, the dialog opens on client/server with the server button
  // enabled. The state follows the setting even though the logon is cancelled.
  m.writeSettings("[APPLICATION]\r\nCONNECT=1\r\n[LOCAL]\r\nSYSDIR=/x\r\n");
  m.logonScript = [](FakeLogonView&, LogonPresenter& p) { p.CancelClick(); };
  WizardStartUp again = m.startUp();
  EXPECT_FALSE(again.FormShowFirst());
  EXPECT_TRUE(m.logonView.clientServer);
  EXPECT_TRUE(m.logonView.serverButtonEnabled);
  EXPECT_EQ(m.state.connectMode, ConnectMode::ClientServer);
}

TEST_F(LogonTest, TheServerSettingsButtonWritesTheServerSection) {
  // The host typed as FS01 is saved in lower case as fs01. USER is written in upper case and
  // PASSWORD in lower case, and GOGLOBAL and GROUP are written as NO.
  m.serverScript = [](testing::FakeServerView& v, AppIniCreatePresenter& p) {
    v.record().host = "FS01";
    v.record().selectedDrive = 0;
    p.OKBtnClick();
  };
  m.logonScript = [](FakeLogonView& v, LogonPresenter& p) {
    v.chooseClientServer(true);
    p.btnServerClick();
    p.CancelClick();
  };
  WizardStartUp s = m.startUp();
  EXPECT_FALSE(s.FormShowFirst());
  // The server dialog is created exactly once, by the button.
  EXPECT_EQ(m.serverView.created, 1);
  EXPECT_NE(m.settingsText().find("[SERVER]\r\nHOSTNAME=fs01\r\nGOGLOBAL=NO\r\nGROUP=NO\r\nSYSDIR=/vovizavorad/data\r\n"
                                  "USER=LUMINA\r\nPASSWORD=tovmir\r\n"),
            std::string::npos)
      << m.settingsText();
  EXPECT_TRUE(m.ui.lines().empty());
}

TEST_F(LogonTest, UnreadableOperatorSettingsEndTheProgramAfterRemovingTheLogon) {
  // Dropping SYSDEF lets the logon itself succeed but makes reading the operator's settings fail.
  m.exec("DROP TABLE SYSDEF");
  m.logonScript = [](FakeLogonView& v, LogonPresenter& p) {
    v.type("12", "pass12");
    p.OKBtnClick();
  };
  WizardStartUp s = m.startUp();
  EXPECT_FALSE(s.FormShowFirst());
  ASSERT_EQ(m.ui.lines().size(), 1u);
  EXPECT_EQ(m.ui.lines()[0].rfind("error: システム情報の取得に失敗しました。\rアプリケーションを終了します。\r\r[詳細情報]\r", 0), 0u)
      << m.ui.lines()[0];
  EXPECT_FALSE(s.LoggedOn);
  // The failure removes the logon row and disconnects before the program ends.
  EXPECT_TRUE(logonRows().empty());
  EXPECT_FALSE(m.dm.IBDatabaseDEF.isConnected());
}

}  // namespace
}  // namespace zr
