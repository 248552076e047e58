// Smoke test of the wizard window on the offscreen platform: it shows what the presenter set,
// its buttons lead through the pages, a close from the frame reports "cancelled", and a
// screenshot of every page is kept for a look.
#include <filesystem>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QImageReader>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "app/export_session.h"
#include "app/forms/wizard_window.h"
#include "app/wizard_presenter.h"
#include "data/acc_info.h"
#include "data/system_def.h"
#include "platform/environment.h"
#include "testsupport/scripted_ui.h"
#include "testsupport/temp_dir.h"
#include "testsupport/test_files.h"

namespace zr {

namespace {

QString artifacts() {
  // Screenshots go to ZR_ARTIFACTS when it is set, else to the temporary folder. The folder is
  // created so that save cannot fail for a missing path.
  const QString dir = qEnvironmentVariable("ZR_ARTIFACTS", QDir::tempPath());
  QDir().mkpath(dir);
  return dir;
}

// The wizard installed in <tmp>/bin with the product's registry file; no database is needed
// for the pages themselves.
struct Installed {
  Installed() {
    env.program = dir.file("bin/zeimon-rendo");
    env.home = dir.file("home");
    env.variables["ZEIMON_COMMON_APPDATA"] = dir.file("common");
    // Same installation as the presenter tests: the shipped AppInfo.ini in Shift-JIS and a
    // registry file with the accepted version.
    dir.write("bin/AppInfo.ini", testing::sjis(testing::fileBytes(ZR_APPINFO_TEMPLATE)));
    dir.write("registry.ini", testing::sjis("[SOFTWARE\\Corvel\\Vovizavorad\\LUMINA1400]\r\nProduct=ルミナ財務\r\n"
                                            "Version=14.0.0\r\n"));
  }
  testing::TempDir dir;
  FixedEnvironment env;
  LibraryState state;
  testing::ScriptedUi ui;
  FixedClock clock{DateTime::date(2024, 5, 1)};
  // session takes ui, env, state, clock and dir, so it is declared after all of them for member
  // construction order.
  ExportSession session{{ui, env, state, clock, dir.file("registry.ini")}};
};

}  // namespace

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
    // The window keeps this fixed size whatever its texts.
    QCOMPARE(window.size(), QSize(771, 543));
    QVERIFY(window.grab().save(artifacts() + QStringLiteral("/wizard-window.png")));
  }

  void theFirstShowRunsTheLogonOnceFromTheEventLoop() {
    WizardWindow window;
    int calls = 0;
    window.setFirstShowHandler([&calls] { ++calls; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The handler is queued to the event loop rather than called inside show, so the test waits
    // for it.
    QTRY_COMPARE(calls, 1);
    window.hide();
    window.show();
    // A second show after hide must not run the handler again; the short wait gives a wrongly
    // queued call time to arrive.
    QTest::qWait(20);
    QCOMPARE(calls, 1);
  }

  void aCloseFromTheFrameReportsCancelled() {
    Installed m;
    WizardWindow window;
    WizardPresenter presenter({m.ui, m.env, m.state, &window, {}, m.session});
    window.setPresenter(&presenter);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.close();
    // Closing without FormCreate still sets the cancelled result 1.
    QCOMPARE(presenter.ResultCode, 1);
  }

  // Every page of the wizard as the user sees it, and the buttons between them.
  void everyPageShowsItsTexts() {
    Installed m;
    WizardWindow window;
    WizardPresenter presenter({m.ui, m.env, m.state, &window, {}, m.session});
    window.setPresenter(&presenter);
    QVERIFY(presenter.FormCreate({}));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Buttons are found by object name; Button2 is Next and Button1 is Back.
    auto* next = window.findChild<QPushButton*>(QStringLiteral("Button2"));
    auto* back = window.findChild<QPushButton*>(QStringLiteral("Button1"));
    QVERIFY(next != nullptr && back != nullptr);
    QCOMPARE(window.currentPage(), QStringLiteral("page1"));
    QVERIFY(!back->isVisible());
    QVERIFY(window.grab().save(artifacts() + QStringLiteral("/wizard-page1.png")));

    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(window.currentPage(), QStringLiteral("page2"));
    QVERIFY(back->isVisible());
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("Label2c"))->text(),
             QStringLiteral("対象のデータが正しく指定されているか確認し、[次へ]をクリックしてください。"));
    window.setDataInfo({{"データ区分", "法人"},
                        {"会社名", "株式会社さくら商事"},
                        {"会計年度", "12期"},
                        {"会計期間", "2024/04/01 ～ 2025/03/31"}});
    QCOMPARE(window.findChild<QTableWidget*>(QStringLiteral("listDataInfo"))->rowCount(), 4);
    QVERIFY(window.grab().save(artifacts() + QStringLiteral("/wizard-page2.png")));

    window.showPage("page4");
    window.setExportFile("/home/keiri/Documents/法人税連動.xml");
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("Label4a"))->text(),
             QStringLiteral("連動先となる『法人税のゼイモン（減価償却）』で使用する中間ファイルを指定します。"));
    QVERIFY(window.grab().save(artifacts() + QStringLiteral("/wizard-page4.png")));

    // The summary from a data set's basic information.
    TACCINF& inf = m.session.accInf();
    inf.SHOUGOU = "株式会社さくら商事";
    inf.NENDO = 12;
    inf.KISHU = DateTime::date(2024, 4, 1);
    inf.KIMATU = DateTime::date(2025, 3, 31);
    presenter.Edit4aChange("/home/keiri/Documents/法人税連動.xml");
    presenter.BuildSummary();
    window.showPage("page5");
    window.setNextCaption("完了(&F)");
    const QString summary = window.findChild<QPlainTextEdit*>(QStringLiteral("Memo5b"))->toPlainText();
    // Month and day are padded to two places, so April 1 reads " 4月 1日" and March 31 "3月31日".
    QVERIFY(summary.contains(QStringLiteral(" 会計期間      : 2024年 4月 1日 ～ 2025年 3月31日")));
    QVERIFY(window.grab().save(artifacts() + QStringLiteral("/wizard-page5-summary.png")));

    // Back from the file page to the data page, and Cancel with No keeps the window.
    window.showPage("page2");
    // showPage changes only the window, so the presenter's page is set to match before Back is
    // pressed.
    presenter.ActivePage = "page2";
    QTest::mouseClick(back, Qt::LeftButton);
    QCOMPARE(window.currentPage(), QStringLiteral("page1"));
    QVERIFY(!back->isVisible());
    m.ui.answer(ModalResult::No);
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("btnCancel")), Qt::LeftButton);
    // With No to the cancel question the window stays open.
    QVERIFY(window.isVisible());

    // While work runs no button can be pressed and the frame's close waits.
    window.setBusy(true);
    QVERIFY(!next->isEnabled());
    window.setBusy(false);
    QVERIFY(next->isEnabled());
    presenter.FormDestroy();
  }

  // The animation shipped beside the program plays in the progress windows.
  void theShippedAnimationPlays() {
    QImageReader reader(QStringLiteral(ZR_PROGRESS_ANIMATION));
    QVERIFY(reader.supportsAnimation());
    // The shipped file must hold 12 frames of 48 by 48; four reads check that frames past the
    // first decode too.
    QCOMPARE(reader.imageCount(), 12);
    QImage frame;
    for (int i = 0; i < 4; ++i) QVERIFY2(reader.read(&frame), qPrintable(reader.errorString()));
    QCOMPARE(frame.size(), QSize(48, 48));
    QVERIFY(frame.scaled(96, 96).save(artifacts() + QStringLiteral("/progress-animation.png"), "PNG"));
  }

  void theCallerModeHasNoFilePage() {
    Installed m;
    WizardWindow window;
    WizardPresenter presenter({m.ui, m.env, m.state, &window, m.dir.path(), m.session});
    window.setPresenter(&presenter);
    QVERIFY(presenter.FormCreate({"99,1025,7," + m.dir.file("c.xml")}));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // QTRY_VERIFY waits through pending events, since the pages may be built only after the window
    // is shown.
    QTRY_VERIFY(window.findChild<QLineEdit*>(QStringLiteral("Edit4a")) == nullptr);
    QVERIFY(window.grab().save(artifacts() + QStringLiteral("/wizard-page1-caller.png")));
  }
};

}  // namespace zr

// QTEST_MAIN creates the application object and runs each private slot as one test.
QTEST_MAIN(zr::WizardWindowTest)
#include "wizard_window_test.moc"
