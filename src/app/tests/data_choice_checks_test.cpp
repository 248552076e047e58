/*
 * Runs OpenChosenDataSet on real data sets in slot 1 with scripted answers. For each scenario it
 * checks which step refused the set and whether the user is sent back to choose or the run stops.
 * It also checks the exact dialogs shown and the status left in the folder's information file.
 * Before every open, the fixture builds the data set, sets the job level, queues the answers and
 * installs the data-set marking. A damaged file and the hook run before use are tested separately.
 */
#include "app/data_choice_checks.h"

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "data/acc_info.h"
#include "data/scramble.h"
#include "platform/ini_file.h"
#include "selection/data_set_marking.h"
#include "testsupport/data_set_fixture.h"

namespace zr {
namespace {

using testing::DataSetHarness;
using testing::DataSetShape;

// The transcript lines as the scripted UI records them. Every refusal box ends by asking whether
// to open the data choice screen again, so OK means choose again and Cancel means stop.
constexpr const char* kProgress = "progress[接続中]: 会計データに接続中です…";
constexpr const char* kProgressClosed = "progress closed";
constexpr const char* kPasswordPrompt = "input[パスワードの確認]: パスワードを入力して下さい。";
constexpr const char* kPasswordRetry = "input[パスワードの確認]: 正しいパスワードを入力して下さい。";
constexpr const char* kConnectFailedBox =
    "message2[確認]: データの接続に失敗しました。\rデータ選択画面を開き、別のデータを選択しますか？";
constexpr const char* kVersionBox =
    "message2[確認]: このプログラムで処理できるデータバージョンに達していません。\r"
    "データバージョン:14.0.0以降のデータを選択して下さい。\rデータ選択画面を開き、別のデータを選択しますか？";
constexpr const char* kPasswordBox =
    "message2[確認]: このデータに設定されている「パスワード」と一致しませんでした。\r"
    "データ選択画面を開き、別のデータを選択しますか？";
constexpr const char* kRightsBox =
    "message2[確認]: このデータを扱う権限がありません。\rデータ選択画面を開き、別のデータを選択しますか？";
constexpr const char* kBranchBox =
    "message2[確認]: このデータを扱う権限が不足しています。（支店毎の処理権限をすべて有していない）\r"
    "データ選択画面を開き、別のデータを選択しますか？";
// Gives operator 100000003 branch S1 in both tables. Without these rows the rights check refuses.
// With branches turned on (siten 1), S1 alone does not cover S2, so the branch check refuses.
constexpr const char* kOperatorRows =
    "INSERT INTO OPDEFSISETU (OPCODE, SCODE) VALUES (100000003, 'S1');\n"
    "INSERT INTO OPLICENSE (OPCODE, SCODE) VALUES (100000003, 'S1');\n";

// Builds the ACCREG row for the data password. The plain text is scrambled to an 8-character
// output and stored between full-width blanks, which the password check must look past to accept
// it.
std::string scrambledPassword(const std::string& plain) {
  TEasyEncodeInfo info;
  info.TargetLength = 8;
  info.SourceLength = 8;
  info.Input = plain;
  ScrambleText(info);
  return "INSERT INTO ACCREG (AGROUP, ACODE, ATYPE, ATEXT) VALUES ('基本設定', 'データパスワードV2', '文字', '　" +
         info.Output + "　');\n";
}

struct Scenario {
  const char* name = "";
  SchemaVersion version = kUserSchemaCurrent;
  int siten = 0;
  std::string rows;  // further rows of the data set
  int jobLevel = 1;
  std::vector<std::pair<ModalResult, std::string>> answers;
  DataOpenResult result = DataOpenResult::Opened;
  DataOpenStep step = DataOpenStep::None;
  std::vector<std::string> transcript;
};

class DataChoiceChecks : public ::testing::Test {
 protected:
  /// `damaged`: the folder holds a file that is no database.
  DataOpenOutcome open(const Scenario& s, std::function<int()> beforeUse = {}, bool damaged = false) {
    if (damaged) {
      // 8192 bytes of 'x' in place of the database make the trial open fail before any check or
      // preparation runs.
      h.m_root.write("DATA/0001/qxacc.fdb", std::string(8192, 'x'));
    } else {
      DataSetShape shape;
      shape.version = s.version;
      shape.siten = s.siten;
      // Creates the set with the scenario's version and branch setting, adds branches S1 and S2,
      // then adds the scenario's own rows.
      h.createDataSet(folder, shape);
      h.execData(folder,
                 "INSERT INTO SISETUMST (SCODE, SNAME) VALUES ('S1', '本店');\n"
                 "INSERT INTO SISETUMST (SCODE, SNAME) VALUES ('S2', '支店');\n" +
                     s.rows);
    }
    h.state.sys.JobLevel = s.jobLevel;
    // The answers are queued before the open and used in order. pendingAnswers must be 0
    // afterwards, so each scenario gives exactly as many answers as its dialogs take.
    for (const auto& [result, value] : s.answers) h.ui.answer(result, value);
    InstallDataSetMarking(*h.dm, accInf, h.env);
    DataOpenRequest request;
    request.folder = folder;
    // The 13.0.0 scenarios are below this minimum and get the version box.
    request.minimumVersion = "14.0.0";
    request.progressAvi = "/opt/zeimon/bin/progress.avi";
    request.beforeUse = std::move(beforeUse);
    return OpenChosenDataSet(*h.dm, accInf, h.env, request);
  }
  // Reads STATUS from the folder's information file, giving "none" when there is no such entry.
  // The tests expect "2" while this operator has the set open and "1" once it is closed.
  std::string status() const { return IniFile(folder + "/qxacc.ini").readString("DATASTS", "STATUS", "none"); }

