// A library dialog with the window-size option on a real system database (offscreen): the first
// time an operator opens it, it gets 1012 × 648 at the top left and a FORMRSIZE row; the next
// time it opens with the size it was closed with.
#include <QDir>
#include <QtTest>

#include "app/bsdi_data_store.h"
#include "data/system_def.h"
#include "library/bsdi.h"
#include "library/forms/bsdi_dialog.h"
#include "testsupport/firebird_server.h"
#include "testsupport/tdm_harness.h"
#include "testsupport/temp_database.h"
#include "testsupport/temp_dir.h"

namespace zr {

class BsdiDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // Stops every case at once when the engine files are not installed.
  void initTestCase() { QVERIFY2(testing::useOwnEngineRoot(), "the Firebird files are not installed"); }

  void aDialogKeepsItsSizePerOperator() {
    testing::TempDir tmp;
    testing::TdmHarness h(tmp.path(), testing::TempDatabase::params());
    h.createSystemDatabase(false);
    QVERIFY(h.dm.fnAccDefConnected("", true));
    BsdiDataStore store(h.dm, h.env, h.clock);
    // Each dialog gets fresh services that point at the same size store and at the harness
    // operator's code. Both opens therefore read and write one FORMRSIZE row.
    const auto services = [&] {
      BsdiServices s(h.ui);
      s.sizes = &store;
      s.opCode = h.state.sys.OpCode;
      return s;
    };
    const auto rows = [&] {
      fb::Attachment sys = h.connect(h.path("sys/qxaccdef.fdb"));
      return testing::queryText(sys,
                                "SELECT OPCODE || ',' || FMNAME || ',' || FMTOP || ',' || FMLEFT || ',' || FMHEIGHT"
                                " || ',' || FMWIDTH || ',' || DEFHEIGHT || ',' || DEFWIDTH FROM FORMRSIZE");
    };

    int width = 0;
    int height = 0;
    {
      TBSDI logic(services(), "DataSentakuBox", "データ選択");
      logic.SizeSave = true;
      BsdiDialog dialog(logic);
      dialog.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dialog));
      // The first size is 1012 × 648 times the screen scale, rounded. At scale 1.0 it is exactly
      // 1012 × 648, and the row stores that height and width both as current and as default.
      width = static_cast<int>(std::lround(1012 * dialog.screenScale()));
      height = static_cast<int>(std::lround(648 * dialog.screenScale()));
      QCOMPARE(dialog.size(), QSize(width, height));
      QCOMPARE(dialog.pos(), QPoint(0, 0));
      // The columns come in the order top, left, height, width, default height, default width, so
      // each pair puts height before width.
      QCOMPARE(QString::fromStdString(rows()),
               QStringLiteral("10003,DataSentakuBox,0,0,%1,%2,%1,%2").arg(height).arg(width));
      const QString artifacts = qEnvironmentVariable("ZR_ARTIFACTS", QDir::tempPath());
      QDir().mkpath(artifacts);
      QVERIFY(dialog.grab().save(artifacts + QStringLiteral("/bsdi-first-open.png")));
      dialog.move(40, 30);
      dialog.resize(800, 500);
      // Escape closes the dialog with result 2, and the moved and resized geometry is still saved.
      QTest::keyClick(&dialog, Qt::Key_Escape);
      QVERIFY(!dialog.isVisible());
      QCOMPARE(dialog.result(), 2);
    }
    // After the move to (40, 30), FMTOP is 30 and FMLEFT is 40. After the resize to 800 × 500, the
    // size columns hold 500 and 800, while the defaults keep the first-open size.
    QCOMPARE(QString::fromStdString(rows()),
             QStringLiteral("10003,DataSentakuBox,30,40,500,800,%1,%2").arg(height).arg(width));

    TBSDI logic(services(), "DataSentakuBox", "データ選択");
    logic.SizeSave = true;
    BsdiDialog dialog(logic);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.size(), QSize(800, 500));
    QCOMPARE(dialog.pos(), QPoint(40, 30));
    dialog.close();
    // Neither open sent a message through the test UI.
    QVERIFY(h.ui.lines().empty());
  }
};

}  // namespace zr

QTEST_MAIN(zr::BsdiDialogTest)
#include "bsdi_dialog_test.moc"
