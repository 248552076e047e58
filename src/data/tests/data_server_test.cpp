// The data module in client/server mode against a private Firebird server on loopback.
#include "data/data_module.h"

#include <gtest/gtest.h>

#include <regex>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/schema_installer.h"
#include "testsupport/firebird_server.h"
#include "testsupport/tdm_harness.h"
#include "testsupport/temp_dir.h"
#include "testsupport/test_files.h"

namespace zr {
namespace {

namespace fs = std::filesystem;
using testing::FirebirdServer;
using testing::TdmHarness;
using testing::fileBytes;

// Registers the server engine root as a gtest global environment, so its set-up runs before any
// test in this file. gtest owns the object; the pointer is kept only so that the registration runs
// during static initialisation.
[[maybe_unused]] ::testing::Environment* const gServer =
    ::testing::AddGlobalTestEnvironment(new testing::ServerEngineRoot);

// Yields "<user> <protocol>" for the attachment's own connection, such as "LUMINA TCPv4".
// MON$REMOTE_PROTOCOL is null for an embedded attachment, and COALESCE turns that into "embedded",
// so a test can tell a server connection from a local one.
std::string protocolOf(fb::Attachment& att) {
  return testing::queryText(att,
                            "SELECT TRIM(CURRENT_USER) || ' ' || COALESCE(MON$REMOTE_PROTOCOL, 'embedded') "
                            "FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION");
}

// A client/server installation whose system database and data folders lie on the server.
class ServerTest : public ::testing::Test {
 protected:
  // Each test gets its own data folder on the shared server, and a harness built for that server
  // and that folder. Both are made only after the server requirement has passed.
  void SetUp() override {
    ZR_REQUIRE_FIREBIRD_SERVER(server);
    dir = std::make_unique<testing::ServerDataDir>(server);
    h = testing::serverHarness(server, dir->path());
  }

  // The user database of a data folder with one processing-history row and one setting.
  std::string dataSet(const std::string& rel) {
    // The folder is returned without the file name, so callers append "/qxacc.fdb" themselves, as
    // the connection below does.
    const std::string folder = h->createUserDatabase(rel);
    fb::Attachment att = h->connect(folder + "/qxacc.fdb");
    // A database made here reads "1|残す" through contents(): one OPINF row and the ACCREG text.
    testing::execSql(att, "INSERT INTO OPINF (OPCODE, JOBNAME) VALUES (10003, '月次処理')");
    testing::execSql(att, "INSERT INTO ACCREG (AGROUP, ACODE, ATYPE, ATEXT) VALUES ('G', 'K', '文字', '残す')");
    return folder;
  }
  // "OPINF rows|ACCREG text" of a database on the server.
  std::string contents(const std::string& file) {
    // Counts the OPINF rows and joins them with the group-G ACCREG text. A restore that lost the
    // history row reads "0|残す".
    fb::Attachment att = h->connect(file);
    return testing::queryText(att, "SELECT (SELECT COUNT(*) FROM OPINF) || '|' || ATEXT FROM ACCREG WHERE AGROUP = 'G'");
  }

