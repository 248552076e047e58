// Shared data areas through the data selection a user sees, between two computers: each is a
// harness with its own data folder and system database; the share folder lies in a third
// folder that both reach as a network root (ZEIMON_NETWORK_ROOTS), as two stand-alone
// computers reach one network drive. The area sv0001 holds a consolidated data set with the
// members a (本店) and b (支店).
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

#include <gtest/gtest.h>

#include "data/acc_info.h"
#include "data/data_infomation.h"
#include "platform/ini_file.h"
#include "platform/network_path.h"
#include "selection/forms/data_syosai_info_dialog.h"
#include "selection/forms/server_sentaku_dialog.h"
#include "selection/tests/sentaku_window.h"
#include "testsupport/data_set_fixture.h"
#include "testsupport/temp_dir.h"
#include "testsupport/test_files.h"

namespace zr {
namespace {

namespace fs = std::filesystem;
using testing::DataSetHarness;
using testing::SentakuWindow;

constexpr int kSlot = 2;
constexpr const char* kMenuParams = "SyoriType=0";

// One computer: its own data folder and system database, and the data selection on them.
struct Computer {
  Computer(const std::string& mount, int loginCode) {
    h.env.variables[NetworkPath::kRootsVariable] = mount + "=//fileserver/share";
    h.state.lib.ShareDir = "vovizavorad";
    h.state.sys.LoginCode = loginCode;
    h.state.sys.OpCode = 100000000 + loginCode;
    h.state.sys.JobLevel = 9;
    h.state.sys.FullAccess = 1;
    h.state.sys.ZenkaiDrive = mount;
    h.createSystemDatabase(3);
    h.dm->setProtectedRoots({h.dataRoot(), mount});
    window = std::make_unique<SentakuWindow>(h.state, *h.dm, h.env, h.ui);
  }
  std::string working() const { return h.slotFolder(kSlot); }
  std::string query(const std::string& path, const std::string& sql) {
    const std::string value = h.query(path, sql);
    h.m_attachments.clear();
    return value;
  }
  std::string mark(const std::string& folder) {
    return query(h.userDb(folder), "SELECT ATEXT FROM ACCREG WHERE AGROUP='テスト' AND ACODE='K'");
  }

  DataSetHarness h;
  std::unique_ptr<SentakuWindow> window;
};

std::string iniValue(const std::string& folder, const char* section, const char* key) {
  return IniFile(folder + "/qxacc.ini").readString(section, key, "");
}

class SharedWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = share.path() + "/vovizavorad";
    area = root + "/sv0001";
    a = std::make_unique<Computer>(share.path(), 3);
    b = std::make_unique<Computer>(share.path(), 4);
    makeDataSet(area, "合算共有", 1, "合算");
    makeDataSet(area + "/a", "本店", 0, "本店");
    makeDataSet(area + "/b", "支店", 0, "支店");
  }
  // A stored data set in an area folder, with its information file.
  void makeDataSet(const std::string& folder, const std::string& name, int gassan, const std::string& mark) {
    testing::DataSetShape shape;
    shape.entText = name;
    a->h.createDataSet(folder, shape);
    std::string script = "INSERT INTO ACCREG (AGROUP, ACODE, ATYPE, ATEXT) VALUES ('テスト', 'K', '文字列', '" + mark + "');\n";
    if (gassan != 0)
      script += "INSERT INTO ACCREG (AGROUP, ACODE, ATYPE, ATEXT) VALUES ('基本設定', '合算データ区分', '整数', '1');\n";
    a->h.execData(folder, script);
    a->h.m_attachments.clear();
    TACCINF accInf;
    TDataInfomation info(*a->h.dm, accInf, a->h.env);
    TDataInfomationRec rec;
    rec.DATALISTNAME = name;
    rec.SHOUGOU = "株式会社テスト商事";
    rec.NENDO = 12;
    rec.KISHU = "2020/04/01";
    rec.KIMATU = "2021/03/31";
    rec.GASSANKBN = static_cast<std::uint8_t>(gassan);
    ASSERT_TRUE(info.WriteIniFile(folder, "", rec));
  }
  // On `c`, the shared row's 共有取得 or 共有保管 after its question.
  void fetchOrStore(Computer& c, const char* button) {
    c.h.ui.answer(ModalResult::Yes);
    c.window->call(kMenuParams, {[&] {
                     c.window->select(c.working());
                     c.window->click(button);
                   }});
  }
  // On `c`, 共有取得 on the blank slot binds it to the area chosen in the shared data choice.
  void bind(Computer& c) {
    c.window->call(kMenuParams, {[&] {
                     c.window->select(c.working());
                     c.window->whenShown<ServerSentakuDialog>([&](ServerSentakuDialog& areas) {
                       int row = -1;
                       for (int r = 0; r < areas.model()->rowCount(); ++r)
                         if (areas.model()->item(r, kColFolder)->text().toStdString() == area) row = r;
                       ASSERT_GE(row, 0);
                       const QModelIndex index = areas.model()->index(row, kColCode);
                       QTest::mouseClick(areas.grid()->viewport(), Qt::LeftButton, Qt::NoModifier,
                                         areas.grid()->visualRect(index).center());
                       QTest::keyClick(areas.grid(), Qt::Key_F12);
                     });
                     c.window->click("共有取得");
                   }});
  }

