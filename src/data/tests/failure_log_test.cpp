/*
 * Tests how the failure log handles database errors. Each report appends two CRLF-ended lines to a
 * cumulative log: a header line, then an error line with the method, the ISC and SQL codes, the
 * fixed text and the engine message. It also rewrites a last-error file with just those two lines
 * and shows a message box when there is a message to show. A Harness connects one FailureLog to a
 * temporary log folder, a fixed clock and host, a scripted UI and a terminate callback that only
 * counts. Fatal codes set a shared flag, call terminate once and silence later reports.
 * ShowErrorMessage and PcName are also tested on their own.
 */
#include "data/failure_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/db_error.h"
#include "platform/environment.h"
#include "testsupport/fault_run.h"
#include "testsupport/scripted_ui.h"
#include "testsupport/temp_dir.h"
#include "testsupport/test_files.h"

namespace zr {
namespace {

using testing::ScriptedUi;
using testing::TempDir;
using testing::sjis;

// Returned by the harness's database-name callback; in the header it follows "DBName=" and the
// database host, joined by a colon, so with no host the field starts "DBName=:".
constexpr const char* kUserDb = "/var/lib/zeimon/data/0001/qxacc.fdb";
// Restart instruction placed after a fatal error's explanation; like every message-box text here,
// its lines are separated by a bare CR rather than CRLF.
constexpr const char* kRestart =
    "[OK]ボタンを押すとアプリケーションの終了処理に入ります。（[OK]後、何回かメッセージが表示される場合があります）\r"
    "アプリケーションが終了しましたら再起動して下さい。\r";
// Appended after a fatal error only in stand-alone mode; the client/server and server-based fatal
// rows omit it.
constexpr const char* kStandAloneNotice = "\r※注意 共有サーバーのデータ利用時は自動保管されません。\r";

// One process's worth of failure-log services: a log folder in a temporary folder, a fixed time
// and computer, a scripted UI and a terminate call that only counts.
struct Harness {
  TempDir tmp;
  LibraryState state;
  FixedEnvironment env;
  // Mutable through set(), so one test can move time forward between two reports and see the
  // header's timestamp change.
  FixedClock clock{DateTime::fromYmdHms(2024, 3, 5, 9, 7, 2).value()};
  ScriptedUi ui;
  // Counts terminate requests instead of ending the process, so a fatal report can be checked from
  // inside the test.
  int terminateCalls = 0;
  // Declared last because members are built in declaration order: state, ui, env, clock and
  // terminateCalls must exist before the log keeps references to them.
  FailureLog log{state, ui, env, clock, [] { return std::string(kUserDb); }, [this] { ++terminateCalls; }};

