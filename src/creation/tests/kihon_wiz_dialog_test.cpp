// The creation module "QvKihonWiz" in its real window on the offscreen platform, creating in a
// data list row of a real system database: the refusal of a blank company name, a creation,
// a cancel that leaves the folder as it was, and a folder that holds data already.
#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "creation/forms/kihon_wiz_window.h"
#include "creation/kihon_wiz_module.h"
#include "library/call_module.h"
#include "library/module_registry.h"
#include "testsupport/data_set_fixture.h"
#include "testsupport/test_files.h"

namespace zr::creation {

namespace {

namespace fs = std::filesystem;

// Saves an image of the window to ZR_ARTIFACTS, or to the temp folder when that variable is unset.
// A failing QVERIFY here returns only from this helper.
void saveShot(QWidget& w, const QString& name) {
  const QString artifacts = qEnvironmentVariable("ZR_ARTIFACTS", QDir::tempPath());
  QDir().mkpath(artifacts);
  QVERIFY(w.grab().save(artifacts + QLatin1Char('/') + name));
}

void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The module shows its window modally, so while a timer callback runs, the active modal widget is
// the creation dialog.
QDialog* shownWindow() { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); }

template <class T>
T* child(QWidget* parent, const char* name) {
  // Finds controls by the object names the window sets, not by their type or position.
  return parent->findChild<T*>(QString::fromLatin1(name));
}

}  // namespace

class KihonWizDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // Each test gets a fresh harness with three data list rows and a registry whose factory builds
  // the real module with the Qt window. The module asks for its creation site at call time,
  // through site().
  void init() {
    m_h = std::make_unique<testing::DataSetHarness>();
    m_h->createSystemDatabase(3);
    m_registry = std::make_unique<ModuleRegistry>();
    m_registry->RegisterModule<TKihonWiz>(kModuleKihonWiz, [this] {
      auto module = std::make_unique<TKihonWiz>(BsdiServices(m_h->ui), [this] { return site(); }, m_h->clock,
                                                &KihonWizWindow::create);
      module->SkipHostQuery = true;
      return module;
    });
  }
  // The registry goes first, because its factory captures this and reaches into the harness.
  void cleanup() {
    m_registry.reset();
    m_h.reset();
  }

  void aBlankNameIsRefusedAndTheEnteredDataSetIsCreated() {
    const std::string folder = m_h->slotFolder(2);
    // The single-shot runs once CallModule's modal loop has started, so it drives the window from
    // inside that call; CallModule returns only after the window closes.
    QTimer::singleShot(0, [this, folder] {
      QDialog* w = shownWindow();
      QVERIFY(w != nullptr);
      QCOMPARE(w->windowTitle(), QStringLiteral("データの新規作成"));
      QCOMPARE(child<QLabel>(w, "folder")->text(), QStringLiteral("作成先: ") + QString::fromStdString(folder));
      // This first OK has a blank name, so the window stays open and one information line is
      // recorded.
      QTest::mouseClick(child<QPushButton>(w, "ok"), Qt::LeftButton);
      QVERIFY(w->isVisible());
      child<QLineEdit>(w, "shougou")->setText(QStringLiteral("株式会社ひまわり工房"));
      // Index 2 is 医療法人 (type 3) and index 19 is day 20, which the query below reads back as
      // DATATYPE 3 and SIME 20.
      child<QComboBox>(w, "dataType")->setCurrentIndex(2);
      child<QComboBox>(w, "sime")->setCurrentIndex(19);
      child<QLineEdit>(w, "code")->setText(QStringLiteral("H3"));
      saveShot(*w, QStringLiteral("kihon-wiz.png"));
      QTest::mouseClick(child<QPushButton>(w, "ok"), Qt::LeftButton);
    });
    QCOMPARE(CallModule(*m_registry, m_h->ui, kModuleKihonWiz, 1, params(folder, 2)), kKihonCreated);
    QCOMPARE(m_h->ui.lines(), std::vector<std::string>{"information: 会社名を入力して下さい。"});
    // KISHU comes from the default period of the harness clock, because the test never sets the
    // dates.
    QCOMPARE(m_h->query(m_h->userDb(folder), "SELECT SHOUGOU || '|' || DATATYPE || '|' || SIME || '|' || KISHU FROM ACCDEF1"),
             std::string("株式会社ひまわり工房|3|20|2024-04-01"));
    QCOMPARE(m_h->query(m_h->systemDb(), "SELECT ENTTEXT || '|' || DATACODE FROM DATALIST WHERE REC=2"),
             std::string("株式会社ひまわり工房|H3"));
  }

  // A company name reaches terminals and the intermediate file: a control character pasted
  // into it is refused with its message, and the corrected name is taken.
  void aControlCharacterInTheNameIsRefused() {
    const std::string folder = m_h->slotFolder(2);
    QTimer::singleShot(0, [] {
      QDialog* w = shownWindow();
      QVERIFY(w != nullptr);
      // The escape character makes the control-character check refuse the name before any encoding
      // check runs.
      child<QLineEdit>(w, "shougou")->setText(QStringLiteral("株式会社\x1b[31m赤"));
      QTest::mouseClick(child<QPushButton>(w, "ok"), Qt::LeftButton);
      QVERIFY(w->isVisible());
      child<QLineEdit>(w, "shougou")->setText(QStringLiteral("株式会社赤"));
      QTest::mouseClick(child<QPushButton>(w, "ok"), Qt::LeftButton);
    });
    QCOMPARE(CallModule(*m_registry, m_h->ui, kModuleKihonWiz, 1, params(folder, 2)), kKihonCreated);
    QCOMPARE(m_h->ui.lines(), std::vector<std::string>{"information: 会社名に改行やタブなどの制御文字は使用できません。"});
    QCOMPARE(m_h->query(m_h->userDb(folder), "SELECT SHOUGOU FROM ACCDEF1"), std::string("株式会社赤"));
  }

  void cancelLeavesTheFolderAsItWas() {
    const std::string folder = m_h->slotFolder(1);
    // The data selection made the folder and marked it as being created before the call.
    const std::string mark = "[DATASTS]\r\nSTATUS=9\r\n";
    fs::create_directories(folder);
    writeFile(folder + "/qxacc.ini", mark);
    writeFile(folder + "/notes.txt", "kept");
    QTimer::singleShot(0, [] {
      QDialog* w = shownWindow();
      QVERIFY(w != nullptr);
      child<QLineEdit>(w, "shougou")->setText(QStringLiteral("取消商事"));
      QTest::mouseClick(child<QPushButton>(w, "cancel"), Qt::LeftButton);
    });
    QCOMPARE(CallModule(*m_registry, m_h->ui, kModuleKihonWiz, 1, params(folder, 1)), kKihonCancelled);
    // After a cancel, the prepared mark file and the unrelated file are byte for byte as before,
    // and no user database exists.
    QCOMPARE(testing::fileBytes(folder + "/qxacc.ini"), mark);
    QCOMPARE(testing::fileBytes(folder + "/notes.txt"), std::string("kept"));
    QVERIFY(!fs::exists(m_h->userDb(folder)));
    // The data list row keeps its empty name.
    QCOMPARE(m_h->query(m_h->systemDb(), "SELECT ENTTEXT FROM DATALIST WHERE REC=1"), std::string());
  }

  void aFolderThatHoldsDataIsNeverTouched() {
    const std::string folder = m_h->slotFolder(3);
    // The folder already holds a data set, and the size of its database is kept to compare after
    // the call.
    m_h->createDataSet(folder);
    const std::string before = testing::fileBytes(m_h->userDb(folder));
    QTimer::singleShot(0, [] {
      QDialog* w = shownWindow();
      QVERIFY(w != nullptr);
      child<QLineEdit>(w, "shougou")->setText(QStringLiteral("上書き商事"));
      QTest::mouseClick(child<QPushButton>(w, "ok"), Qt::LeftButton);
      // The failure is shown and the window stays for another try or a cancel.
      QVERIFY(w->isVisible());
      QTest::keyClick(w, Qt::Key_Escape);
    });
    m_h->m_attachments.clear();
    QCOMPARE(CallModule(*m_registry, m_h->ui, kModuleKihonWiz, 1, params(folder, 3)), kKihonCancelled);
    const auto lines = m_h->ui.lines();
    QCOMPARE(lines.size(), std::size_t{1});
    // There is one line: the failure text, then "\r" and the exception's reason, as OkButton
    // builds it. Only the prefix is fixed, so only the prefix is compared.
    QVERIFY(lines[0].rfind("error: データの作成に失敗しました。\r", 0) == 0);
    QVERIFY(fs::exists(m_h->userDb(folder)));
    // The existing user database is still there, at the size it had before the call.
    QCOMPARE(testing::fileBytes(m_h->userDb(folder)).size(), before.size());
  }

  void missingParametersRefuseTheCall() {
    // DataPath is missing, so Execute shows its error and returns -1 without opening a window, and
    // no timer is needed.
    QCOMPARE(CallModule(*m_registry, m_h->ui, kModuleKihonWiz, 1, "DataListRec=1"), -1);
    QCOMPARE(m_h->ui.lines(), std::vector<std::string>{"error: データの作成先が指定されていません。"});
  }

 private:
  CreationSite site() const {
    CreationSite s;
    s.env = &m_h->env;
    s.systemDatabase = m_h->systemDb();
    s.params = m_h->dm->ConnectParameters();
    return s;
  }
  static std::string params(const std::string& folder, int rec) {
    // The parameter lines are separated by carriage returns.
    return "DataPath=" + folder + "\rDataListRec=" + std::to_string(rec) + "\rPHandle=0";
  }

  std::unique_ptr<testing::DataSetHarness> m_h;
  std::unique_ptr<ModuleRegistry> m_registry;
};

}  // namespace zr::creation

QTEST_MAIN(zr::creation::KihonWizDialogTest)
#include "kihon_wiz_dialog_test.moc"
