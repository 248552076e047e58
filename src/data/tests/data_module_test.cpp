/*
 * Google Test cases that drive the data module `TDM` through a `TdmHarness`, which owns a
 * temporary installation, the settings the module reads (connect mode, `sys` folders and host,
 * hooks), a recorder of user-interface lines and the log files. A global environment supplies the
 * embedded Firebird engine, so every connection in these tests is local. The cases cover database
 * names, the system (`DEF`) and user (`DAT`) connections, transaction ownership, the in-use test,
 * drop, validation, file operations through the server plugin and on this computer, the trash, and
 * backup and restore through the service and the gbak tool. Most cases check both a return value
 * and exactly which error boxes and log lines appeared.
 */
#include "data/data_module.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "data/db_error.h"
#include "data/registry_tables.h"
#include "testsupport/fault_run.h"
#include "testsupport/firebird_server.h"
#include "testsupport/tdm_harness.h"
#include "testsupport/temp_database.h"
#include "testsupport/temp_dir.h"
#include "testsupport/test_files.h"

namespace zr {
namespace {

namespace fs = std::filesystem;
using testing::TdmHarness;
using testing::fileBytes;

// Registers the engine environment before any test runs; Google Test takes ownership of the
// object, and the constant exists only so the registration happens during static initialisation.
[[maybe_unused]] ::testing::Environment* const gEngine = ::testing::AddGlobalTestEnvironment(new testing::OwnEngineRoot);

// The expected message texts separate their lines with `\r`, the same separator the module uses
// when it builds the error boxes compared below.
constexpr const char* kMsgDefConnect = "システムデータベースの接続処理に失敗しました。";
constexpr const char* kMsgDatConnect =
    "ユーザーデータベースの接続処理に失敗しました。\rDBファイルが削除、破損 または 使用中の可能性がありますので接続パスを確認して下さい。";
constexpr const char* kIoErrorText = "（ファイルの入出力エラーが発生しました）";

// `weakly_canonical` resolves symlinks, `//` and dot parts of the existing prefix and keeps a
// missing tail as it is, which matches what the tests expect from the module's path normalisation.
std::string canonicalPath(const std::string& path) { return fs::weakly_canonical(path).string(); }

// A stand-alone installation in a temporary folder, through the embedded engine. The plugin's
// file routines may work below the folder.
class DataModuleTest : public ::testing::Test {
 protected:
  // Points the plugin's allowed roots at this test's folder, overwriting any earlier value; rows
  // that use `/etc/passwd` rely on it lying outside this root.
  void SetUp() override { ::setenv("ZEIMON_UDR_ROOTS", tmp.path().c_str(), 1); }
  // Removes the root again so the next test starts without it.
  void TearDown() override { ::unsetenv("ZEIMON_UDR_ROOTS"); }

