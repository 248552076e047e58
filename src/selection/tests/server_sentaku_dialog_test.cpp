// The shared data choice's real window on the offscreen platform over a real system database
// and an area folder on a network root: the caption, the drive list, the share column, the key
// bar, and ENTER choosing the current area. A screenshot is kept as an artifact.
#include <filesystem>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include "platform/network_path.h"
#include "selection/data_list_kensaku_box.h"
#include "selection/forms/server_sentaku_dialog.h"
#include "selection/server_sentaku_box.h"
#include "testsupport/data_set_fixture.h"
#include "testsupport/temp_dir.h"

namespace zr {

class ServerSentakuDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void listsTheAreasAndChoosesWithEnter() {
    testing::DataSetHarness h;
    h.createSystemDatabase(1);
    h.state.lib.ShareDir = "vovizavorad";
    testing::TempDir share;
    const std::string root = share.path() + "/vovizavorad";
    std::filesystem::create_directories(root + "/sv0001");
    std::filesystem::create_directories(root + "/sv0002");
    h.env.variables[NetworkPath::kRootsVariable] = share.path() + "=//fileserver/share";
    // The check box starts ticked because this is 1. Clicking it writes 0 back into this same
    // variable, as checked below.
    std::int32_t autoRebuild = 1;
    TServerSentakuBox::Deps deps{*h.dm, h.ui, h.env, autoRebuild};
    // The factory returns an empty pointer. The search button is only inspected here, never
    // pressed.
    deps.searchView = [] { return std::unique_ptr<TDataListKensakuBoxView>(); };  // shown, never opened here
    TServerSentakuBox box(deps, share.path());
    box.load();
    // The dialog serves as the box's view, so execute fills it and runs its modal loop.
    ServerSentakuDialog dialog(box);
    bool checked = false;
    // The checks need the dialog open. execute blocks until the dialog closes, so they run from a
    // zero-delay timer inside that loop.
    const auto check = [&] {
      QCOMPARE(dialog.windowTitle(), QStringLiteral("共有データの選択"));
      QCOMPARE(dialog.drives()->currentText(), QString::fromStdString("//fileserver/share (" + share.path() + ")"));
      QVERIFY(dialog.autoRebuild()->isChecked());
      QCOMPARE(dialog.autoRebuild()->text(), QStringLiteral("データリストを自動更新する"));
      QCOMPARE(dialog.connectButton()->text(), QStringLiteral("共有割当"));
      QStandardItemModel* model = dialog.model();
      QCOMPARE(model->rowCount(), 2);
      // The model has 20 columns. Some are hidden, such as the raw share value, which stays hidden
      // while the share icon column shows.
      QCOMPARE(model->columnCount(), 20);
      QCOMPARE(model->headerData(kColFolder, Qt::Horizontal).toString(), QStringLiteral("データフォルダ▲"));
      QCOMPARE(model->headerData(kColShared, Qt::Horizontal).toString(), QStringLiteral("共有"));
      QVERIFY(!dialog.grid()->isColumnHidden(kColShared));
      QVERIFY(dialog.grid()->isColumnHidden(kColShareValue));
      // Row 0 is the blank sv0001, and its share value reads 1.
      QCOMPARE(model->item(0, kColName)->text(), QStringLiteral("空き領域"));
      QCOMPARE(model->item(0, kColShareValue)->text(), QStringLiteral("1"));
      QCOMPARE(dialog.keyButton(SentakuKey::F4)->text(), QStringLiteral("F4:領域追加"));
      QCOMPARE(dialog.keyButton(SentakuKey::F5)->text(), QStringLiteral("F5:"));
      QCOMPARE(dialog.keyButton(SentakuKey::F12)->text(), QStringLiteral("F12:選択"));
      QVERIFY(!dialog.keyButton(SentakuKey::F6)->isVisible());
      QVERIFY(dialog.searchButton()->isVisible());
      QVERIFY(!dialog.searchCancelButton()->isEnabled());
      dialog.autoRebuild()->click();
      QCOMPARE(autoRebuild, 0);
      // The screenshot goes to ZR_ARTIFACTS when it is set, otherwise to the temporary folder.
      const QString artifacts = qEnvironmentVariable("ZR_ARTIFACTS", QDir::tempPath());
      QDir().mkpath(artifacts);
      QVERIFY(dialog.grab().save(artifacts + QStringLiteral("/server-sentaku-dialog.png")));
      dialog.grid()->setFocus();
      dialog.grid()->setCurrentIndex(model->index(1, kColCode));
      // Return in the grid chooses the current row, sv0002, and closes the dialog with Ok.
      QTest::keyClick(dialog.grid(), Qt::Key_Return);
      checked = true;
    };
    QTimer::singleShot(0, [&] {
      check();
      // A failed QCOMPARE or QVERIFY returns from the lambda early with the dialog still open.
      // Closing it with Cancel lets execute return, so the test fails instead of hanging.
      if (dialog.isVisible()) dialog.closeWith(ModalResult::Cancel);
    });
    QCOMPARE(box.execute(dialog), ModalResult::Ok);
    // checked is set only at the end of the lambda, so this proves every check ran.
    QVERIFY(checked);
    QCOMPARE(QString::fromStdString(box.result().pasName), QString::fromStdString(root + "/sv0002"));
  }
};

}  // namespace zr

// QTEST_MAIN creates the application and runs each private slot of the test object.
QTEST_MAIN(zr::ServerSentakuDialogTest)
#include "server_sentaku_dialog_test.moc"