  // A single server instance is shared by every test; only the data folder and the harness are
  // made anew in SetUp.
  FirebirdServer& server = FirebirdServer::shared();
  std::unique_ptr<testing::ServerDataDir> dir;
  std::unique_ptr<TdmHarness> h;
};

TEST_F(ServerTest, ConnectsTheDatabasesOverTcp) {
  const std::string folder = dataSet("data/0001");
  TDM& dm = h->dm;
  ASSERT_TRUE(dm.fnAccDefConnected("", true));
  ASSERT_TRUE(dm.fnAccDatConnected("", folder, false));
  // In client/server mode both names carry the "host:" prefix, so the connection goes through the
  // server's listener and not the embedded engine. The protocol checks below confirm this.
  EXPECT_EQ(dm.IBDatabaseDEF.databaseName(), server.host() + ":" + h->path("sys/qxaccdef.fdb"));
  EXPECT_EQ(dm.IBDatabaseDAT.databaseName(), server.host() + ":" + folder + "/qxacc.fdb");
  EXPECT_EQ(protocolOf(dm.IBDatabaseDEF), "LUMINA TCPv4");
  EXPECT_EQ(protocolOf(dm.IBDatabaseDAT), "LUMINA TCPv4");
  // A successful connection shows the user no message.
  EXPECT_TRUE(h->ui.lines().empty());
}

TEST_F(ServerTest, LoopbackHostIsThisComputerExceptForTheDrop) {
  TDM& dm = h->dm;
  // With the host name set to the loopback address, the data database counts as local. It is
  // opened by plain path with the embedded engine, as the loop below checks.
  h->state.sys.HostName = "127.0.0.1";
  const std::string inside = dataSet("data/0001");
  // A data set the server may not open (outside its data root) but this computer may.
  testing::TempDir local;
  // This database is made by this program's own engine in a temporary folder, outside the server's
  // data root.
  ASSERT_TRUE(createUserDatabase(local.file("qxacc.fdb"), server.params()).ok);

  // Both folders connect the same way, whether or not the server could reach them, because the
  // local engine opens them.
  for (const std::string& folder : {inside, local.path()}) {
    SCOPED_TRACE(folder);
    ASSERT_TRUE(dm.fnAccDatConnected("", folder, false));
    EXPECT_EQ(dm.IBDatabaseDAT.databaseName(), folder + "/qxacc.fdb");
    EXPECT_EQ(protocolOf(dm.IBDatabaseDAT), "LUMINA embedded");
    // Disconnecting ends each pass, so the next folder starts from no open data connection.
    EXPECT_TRUE(dm.AccDatDisconnect(folder, false, false));
  }

  // The drop goes to the server: it refuses the folder outside its root, and drops the other.
  EXPECT_FALSE(dm.AccDatDropDatabase("", local.path()));
  // The refused drop leaves the file in place and produces exactly one message, which carries the
  // server's refusal text.
  EXPECT_TRUE(fs::exists(local.file("qxacc.fdb")));
  ASSERT_EQ(h->ui.lines().size(), 1u);
  EXPECT_NE(h->ui.lines()[0].find("Use of database at location " + local.file("qxacc.fdb") +
                                  " is not allowed by server configuration"),
            std::string::npos)
      << h->ui.lines()[0];
  // The folder inside the server's root is dropped, and its file is gone afterwards.
  EXPECT_TRUE(dm.AccDatDropDatabase("", inside));
  EXPECT_FALSE(fs::exists(inside + "/qxacc.fdb"));
}

TEST_F(ServerTest, InUseTestSeesTheServersAttachments) {
  const std::string folder = dataSet("data/0001");
  dataSet("data/0002");
  TDM& dm = h->dm;
  ASSERT_TRUE(dm.fnAccDefConnected("", true));
  ASSERT_TRUE(dm.fnAccDatConnected("", folder, false));

  // With the third argument true, the test's own open connection makes the folder count as in use;
  // with false it does not. The first argument is 1 for data folders and 0 for the system folder
  // here.
  EXPECT_TRUE(dm.AccDatInConnection(1, "", true, folder));
  EXPECT_FALSE(dm.AccDatInConnection(1, "", false, folder));
  // The in-use test lets go of the own connection while it looks, and the check shows that the
  // connection is open again afterwards.
  EXPECT_TRUE(dm.IBDatabaseDAT.isConnected()) << "the own connection is back";
  // A folder nobody has attached to is not in use, even when the own connection counts.
  EXPECT_FALSE(dm.AccDatInConnection(1, "", true, h->path("data/0002")));
  EXPECT_TRUE(dm.AccDatInConnection(0, "", true, h->path("sys")));
  EXPECT_FALSE(dm.AccDatInConnection(0, "", false, h->path("sys")));
  EXPECT_TRUE(dm.IBDatabaseDEF.isConnected());
  {
    // Another attachment to the server counts, also when the folder is named through a link.
    fs::create_directory_symlink(h->path("data/0002"), h->path("link"));
    // This attachment is made outside the data module, so only the server's list of attachments
    // can reveal it.
    fb::Attachment other = h->connect(h->path("data/0002/qxacc.fdb"));
    // The folder named through the symlink still matches the attachment, which was made by the
    // real path.
    EXPECT_TRUE(dm.AccDatInConnection(1, "", false, h->path("link")));
  }
  // The attachment closed when its scope ended, so the same folder is no longer in use.
  EXPECT_FALSE(dm.AccDatInConnection(1, "", false, h->path("data/0002")));
  EXPECT_TRUE(h->ui.lines().empty());
}

TEST_F(ServerTest, FileOperationsAtTheDataLocationRunOnTheServer) {
  TDM& dm = h->dm;
  const std::string work = h->path("work");
  testing::TempDir outside;
  std::ofstream(outside.file("o.txt")) << "o";
  struct Row {
    const char* name;
    std::function<bool()> call;
    bool result;
  };
  // The rows run in order, and each depends on the ones before it. The copy needs the made
  // folders, the move needs the copy, and the removal needs the folder to be empty again.
  const Row rows[] = {
      {"make folders", [&] { return dm.LocMkDir(work + "/a/b", 1); }, true},
      {"the folder exists", [&] { return dm.LocDirExists(work + "/a/b", 2); }, true},
      {"a lower-case mode name", [&] { return dm.ServerFileOperation("fexist", h->path("sys/qxaccdef.fdb"), ""); },
       true},
      {"copy a file", [&] { return dm.LocFileCopy(h->path("sys/qxaccdef.fdb"), work + "/a/b/copy.fdb", 1); }, true},
      {"move a file", [&] { return dm.LocFileMove(work + "/a/b/copy.fdb", work + "/moved.fdb", 1); }, true},
      {"the source is gone", [&] { return dm.LocFileExists(work + "/a/b/copy.fdb", 1); }, false},
      {"the target exists", [&] { return dm.LocFileExists(work + "/moved.fdb", 1); }, true},
      {"delete the file", [&] { return dm.LocFileDelete(work + "/moved.fdb", 1); }, true},
      {"remove the folders", [&] { return dm.LocRmDir(work + "/a", 2); }, true},
      {"a file outside the server's roots", [&] { return dm.LocFileExists(outside.file("o.txt"), 1); }, false},
      {"no copy out of the roots", [&] { return dm.LocFileCopy(h->path("sys/qxaccdef.fdb"), outside.file("x"), 1); },
       false},
  };
  // SCOPED_TRACE names the row when an expectation fails.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.call(), row.result);
  }
  // After the rows, nothing is left under work, and the refused copy wrote nothing outside the
  // server's roots.
  EXPECT_EQ(fs::exists(work + "/a"), false);
  EXPECT_EQ(fs::exists(work + "/moved.fdb"), false);
  EXPECT_EQ(fs::exists(outside.file("x")), false);
  // The system database is not kept connected after the operations.
  EXPECT_FALSE(dm.IBDatabaseDEF.isConnected()) << "connected only for each operation";
  EXPECT_TRUE(h->ui.lines().empty());
}

TEST_F(ServerTest, ServiceFormBacksUpAndRestoresOnTheServer) {
  TDM& dm = h->dm;
  const std::string folder = dataSet("data/0001");
  const std::string db = folder + "/qxacc.fdb";
  const std::string direct = h->path("backup/direct.fbk");
  const std::string moved = h->path("backup/moved.fbk");
  fs::create_directories(h->path("backup"));
  // The target already holds a file, so the second backup must replace it.
  std::ofstream(moved) << "an older backup";

  // With the third argument true, the backup is written straight to its target. With false, it is
  // written beside the database and moved, according to the comment below.
  ASSERT_TRUE(dm.BackupFDB(ServiceProtocol::Tcp, server.host(), true, direct, db));
  // Written beside the database as ".fb_" and moved by the server's file routines.
  ASSERT_TRUE(dm.BackupFDB(ServiceProtocol::Tcp, server.host(), false, moved, db));
  // The temporary ".fb_" file beside the database does not remain after the move.
  EXPECT_FALSE(fs::exists(folder + "/qxacc.fb_"));
  EXPECT_NE(fileBytes(moved), "an older backup");

  fs::create_directories(h->path("restored"));
  ASSERT_TRUE(dm.RestoreFDB(ServiceProtocol::Tcp, server.host(), false, moved, h->path("restored/qxacc.fdb")));
  ASSERT_TRUE(dm.RestoreFDB(ServiceProtocol::Tcp, server.host(), false, direct, h->path("restored/copy.fdb")));
  // The two restores differ only in which backup they read. The backup written directly keeps the
  // OPINF row ("1|残す"); the one moved into place does not ("0|残す"). ACCREG survives both.
  EXPECT_EQ(contents(h->path("restored/qxacc.fdb")), "0|残す");
  EXPECT_EQ(contents(h->path("restored/copy.fdb")), "1|残す");
  EXPECT_TRUE(h->ui.lines().empty());
}

TEST_F(ServerTest, ToolFormRunsGbakWithThePasswordInItsEnvironment) {
  TDM& dm = h->dm;
  const std::string folder = dataSet("data/0001");
  // gbak through a script that notes its arguments and the password it was given.
  const std::string notes = h->path("gbak-notes");
  const std::string script = h->path("gbak-wrapper.sh");
  // The wrapper appends each argument on its own line, then "--" and the ISC_PASSWORD value, or
  // "unset" when the variable is absent. It then execs the real gbak with the same arguments, so
  // the backup still happens.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" '--' \"ISC_PASSWORD=${ISC_PASSWORD-unset}\" >> '" << notes
                        << "'\nexec gbak \"$@\"\n";
  // owner_all makes the script executable, which is needed before the data module can run it in
  // place of gbak.
  fs::permissions(script, fs::perms::owner_all);
  dm.setGbakPath(script);

  const std::string backup = h->path("tool.fbk");
  const std::string restored = h->path("restored/qxacc.fdb");
  fs::create_directories(h->path("restored"));
  ASSERT_TRUE(dm.ToolBackupFDB(server.host(), true, backup, folder + "/qxacc.fdb"));
  ASSERT_TRUE(dm.ToolRestoreFDB(server.host(), false, backup, restored));
  EXPECT_EQ(contents(restored), "0|残す");

  // gbak's log lies in a private work folder of the run ("zeimon-gbak-" and six characters).
  const std::string log = h->path("temp/zeimon-gbak-XXXXXX/gbak.log");
  const std::string password = "ISC_PASSWORD=" + server.password() + "\n";
  // The six random characters of the work folder are replaced, so that the expected text can be
  // written out in full.
  const std::regex workFolder("zeimon-gbak-[A-Za-z0-9]{6}");
  // The backup ran "-b -g -user LUMINA -y <log> host:db backup". The restore ran "-c -bu 4096 -p
  // 16384 -user LUMINA -y <log> backup host:restored". Both got the server password through
  // ISC_PASSWORD, and it is not among their arguments.
  EXPECT_EQ(std::regex_replace(fileBytes(notes), workFolder, "zeimon-gbak-XXXXXX"), "-b\n-g\n-user\nLUMINA\n-y\n" + log + "\n" + server.host() + ":" + folder +
                                 "/qxacc.fdb\n" + backup + "\n--\n" + password + "-c\n-bu\n4096\n-p\n16384\n-user\n"
                                 "LUMINA\n-y\n" + log + "\n" + backup + "\n" + server.host() + ":" + restored + "\n--\n" +
                                 password);
  EXPECT_TRUE(h->ui.lines().empty());
}

TEST_F(ServerTest, ValidationRunsOnTheServer) {
  TDM& dm = h->dm;
  // The files are made by this program's engine, which has written everything when it lets
  // go of them; the server only validates them.
  const std::string db = h->path("data/qxacc.fdb");
  fs::create_directories(h->path("data"));
  // The database is created with this program's engine and the server's parameters, inside the
  // server's data root.
  ASSERT_TRUE(createUserDatabase(db, server.params()).ok);
  {
    // The scope closes the attachment before the copy, so the copy holds everything the script
    // wrote.
    fb::Attachment att = fb::Attachment::connect(db, server.params());
    att.executeScript(testing::fillAccRegScript());
  }
  const std::string damaged = h->path("data/damaged.fdb");
  fs::copy_file(db, damaged);
  testing::damageDataPage(damaged);

  // Validation goes through the server's service over TCP. The intact file passes, the damaged
  // copy fails, and neither shows a message.
  EXPECT_TRUE(dm.AccDatValidate(ServiceProtocol::Tcp, server.host(), db));
  EXPECT_FALSE(dm.AccDatValidate(ServiceProtocol::Tcp, server.host(), damaged));
  EXPECT_TRUE(h->ui.lines().empty());
}

}  // namespace
}  // namespace zr