  testing::TempDir share;
  std::string root;
  std::string area;
  std::unique_ptr<Computer> a;
  std::unique_ptr<Computer> b;
};

// A consolidated area bound on the second computer, stored there and fetched again on the
// first: every member's database is still there and the same everywhere.
TEST_F(SharedWindowTest, AConsolidatedAreaKeepsItsMembersBetweenTwoComputers) {
  // The first computer has used the area before: its slot is bound and holds the working copies.
  a->h.exec(a->h.systemDb(), "UPDATE DATALIST SET NETDRIVE=1, ENTTEXT='合算共有', GASSAN=1, PASNAME='" + area +
                                 "' WHERE REC=" + std::to_string(kSlot) + ";");
  a->h.m_attachments.clear();
  fetchOrStore(*a, "共有取得");
  fetchOrStore(*a, "共有保管");
  ASSERT_TRUE(fs::exists(a->working() + "/a/qxacc.fdb")) << ::testing::PrintToString(a->h.ui.lines());

  // The second computer binds a blank slot to the area, gets the members with it, stores it.
  bind(*b);
  EXPECT_EQ(b->query(b->h.systemDb(), "SELECT GASSAN FROM DATALIST WHERE REC=2"), "1");
  EXPECT_EQ(b->query(b->h.systemDb(), "SELECT COUNT(*) FROM CHILD_DATALIST WHERE REC=2"), "2");
  EXPECT_EQ(b->mark(b->working() + "/a"), "本店") << ::testing::PrintToString(b->h.ui.lines());
  EXPECT_EQ(b->mark(b->working() + "/b"), "支店");
  fetchOrStore(*b, "共有保管");
  for (const char* member : {"a", "b"})
    EXPECT_TRUE(fs::exists(area + "/" + member + "/qxacc.fdb")) << member << " is gone from the area";

  // The first computer fetches again: the members are there, as the area holds them.
  fetchOrStore(*a, "共有取得");
  for (const char* member : {"a", "b"}) {
    SCOPED_TRACE(member);
    const std::string local = a->working() + "/" + member + "/qxacc.fdb";
    ASSERT_TRUE(fs::exists(local)) << ::testing::PrintToString(a->h.ui.lines());
    EXPECT_EQ(testing::fileBytes(local), testing::fileBytes(area + "/" + member + "/qxacc.fdb"));
  }
  // The same data sets on both computers.
  for (const auto& [member, name] : {std::pair{"a", "本店"}, std::pair{"b", "支店"}}) {
    EXPECT_EQ(a->mark(a->working() + "/" + member), name);
    EXPECT_EQ(b->mark(b->working() + "/" + member), name);
  }
  EXPECT_EQ(a->query(a->h.systemDb(), "SELECT COUNT(*) FROM CHILD_DATALIST WHERE REC=2"), "2");
}

// A store keeps what it does not know: a member folder it did not upload stays in the area.
TEST_F(SharedWindowTest, AStoreNeverRemovesAMemberItDidNotUpload) {
  b->h.exec(b->h.systemDb(), "UPDATE DATALIST SET NETDRIVE=1, ENTTEXT='合算共有', GASSAN=1, PASNAME='" + area +
                                 "' WHERE REC=" + std::to_string(kSlot) + ";");
  b->h.m_attachments.clear();
  fetchOrStore(*b, "共有取得");
  // Meanwhile a third member appeared in the area (made by another computer).
  makeDataSet(area + "/c", "営業所", 0, "営業所");
  fetchOrStore(*b, "共有保管");
  EXPECT_TRUE(fs::exists(area + "/c/qxacc.fdb"));
  EXPECT_EQ(a->mark(area + "/c"), "営業所");
  for (const char* member : {"a", "b"}) EXPECT_TRUE(fs::exists(area + "/" + member + "/qxacc.fdb")) << member;
}

// The details of a shared data set fetched here: the new name reaches the area's entry in the
// shared list and the area's information file.
TEST_F(SharedWindowTest, ANameChangedInTheDetailsReachesTheSharedList) {
  bind(*b);
  bool opened = false;
  b->window->call(kMenuParams, {[&] {
                    b->window->select(b->working());
                    b->window->whenShown<DataSyosaiInfoDialog>([&](DataSyosaiInfoDialog& d) {
                      opened = true;
                      d.nameEdit()->selectAll();
                      testing::CommitText(*d.nameEdit(), QStringLiteral("合算共有改"));
                      QTest::keyClick(&d, Qt::Key_F12);
                    });
                    b->window->click("情報");
                  }});
  ASSERT_TRUE(opened);
  EXPECT_EQ(b->query(b->h.systemDb(), "SELECT ENTTEXT FROM DATALIST WHERE REC=2"), "合算共有改");
  EXPECT_EQ(b->query(b->h.systemDb(), "SELECT ENTTEXT FROM SERVERDATALIST WHERE PASNAME='" + area + "'"), "合算共有改");
  EXPECT_EQ(iniValue(area, "DATAINFO", "DATALISTNAME"), "合算共有改");
}

}  // namespace
}  // namespace zr
