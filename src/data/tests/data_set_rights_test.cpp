/*
 * Checks the rules for using a data set. In the main test, each case creates a data set in its own
 * slot folder, adds branch master rows and operator rows, connects, and reads the account
 * information before it asks whether the operator may use the set and holds rights to all its
 * branches. Job level 9, office staff and full access pass both checks without any rows. Further
 * tests check that the checks leave a caller's open transaction running, that a failed connection
 * calls the data-check hook only as the setting asks, and that server mode finds a folder's record
 * in the data list.
 */
#include "data/data_set_rights.h"

#include <gtest/gtest.h>

#include "data/acc_info.h"
#include "data/acc_info_reader.h"
#include "data/data_list_rec_no.h"
#include "testsupport/data_set_fixture.h"

namespace zr {
namespace {

using testing::DataSetHarness;
using testing::DataSetShape;

// Rows written for 100000004 belong to another operator and must not count for this one.
constexpr std::int32_t kOperator = 100000003;  // the harness's operator: group 10000, login 3

TEST(DataSetRights, OperatorAndBranchRights) {
  struct Row {
    const char* name;
    int siten;
    std::string rows;  // OPDEFSISETU / OPLICENSE rows of the data set
    int jobLevel;
    bool officeStaff;
    int fullAccess;
    bool mayUse;
    bool allBranches;
  };
  const std::string own = std::to_string(kOperator);
  // The '' branch row needs no licence. Licences for S1 and S2 cover every branch, while S1 alone
  // leaves S2 missing and fails the branch check.
  const Row rows[] = {
      {"an operator without rows may not use the data set", 1, "", 1, false, 0, false, false},
      {"an operator licensed for every branch", 1,
       "INSERT INTO OPDEFSISETU (OPCODE, SCODE) VALUES (" + own + ", 'S1');\n"
       "INSERT INTO OPLICENSE (OPCODE, SCODE) VALUES (" + own + ", 'S1');\n"
       "INSERT INTO OPLICENSE (OPCODE, SCODE) VALUES (" + own + ", 'S2');\n",
       1, false, 0, true, true},
      {"missing branch rights", 1,
       "INSERT INTO OPDEFSISETU (OPCODE, SCODE) VALUES (" + own + ", 'S1');\n"
       "INSERT INTO OPLICENSE (OPCODE, SCODE) VALUES (" + own + ", 'S1');\n",
       1, false, 0, true, false},
      {"another operator's rows do not count", 1,
       "INSERT INTO OPDEFSISETU (OPCODE, SCODE) VALUES (100000004, 'S1');\n"
       "INSERT INTO OPLICENSE (OPCODE, SCODE) VALUES (100000004, 'S1');\n"
       "INSERT INTO OPLICENSE (OPCODE, SCODE) VALUES (100000004, 'S2');\n",
       1, false, 0, false, false},
      {"a data set without branches passes the branch check for anyone", 0, "", 1, false, 0, false, true},
      {"an administrator (job level 9) passes both without rows", 1, "", 9, false, 0, true, true},
      {"office staff passes both", 1, "", 1, true, 0, true, true},
      {"full access passes both", 1, "", 1, false, 1, true, true},
  };
  DataSetHarness h;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The row's index plus one picks the slot, so each row gets a fresh data set: the first row
    // uses slot 1.
    const std::string folder = h.slotFolder(static_cast<int>(&row - rows) + 1);
    DataSetShape shape;
    shape.siten = row.siten;
    h.createDataSet(folder, shape);
    h.execData(folder,
               "INSERT INTO SISETUMST (SCODE, SNAME) VALUES ('', '全社');\n"
               "INSERT INTO SISETUMST (SCODE, SNAME) VALUES ('S1', '本店');\n"
               "INSERT INTO SISETUMST (SCODE, SNAME) VALUES ('S2', '大阪支店');\n" +
                   row.rows);
    h.state.sys.JobLevel = row.jobLevel;
    h.state.sys.OfficeStaff = row.officeStaff;
    h.state.sys.FullAccess = row.fullAccess;
    ASSERT_TRUE(h.dm->fnAccDatConnected(std::string(), folder, false));
    TACCINF info;
    ASSERT_TRUE(fnGetAccInfo(*h.dm, info, h.env));
    EXPECT_EQ(fnGetExistsOpeDefSisetu(*h.dm), row.mayUse);
    EXPECT_EQ(HasAllSitenRights(*h.dm, info, kOperator), row.allBranches);
    // The checks started no transaction of their own, or ended it, so none is left open when there
    // was none before.
    EXPECT_FALSE(h.dm->IBTransactionDAT.isActive());
    h.dm->AccDatDisconnect(folder, false, false);
  }
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{});
}

