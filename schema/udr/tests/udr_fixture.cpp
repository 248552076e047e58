/*
 * Gives each test a fresh embedded database that lives inside a configured root, and runs the UDR
 * routines through SQL. SetUp makes the "root" and "outside" folders and points ZEIMON_UDR_ROOTS
 * at "root". It then creates the database in that root, declares the routines with kDdl and starts
 * a read-committed transaction. Every helper prepares one statement on that transaction, binds its
 * named parameters (SQL NULL for std::nullopt), expects one row and returns a column. A global
 * gtest environment registered during static initialisation gives the process its own engine root,
 * so the engine loads this build's module.
 */
#include "udr_fixture.h"

#include <cstdlib>
#include <filesystem>

#include "data/fb_statement.h"
#include "testsupport/firebird_server.h"

namespace fs = std::filesystem;

namespace zr::testing {

namespace {

// The declarations of the routines and the transfer table, as in the schema.
constexpr const char* kDdl = R"SQL(
CREATE PROCEDURE FILEOPERATION (MODE VARCHAR(10), FILEPATH1 VARCHAR(1024) CHARACTER SET UTF8,
    FILEPATH2 VARCHAR(1024) CHARACTER SET UTF8)
  RETURNS (WBOOL INTEGER)
  EXTERNAL NAME 'zeimon_udr!fileoperation' ENGINE UDR;
CREATE PROCEDURE DIRECTORYTEST (MODE VARCHAR(10), FILEPATH1 VARCHAR(1024) CHARACTER SET UTF8)
  RETURNS (WBOOL INTEGER)
  EXTERNAL NAME 'zeimon_udr!directorytest' ENGINE UDR;
CREATE PROCEDURE LONGTOSHORTFILENAME (LONGNAME VARCHAR(1024) CHARACTER SET UTF8)
  RETURNS (SHORTNAME VARCHAR(1024) CHARACTER SET UTF8)
  EXTERNAL NAME 'zeimon_udr!longtoshortfilename' ENGINE UDR;
CREATE FUNCTION ZR_PASSWORD_HASH (PASSWORD VARCHAR(64) CHARACTER SET UTF8)
  RETURNS VARCHAR(160) CHARACTER SET ASCII
  EXTERNAL NAME 'zeimon_udr!password_hash' ENGINE UDR;
CREATE FUNCTION ZR_PASSWORD_VERIFY (PASSWORD VARCHAR(64) CHARACTER SET UTF8,
    STORED VARCHAR(160) CHARACTER SET ASCII)
  RETURNS INTEGER
  EXTERNAL NAME 'zeimon_udr!password_verify' ENGINE UDR;
CREATE FUNCTION SP_FILETOBLOB (FILEPATH VARCHAR(1024) CHARACTER SET UTF8)
  RETURNS BLOB SUB_TYPE 0
  EXTERNAL NAME 'zeimon_udr!filetoblob' ENGINE UDR;
CREATE FUNCTION SP_BLOBTOFILE (FILEPATH VARCHAR(1024) CHARACTER SET UTF8, CONTENT BLOB SUB_TYPE 0)
  RETURNS BIGINT
  EXTERNAL NAME 'zeimon_udr!blobtofile' ENGINE UDR;
CREATE TABLE FILETRANS (CONTENT_ID VARCHAR(40), CONTENT BLOB SUB_TYPE 0);
)SQL";

// The engine finds UDR modules only in the folders its plugins.conf names: the process gets
// an engine root of its own whose UDR path is this build's folder.
[[maybe_unused]] ::testing::Environment* const gEngine = ::testing::AddGlobalTestEnvironment(new OwnEngineRoot);

}  // namespace

