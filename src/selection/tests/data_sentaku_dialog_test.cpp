// The data selection's real window on the offscreen platform over a real system database: the
// caption, the visible and hidden columns, the key bar of the wizard's type, the sort mark, and
// ENTER choosing the current row. A screenshot is kept as an artifact.
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include "library/module_form.h"
#include "selection/data_sentaku_box.h"
#include "selection/forms/data_sentaku_dialog.h"
#include "testsupport/data_set_fixture.h"

namespace zr {

// Drives the real dialog modally through TDataSentakuBox; the checks run from a zero-delay timer
// so that they execute inside the modal loop that Execute starts.
class DataSentakuDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void listsTheRowsAndChoosesWithEnter() {
    testing::DataSetHarness h;
    // The list count is set to the same three slots that the system database was created with.
    h.createSystemDatabase(3);
    h.state.lib.DataListCnt = 3;
    h.createDataSet(h.slotFolder(1));
    // Only REC 1 and 2 get names; REC 2 also gets DATA_STATUS=1, so the check later expects its
    // name cell painted red and its hidden status column to hold "1".
    h.exec(h.systemDb(),
           "UPDATE DATALIST SET ENTTEXT='株式会社さくら商事', DATATYPE=1, CODETYPE=1, NENDO=12, KISHU='2020-04-01', "
           "KIMATU='2021-03-31', VER_MAJOR=14, VER_TEXT='14.0.0', DATACODE='A100' WHERE REC=1;\n"
           "UPDATE DATALIST SET ENTTEXT='医療法人みどり会', DATATYPE=3, CODETYPE=1, NENDO=5, KISHU='2021-04-01', "
           "KIMATU='2022-03-31', VER_MAJOR=14, VER_TEXT='14.0.0', DATACODE='A200', DATA_STATUS=1 WHERE REC=2;\n");
    TDataSentakuBox box(BsdiServices(h.ui), {h.state, *h.dm, h.env}, &DataSentakuDialog::create);
    box.SkipHostQuery = true;
    // SyoriType=3 matches the key-caption table's type 3, where every maintenance key from F1 to
    // F8 is blank and only ESC and F12 keep their captions.
    box.SetParams({"SyoriType=3", "JyokenSet=1", "DataType=-13", "CodeType=0", "DataVerMajor=14", "FormStyle=2"});
    // View() returns the base view, so the cast confirms that the factory passed to the box built
    // this dialog class.
    auto* dialog = dynamic_cast<DataSentakuDialog*>(box.View());
    QVERIFY(dialog != nullptr);
    bool checked = false;
    // A failing QCOMPARE or QVERIFY returns only from this lambda, so the checked flag is set last
    // and verified after Execute to prove every check passed.
    const auto check = [&] {
      QCOMPARE(dialog->windowTitle(), QStringLiteral("データ選択"));
      QStandardItemModel* model = dialog->model();
      QCOMPARE(model->rowCount(), 2);
      QCOMPARE(model->columnCount(), 20);
      // Column 0 carries the initial ascending sort mark.
      QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("No▲"));
      QCOMPARE(model->item(0, kColName)->text(), QStringLiteral("株式会社さくら商事"));
      QCOMPARE(model->item(0, kColNendo)->text(), QStringLiteral("12 期"));
      // The hidden columns keep their values in the model.
      QVERIFY(dialog->grid()->isColumnHidden(kColDataStatus));
      QCOMPARE(model->item(1, kColDataStatus)->text(), QStringLiteral("1"));
      QCOMPARE(model->item(1, kColName)->background().color(), QColor(255, 0, 0));
      QVERIFY(dialog->grid()->isColumnHidden(kColLock));
      QCOMPARE(dialog->keyButton(SentakuKey::F3)->text(), QStringLiteral("F3:"));
      QCOMPARE(dialog->keyButton(SentakuKey::F12)->text(), QStringLiteral("F12:選択"));
      // The screenshot goes to ZR_ARTIFACTS when it is set, otherwise to the system temp
      // directory.
      const QString artifacts = qEnvironmentVariable("ZR_ARTIFACTS", QDir::tempPath());
      QDir().mkpath(artifacts);
      QVERIFY(dialog->grab().save(artifacts + QStringLiteral("/data-sentaku-dialog.png")));
      // A click on the name header sorts by name; a second click reverses it.
      dialog->grid()->horizontalHeader()->sectionClicked(kColName);
      dialog->grid()->horizontalHeader()->sectionClicked(kColName);
      QCOMPARE(model->headerData(kColName, Qt::Horizontal).toString(), QStringLiteral("データ名  ▼"));
      QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("No"));
      // Sorting may have reordered the rows, so the A100 row is found by its code.
      int sakura = -1;
      for (int r = 0; r < model->rowCount(); ++r)
        if (model->item(r, kColCode)->text() == QStringLiteral("A100")) sakura = r;
      QVERIFY(sakura >= 0);
      dialog->grid()->setFocus();
      dialog->grid()->setCurrentIndex(model->index(sakura, kColCode));
      checked = true;
    };
    // If ENTER does not close the dialog, ESC closes it, so Execute returns instead of hanging and
    // the result comparison fails.
    QTimer::singleShot(0, [&] {
      check();
      QTest::keyClick(dialog->grid(), Qt::Key_Return);
      if (dialog->isVisible()) QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // Choosing with ENTER makes Execute return 1.
    QCOMPARE(box.Execute(true), 1);
    QVERIFY(checked);
    // The chosen A100 row is REC 1, whose data set was created in slot 1's folder, so the data
    // directory must now be that folder.
    QCOMPARE(QString::fromStdString(h.state.sys.DataDir), QString::fromStdString(h.slotFolder(1)));
  }
};

}  // namespace zr

QTEST_MAIN(zr::DataSentakuDialogTest)
#include "data_sentaku_dialog_test.moc"
