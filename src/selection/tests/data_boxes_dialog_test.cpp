// The small dialogs of the data list on the offscreen platform over real databases: the search
// conditions, the data details and the print dialog. Each shows its texts, takes the user's
// input back through its presenter, and leaves a screenshot as an artifact.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QRadioButton>

#include "app/bsdi_data_store.h"
#include "data/acc_info.h"
#include "data/data_infomation.h"
#include "library/gamen_key_value.h"
#include "selection/data_list_kensaku_box.h"
#include "selection/data_list_refresh.h"
#include "selection/data_syosai_info_box.h"
#include "selection/forms/data_list_kensaku_dialog.h"
#include "selection/forms/data_list_printer.h"
#include "selection/forms/data_sentaku_print_dialog.h"
#include "selection/forms/data_syosai_info_dialog.h"
#include "testsupport/data_set_fixture.h"

namespace zr {

namespace {

// A caption fits when its text width plus 8 pixels of margin is at most the button's width; for
// example, a 60-pixel text needs a button at least 68 pixels wide.
bool fits(const QPushButton* b) { return b->fontMetrics().horizontalAdvance(b->text()) + 8 <= b->width(); }

QString artifactsDir() {
  // The folder named by ZR_ARTIFACTS, or the system temporary folder when the variable is unset;
  // mkpath is called on every call so that the screenshots and the PDFs always have a folder to
  // land in.
  const QString artifacts = qEnvironmentVariable("ZR_ARTIFACTS", QDir::tempPath());
  QDir().mkpath(artifacts);
  return artifacts;
}

// Renders the widget into a pixmap and saves it under the artifacts folder in the format its file
// name's extension chooses; false when the file could not be written.
bool saveShot(QWidget& w, const char* name) { return w.grab().save(artifactsDir() + QLatin1Char('/') + QLatin1String(name)); }

// The text of a PDF file as pdftotext reads it, with the layout kept.
QString pdfText(const QString& pdf) {
  QProcess p;
  // "-" sends the text to standard output, which is read back whole after the process ends.
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  // A process that does not finish within 60 seconds, or never started, gives an empty text, which
  // the print test then rejects.
  if (!p.waitForFinished(60000)) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Rows 1 to `count` with codes C1001 upward and names 会社1 upward; Nendo is 10 + i % 5, so row 1
// has year 11 (the "11 期" checked later). Each folder lies under `commonDir` so that the print can
// shorten it to "~".
std::vector<TDataListRec> printRows(int count, const std::string& commonDir) {
  std::vector<TDataListRec> rows;
  for (int i = 1; i <= count; ++i) {
    TDataListRec r;
    r.Rec = i;
    r.DataCode = "C" + std::to_string(1000 + i);
    r.EntText = "会社" + std::to_string(i);
    r.Nendo = 10 + i % 5;
    r.KikanText = "R02/04/01～R03/03/31";
    r.LocalPath = commonDir + "/DATA/" + std::to_string(i);
    rows.push_back(r);
  }
  return rows;
}

}  // namespace

class DataBoxesDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void searchConditionsDialog() {
    testing::DataSetHarness h;
    h.createSystemDatabase(1);
    // Two operators, 11 and 12, in group 10000, so the person box holds "選択なし" and these two,
    // three entries in all.
    h.exec(h.systemDb(), "DELETE FROM OPERATOR;\n"
                       "INSERT INTO OPERATOR (GROUPID, OPCODE, OPNAME) VALUES (10000, 11, '佐藤');\n"
                         "INSERT INTO OPERATOR (GROUPID, OPCODE, OPNAME) VALUES (10000, 12, '鈴木');\n");
    TDataKensakuRec rec;
    QVERIFY(KensakuSelectRecord(*h.dm, 10012, KensakuListType::DataList, rec));
    // DataType 2 is what the kind box shows as "個人(不動産)".
    rec.DataType = 2;
    rec.CodeType = 2;
    rec.DataName = "不動産";
    TDataListKensakuBox box(*h.dm);
    QVERIFY(box.load(10000, {}));
    DataListKensakuDialog dialog;
    bool checked = false;
    const auto check = [&] {
      QCOMPARE(dialog.windowTitle(), QStringLiteral("検索条件の設定"));
      QCOMPARE(dialog.kindBox()->count(), 7);
      QCOMPARE(dialog.kindBox()->itemText(0), QStringLiteral("選択なし"));
      QCOMPARE(dialog.kindBox()->currentText(), QStringLiteral("個人(不動産)"));
      QCOMPARE(dialog.personBox()->itemText(0), QStringLiteral("選択なし"));
      QCOMPARE(dialog.personBox()->count(), 3);
      QCOMPARE(dialog.versionBox()->itemText(0), QStringLiteral("選択なし"));
      QCOMPARE(dialog.nameEdit()->text(), QStringLiteral("不動産"));
      QCOMPARE(dialog.alwaysBox()->text(), QStringLiteral("この検索条件を毎回有効にする"));
      QCOMPARE(dialog.codeEdit()->maxLength(), 8);
      QCOMPARE(dialog.nameEdit()->maxLength(), 40);
      for (QPushButton* b : {dialog.okButton(), dialog.cancelButton()}) QVERIFY2(fits(b), qPrintable(b->text()));
      QVERIFY(saveShot(dialog, "data-kensaku-dialog.png"));
      // The user types a code, picks a person and ticks the box.
      QTest::keyClicks(dialog.codeEdit(), QStringLiteral("ab12345678"));
      QCOMPARE(dialog.codeEdit()->text(), QStringLiteral("ab123456"));
      // Index 2 is the second operator, code 12, which comes back as Tanto.
      dialog.personBox()->setCurrentIndex(2);
      dialog.alwaysBox()->setChecked(true);
      checked = true;
    };
    // execute() blocks in the modal loop, so the checks run from a zero timer once that loop is
    // running; F12 then closes the dialog with OK.
    QTimer::singleShot(0, [&] {
      check();
      QTest::keyClick(&dialog, Qt::Key_F12);
    });
    QCOMPARE(box.execute(dialog, rec), ModalResult::Ok);
    QVERIFY(checked);
    QCOMPARE(QString::fromStdString(rec.DataCode), QStringLiteral("ab123456"));
    QCOMPARE(rec.Tanto, 12);
    QCOMPARE(rec.JyokenUse, 1);
    QCOMPARE(rec.DataType, 2);
    // Writing the record and reading it back proves that the database round trip keeps every field
    // the dialog set.
    QVERIFY(KensakuUpdateRecord(*h.dm, rec));
    TDataKensakuRec again;
    QVERIFY(KensakuSelectRecord(*h.dm, 10012, KensakuListType::DataList, again));
    QVERIFY(again == rec);
  }

