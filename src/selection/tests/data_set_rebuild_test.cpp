// The rebuild of a data set from its details on real data sets: refused while the data set is
// in use or busy, the confirmation with its notes, the progress window, the rebuilt database
// passing validation with the state set free, and nothing changed when the operator says no.
#include "selection/data_set_rebuild.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/acc_info.h"
#include "data/data_infomation.h"
#include "data/my_number_store.h"
#include "platform/ini_file.h"
#include "selection/data_list_refresh.h"
#include "selection/data_sentaku_list_ctl.h"
#include "testsupport/data_set_fixture.h"

namespace zr {
namespace {

namespace fs = std::filesystem;
using testing::DataSetHarness;

class DataSetRebuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.createSystemDatabase(1);
    h.state.sys.JobLevel = 9;
    h.state.sys.DbUser = "SYSDBA";
    folder = h.slotFolder(1);
    h.createDataSet(folder);
    row.Rec = 1;
    ASSERT_TRUE(list.GetDataListRecord(DataListReadBy::Rec, row, true));
    DataListRefresh(*h.dm, list, info, row);
    h.execData(folder, "INSERT INTO ACCREG (AGROUP,ACODE,ATYPE,ATEXT) VALUES ('テスト','値','文字','残る値');");
    // The rebuild replaces the database file: no attachment of the test may keep the old one.
    h.m_attachments.clear();
    h.ui.clear();
  }
  RebuildOutcome rebuild() { return DataSetRebuild(*h.dm, myNumber, info, list, row, folder); }
  std::string question(bool damaged) const {
    std::string q = std::string("confirmation: ") + kMsgRebuildConfirm + "\r\r" + kMsgRebuildNote1;
    if (damaged) q += std::string("\r") + kMsgRebuildNote2;
    return q;
  }
  void setState(int state) {
    IniFile ini(info.iniFilePath(folder));
    ini.writeInteger("DATASTS", "STATUS", state);
    ASSERT_TRUE(ini.save());
  }

  DataSetHarness h;
  TACCINF accInf;
  TDataSentakuListCtl list{*h.dm, h.env};
  TDataInfomation info{*h.dm, accInf, h.env};
  MyNumberStore myNumber{*h.dm, h.clock};
  std::string folder;
  TDataSentakuRec row;
};

TEST_F(DataSetRebuildTest, ARebuiltDatabaseKeepsItsDataAndPassesValidation) {
  setState(10);  // damaged: the second note is shown, and the state is free afterwards
  h.ui.answer(ModalResult::Yes);
  EXPECT_EQ(rebuild(), RebuildOutcome::Rebuilt);
  EXPECT_EQ(h.ui.lines(), (std::vector<std::string>{question(true), "progress[再構築中]: 再構築中、しばらくお待ちください…",
                                                    "progress closed",
                                                    std::string("information: ") + kMsgRebuildDone}));
  EXPECT_EQ(h.query(h.userDb(folder), "SELECT ATEXT FROM ACCREG WHERE AGROUP='テスト'"), "残る値");
  EXPECT_TRUE(h.dm->AccDatValidate(ServiceProtocol::Local, "", h.userDb(folder)));
  EXPECT_EQ(IniFile(info.iniFilePath(folder)).readInteger("DATASTS", "STATUS", 0), 1);
  for (const char* ext : {".fd_", ".fb_", ".fr_"})
    EXPECT_FALSE(fs::exists(fs::path(h.userDb(folder)).replace_extension(ext))) << ext;
}

TEST_F(DataSetRebuildTest, RefusedWhileInUseOrBusyAndLeftAloneWhenDeclined) {
  // In use by an attachment (here the data module's own): refused in stand-alone mode too.
  ASSERT_TRUE(h.dm->fnAccDatConnected(std::string(), folder, false));
  EXPECT_EQ(rebuild(), RebuildOutcome::InUse);
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{std::string("warning: ") + kMsgRebuildInUse});
  h.dm->AccDatDisconnect(folder, false, false);

  h.ui.clear();
  setState(5);
  EXPECT_EQ(rebuild(), RebuildOutcome::Refused);
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{"warning: データが「復元中」のため、データの再構築は行えません。"});

  h.ui.clear();
  setState(1);
  h.ui.answer(ModalResult::No);
  EXPECT_EQ(rebuild(), RebuildOutcome::Declined);
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{question(false)});
  EXPECT_FALSE(fs::exists(fs::path(h.userDb(folder)).replace_extension(".fd_")));
}

}  // namespace
}  // namespace zr