  testing::TempDir tmp;
  // `tmp` is declared before `h`, and members are built in declaration order, so the harness
  // receives a folder that already exists.
  TdmHarness h{tmp.path(), testing::TempDatabase::params()};
  TDM& dm = h.dm;
};

// --- Database names and connection parameters ---

TEST(DataModuleNames, FollowTheLocationModeAndTheLoopbackException) {
  // One case of `DatabaseName`: the harness connect mode and HostName, the host argument, whether
  // the name is for a drop, and the expected connection string.
  struct Row {
    const char* name;
    ConnectMode mode;
    const char* hostName;
    const char* host;
    bool forDrop;
    const char* expected;
  };
  // Client/server and server-based names get a `host:` prefix, and an empty host falls back to
  // HostName. Stand-alone always gives the bare path. The loopback host gives the bare path except
  // for a drop. For example, ClientServer with host "" and HostName "dataserver" yields
  // "dataserver:/data/0001/qxacc.fdb".
  const Row rows[] = {
      {"stand-alone ignores the host", ConnectMode::StandAlone, "srv", "srv", false, "/data/0001/qxacc.fdb"},
      {"stand-alone drop stays local", ConnectMode::StandAlone, "", "srv", true, "/data/0001/qxacc.fdb"},
      {"client/server names the host", ConnectMode::ClientServer, "", "srv", false, "srv:/data/0001/qxacc.fdb"},
      {"server-based with a port", ConnectMode::ServerBased, "", "srv/3051", false, "srv/3051:/data/0001/qxacc.fdb"},
      {"an empty host means HostName", ConnectMode::ClientServer, "dataserver", "", false,
       "dataserver:/data/0001/qxacc.fdb"},
      {"127.0.0.1 connects locally", ConnectMode::ClientServer, "", "127.0.0.1", false, "/data/0001/qxacc.fdb"},
      {"127.0.0.1 as HostName connects locally", ConnectMode::ServerBased, "127.0.0.1", "", false,
       "/data/0001/qxacc.fdb"},
      {"only the drop goes remote with 127.0.0.1", ConnectMode::ClientServer, "", "127.0.0.1", true,
       "127.0.0.1:/data/0001/qxacc.fdb"},
      {"the drop names other hosts too", ConnectMode::ServerBased, "srv", "", true, "srv:/data/0001/qxacc.fdb"},
  };
  testing::TempDir tmp;
  // Only strings are built here, so the harness needs no database, only credentials.
  TdmHarness h(tmp.path(), {"LUMINA", "tovmir"});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row sets both mode and HostName, so no setting leaks from one row into the next.
    h.state.connectMode = row.mode;
    h.state.sys.HostName = row.hostName;
    EXPECT_EQ(h.dm.DatabaseName(row.host, "/data/0001", kUserDbFile, row.forDrop), row.expected);
  }
}

TEST_F(DataModuleTest, ConnectsWithTheUserPasswordAndTheShiftJisWireCharacterSet) {
  // `false` builds the system database without its procedures, which is enough to attach.
  h.createSystemDatabase(false);
  const fb::ConnectParams params = dm.ConnectParameters();
  EXPECT_EQ(params.user, "LUMINA");
  EXPECT_EQ(params.password, "tovmir");
  // SJIS_0208 is Firebird's name for the Shift-JIS character set used on the connection.
  EXPECT_EQ(params.charset, "SJIS_0208");

  // Client/server with the host "127.0.0.1" is this computer: the embedded engine.
  h.state.connectMode = ConnectMode::ClientServer;
  h.state.sys.HostName = "127.0.0.1";
  // With client/server mode and the loopback HostName, the name carries no host prefix, so the
  // attachment goes through the embedded engine.
  ASSERT_TRUE(dm.fnAccDefConnected("", true));
  EXPECT_EQ(dm.IBDatabaseDEF.databaseName(), h.path("sys/qxaccdef.fdb"));
  // Reads the attachment from the server side. `MON$REMOTE_PROTOCOL` is NULL for an embedded
  // attachment, which the query turns into the word "embedded".
  EXPECT_EQ(testing::queryText(dm.IBDatabaseDEF,
                               "SELECT TRIM(CURRENT_USER) || ' ' || TRIM(C.RDB$CHARACTER_SET_NAME) || ' ' || "
                               "COALESCE(A.MON$REMOTE_PROTOCOL, 'embedded') FROM MON$ATTACHMENTS A "
                               "JOIN RDB$CHARACTER_SETS C ON C.RDB$CHARACTER_SET_ID = A.MON$CHARACTER_SET_ID "
                               "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION"),
            "LUMINA SJIS_0208 embedded");
}

// --- The system database connection ---

TEST_F(DataModuleTest, SystemConnectionFailureIsLoggedAndShownWithTheReportFlag) {
  const std::string file = h.path("sys/qxaccdef.fdb");
  // Firebird's error text for opening a file that does not exist; no system database was created
  // in this test.
  const std::string error = "I/O error during \"open\" operation for file \"" + file +
                            "\"\nError while trying to open file\nNo such file or directory";
  EXPECT_FALSE(dm.fnAccDefConnected("", true));
  EXPECT_FALSE(dm.IBDatabaseDEF.isConnected());
  // The box is "error: ", then the message, a blank line, the details header, the ISC code, the
  // engine text and the I/O note.
  EXPECT_EQ(h.ui.lines(), (std::vector<std::string>{std::string("error: ") + kMsgDefConnect +
                                                    "\r\r[詳細情報]\rIBXエラーコード:335544344\r" + error + "\r" +
                                                    kIoErrorText}));
  // Two CRLF-ended lines: a header with fixed fields from the harness, then the method name, the
  // ISC code, the SQL code and the engine text.
  const std::string lines = "2024/03/05 09:07:02,PC-KEIRI01,10003,Serial=,AppVer=14.0.0,DBName=:,DataVer=\r\n"
                            "Error=TDM.fnAccDefConnected [335544344] (-902) " +
                            std::string(kIoErrorText) + "," + error + "\r\n";
  EXPECT_EQ(h.logFile(), lines);
  // The same text goes to both the running log and the last-error file.
  EXPECT_EQ(h.lastFile(), lines);
}

TEST_F(DataModuleTest, SystemConnectionFailurePropagatesWithoutTheReportFlag) {
  // Without the report flag, the failure leaves the method as a `DbError` instead of returning
  // false.
  try {
    (void)dm.fnAccDefConnected("", false);
    FAIL() << "no error";
  } catch (const DbError& e) {
    EXPECT_EQ(e.iscCode, 335544344);
  }
  EXPECT_TRUE(h.ui.lines().empty());
  // Nothing is logged in this case, so the log file is not even created.
  EXPECT_FALSE(fs::exists(h.path("log/ErrFbAccess.log")));
}

TEST_F(DataModuleTest, ConnectedSystemDatabaseIsLeftAsItIs) {
  h.createSystemDatabase(false);
  ASSERT_TRUE(dm.fnAccDefConnected("", false));
  dm.IBTransactionDEF.start();
  // Another folder would fail: the open connection is kept, with its transaction.
  h.state.sys.SysDir = h.path("missing");
  EXPECT_TRUE(dm.fnAccDefConnected("", true));
  EXPECT_TRUE(dm.IBTransactionDEF.isActive());
  EXPECT_TRUE(h.ui.lines().empty());
}

// --- The user database connection ---

TEST_F(DataModuleTest, UserConnectionOfTheOpenDataSetConnectsAgain) {
  const std::string folder = h.createUserDatabase("data/0001");
  h.state.sys.DataDir = folder;
  ASSERT_TRUE(dm.fnAccDatConnected("", "", false));  // an empty folder means DataDir
  EXPECT_EQ(dm.IBDatabaseDAT.databaseName(), folder + "/qxacc.fdb");
  // Records the attachment id, so the test can tell whether the second call made a new attachment.
  const std::string before = testing::queryText(dm.IBDatabaseDAT, "SELECT CURRENT_CONNECTION FROM RDB$DATABASE");
  dm.IBTransactionDAT.start();

  // Naming a folder again reconnects: the open transaction ends and `CURRENT_CONNECTION` changes.
  ASSERT_TRUE(dm.fnAccDatConnected("", folder, false));
  EXPECT_FALSE(dm.IBTransactionDAT.isActive());
  EXPECT_NE(testing::queryText(dm.IBDatabaseDAT, "SELECT CURRENT_CONNECTION FROM RDB$DATABASE"), before);
  EXPECT_TRUE(h.ui.lines().empty());
}

TEST_F(DataModuleTest, MarkingFollowsTheFlagsAndTheLocationMode) {
  const std::string folder = h.createUserDatabase("data/0001");
  std::vector<std::string> calls;
  // Replaces the module's marking callbacks with recorders, so the test can check which ones run
  // and with which flags.
  dm.marking.markInUse = [&](const std::string& f) { calls.push_back("in use " + f); };
  dm.marking.markFree = [&](const std::string& f, bool writeFile, bool updateList) {
    calls.push_back("free " + f + (writeFile ? " file" : "") + (updateList ? " list" : ""));
  };

  ASSERT_TRUE(dm.fnAccDatConnected("", folder, false));
  EXPECT_TRUE(calls.empty());
  // The third argument asks for the folder to be marked in use after a successful connection; with
  // `false` nothing was recorded.
  ASSERT_TRUE(dm.fnAccDatConnected("", folder, true));
  EXPECT_EQ(calls, std::vector<std::string>{"in use " + folder});

  struct Row {
    const char* name;
    ConnectMode mode;
    bool markFree;
    bool updateList;
    std::vector<std::string> calls;
  };
  // `writeFile` is passed only in stand-alone mode, while `updateList` is passed whatever the mode
  // is.
  const Row rows[] = {
      {"neither flag leaves the record alone", ConnectMode::StandAlone, false, false, {}},
      {"mark-free writes the file in stand-alone mode", ConnectMode::StandAlone, true, false, {"free " + folder + " file"}},
      {"mark-free on a server writes no file", ConnectMode::ClientServer, true, false, {"free " + folder}},
      {"update-list copies into the data list", ConnectMode::ServerBased, false, true, {"free " + folder + " list"}},
      {"both flags", ConnectMode::StandAlone, true, true, {"free " + folder + " file list"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    h.state.connectMode = row.mode;
    calls.clear();
    // After the first row, `DAT` is already disconnected, yet the call still returns true and
    // still runs the marking, as the later rows show.
    EXPECT_TRUE(dm.AccDatDisconnect(folder, row.markFree, row.updateList));
    EXPECT_EQ(calls, row.calls);
    EXPECT_FALSE(dm.IBDatabaseDAT.isConnected());
  }
}

TEST_F(DataModuleTest, FailedUserConnectionRunsTheDataCheckUnlessTheFileCannotBeRead) {
  std::vector<std::string> checks;
  // The hook records its host, folder and silent flag, and reports a pass with `result = 0`.
  h.state.hooks.DataCheckHook = [&](const std::string& host, const std::string& folder, bool silent, int& result) {
    checks.push_back(host + "|" + folder + "|" + (silent ? "silent" : "shown"));
    result = 0;
  };
  struct Row {
    const char* name;
    std::string folder;
    // A damaged file is simulated with 32768 bytes of 'x'.
    std::string fileBytes;  ///< empty: no file
    std::int64_t code;
    bool checked;
  };
  const Row rows[] = {
      {"a missing file is an I/O error: no data check", h.path("data/missing"), "", 335544344, false},
      {"a damaged file gets the data check", h.path("data/garbage"), std::string(32768, 'x'), 335544323, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    checks.clear();
    h.ui.clear();
    fs::create_directories(row.folder);
    // An empty byte string writes no file, so the folder has no database in it.
    if (!row.fileBytes.empty()) std::ofstream(row.folder + "/qxacc.fdb", std::ios::binary) << row.fileBytes;
    // The host "srv" reaches the hook unchanged; only the error code decides whether the check
    // runs.
    EXPECT_FALSE(dm.fnAccDatConnected("srv", row.folder, true));
    EXPECT_EQ(checks, row.checked ? std::vector<std::string>{"srv|" + row.folder + "|silent"} : std::vector<std::string>{});
    ASSERT_EQ(h.ui.lines().size(), 1u);
    // `rfind(prefix, 0) == 0` is a prefix test: the box starts with the message and the expected
    // ISC code, and the engine text follows.
    EXPECT_EQ(h.ui.lines()[0].rfind(std::string("error: ") + kMsgDatConnect + "\r\r[詳細情報]\rIBXエラーコード:" +
                                        std::to_string(row.code) + "\r",
                                    0),
              0u)
        << h.ui.lines()[0];
    EXPECT_NE(h.lastFile().find("Error=TDM.fnAccDatConnected [" + std::to_string(row.code) + "]"), std::string::npos);
  }
}

TEST(DataModuleHook, RunsTheDataCheckByTheSettingOrWhenForced) {
  struct Row {
    const char* name;
    std::int32_t dataCheckKbn;
    bool forced;
    bool hook;
    int result;
    bool called;
  };
  // The result is the hook's value when it runs and 1 otherwise. A setting of 0 without forcing
  // gives 1. Forcing with no hook also gives 1 without any call.
  const Row rows[] = {
      {"the setting on calls the hook", 1, false, true, 7, true},
      {"the setting off skips it", 0, false, true, 1, false},
      {"forced calls it with the setting off", 0, true, true, 7, true},
      {"no hook counts as passed", 1, true, false, 1, false},
  };
  testing::TempDir tmp;
  TdmHarness h(tmp.path(), {"LUMINA", "tovmir"});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> calls;
    h.state.sys.DataCheckKbn = row.dataCheckKbn;
    // Clears the hook on every row, so a row without a hook never reaches the previous row's
    // lambda.
    h.state.hooks.DataCheckHook = nullptr;
    if (row.hook) {
      h.state.hooks.DataCheckHook = [&](const std::string& host, const std::string& folder, bool silent, int& result) {
        calls.push_back(host + "|" + folder + "|" + (silent ? "silent" : "shown"));
        result = 7;
      };
    }
    // The last argument is `false`, so the hook is called with "shown".
    EXPECT_EQ(h.dm.RunDataCheckHook("srv", "/data/0001", row.forced, false), row.result);
    EXPECT_EQ(calls, row.called ? std::vector<std::string>{"srv|/data/0001|shown"} : std::vector<std::string>{});
  }
}

// --- Transactions ---

TEST_F(DataModuleTest, OperationsLeaveACallersTransactionActiveAndEndTheirOwn) {
  h.createSystemDatabase();
  const std::string folder = h.createUserDatabase("data/0001");
  const std::string file = h.path("data/0001/note.txt");
  // A file in the data folder for `FEXIST` to find.
  std::ofstream(file) << "x";
  ASSERT_TRUE(dm.fnAccDefConnected("", true));
  ASSERT_TRUE(dm.fnAccDatConnected("", folder, false));

  // Without a transaction of the caller: started and committed.
  EXPECT_TRUE(dm.ServerFileOperation("FEXIST", file, ""));
  EXPECT_FALSE(dm.IBTransactionDEF.isActive());
  EXPECT_TRUE(AccRegPut(dm, "GROUP", "KEY", kRegText, std::string("own")));
  EXPECT_FALSE(dm.IBTransactionDAT.isActive());
  {
    fb::Attachment other = h.connect(folder + "/qxacc.fdb");
    // A separate attachment sees the value, which proves the module's transaction committed it.
    EXPECT_EQ(testing::queryText(other, "SELECT ATEXT FROM ACCREG WHERE AGROUP = 'GROUP'"), "own");
  }

  // Inside the caller's transactions: left active, and the caller decides.
  dm.IBTransactionDEF.start();
  dm.IBTransactionDAT.start();
  EXPECT_TRUE(dm.ServerFileOperation("FEXIST", file, ""));
  EXPECT_TRUE(SetSysIni(dm, 30, SysIniRow{1, 2, 3, 4, 5, "grouped"}));
  EXPECT_TRUE(AccRegPut(dm, "GROUP", "KEY", kRegText, std::string("grouped")));
  EXPECT_TRUE(dm.IBTransactionDEF.isActive());
  EXPECT_TRUE(dm.IBTransactionDAT.isActive());
  // Rolling back undoes both writes: the registry value is still "own" and the settings row has no
  // string.
  dm.IBTransactionDAT.rollback();
  dm.IBTransactionDEF.rollback();
  EXPECT_EQ(std::get<std::string>(AccRegGet(dm, "GROUP", "KEY", kRegText, "")), "own");
  SysIniRow row;
  ASSERT_TRUE(GetSysIni(dm, 30, row));
  EXPECT_EQ(row.Sstr, "");
  EXPECT_TRUE(h.ui.lines().empty());
}

// --- In-use test, drop, validation ---

TEST_F(DataModuleTest, InUseTestOfTheEmbeddedEngineCountsOwnAttachmentsOnlyWhenKept) {
  h.createSystemDatabase(false);
  const std::string folder = h.createUserDatabase("data/0001");
  ASSERT_TRUE(dm.fnAccDefConnected("", true));
  ASSERT_TRUE(dm.fnAccDatConnected("", folder, false));

  // A blank folder gives false.
  EXPECT_FALSE(dm.AccDatInConnection(1, "", false, "  "));
  // With the keep flag true, this process's own attachment counts as use.
  EXPECT_TRUE(dm.AccDatInConnection(1, "", true, folder));
  // With keep false, the module's own connection is closed for the test and opened again
  // afterwards, so only other attachments count.
  EXPECT_FALSE(dm.AccDatInConnection(1, "", false, folder));
  EXPECT_TRUE(dm.IBDatabaseDAT.isConnected()) << "the own connection is back";
  // Kind 0 with the system folder tests the `DEF` connection in the same way.
  EXPECT_TRUE(dm.AccDatInConnection(0, "", true, h.state.sys.SysDir));
  EXPECT_FALSE(dm.AccDatInConnection(0, "", false, h.state.sys.SysDir));
  EXPECT_TRUE(dm.IBDatabaseDEF.isConnected());
  {
    // A second connection of this process is another attachment.
    fb::Attachment other = h.connect(folder + "/qxacc.fdb");
    // A second attachment from this process is seen as another user even with keep false.
    EXPECT_TRUE(dm.AccDatInConnection(1, "", false, folder));
  }
  EXPECT_FALSE(dm.AccDatInConnection(1, "", false, h.path("data/0002")));
  EXPECT_TRUE(h.ui.lines().empty());
}

TEST_F(DataModuleTest, DropDeletesTheUserDatabase) {
  const std::string folder = h.createUserDatabase("data/0001");
  // An empty folder is refused with no message.
  EXPECT_FALSE(dm.AccDatDropDatabase("", ""));
  EXPECT_TRUE(h.ui.lines().empty());
  // In stand-alone mode the host is ignored, so the local file is deleted.
  EXPECT_TRUE(dm.AccDatDropDatabase("srv", folder));  // stand-alone: never on a host
  EXPECT_FALSE(fs::exists(folder + "/qxacc.fdb"));

  // Dropping the now-missing file fails with the I/O code and shows a box.
  EXPECT_FALSE(dm.AccDatDropDatabase("", folder));
  ASSERT_EQ(h.ui.lines().size(), 1u);
  EXPECT_EQ(h.ui.lines()[0].rfind("error: ユーザーデータベースの削除処理に失敗しました。\r接続パスを確認して下さい。\r\r[詳細情報]\r"
                                  "IBXエラーコード:335544344\r",
                                  0),
            0u)
      << h.ui.lines()[0];
}

TEST_F(DataModuleTest, ValidationPassesHealthyAndUnreadableFilesAndFailsDamagedOnes) {
  const std::string folder = h.createUserDatabase("data/0001");
  const std::string db = folder + "/qxacc.fdb";
  {
    fb::Attachment att = h.connect(db);
    // Fills the database, so that damaging a data page hits real rows.
    att.executeScript(testing::fillAccRegScript());
  }
  const std::string damaged = h.path("data/damaged.fdb");
  fs::copy_file(db, damaged);
  testing::damageDataPage(damaged);

  struct Row {
    const char* name;
    std::string file;
    bool holdOpen;  ///< another attachment of this engine has the file open
    bool result;
    bool reconnected;
  };
  // A missing file and a file held open elsewhere count as passed but leave `DAT` disconnected.
  // Healthy and damaged files reconnect `DAT` to the user database afterwards.
  const Row rows[] = {
      {"a healthy file passes", db, false, true, true},
      {"a damaged file fails", damaged, false, false, true},
      {"a missing file (335544344) counts as passed", h.path("data/none.fdb"), false, true, false},
      {"a file in use (335544325) counts as passed", damaged, true, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Connects again for every row, because earlier rows may leave `DAT` closed.
    ASSERT_TRUE(dm.fnAccDatConnected("", folder, false));
    // Assigned only for the held-open row; it is released at the end of each iteration.
    fb::Attachment holder;
    if (row.holdOpen) holder = h.connect(row.file);
    EXPECT_EQ(dm.AccDatValidate(ServiceProtocol::Local, "", row.file), row.result);
    EXPECT_EQ(dm.IBDatabaseDAT.isConnected(), row.reconnected);
    if (row.reconnected) {
      EXPECT_EQ(dm.IBDatabaseDAT.databaseName(), db);
    }
  }
  EXPECT_TRUE(h.ui.lines().empty());
}

// --- Paths and file operations through the plugin ---

TEST_F(DataModuleTest, NormalisedPathsAreCanonical) {
  h.createSystemDatabase();
  const std::string file = h.path("sys/qxaccdef.fdb");
  // A symlink, so that the path through `link//` needs resolving to match the real file.
  fs::create_directory_symlink(h.path("sys"), h.path("link"));
  const std::string detour = h.path("link//qxaccdef.fdb");
  struct Row {
    const char* name;
    std::string path;
    int mode;
    std::string expected;
  };
  // Mode 0 resolves on this computer and keeps a missing path unchanged. Modes 1 and 2 ask the
  // server plugin. A path outside the roots, or any other mode, gives an empty string.
  const Row rows[] = {
      {"mode 0: an existing file", detour, 0, canonicalPath(file)},
      {"mode 0: a missing file stays as it is", h.path("link/none.fdb"), 0, h.path("link/none.fdb")},
      {"mode 1: by the server", detour, 1, canonicalPath(file)},
      {"mode 2: by the server", detour, 2, canonicalPath(file)},
      {"mode 1: outside the plugin's roots", "/etc/passwd", 1, ""},
      {"another mode", file, 3, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(dm.NormalizeDbPath(row.path, row.mode), row.expected);
    // When no connection was open before the call, the module opens `DEF` for the call and closes
    // it again.
    EXPECT_FALSE(dm.IBDatabaseDEF.isConnected()) << "connected only for the call";
  }
  ASSERT_TRUE(dm.fnAccDefConnected("", true));
  EXPECT_EQ(dm.ServerLongToShortFileName(detour), canonicalPath(file));
  // A connection that was already open stays open after the call.
  EXPECT_TRUE(dm.IBDatabaseDEF.isConnected());
  EXPECT_EQ(dm.ServerLongToShortFileName(" "), "");
  EXPECT_TRUE(h.ui.lines().empty());
}

TEST_F(DataModuleTest, ServerFileOperationsRunThroughThePlugin) {
  h.createSystemDatabase();
  const std::string a = h.path("work/a.txt");
  fs::create_directories(h.path("work"));
  std::ofstream(a) << "bytes";
  struct Row {
    const char* name;
    const char* mode;
    std::string path1;
    std::string path2;
    bool result;
  };
  // Mode names are matched without regard to case. The rows run in order and depend on each other:
  // the copy creates `sub`, delete removes the copy, and removing `x` takes `y` with it.
  const Row rows[] = {
      {"a lower-case mode name", "fexist", a, "", true},
      {"a missing file", "FExist", h.path("work/none.txt"), "", false},
      {"copy", "FCopy", a, h.path("work/sub/b.txt"), true},
      {"delete", "fdel", h.path("work/sub/b.txt"), "", true},
      {"make folders", "mkdir", h.path("work/x/y"), "", true},
      {"folder exists", "DEXIST", h.path("work/x/y"), "", true},
      {"remove a folder", "RmDir", h.path("work/x"), "", true},
      {"outside the roots", "FEXIST", "/etc/passwd", "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(dm.ServerFileOperation(row.mode, row.path1, row.path2), row.result);
  }
  // Copying leaves the source as it was.
  EXPECT_EQ(fileBytes(a), "bytes");
  EXPECT_FALSE(fs::exists(h.path("work/sub/b.txt")));
  EXPECT_FALSE(fs::exists(h.path("work/x")));
  // Failed operations (a missing file, a path outside the roots) return false without an error
  // box.
  EXPECT_TRUE(h.ui.lines().empty());
}

TEST_F(DataModuleTest, ServerFileOperationRefusesBadArgumentsWithoutAQuery) {
  // No system database: any query would end in a connection error box.
  struct Row {
    const char* name;
    const char* mode;
    const char* path1;
    const char* path2;
  };
  const Row rows[] = {
      {"copy without a target", "FCOPY", "/a", ""},
      {"copy with a blank target", "fcopy", "/a", "  "},
      {"a blank path", "FEXIST", " ", ""},
      {"an unknown mode", "FMOVE", "/a", "/b"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each of these is refused before any query, so no connection is tried and no box appears.
    EXPECT_FALSE(dm.ServerFileOperation(row.mode, row.path1, row.path2));
  }
  EXPECT_TRUE(h.ui.lines().empty());
  // A well-formed call does query, fails to attach the missing system database, and shows the one
  // box.
  EXPECT_FALSE(dm.ServerFileOperation("FEXIST", "/a", ""));
  EXPECT_EQ(h.ui.lines().size(), 1u);
}

TEST_F(DataModuleTest, ServerFileOperationReportsADatabaseErrorWithItsModeName) {
  h.createSystemDatabase(false);  // without the procedures
  // The mode name appears in the message exactly as the caller wrote it.
  EXPECT_FALSE(dm.ServerFileOperation("fExist", h.path("sys/qxaccdef.fdb"), ""));
  ASSERT_EQ(h.ui.lines().size(), 1u);
  EXPECT_EQ(h.ui.lines()[0].rfind("error: サーバーへのファイル操作(fExist)に失敗しました。\r\r[詳細情報]\rIBXエラーコード:", 0), 0u)
      << h.ui.lines()[0];
  EXPECT_NE(h.lastFile().find("Error=TDM.ServerFileOperation ["), std::string::npos);
  // After the failure, the transaction the call started is gone and the connection it opened is
  // closed.
  EXPECT_FALSE(dm.IBTransactionDEF.isActive());
  EXPECT_FALSE(dm.IBDatabaseDEF.isConnected());
}

// --- File operations at the data location, on this computer ---

TEST_F(DataModuleTest, LocalFileOperationsKeepToTheProtectedRoots) {
  const std::string data = h.path("data");
  const std::string outside = h.path("outside/o.txt");
  fs::create_directories(data);
  fs::create_directories(h.path("outside"));
  std::ofstream(outside) << "o";
  // Deleting, copying and moving are confined to this folder.
  dm.setProtectedRoots({data});
  // Writes a file under the test folder, creating its parent folders, and returns its full path.
  auto put = [&](const std::string& rel, const std::string& bytes) {
    fs::create_directories(fs::path(h.path(rel)).parent_path());
    std::ofstream(h.path(rel), std::ios::binary) << bytes;
    return h.path(rel);
  };
  const std::string f1 = put("data/a/f1.txt", "one");

  struct Row {
    const char* name;
    std::function<bool()> call;
    bool result;
    std::vector<std::string> boxes;
  };
  // The rows run in order and build on each other (copy, move, exists, delete). A refusal shows
  // the path in angle brackets, or `[source->target]` for a copy, with a trailing space.
  const Row rows[] = {
      {"delete refuses the root", [&] { return dm.LocFileDelete("/", 0); }, false,
       {"error: ルート・システムディレクトリは、削除できません。</> "}},
      {"delete refuses the system folder", [&] { return dm.LocRmDir("/usr/lib", 0); }, false,
       {"error: ルート・システムディレクトリは、削除できません。</usr/lib> "}},
      {"delete refuses a blank path", [&] { return dm.LocFileDelete(" ", 0); }, false,
       {"error: ルート・システムディレクトリは、削除できません。< > "}},
      {"delete refuses a path outside the roots", [&] { return dm.LocFileDelete(outside, 0); }, false,
       {"error: ルート・システムディレクトリは、削除できません。<" + outside + "> "}},
      {"copy refuses a target outside the roots", [&] { return dm.LocFileCopy(f1, outside, 0); }, false,
       {"error: 指定ディレクトリ[" + f1 + "->" + outside + "]の複写・移動はできません。 "}},
      {"copy refuses the root as source", [&] { return dm.LocFileCopy("/", data + "/r", 0); }, false,
       {"error: 指定ディレクトリ[/->" + data + "/r]の複写・移動はできません。 "}},
      {"copy creates the target folders", [&] { return dm.LocFileCopy(f1, data + "/b/c/f1.txt", 0); }, true, {}},
      {"copy of a folder", [&] { return dm.LocFileCopy(data + "/a", data + "/copy", 0); }, true, {}},
      {"move inside the roots", [&] { return dm.LocFileMove(data + "/b/c/f1.txt", data + "/moved.txt", 0); }, true,
       {}},
      {"the moved file exists", [&] { return dm.LocFileExists(data + "/moved.txt", 0); }, true, {}},
      {"the source is gone", [&] { return dm.LocFileExists(data + "/b/c/f1.txt", 0); }, false, {}},
      {"make folders", [&] { return dm.LocMkDir(data + "/m/n", 0); }, true, {}},
      {"a blank folder is not made", [&] { return dm.LocMkDir("", 0); }, false, {}},
      {"the folder exists", [&] { return dm.LocDirExists(data + "/m/n", 0); }, true, {}},
      {"delete a file", [&] { return dm.LocFileDelete(data + "/moved.txt", 0); }, true, {}},
      {"delete a missing file", [&] { return dm.LocFileDelete(data + "/moved.txt", 0); }, false, {}},
      {"remove a folder with its contents", [&] { return dm.LocRmDir(data + "/copy", 0); }, true, {}},
      {"another location mode", [&] { return dm.LocFileExists(f1, 3); }, false, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    h.ui.clear();
    EXPECT_EQ(row.call(), row.result);
    EXPECT_EQ(h.ui.lines(), row.boxes);
  }
  EXPECT_EQ(fileBytes(outside), "o");
  EXPECT_EQ(fileBytes(f1), "one");
  // These were removed by the later delete rows.
  EXPECT_FALSE(fs::exists(data + "/copy"));
  EXPECT_FALSE(fs::exists(data + "/moved.txt"));
}

TEST_F(DataModuleTest, DeleteWithUndoMovesToTheTrash) {
  // Sets the trash location through the harness environment; the file goes under `share/Trash` in
  // the freedesktop layout.
  h.env.variables["XDG_DATA_HOME"] = h.path("share");
  const std::string file = h.path("data/f.txt");
  fs::create_directories(h.path("data"));
  std::ofstream(file) << "keep me";
  // The third argument asks for an undoable delete, which moves the file instead of removing it.
  EXPECT_TRUE(dm.LocFileDelete(file, 0, true));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(fileBytes(h.path("share/Trash/files/f.txt")), "keep me");
  const std::string info = fileBytes(h.path("share/Trash/info/f.txt.trashinfo"));
  const std::string head = "[Trash Info]\nPath=" + canonicalPath(h.path("data")) + "/f.txt\nDeletionDate=";
  // Only the prefix is compared, because the deletion time changes from run to run.
  EXPECT_EQ(info.substr(0, head.size()), head);
}

// --- Backup and restore ---

class BackupTest : public DataModuleTest {
 protected:
  void SetUp() override {
    // The base class sets the plugin root first; then one history row and one registry row are
    // added for the restores to carry over.
    DataModuleTest::SetUp();
    folder = h.createUserDatabase("data/0001");
    fb::Attachment att = h.connect(folder + "/qxacc.fdb");
    testing::execSql(att, "INSERT INTO OPINF (OPCODE, JOBNAME) VALUES (10003, '月次処理')");
    testing::execSql(att, "INSERT INTO ACCREG (AGROUP, ACODE, ATYPE, ATEXT) VALUES ('G', 'K', '文字', '残す')");
  }
  // "OPINF rows|ACCREG text" of a restored file.
  std::string contents(const std::string& file) {
    fb::Attachment att = h.connect(file);
    return testing::queryText(att, "SELECT (SELECT COUNT(*) FROM OPINF) || '|' || ATEXT FROM ACCREG WHERE AGROUP = 'G'");
  }
  std::string folder;
};

TEST_F(BackupTest, ServiceFormBacksUpAndRestoresLocally) {
  const std::string db = folder + "/qxacc.fdb";
  const std::string direct = h.path("backup/direct.fbk");
  const std::string moved = h.path("backup/moved.fbk");
  fs::create_directories(h.path("backup"));
  std::ofstream(moved) << "an older backup";

  // With the local protocol the host "ignored" plays no part.
  ASSERT_TRUE(dm.BackupFDB(ServiceProtocol::Local, "ignored", true, direct, db));
  // The harness counts message-pump calls made while the service runs.
  EXPECT_GT(h.ui.pendingMessageCalls(), 0) << "the user interface stays responsive";
  ASSERT_TRUE(dm.BackupFDB(ServiceProtocol::Local, "", false, moved, db));
  // With `false`, no `qxacc.fb_` is left in the data folder, and the older backup file is
  // replaced.
  EXPECT_FALSE(fs::exists(folder + "/qxacc.fb_"));
  EXPECT_NE(fileBytes(moved), "an older backup");

  // A user database starts without the processing history; any other file keeps it.
  const std::string restoredUser = h.path("restored/qxacc.fdb");
  const std::string restoredOther = h.path("restored/copy.fdb");
  fs::create_directories(h.path("restored"));
  // A target named `qxacc.fdb` is restored without the `OPINF` rows; any other name keeps them, as
  // the "0|" and "1|" results show.
  ASSERT_TRUE(dm.RestoreFDB(ServiceProtocol::Local, "", false, moved, restoredUser));
  ASSERT_TRUE(dm.RestoreFDB(ServiceProtocol::Local, "", false, direct, restoredOther));
  EXPECT_EQ(contents(restoredUser), "0|残す");
  EXPECT_EQ(contents(restoredOther), "1|残す");
  {
    fb::Attachment att = h.connect(restoredUser);
    // The restore sets the page size and page buffers that this check reads back from
    // `MON$DATABASE`.
    EXPECT_EQ(testing::queryText(att, "SELECT MON$PAGE_SIZE || ' ' || MON$PAGE_BUFFERS FROM MON$DATABASE"),
              "16384 4096");
  }
  // Replace over an existing file.
  ASSERT_TRUE(dm.RestoreFDB(ServiceProtocol::Local, "", true, direct, restoredOther));
  EXPECT_EQ(contents(restoredOther), "1|残す");
  EXPECT_TRUE(h.ui.lines().empty());
}

TEST_F(BackupTest, ServiceFormFailuresAreReported) {
  const std::string garbage = h.path("garbage.fbk");
  std::ofstream(garbage) << std::string(4096, 'g');
  // The restore error code depends on the engine, so only the code of the missing-file backup is
  // checked exactly.
  EXPECT_FALSE(dm.RestoreFDB(ServiceProtocol::Local, "", false, garbage, h.path("r/qxacc.fdb")));
  EXPECT_FALSE(dm.BackupFDB(ServiceProtocol::Local, "", true, h.path("b.fbk"), h.path("none/qxacc.fdb")));
  const std::vector<std::string> lines = h.ui.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("error: データベースのリストアに失敗しました。\r\r[詳細情報]\rIBXエラーコード:", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("error: データベースのバックアップに失敗しました。\r\r[詳細情報]\rIBXエラーコード:335544344\r", 0), 0u)
      << lines[1];
  const std::string log = h.logFile();
  EXPECT_NE(log.find("Error=TDM.RestoreFDB ["), std::string::npos);
  EXPECT_NE(log.find("Error=TDM.BackupFDB [335544344]"), std::string::npos);
}

TEST_F(BackupTest, ToolFormOnThisComputerUsesTheServiceAndGbakLogErrorsFail) {
  const std::string db = folder + "/qxacc.fdb";
  const std::string backup = h.path("tool.fbk");
  dm.setGbakPath(h.path("no-such-gbak"));  // the loopback host never runs the tool
  fs::create_directories(h.path("tool"));
  // The loopback host goes through the service, so the bad gbak path is never used.
  ASSERT_TRUE(dm.ToolBackupFDB("127.0.0.1", true, backup, db));
  ASSERT_TRUE(dm.ToolRestoreFDB("127.0.0.1", false, backup, h.path("tool/qxacc.fdb")));
  EXPECT_EQ(contents(h.path("tool/qxacc.fdb")), "0|残す");
  EXPECT_TRUE(h.ui.lines().empty());

  // Any other host runs the tool: one that cannot start, then gbak on a file that is no backup.
  EXPECT_FALSE(dm.ToolBackupFDB("", true, backup, db));
  dm.setGbakPath("gbak");
  const std::string garbage = h.path("garbage.fbk");
  std::ofstream(garbage) << std::string(4096, 'g');
  EXPECT_FALSE(dm.ToolRestoreFDB("", false, garbage, h.path("tool2/qxacc.fdb")));
  const std::vector<std::string> lines = h.ui.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "error: データベースのバックアップに失敗しました。\r\r[詳細情報]\r"
                      "バックアップツール(gbak.exe)が起動出来ませんでした。\r処理を終了します。");
  // gbak's log lay in a private work folder, gone with the run; its text is in the message.
  EXPECT_EQ(lines[1].rfind("error: データベースのリストアに失敗しました。\r\r[詳細情報]\rリストア中にエラーが発生しました。\r"
                           "gbak: ERROR:",
                           0),
            0u)
      << lines[1];
  // Every `zeimon-gbak-` work folder has been removed from the temporary folder once the runs are
  // done.
  for (const std::string& name : testing::NamesIn(h.path("temp"))) EXPECT_NE(name.rfind("zeimon-gbak-", 0), 0u) << name;
}

}  // namespace
}  // namespace zr