  void detailsDialog() {
    testing::DataSetHarness h;
    h.createSystemDatabase(1);
    // With full access set, the full-access note is shown and the read-only box is disabled, as
    // the checks below expect.
    h.state.sys.FullAccess = 1;
    const std::string folder = h.slotFolder(1);
    h.createDataSet(folder);
    TACCINF accInf;
    TDataSentakuListCtl list(*h.dm, h.env);
    TDataInfomation info(*h.dm, accInf, h.env);
    TDataSentakuRec row;
    row.Rec = 1;
    QVERIFY(list.GetDataListRecord(DataListReadBy::Rec, row, true));
    DataListRefresh(*h.dm, list, info, row);
    SyosaiInput in;
    in.row = row;
    in.folder = folder;
    in.listName = row.EntText;
    TDataSyosaiInfoBox box(*h.dm, h.ui, h.env, in);
    box.load();
    DataSyosaiInfoDialog dialog(box);
    bool checked = false;
    const auto check = [&] {
      QCOMPARE(dialog.windowTitle(), QStringLiteral("データの詳細情報"));
      QCOMPARE(dialog.valueLabel("データ区分:")->text(), QStringLiteral("法人"));
      QCOMPARE(dialog.valueLabel("会計年度:")->text(), QStringLiteral("12期"));
      QCOMPARE(dialog.valueLabel("部門管理:")->text(), QStringLiteral("設定なし"));
      QCOMPARE(dialog.nameEdit()->text(), QStringLiteral("テスト会社"));
      QCOMPARE(dialog.nameEdit()->maxLength(), 20);
      QVERIFY(dialog.fullAccessNote()->isVisible());
      QVERIFY(!dialog.recoveryBox()->isVisible());
      QVERIFY(!dialog.readOnlyBox()->isEnabled());
      QCOMPARE(dialog.rebuildButton()->text(), QStringLiteral("F7:再構築"));
      QVERIFY2(fits(dialog.rebuildButton()), qPrintable(dialog.rebuildButton()->text()));
      QVERIFY(dialog.fullAccessNote()->fontMetrics().horizontalAdvance(dialog.fullAccessNote()->text()) <=
              dialog.fullAccessNote()->width());
      QVERIFY(saveShot(dialog, "data-syosai-dialog.png"));
      // An operator who does not hold the data set keeps its name (renaming is the holder's).
      dialog.updateLockBox()->setChecked(true);
      checked = true;
    };
    QTimer::singleShot(0, [&] {
      check();
      QTest::keyClick(&dialog, Qt::Key_F12);
      // Rejecting when F12 did not close the dialog keeps the test from hanging, and the QCOMPARE
      // on execute() then fails instead.
      if (dialog.isVisible()) dialog.reject();
    });
    QCOMPARE(box.execute(dialog), ModalResult::Ok);
    QVERIFY(checked);
    QCOMPARE(QString::fromStdString(box.result().listName), QStringLiteral("テスト会社"));
    QCOMPARE(box.result().updateLock, 1);
  }

