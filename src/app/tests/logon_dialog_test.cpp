// The real logon dialog on the offscreen platform over a real system database: its texts and
// field limits, the keys (Enter in the password edit moves to OK, F12 is OK, Esc cancels), and
// a logon typed in and confirmed. A screenshot of the filled-in dialog is kept as an artifact.
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include "app/forms/app_ini_create_dialog.h"
#include "app/forms/logon_dialog.h"
#include "app/logon_presenter.h"
#include "app/tests/logon_test_env.h"
#include "data/app_settings.h"

namespace zr {

namespace {

// Runs `step` once the modal dialog of type T is showing. A step that stops early (a failed
// check) leaves the dialog open; it is then cancelled, so the test never hangs.
template <typename T>
void whenShown(std::function<void(T&)> step) {
  QTimer::singleShot(0, [step] {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      whenShown<T>(step);
      return;
    }
    step(*dialog);
    if (dialog->isVisible()) dialog->reject();
  });
}

QStringList labelTexts(const QWidget& w) {
  QStringList texts;
  for (const QLabel* label : w.findChildren<QLabel*>())
    if (label->isVisibleTo(&w)) texts << label->text();
  return texts;
}

}  // namespace

class LogonDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m = std::make_unique<testing::LogonMachine>();
    if (!testing::logonProcedureAvailable()) QSKIP("the UDR plugin (password check) is not installed");
    m->createSystemDatabase({{12, "担当者", "pass12", 1, 1, 0, 0, 0}});
    m->initEnvironment();
    m->state.sys.AppName = "ゼイモン連動コンポーネント";
  }
  void cleanup() { m.reset(); }

  void typesCodeAndPasswordAndLogsOn() {
    LogonPresenter presenter({m->ui, m->state, m->dm, m->env, &LogonDialog::create, &AppIniCreateDialog::create,
                              m->dir.file("mounts")});
    QVERIFY(presenter.Ready());
    bool checked = false;
    whenShown<LogonDialog>([this, &checked](LogonDialog& d) {
      QCOMPARE(d.windowTitle(), QStringLiteral("ログイン"));
      QCOMPARE(labelTexts(d), (QStringList{"ゼイモン連動コンポーネント を利用するには",
                                           "オペレータコードとパスワードを入力して下さい。", "コード:", "パスワード:"}));
      QCOMPARE(d.codeEdit()->toolTip(), QStringLiteral("オペレータコードを入力します。"));
      QCOMPARE(d.passwordEdit()->toolTip(), QStringLiteral("パスワードを入力します。"));
      QCOMPARE(d.focusWidget(), d.codeEdit());
      const auto radios = d.findChildren<QRadioButton*>();
      QCOMPARE(radios.size(), 2);
      QCOMPARE(radios[0]->text(), QStringLiteral("スタンドアロン"));
      QVERIFY(radios[0]->isChecked());
      QCOMPARE(radios[1]->text(), QStringLiteral("クライアント(C/S)"));
      auto* server = d.findChild<QGroupBox*>()->findChild<QPushButton*>();
      QCOMPARE(server->text(), QStringLiteral("サーバー設定"));
      QVERIFY(!server->isEnabled());
      radios[1]->click();
      QVERIFY(server->isEnabled());
      radios[0]->click();
      QVERIFY(!server->isEnabled());

      // Digits only, nine at most; the password is masked and sixteen at most.
      QTest::keyClicks(d.codeEdit(), "1a2b34567890");
      QCOMPARE(d.codeEdit()->text(), QStringLiteral("123456789"));
      d.codeEdit()->clear();
      QTest::keyClicks(d.codeEdit(), "12");
      QTest::keyClicks(d.passwordEdit(), "pass12");
      QCOMPARE(d.passwordEdit()->echoMode(), QLineEdit::Password);
      QCOMPARE(d.passwordEdit()->maxLength(), 16);

      const QString artifacts = qEnvironmentVariable("ZR_ARTIFACTS", QDir::tempPath());
      QDir().mkpath(artifacts);
      QVERIFY(d.grab().save(artifacts + QStringLiteral("/logon-dialog.png")));

      // Enter in the password edit moves to OK; F12 is OK.
      d.passwordEdit()->setFocus();
      QTest::keyClick(d.passwordEdit(), Qt::Key_Return);
      QCOMPARE(d.focusWidget(), d.okButton());
      QVERIFY(d.isVisible());
      checked = true;
      QTest::keyClick(&d, Qt::Key_F12);
    });
    QVERIFY(presenter.Execute());
    QVERIFY(checked);
    QCOMPARE(QString::fromStdString(m->state.sys.OpName), QStringLiteral("担当者"));
    QCOMPARE(m->state.sys.OpCode, 100000012);
    QVERIFY(m->ui.lines().empty());
  }

  void escapeCancels() {
    LogonPresenter presenter({m->ui, m->state, m->dm, m->env, &LogonDialog::create, &AppIniCreateDialog::create,
                              m->dir.file("mounts")});
    QVERIFY(presenter.Ready());
    whenShown<LogonDialog>([](LogonDialog& d) {
      QTest::keyClicks(d.codeEdit(), "12");
      QTest::keyClick(&d, Qt::Key_Escape);
    });
    QVERIFY(!presenter.Execute());
    QVERIFY(!m->dm.IBDatabaseDEF.isConnected());
  }

  void theServerSettingsDialogShowsItsTexts() {
    m->state.connectMode = ConnectMode::ClientServer;
    AppIniCreatePresenter presenter({m->ui, m->state, m->env, &AppIniCreateDialog::create, m->dir.file("mounts")});
    QVERIFY(presenter.Ready());
    whenShown<AppIniCreateDialog>([this](AppIniCreateDialog& d) {
      QCOMPARE(d.windowTitle(), QStringLiteral("データサーバーの設定"));
      const QStringList labels = labelTexts(d);
      QVERIFY(labels.contains(QStringLiteral("データサーバーを利用するための設定を行います。")));
      QVERIFY(labels.contains(QStringLiteral("データサーバーの情報を入力して下さい。")));
      QCOMPARE(d.hostEdit()->toolTip(), QStringLiteral("接続先のコンピューター名またはIPアドレスを入力して下さい。"));
      // The database account's edits are there, hidden.
      int hidden = 0;
      for (const QLineEdit* e : d.findChildren<QLineEdit*>())
        if (!e->isVisibleTo(&d)) ++hidden;
      QCOMPARE(hidden, 2);
      QTest::keyClicks(d.hostEdit(), "FS01");
      const QString artifacts = qEnvironmentVariable("ZR_ARTIFACTS", QDir::tempPath());
      QDir().mkpath(artifacts);
      QVERIFY(d.grab().save(artifacts + QStringLiteral("/server-settings-dialog.png")));
      QTest::keyClick(&d, Qt::Key_F12);
    });
    QVERIFY(presenter.CreateIniFile(false));
    QVERIFY(m->settingsText().find("[SERVER]\r\nHOSTNAME=fs01\r\n") != std::string::npos);
  }

 private:
  std::unique_ptr<testing::LogonMachine> m;
};

}  // namespace zr

QTEST_MAIN(zr::LogonDialogTest)
#include "logon_dialog_test.moc"