TEST(DataSetRights, ChecksLeaveTheCallersTransactionActive) {
  DataSetHarness h;
  const std::string folder = h.slotFolder(1);
  DataSetShape shape;
  shape.siten = 1;
  h.createDataSet(folder, shape);
  ASSERT_TRUE(h.dm->fnAccDatConnected(std::string(), folder, false));
  TACCINF info;
  ASSERT_TRUE(fnGetAccInfo(*h.dm, info, h.env));
  // The transaction is started before the checks, so the test can see that they neither commit nor
  // roll it back.
  h.dm->IBTransactionDAT.start();
  EXPECT_FALSE(fnGetExistsOpeDefSisetu(*h.dm));
  EXPECT_TRUE(HasAllSitenRights(*h.dm, info, kOperator));  // no branch with a code: nothing is missing
  EXPECT_TRUE(h.dm->IBTransactionDAT.isActive());
  h.dm->IBTransactionDAT.commit();
}

// The data check runs after a failed connection only when the operator's setting asks for it,
// and never for a file that cannot be read at all.
TEST(DataCheckHook, FailedConnectionRunsTheHookBySetting) {
  struct Row {
    const char* name;
    int dataCheckKbn;
    bool damagedFile;  // else: no database file at all
    std::vector<std::string> calls;
  };
  const Row rows[] = {
      {"setting 0 never calls the hook", 0, true, {}},
      {"setting 1 calls it silently for a damaged database", 1, true, {"DATA/0001 silent"}},
      {"setting 1 skips a missing file (input/output error)", 1, false, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DataSetHarness h;
    const std::string folder = h.slotFolder(1);
    // A file of 4096 'x' bytes exists but is no database. Without it the file is missing, and that
    // input/output error skips the hook even with setting 1.
    if (row.damagedFile) h.m_root.write("DATA/0001/qxacc.fdb", std::string(4096, 'x'));
    h.state.sys.DataCheckKbn = row.dataCheckKbn;
    std::vector<std::string> calls;
    h.state.hooks.DataCheckHook = [&](const std::string&, const std::string& dataFolder, bool silent, int& result) {
      // Records the folder relative to the root, plus the silent flag, such as "DATA/0001 silent".
      calls.push_back(dataFolder.substr(h.m_root.path().size() + 1) + (silent ? " silent" : " shown"));
      result = 0;
    };
    EXPECT_FALSE(h.dm->fnAccDatConnected(std::string(), folder, true));
    EXPECT_EQ(calls, row.calls);
    // rfind at position 0 tests for a prefix. Exactly one message appears in every row, and it
    // starts with the connection-failure text.
    ASSERT_EQ(h.ui.transcript().size(), 1u);
    EXPECT_EQ(h.ui.transcript()[0].text.rfind(
                  "ユーザーデータベースの接続処理に失敗しました。\rDBファイルが削除、破損 または 使用中の可能性がありますので接続パスを確認して下さい。",
                  0),
              0u);
  }
}

TEST(GetDataListRecNo, ServerModeLooksTheFolderUpInTheDataList) {
  DataSetHarness h;
  h.createSystemDatabase(3);
  h.state.connectMode = ConnectMode::ClientServer;
  h.state.sys.HostName = "127.0.0.1";
  const std::string folder = h.slotFolder(2);
  // In client/server mode, slot 2 is found in the data list as record 2 with row 0. Slot 9 is not
  // found and gives record 0.
  const DataListRecNo found = GetDataListRecNo(*h.dm, folder);
  EXPECT_EQ(found.Rec, 2);
  EXPECT_EQ(found.RowNo, 0);
  const DataListRecNo missing = GetDataListRecNo(*h.dm, h.dataRoot() + "/0009");
  EXPECT_EQ(missing.Rec, 0);
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{});
}

}  // namespace
}  // namespace zr