  // Creates the log folder up front, because the unwritable-folder test shows the log never
  // creates a missing folder. OpCode, AppVersion and the host become the third, fifth and second
  // fields of every header line.
  Harness() {
    state.sys.LogDir = tmp.file("log");
    std::filesystem::create_directories(state.sys.LogDir);
    state.sys.OpCode = 10003;
    state.AppVersion = "14.0.0";
    env.host = "PC-KEIRI01";
  }
  // Read the cumulative .log and the last-error .txt back as stored, so the Shift-JIS bytes are
  // compared exactly.
  std::string logFile() const { return tmp.read("log/ErrFbAccess.log"); }
  std::string lastFile() const { return tmp.read("log/ErrFbAccess.txt"); }
};

// Both files start with one line. The .log keeps it and gains two lines per report, four in all.
// The .txt is replaced each time and ends with only the second report's two lines.
TEST(FailureLog, TwoErrorsInARowAppendFourLinesAndKeepTheLastTwo) {
  Harness h;
  h.tmp.write("log/ErrFbAccess.log", "earlier line\r\n");
  h.tmp.write("log/ErrFbAccess.txt", "earlier line\r\n");

  // The non-empty message makes this report show a box; the code, engine message and fixed text
  // for 335544345 form its detail block.
  h.log.ReportDbError(DbError(335544345, -901, "lock conflict on the SYSDEF row"), "TDM.fnPutSysDef",
                      "システム情報の書き込みに失敗しました。\r現在のシステム設定は保存されません。");
  // Three seconds later, so the second header reads 09:07:05 and the two reports can be told
  // apart.
  h.clock.set(DateTime::fromYmdHms(2024, 3, 5, 9, 7, 5).value());
  // Empty message: the error is written to both files but no box is shown, so the transcript keeps
  // one entry.
  h.log.ReportDbError(DbError(335544580, -204, "unknown table KS_SISAN"), "TDM.fnGetAccInfo", "");

  // Written in UTF-8 and converted with sjis() for the comparison. The error line is "Error="
  // method, the ISC code in brackets, the SQL code in parentheses, the fixed text, then a comma
  // and the engine message.
  const std::string first =
      "2024/03/05 09:07:02,PC-KEIRI01,10003,Serial=,AppVer=14.0.0,DBName=:/var/lib/zeimon/data/0001/qxacc.fdb,DataVer=\r\n"
      "Error=TDM.fnPutSysDef [335544345] (-901) （NO WAIT トランザクションのロックが衝突しています）,"
      "lock conflict on the SYSDEF row\r\n";
  // The second error's lines as bytes on disk: "（未知のテーブルです）" in Shift-JIS.
  const std::string second =
      "2024/03/05 09:07:05,PC-KEIRI01,10003,Serial=,AppVer=14.0.0,DBName=:/var/lib/zeimon/data/0001/qxacc.fdb,DataVer=\r\n"
      "Error=TDM.fnGetAccInfo [335544580] (-204) "
      "\x81\x69\x96\xa2\x92\x6d\x82\xcc\x83\x65\x81\x5b\x83\x75\x83\x8b\x82\xc5\x82\xb7\x81\x6a"
      ",unknown table KS_SISAN\r\n";
  // Only the first report is converted here; second is already spelled in Shift-JIS bytes.
  EXPECT_EQ(h.logFile(), "earlier line\r\n" + sjis(first) + second);
  EXPECT_EQ(h.lastFile(), second);

  // The first shows its message with the details; the second had no message and only logs.
  ASSERT_EQ(h.ui.transcript().size(), 1u);
  // Box layout: "error: ", the message, an empty line, the [詳細情報] header, then "IBXエラーコード:" with
  // the ISC code, the engine message and the fixed text, all joined by CR.
  EXPECT_EQ(h.ui.lines()[0],
            "error: システム情報の書き込みに失敗しました。\r現在のシステム設定は保存されません。\r\r[詳細情報]\r"
            "IBXエラーコード:335544345\rlock conflict on the SYSDEF row\r"
            "（NO WAIT トランザクションのロックが衝突しています）");
  EXPECT_EQ(h.ui.transcript()[0].buttons, std::vector<std::string>{"OK"});
  // A lock conflict is not fatal: the flag stays clear and terminate is never requested.
  EXPECT_FALSE(h.state.FatalDbError);
  EXPECT_EQ(h.terminateCalls, 0);
}

TEST(FailureLog, FirstLineNamesComputerOperatorVersionAndDatabase) {
  struct Row {
    const char* name;
    ConnectMode mode;
    const char* host;
    const char* winUser;
    const char* dbHost;
    const char* expected;
  };
  const Row rows[] = {
      {"stand-alone: computer name and no database host", ConnectMode::StandAlone, "PC-KEIRI01", "sato", "",
       "2024/03/05 09:07:02,PC-KEIRI01,10003,Serial=,AppVer=14.0.0,DBName=:/var/lib/zeimon/data/0001/qxacc.fdb,DataVer="},
      {"client/server without a computer name", ConnectMode::ClientServer, "", "sato", "dbserver",
       "2024/03/05 09:07:02,PCNAME-ERROR,10003,Serial=,AppVer=14.0.0,DBName=dbserver:/var/lib/zeimon/data/0001/qxacc.fdb,DataVer="},
      {"server-based: the user name", ConnectMode::ServerBased, "PC-KEIRI01", "sato", "dbserver",
       "2024/03/05 09:07:02,sato,10003,Serial=,AppVer=14.0.0,DBName=dbserver:/var/lib/zeimon/data/0001/qxacc.fdb,DataVer="},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh harness per row keeps each row's files and transcript apart.
    Harness h;
    h.state.connectMode = row.mode;
    h.env.host = row.host;
    h.state.sys.WinUserName = row.winUser;
    // The database host is what precedes the colon in the DBName field.
    h.state.sys.HostName = row.dbHost;
    h.log.ReportDbError(DbError(335544580, -204, "unknown table KS_SISAN"), "TDM.fnGetAccInfo", "");
    const std::string text = h.lastFile();
    // Only the header is compared, cut at the first CRLF.
    EXPECT_EQ(text.substr(0, text.find("\r\n")), row.expected);
    // With no message and a non-fatal code, no box appears in any mode.
    EXPECT_TRUE(h.ui.transcript().empty());
  }
}

TEST(FailureLog, FatalErrorShowsOnceEndsTheProgramAndSilencesLaterErrors) {
  struct Row {
    const char* name;
    ConnectMode mode;
    std::int64_t code;
    const char* message;
    std::string shown;
    const char* pcName;
    std::string logLine2;
  };
  // The lost-connection code has no fixed text of its own, so this explanation is shown instead of
  // the caller's message. The first two rows pass a message, and it does not appear in the
  // expected box.
  const std::string lost =
      "何らかの原因でネットワークが物理的に切断されている か Firebirdサービス(RDBMS)との通信が切断されました。\r\r" +
      std::string(kRestart);
  // For the consistency-check code, its own fixed text leads the explanation, followed by the
  // restart instruction.
  const std::string consistency = "（isc 内部のソフトウェア一貫性チェック）\r\r" + std::string(kRestart);
  // The double space in the lost-connection log lines is the separator followed by the one-space
  // blank text that GetFbErrorText returns for 335544721.
  const Row rows[] = {
      {"lost connection in stand-alone mode adds the notice", ConnectMode::StandAlone, 335544721,
       "財務データの読み込みに失敗しました。", lost + kStandAloneNotice, "PC-KEIRI01",
       "Error=TDM.fnAccDatConnected [335544721] (-902)  ,connection lost"},
      {"lost connection in client/server mode", ConnectMode::ClientServer, 335544721,
       "財務データの読み込みに失敗しました。", lost, "PC-KEIRI01",
       "Error=TDM.fnAccDatConnected [335544721] (-902)  ,connection lost"},
      {"lost connection is shown even without a message", ConnectMode::ServerBased, 335544721, "", lost, "sato",
       "Error=TDM.fnAccDatConnected [335544721] (-902)  ,connection lost"},
      {"internal consistency check in stand-alone mode", ConnectMode::StandAlone, 335544333,
       "財務データの読み込みに失敗しました。", consistency + kStandAloneNotice, "PC-KEIRI01",
       "Error=TDM.fnAccDatConnected [335544333] (-902) （isc 内部のソフトウェア一貫性チェック）,connection lost"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h;
    h.state.connectMode = row.mode;
    h.state.sys.WinUserName = "sato";
    // Every row reports a fatal error first, then an ordinary lock conflict that must leave no
    // trace.
    h.log.ReportDbError(DbError(row.code, -902, "connection lost"), "TDM.fnAccDatConnected", row.message);
    h.log.ReportDbError(DbError(335544345, -901, "lock conflict on the SYSDEF row"), "TDM.DeleteLogonInfo",
                        "ログイン情報の削除に失敗しました。");

    // Two reports, yet terminate is requested exactly once and only one box appears.
    EXPECT_TRUE(h.state.FatalDbError);
    EXPECT_EQ(h.terminateCalls, 1);
    ASSERT_EQ(h.ui.transcript().size(), 1u);
    EXPECT_EQ(h.ui.lines()[0], "error: " + row.shown);
    EXPECT_EQ(h.ui.transcript()[0].buttons, std::vector<std::string>{"OK"});
    // Both files hold only the fatal report's two lines. The second field is the user name for
    // server-based rows and the computer name for the others.
    const std::string expectedLog =
        sjis("2024/03/05 09:07:02," + std::string(row.pcName) + ",10003,Serial=,AppVer=14.0.0,DBName=:" +
              std::string(kUserDb) +
              ",DataVer=\r\n" + row.logLine2 + "\r\n");
    EXPECT_EQ(h.logFile(), expectedLog);
    EXPECT_EQ(h.lastFile(), expectedLog);
  }
}

TEST(FailureLog, UnwritableLogFolderStillShowsTheMessage) {
  struct Row {
    const char* name;
    const char* logDir;  // below the temporary folder; nullptr for no log folder at all
  };
  const Row rows[] = {
      {"log folder missing", "missing/log"},
      {"log folder is a file", "plain-file"},
      {"no log folder set", nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h;
    h.tmp.write("plain-file", "x");
    // With nullptr the log folder is an empty string; the other rows point at a missing nested
    // folder or at an ordinary file.
    h.state.sys.LogDir = row.logDir != nullptr ? h.tmp.file(row.logDir) : std::string();
    h.log.ReportDbError(DbError(335544344, -902, "I/O error during \"open\" operation"), "TDM.fnAccDatConnected",
                        "データベースの接続に失敗しました。");

    // The box still shows, with the fixed text for the I/O error code, even though no file could
    // be written.
    EXPECT_EQ(h.ui.lines(), std::vector<std::string>{
                                "error: データベースの接続に失敗しました。\r\r[詳細情報]\rIBXエラーコード:335544344\r"
                                "I/O error during \"open\" operation\r（ファイルの入出力エラーが発生しました）"});
    // The log does not create missing parent folders.
    EXPECT_FALSE(std::filesystem::exists(h.tmp.file("missing")));
    // A file standing where the folder should be is left unchanged.
    EXPECT_EQ(h.tmp.read("plain-file"), "x");
    // With no folder set, nothing is written at the filesystem root.
    EXPECT_FALSE(std::filesystem::exists("/ErrFbAccess.log"));
  }
}

// On a full disk or a failing one the log keeps every line it held (the new ones may be cut
// short at its end) and the last-error file keeps the previous error whole.
TEST(FailureLog, AFailingDiskNeverLosesWhatTheLogHolds) {
  // Runs one report under each entry of the fault table. SaveUnderFault's result is discarded
  // because only what stays on disk is checked.
  for (const auto& fault : testing::FaultTable()) {
    SCOPED_TRACE(fault.name);
    Harness h;
    h.tmp.write("log/ErrFbAccess.log", "earlier line\r\n");
    h.tmp.write("log/ErrFbAccess.txt", "earlier error\r\n");
    (void)testing::SaveUnderFault(fault, [&] {
      h.log.ReportDbError(DbError(335544345, -901, "lock conflict"), "TDM.fnPutSysDef", "");
      return true;
    });
    // rfind with position 0 is a prefix test: the earlier line must still start the log.
    EXPECT_EQ(h.logFile().rfind("earlier line\r\n", 0), 0u) << h.logFile();
    const std::string last = h.lastFile();
    // The last-error file must be either exactly the previous content or text naming the new
    // report's method.
    EXPECT_TRUE(last == "earlier error\r\n" || last.find("TDM.fnPutSysDef") != std::string::npos) << last;
    // Exactly the two log files remain, so no temporary or side file is left behind by a failed
    // write.
    EXPECT_EQ(testing::NamesIn(h.tmp.file("log")), (std::vector<std::string>{"ErrFbAccess.log", "ErrFbAccess.txt"}));
  }
}

TEST(FailureLog, CharactersShiftJisLacksAreLoggedAsQuestionMarks) {
  Harness h;
  // Ends with a four-byte UTF-8 character that has no Shift-JIS form; it must become a single '?'.
  h.log.ReportDbError(DbError(335544580, -204, "unknown table KS_SISAN \xF0\x9F\x98\x80"), "TDM.fnGetAccInfo", "");
  const std::string text = h.lastFile();
  // Checks only the error line, the text after the header's CRLF.
  EXPECT_EQ(text.substr(text.find("\r\n") + 2),
            "Error=TDM.fnGetAccInfo [335544580] (-204) " + sjis("（未知のテーブルです）") + ",unknown table KS_SISAN ?\r\n");
}

TEST(ShowErrorMessage, AddsTheDetailBlockWhenGiven) {
  struct Row {
    const char* name;
    const char* message;
    const char* detail;
    MessageKind kind;
    std::vector<std::string> lines;
  };
  // Empty message and detail show nothing at all. A detail alone still gives a box whose message
  // part is empty. The kind chooses the "error: " or "warning: " prefix.
  const Row rows[] = {
      {"nothing to show", "", "", MessageKind::Error, {}},
      {"message only", "ファイルの削除に失敗しました。", "", MessageKind::Error,
       {"error: ファイルの削除に失敗しました。"}},
      {"message and detail", "ファイルの削除に失敗しました。", "No space left on device", MessageKind::Error,
       {"error: ファイルの削除に失敗しました。\r\r[詳細情報]\rNo space left on device"}},
      {"detail only", "", "No space left on device", MessageKind::Error,
       {"error: \r\r[詳細情報]\rNo space left on device"}},
      {"another box kind", "ファイルの削除に失敗しました。", "No space left on device", MessageKind::Warning,
       {"warning: ファイルの削除に失敗しました。\r\r[詳細情報]\rNo space left on device"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ScriptedUi ui;
    ShowErrorMessage(ui, row.message, row.detail, row.kind);
    EXPECT_EQ(ui.lines(), row.lines);
    // Every box shown carries only an OK button.
    for (const auto& rec : ui.transcript()) EXPECT_EQ(rec.buttons, std::vector<std::string>{"OK"});
  }
}

TEST(PcName, ServerBasedUsesTheUserElseTheComputer) {
  struct Row {
    const char* name;
    ConnectMode mode;
    const char* host;
    const char* winUser;
    const char* expected;
  };
  // Server-based mode uses the user name, or "ANONYMOUS" when it is empty. The other modes use the
  // computer name, or "PCNAME-ERROR" when it is empty.
  const Row rows[] = {
      {"server-based: user name", ConnectMode::ServerBased, "PC-KEIRI01", "sato", "sato"},
      {"server-based without a user name", ConnectMode::ServerBased, "PC-KEIRI01", "", "ANONYMOUS"},
      {"stand-alone: computer name, not the user", ConnectMode::StandAlone, "PC-KEIRI01", "sato", "PC-KEIRI01"},
      {"client/server: computer name", ConnectMode::ClientServer, "PC-KEIRI01", "", "PC-KEIRI01"},
      {"no computer name", ConnectMode::StandAlone, "", "sato", "PCNAME-ERROR"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    FixedEnvironment env;
    env.host = row.host;
    EXPECT_EQ(PcName(env, row.mode, row.winUser), row.expected);
  }
}

}  // namespace
}  // namespace zr
