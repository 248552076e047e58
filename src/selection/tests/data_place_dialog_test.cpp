// The data place dialog's real widgets on the offscreen platform over a real system database:
// its texts, the keys the presenter allows, a place created with F2, every text fitting its
// widget. A screenshot is kept as an artifact.
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include "selection/data_place_box_presenter.h"
#include "selection/forms/data_place_dialog.h"
#include "testsupport/data_set_fixture.h"

namespace zr {

namespace {

bool fits(const QPushButton* b) { return b->fontMetrics().horizontalAdvance(b->text()) + 8 <= b->width(); }

}  // namespace

class DataPlaceDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void showsThePlacesAndCreatesOne() {
    testing::DataSetHarness h;
    h.createSystemDatabase(1);
    h.state.sys.JobLevel = 9;
    h.state.lib.DataListCnt = 3;
    TDataPlaceBoxPresenter presenter(*h.dm, h.ui, 0);
    QVERIFY(presenter.load());
    DataPlaceDialog dialog(presenter);
    bool checked = false;
    // A failed check returns from `check`; the dialog is closed in any case, so nothing hangs.
    const auto check = [&] {
      QCOMPARE(dialog.windowTitle(), QStringLiteral("データの場所の設定"));
      QTableWidget* grid = dialog.grid();
      QCOMPARE(grid->rowCount(), 100);
      QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("No"));
      QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("名称"));
      QCOMPARE(grid->horizontalHeaderItem(2)->text(), QStringLiteral("フォルダパス"));
      QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("標準の場所"));
      // On the standard place only the rename key is available.
      QCOMPARE(dialog.createButton()->text(), QStringLiteral("F2:"));
      QCOMPARE(dialog.renameButton()->text(), QStringLiteral("F3:名称変更"));
      QCOMPARE(dialog.deleteButton()->text(), QStringLiteral("F5:"));
      QVERIFY(!dialog.upButton()->isEnabled());
      QVERIFY(dialog.downButton()->isEnabled());

      grid->setCurrentCell(1, 1);
      QCOMPARE(dialog.createButton()->text(), QStringLiteral("F2:新規作成"));
      h.ui.answer(ModalResult::Ok, "第二の場所");
      QTest::keyClick(&dialog, Qt::Key_F2);
      QCOMPARE(grid->item(1, 1)->text(), QStringLiteral("第二の場所"));
      QCOMPARE(dialog.deleteButton()->text(), QStringLiteral("F5:削除"));
      QVERIFY(QDir(QString::fromStdString(h.state.sys.SysDir + "01")).exists());

      // Nothing is cut off: every key's caption and every column title fits.
      for (QPushButton* b : {dialog.createButton(), dialog.renameButton(), dialog.deleteButton(), dialog.upButton(),
                             dialog.downButton(), dialog.closeButton()})
        QVERIFY2(fits(b), qPrintable(b->text()));
      for (int c = 0; c < 3; ++c) {
        const QString title = grid->horizontalHeaderItem(c)->text();
        QVERIFY(grid->horizontalHeader()->fontMetrics().horizontalAdvance(title) < grid->columnWidth(c));
      }
      QVERIFY(grid->fontMetrics().horizontalAdvance(grid->item(1, 1)->text()) < grid->columnWidth(1));
      const QString artifacts = qEnvironmentVariable("ZR_ARTIFACTS", QDir::tempPath());
      QDir().mkpath(artifacts);
      QVERIFY(dialog.grab().save(artifacts + QStringLiteral("/data-place-dialog.png")));
      checked = true;
    };
    QTimer::singleShot(0, [&] {
      check();
      dialog.closeButton()->click();
    });
    QCOMPARE(presenter.execute(dialog), ModalResult::Ok);
    QVERIFY(checked);
    QCOMPARE(QString::fromStdString(h.query(h.systemDb(), "SELECT NAME FROM DATAPLACEMAN WHERE REC=1")),
             QStringLiteral("第二の場所"));
  }
};

}  // namespace zr

QTEST_MAIN(zr::DataPlaceDialogTest)
#include "data_place_dialog_test.moc"