  TACCINF accInf;
  DataSetHarness h;
  // Declared after h, because members are initialized in declaration order and slotFolder needs
  // the harness.
  std::string folder = h.slotFolder(1);
};

TEST_F(DataChoiceChecks, ChecksInOrder) {
  // Three wrong passwords: the first prompt, two retries, then the refusal box. The fourth queued
  // answer (OK, empty) goes to that box and sends the user back to choose. With Cancel at the
  // first prompt there are no retries, and the second Cancel answers the box, so the run stops.
  const Scenario scenarios[] = {
      {"a data set that passes every check", kUserSchemaCurrent, 0, kOperatorRows, 1, {}, DataOpenResult::Opened,
       DataOpenStep::None, {kProgress, kProgressClosed}},
      {"a data version below 14.0.0, answered OK: choose again", SchemaVersion{13, 0, 0}, 0, kOperatorRows, 1,
       {{ModalResult::Ok, ""}}, DataOpenResult::ChooseAgain, DataOpenStep::Version,
       {kProgress, kVersionBox, kProgressClosed}},
      {"a data version below 14.0.0, cancelled: stop", SchemaVersion{13, 0, 0}, 0, kOperatorRows, 1,
       {{ModalResult::Cancel, ""}}, DataOpenResult::Stopped, DataOpenStep::Version,
       {kProgress, kVersionBox, kProgressClosed}},
      {"a password stored with full-width blanks around it is accepted", kUserSchemaCurrent, 0,
       std::string(kOperatorRows) + scrambledPassword("Pass1234"), 1, {{ModalResult::Ok, "Pass1234"}},
       DataOpenResult::Opened, DataOpenStep::None, {kProgress, kPasswordPrompt, kProgressClosed}},
      {"three wrong passwords", kUserSchemaCurrent, 0, std::string(kOperatorRows) + scrambledPassword("Pass1234"), 1,
       {{ModalResult::Ok, "pass1234"}, {ModalResult::Ok, "x"}, {ModalResult::Ok, "Pass"}, {ModalResult::Ok, ""}},
       DataOpenResult::ChooseAgain, DataOpenStep::Password,
       {kProgress, kPasswordPrompt, kPasswordRetry, kPasswordRetry, kPasswordBox, kProgressClosed}},
      {"cancel at the first password try refuses without the red prompt", kUserSchemaCurrent, 0,
       std::string(kOperatorRows) + scrambledPassword("Pass1234"), 1,
       {{ModalResult::Cancel, ""}, {ModalResult::Cancel, ""}}, DataOpenResult::Stopped, DataOpenStep::Password,
       {kProgress, kPasswordPrompt, kPasswordBox, kProgressClosed}},
      {"an operator without rights", kUserSchemaCurrent, 0, "", 1, {{ModalResult::Ok, ""}},
       DataOpenResult::ChooseAgain, DataOpenStep::Rights, {kProgress, kRightsBox, kProgressClosed}},
      {"missing branch rights", kUserSchemaCurrent, 1, kOperatorRows, 1, {{ModalResult::Cancel, ""}},
       DataOpenResult::Stopped, DataOpenStep::BranchRights, {kProgress, kBranchBox, kProgressClosed}},
      {"an administrator (job level 9) passes both rights checks without rows", kUserSchemaCurrent, 1, "", 9, {},
       DataOpenResult::Opened, DataOpenStep::None, {kProgress, kProgressClosed}},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    h.ui.clear();
    // Every scenario starts from a disconnected, deleted folder with no attachments left over, so
    // nothing from the previous open carries into it.
    h.dm->AccDatDisconnect(folder, false, false);
    std::filesystem::remove_all(folder);
    h.m_attachments.clear();
    const DataOpenOutcome outcome = open(s);
    EXPECT_EQ(outcome.result, s.result);
    EXPECT_EQ(outcome.step, s.step);
    // Every check in this table comes after the preparation for use, so prepared is true even for
    // a refused set.
    EXPECT_TRUE(outcome.prepared);
    EXPECT_EQ(h.ui.lines(), s.transcript);
    EXPECT_EQ(h.ui.pendingAnswers(), 0u);
    const bool opened = s.result == DataOpenResult::Opened;
    EXPECT_EQ(h.dm->IBDatabaseDAT.isConnected(), opened);
    // Opened: in use by this operator; refused: closed and free again.
    EXPECT_EQ(status(), opened ? "2" : "1");
    if (opened) {
      EXPECT_EQ(h.state.sys.DataVersion, "14.0.0");
      EXPECT_EQ(accInf.SHOUGOU, "株式会社テスト商事");
    }
  }
}

TEST_F(DataChoiceChecks, DataSetThatCannotBeOpened) {
  Scenario s;
  s.answers = {{ModalResult::Ok, ""}};
  // The damaged set fails the trial open. An error line appears, then the connection box answered
  // OK, so the result is ChooseAgain and the preparation never starts.
  const DataOpenOutcome outcome = open(s, {}, true);
  EXPECT_EQ(outcome.result, DataOpenResult::ChooseAgain);
  EXPECT_EQ(outcome.step, DataOpenStep::TrialOpen);
  EXPECT_FALSE(outcome.prepared);
  ASSERT_EQ(h.ui.lines().size(), 2u);
  // rfind from position 0 tests that the line begins with this text; the detail that follows may
  // vary.
  EXPECT_EQ(h.ui.lines()[0].rfind("error: ユーザーデータベースの接続処理に失敗しました。", 0), 0u);
  EXPECT_EQ(h.ui.lines()[1], kConnectFailedBox);
  EXPECT_EQ(status(), "none");  // never marked: no information file is written
}

TEST_F(DataChoiceChecks, UsePreparation) {
  Scenario s;
  s.rows = kOperatorRows;
  int calls = 0;
  bool connectedDuring = true;
  // A hook that returns 0 refuses use. The result is ChooseAgain at step BeforeUse, prepared stays
  // false, and the folder is left free with status "1".
  const DataOpenOutcome refused = open(s, [&] {
    ++calls;
    connectedDuring = h.dm->IBDatabaseDAT.isConnected();
    return 0;
  });
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(connectedDuring);  // the user database is disconnected around the preparation
  EXPECT_EQ(refused.result, DataOpenResult::ChooseAgain);
  EXPECT_EQ(refused.step, DataOpenStep::BeforeUse);
  EXPECT_FALSE(refused.prepared);
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{});  // the preparation shows its own messages
  EXPECT_EQ(status(), "1");

