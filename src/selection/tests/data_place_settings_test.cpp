// "設定" of the data selection's real window in client/server mode against a private Firebird
// server on loopback: the button opens the data place dialog over the selection; a place is
// created, renamed and moved up there with its keys and buttons, and once the dialog is closed
// the selection's place box lists the new place first, and choosing it shows its slots. A
// rename closed with Esc shows too; deleting the place shown goes back to the first place.
#include <filesystem>
#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

#include <gtest/gtest.h>

#include "library/module_form.h"
#include "selection/data_place_box_presenter.h"
#include "selection/data_sentaku_box.h"
#include "selection/forms/data_place_dialog.h"
#include "selection/forms/data_sentaku_dialog.h"
#include "testsupport/firebird_server.h"
#include "testsupport/sql_query.h"
#include "testsupport/tdm_harness.h"
#include "testsupport/when_shown.h"

namespace zr {
namespace {

using testing::FirebirdServer;

[[maybe_unused]] ::testing::Environment* const gServer =
    ::testing::AddGlobalTestEnvironment(new testing::ServerEngineRoot);

using testing::WhenShown;

QStringList comboItems(const QComboBox& box) {
  QStringList items;
  for (int i = 0; i < box.count(); ++i) items << box.itemText(i);
  return items;
}

TEST(DataPlaceSettings, TheButtonCreatesRenamesAndOrdersAPlaceTheSelectionThenLists) {
  FirebirdServer& server = FirebirdServer::shared();
  ZR_REQUIRE_FIREBIRD_SERVER(server);
  static int argc = 1;
  static char name[] = "data_place_settings_tests";
  static char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  testing::ServerDataDir dir(server);
  auto h = testing::serverHarness(server, dir.path());
  h->state.sys.JobLevel = 9;
  h->state.lib.DataListCnt = 4;
  ASSERT_TRUE(h->dm.fnAccDefConnected(std::string(), true));
  const std::string standard = DataPlaceNames(ReadDataPlaces(h->dm, true)).at(0);

  TDataSentakuBox::Deps deps{h->state, h->dm, h->env};
  deps.placeSettings = [&h](std::int32_t shown) { DataPlaceDialog::Run(h->dm, h->ui, shown); };
  TDataSentakuBox box(BsdiServices(h->ui), deps, &DataSentakuDialog::create);
  box.SkipHostQuery = true;
  box.SetParams({"SyoriType=0", "FormStyle=2"});
  auto* dialog = dynamic_cast<DataSentakuDialog*>(box.View());
  ASSERT_NE(dialog, nullptr);

  bool placesDone = false;
  bool selectionDone = false;
  WhenShown<DataSentakuDialog>([&](DataSentakuDialog& d) {
    EXPECT_EQ(d.windowTitle().toStdString(), kCaptionSentakuServer);
    ASSERT_TRUE(d.placeSettingsButton()->isVisible());
    EXPECT_EQ(comboItems(*d.placeBox()), QStringList{QString::fromStdString(standard)});
    const int standardRows = d.model()->rowCount();
    EXPECT_NE(standardRows, 4);
    WhenShown<DataPlaceDialog>([&](DataPlaceDialog& p) {
      EXPECT_EQ(p.windowTitle().toStdString(), kDataPlaceBoxTitle);
      EXPECT_EQ(p.grid()->currentRow(), 0);
      // The second place has no name yet: F2 creates it.
      QTest::keyClick(p.grid(), Qt::Key_Down);
      EXPECT_EQ(p.createButton()->text().toStdString(), "F2:新規作成");
      h->ui.answer(ModalResult::Ok, "大阪支社");
      QTest::keyClick(&p, Qt::Key_F2);
      EXPECT_EQ(p.grid()->item(1, 1)->text().toStdString(), "大阪支社");
      EXPECT_TRUE(std::filesystem::is_directory(h->state.sys.SysDir + "01"));
      // F3 renames it.
      h->ui.answer(ModalResult::Ok, "大阪支店");
      QTest::keyClick(&p, Qt::Key_F3);
      // 上へ puts it before the standard place.
      QTest::mouseClick(p.upButton(), Qt::LeftButton);
      EXPECT_EQ(p.grid()->item(0, 1)->text().toStdString(), "大阪支店");
      placesDone = true;
      QTest::mouseClick(p.closeButton(), Qt::LeftButton);
    });
    QTest::mouseClick(d.placeSettingsButton(), Qt::LeftButton);
    EXPECT_TRUE(placesDone);
    // The place box lists the new place, in its new order; the place shown stays the same.
    EXPECT_EQ(comboItems(*d.placeBox()), (QStringList{QStringLiteral("大阪支店"), QString::fromStdString(standard)}));
    EXPECT_EQ(d.placeBox()->currentIndex(), 1);
    EXPECT_EQ(box.ShownPlace(), 0);
    // Choosing it shows its slots.
    d.placeBox()->setFocus();
    QTest::keyClick(d.placeBox(), Qt::Key_Up);
    EXPECT_EQ(box.ShownPlace(), 1);
    EXPECT_EQ(d.model()->rowCount(), 4);
    EXPECT_EQ(box.RowFolder(0).rfind(h->state.sys.SysDir + "01/", 0), 0u) << box.RowFolder(0);
    // The dialog writes each change at once: closed with Esc, its rename shows all the same.
    WhenShown<DataPlaceDialog>([&](DataPlaceDialog& p) {
      EXPECT_EQ(p.grid()->currentRow(), 0);
      h->ui.answer(ModalResult::Ok, "大阪営業所");
      QTest::keyClick(&p, Qt::Key_F3);
      QTest::keyClick(&p, Qt::Key_Escape);
    });
    QTest::mouseClick(d.placeSettingsButton(), Qt::LeftButton);
    EXPECT_EQ(comboItems(*d.placeBox()), (QStringList{QStringLiteral("大阪営業所"), QString::fromStdString(standard)}));
    EXPECT_EQ(box.ShownPlace(), 1);
    // The place shown is deleted: the first place is shown instead, with its own rows.
    WhenShown<DataPlaceDialog>([&](DataPlaceDialog& p) {
      h->ui.answer(ModalResult::Ok);
      QTest::keyClick(&p, Qt::Key_F5);
      QTest::mouseClick(p.closeButton(), Qt::LeftButton);
    });
    QTest::mouseClick(d.placeSettingsButton(), Qt::LeftButton);
    EXPECT_EQ(comboItems(*d.placeBox()), QStringList{QString::fromStdString(standard)});
    EXPECT_EQ(box.ShownPlace(), 0);
    EXPECT_EQ(d.model()->rowCount(), standardRows);
    selectionDone = true;
    QTest::keyClick(d.grid(), Qt::Key_Escape);
  });
  EXPECT_EQ(box.Execute(true), 2);
  EXPECT_TRUE(selectionDone);
  EXPECT_EQ(h->ui.pendingAnswers(), 0u);
  fb::Attachment att = h->connect(h->state.sys.SysDir + "/qxaccdef.fdb");
  EXPECT_EQ(testing::queryText(att, "SELECT NAME || ':' || ORDERKBN FROM DATAPLACEMAN WHERE REC=1"), ":1");
  EXPECT_EQ(testing::queryText(att, "SELECT COUNT(*) FROM DATALIST_EX WHERE DATAPLACEREC=1"), "0");
  att.detach();
  h->dm.AccDefDisconnect();
}

}  // namespace
}  // namespace zr