  void printDialogKeepsTheOrientation() {
    testing::DataSetHarness h;
    h.createSystemDatabase(1);
    BsdiDataStore store(*h.dm, h.env, h.clock);
    // The landscape pass runs first: it sees portrait, the default, and chooses landscape. The
    // second pass sees that stored choice and chooses portrait, so each pass checks what the one
    // before it saved.
    for (const bool landscape : {true, false}) {
      TGamenKeyValue settings(&store, "TDataSentakuPrintDlg", 10012);
      TDataSentakuPrintDlg presenter(settings);
      DataSentakuPrintDialog dialog;
      bool checked = false;
      QTimer::singleShot(0, [&] {
        // The orientation chosen last time is shown (portrait the first time).
        QCOMPARE(dialog.landscapeButton()->isChecked(), !landscape);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("データリストの印刷"));
        if (landscape) QVERIFY(saveShot(dialog, "data-print-dialog.png"));
        (landscape ? dialog.landscapeButton() : dialog.portraitButton())->setChecked(true);
        checked = true;
        QTest::keyClick(&dialog, Qt::Key_F12);
        if (dialog.isVisible()) dialog.reject();
      });
      PrintOptions options;
      QCOMPARE(presenter.execute(dialog, options), ModalResult::Ok);
      QVERIFY(checked);
      QCOMPARE(options.orientation, landscape ? PaperOrientation::Landscape : PaperOrientation::Portrait);
      // The orientation is stored under the key P010 as "1" for landscape and "0" for portrait.
      QCOMPARE(QString::fromStdString(h.query(h.systemDb(), "SELECT KEYVALUE FROM GAMENKEYVALUE WHERE "
                                                            "FMNAME='TDataSentakuPrintDlg' AND KEYNAME='P010'")),
               landscape ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // With no rows shown, printing is refused with an information message instead of producing an
    // empty list.
    QVERIFY(!DataListPrintable(h.ui, 0));
    QCOMPARE(h.ui.lines(), std::vector<std::string>{"information: データリストが絞り込みにより表示されていません。\r"});
  }

  void printsThreePagesInBothOrientations() {
    const std::string common = "/var/lib/Quosbex";
    struct Case {
      PaperOrientation orientation;
      const char* title;
      const char* file;
    };
    // Portrait prints the ordinary title and landscape prints the shared-list title, so both
    // titles are counted across the pages.
    const Case cases[] = {
        {PaperOrientation::Portrait, kPrintTitle, "data-list-portrait.pdf"},
        {PaperOrientation::Landscape, kPrintTitleShared, "data-list-landscape.pdf"},
    };
    for (const Case& c : cases) {
      PrintOptions options;
      options.orientation = c.orientation;
      // Two full pages and half a third.
      const QString pdf = artifactsDir() + QLatin1Char('/') + QLatin1String(c.file);
      QPrinter printer(QPrinter::HighResolution);
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      printer.setPageSize(QPageSize(QPageSize::A4));
      // The number of rows a page holds depends on the printer's resolution and the orientation,
      // so the row count is derived from it instead of being fixed.
      const int perPage = TPrDataList::RowsPerPage(printer, options);
      QVERIFY(perPage > 10);
      // For example, 40 rows a page gives 100 rows, which print as 40, 40 and 20 on three pages.
      const int count = 2 * perPage + perPage / 2;
      TPrDataList list(c.title, printRows(count, common), common);
      const int pages = list.Print(printer, options);
      QCOMPARE(pages, 3);
      const QString text = pdfText(pdf);
      QVERIFY2(!text.isEmpty(), "pdftotext read nothing");
      // The title once a page ("データリスト" also starts the column "データリスト名").
      QCOMPARE(text.count(QRegularExpression(QString::fromUtf8(c.title) + QStringLiteral("(?!名)"))), 3);
      // "PAGE %4d" (the text extraction joins the padding spaces).
      for (int page = 1; page <= 3; ++page)
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("PAGE +%1\\n").arg(page))));
      // A fourth page would mean the row count per page and the pagination disagree.
      QVERIFY(!text.contains(QRegularExpression(QStringLiteral("PAGE +4"))));
      for (const char* title : {"No", "データリスト名", "会計年度", "会計期間", "データフォルダ"})
        QCOMPARE(text.count(QString::fromUtf8(title)), 3);
      // The code column appears only in landscape, where the wider page leaves room for it.
      QCOMPARE(text.contains(QStringLiteral("コード")), c.orientation == PaperOrientation::Landscape);
      // Every row once, numbered, with its year and the common folder shown as "~".
      QVERIFY(text.contains(QStringLiteral("会社1 ")));
      QVERIFY(text.contains(QString::fromUtf8(("会社" + std::to_string(count)).c_str())));
      QVERIFY(text.contains(QStringLiteral("11 期")));
      QVERIFY(text.contains(QStringLiteral("~/DATA/1")));
      // The common folder itself must never be printed; every folder under it is printed as "~"
      // followed by the rest of its path.
      QVERIFY(!text.contains(QStringLiteral("/var/lib/Quosbex")));
    }
  }
};

}  // namespace zr

// Builds the QApplication the dialogs need and runs each private slot in order.
QTEST_MAIN(zr::DataBoxesDialogTest)
#include "data_boxes_dialog_test.moc"
