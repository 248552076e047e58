// Smoke test of the wizard window on the offscreen platform: it shows what the presenter set,
// a close from the frame reports "cancelled", and a screenshot is kept for a look.
#include <filesystem>

#include <QDir>
#include <QPushButton>
#include <QtTest>

#include "app/export_session.h"
#include "app/forms/wizard_window.h"
#include "app/wizard_presenter.h"
#include "data/system_def.h"
#include "platform/environment.h"
#include "testsupport/scripted_ui.h"

namespace zr {

class WizardWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void showsTheCaptionAndIntroduction() {
    WizardWindow window;
    window.setCaption("法人税のゼイモン（平成21年度版 以降） from ルミナ財務（減価償却）");
    window.setIntroTexts({"『ルミナ財務』から『法人税のゼイモン（減価償却）』へデータを連動させるための中間ファイルを作成します。"},
                         {"『ルミナ財務』が起動している場合は終了してください。", "", "", "", "", "",
                          "作成を始めるには[次へ]をクリックしてください。"});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("法人税のゼイモン（平成21年度版 以降） from ルミナ財務（減価償却）"));
    QCOMPARE(window.size(), QSize(771, 543));
    const QString artifacts = qEnvironmentVariable("ZR_ARTIFACTS", QDir::tempPath());
    QDir().mkpath(artifacts);
    QVERIFY(window.grab().save(artifacts + QStringLiteral("/wizard-window.png")));
  }

  void theFirstShowRunsTheLogonOnceFromTheEventLoop() {
    WizardWindow window;
    int calls = 0;
    window.setFirstShowHandler([&calls] { ++calls; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(calls, 1);
    window.hide();
    window.show();
    QTest::qWait(20);
    QCOMPARE(calls, 1);
  }

  void aCloseFromTheFrameReportsCancelled() {
    testing::ScriptedUi ui;
    FixedEnvironment env;
    LibraryState state;
    FixedClock clock{DateTime::date(2024, 5, 1)};
    ExportSession session({ui, env, state, clock, {}, {}, {}, {}, {}});
    WizardWindow window;
    WizardPresenter presenter({ui, env, state, &window, {}, session});
    window.setPresenter(&presenter);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.close();
    QCOMPARE(presenter.ResultCode, 1);
  }
};

}  // namespace zr

QTEST_MAIN(zr::WizardWindowTest)
#include "wizard_window_test.moc"