void UdrTest::SetUp() {
  fs::create_directories(m_dir.file("root"));
  fs::create_directories(m_dir.file("outside"));
  // The embedded engine runs in this process, so this variable is the environment the routines
  // see; it is set before the database is created inside the root.
  setRoots(m_dir.file("root"));
  // The routines serve only a database inside a root.
  m_att = fb::Attachment::create(m_dir.file("root/udr.fdb"), fb::ConnectParams{"LUMINA", "x"});
  // Each test creates a new database file, so the routines and FILETRANS are declared afresh every
  // time.
  m_att.executeScript(kDdl);
  // The transaction is held by pointer so that TearDown can end it before the attachment goes.
  m_tra = std::make_unique<fb::Transaction>(m_att, fb::TransactionKind::ReadCommitted);
  m_tra->start();
}

void UdrTest::TearDown() {
  // The transaction was started on m_att, so it is released before that attachment is detached.
  m_tra.reset();
  m_att.detach();
}

// setenv's third argument 1 replaces any earlier value. Unsetting the variable makes
// UdrRoots::fromEnvironment fall back to the roots file.
void UdrTest::setRoots(const std::optional<std::string>& roots) {
  if (roots) {
    ::setenv("ZEIMON_UDR_ROOTS", roots->c_str(), 1);
  } else {
    ::unsetenv("ZEIMON_UDR_ROOTS");
  }
}

int UdrTest::fileOperation(const std::string& mode, const std::string& path1,
                           const std::string& path2) {
  fb::Statement st(*m_tra, "SELECT WBOOL FROM FILEOPERATION(:MODE,:FILEPATH1,:FILEPATH2)");
  st.setString("MODE", mode);
  st.setString("FILEPATH1", path1);
  st.setString("FILEPATH2", path2);
  st.open();
  // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions that
  // return void; a missing row records a failure and the read still runs.
  EXPECT_TRUE(st.next());
  return static_cast<int>(st.getInt("WBOOL"));
}

int UdrTest::directoryTest(const std::string& mode, const std::string& path) {
  fb::Statement st(*m_tra, "SELECT WBOOL FROM DIRECTORYTEST(:MODE,:FILEPATH1)");
  st.setString("MODE", mode);
  st.setString("FILEPATH1", path);
  st.open();
  EXPECT_TRUE(st.next());
  return static_cast<int>(st.getInt("WBOOL"));
}

std::string UdrTest::longToShortFileName(const std::string& longName) {
  fb::Statement st(*m_tra, "SELECT SHORTNAME FROM LONGTOSHORTFILENAME(:LONGNAME)");
  st.setString("LONGNAME", longName);
  st.open();
  EXPECT_TRUE(st.next());
  return st.getString("SHORTNAME");
}

std::optional<std::string> UdrTest::passwordHash(const std::optional<std::string>& password) {
  // RDB$DATABASE holds one row, so the scalar function is evaluated once and exactly one row comes
  // back.
  fb::Statement st(*m_tra, "SELECT ZR_PASSWORD_HASH(:PASSWORD) AS H FROM RDB$DATABASE");
  if (password) {
    st.setString("PASSWORD", *password);
  } else {
    // With nothing to hash, SQL NULL is bound, so the routine's own NULL handling is what the test
    // sees.
    st.setNull("PASSWORD");
  }
  st.open();
  EXPECT_TRUE(st.next());
  // A NULL result is mapped back to std::nullopt, so callers can compare against std::nullopt
  // directly.
  if (st.isNull("H")) return std::nullopt;
  return st.getString("H");
}

int UdrTest::passwordVerify(const std::optional<std::string>& password,
                            const std::optional<std::string>& stored) {
  fb::Statement st(*m_tra,
                   "SELECT ZR_PASSWORD_VERIFY(:PASSWORD,:STORED) AS OK FROM RDB$DATABASE");
  if (password) {
    st.setString("PASSWORD", *password);
  } else {
    st.setNull("PASSWORD");
  }
  if (stored) {
    st.setString("STORED", *stored);
  } else {
    st.setNull("STORED");
  }
  st.open();
  EXPECT_TRUE(st.next());
  return static_cast<int>(st.getInt("OK"));
}

}  // namespace zr::testing