  // Basic information that fails after the preparation: the connection box, then closed.
  Scenario again;
  again.answers = {{ModalResult::Cancel, ""}};
  h.dm->AccDatDisconnect(folder, false, false);
  std::filesystem::remove_all(folder);
  h.m_attachments.clear();
  h.ui.clear();
  // The hook deletes the ACCDEF1 rows and returns 1, so the preparation passes but reading the
  // basic information fails afterwards. Cancel on the connection box then stops the run.
  const DataOpenOutcome failed = open(again, [&] {
    h.execData(folder, "DELETE FROM ACCDEF1;");
    return 1;
  });
  EXPECT_EQ(failed.result, DataOpenResult::Stopped);
  EXPECT_EQ(failed.step, DataOpenStep::BasicInfo);
  EXPECT_TRUE(failed.prepared);
  EXPECT_EQ(h.ui.lines(), (std::vector<std::string>{
                              kProgress,
                              "error: 基本情報の取得に失敗しました。\r\r\r[詳細情報]\r"
                              "基本設定(ACCDEF1)のレコードが見つかりませんでした。",
                              kConnectFailedBox, kProgressClosed}));
  EXPECT_EQ(status(), "1");
  EXPECT_FALSE(h.dm->IBDatabaseDAT.isConnected());
}

}  // namespace
}  // namespace zr
