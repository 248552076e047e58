/*
 * Runs runInit against the AdminDbTest fixture's temporary folders and checks what it creates. The
 * tests cover the folder layout, the exact settings and registry text, the DATALIST slots and the
 * administrator. They also check the refusal of an existing system database and --force, paths and
 * counts taken from the application information, validation before any write, and the note about
 * the file-routine roots.
 */
#include "tools/admin/admin_init.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "admin_test_env.h"
#include "tools/admin/admin_error.h"

namespace zr::admin {
namespace {

namespace fs = std::filesystem;
using testing::AdminDbTest;
using testing::query;
using zr::testing::cp932FileText;
using testing::Rows;

class AdminInitTest : public AdminDbTest {};

TEST_F(AdminInitTest, CreatesTheLayoutSettingsDatabasesRegistryAndAdministrator) {
  std::ostringstream out;
  InitOptions options;
  options.adminPassword = "kanri-pass";
  const AdminContext ctx = runInit(context(), options, out);
  const std::string common = commonDir();

  for (const char* folder : {"ini", "log", "temp", "data"}) {
    SCOPED_TRACE(folder);
    EXPECT_TRUE(fs::is_directory(common + "/" + folder));
  }
  // The settings file must match byte for byte, with CRLF line ends, and LOCAL's SYSDIR must point
  // at the data folder.
  EXPECT_EQ(cp932FileText(common + "/varozuz.ini"),
            "[APPLICATION]\r\nTOP=0\r\nLEFT=0\r\nWIDTH=1024\r\nHEIGHT=738\r\nCONNECT=0\r\n\r\n"
            "[LOCAL]\r\nHOSTNAME=\r\nGOGLOBAL=NO\r\nGROUP=NO\r\nSYSDIR=" + common + "/data\r\nUSER=LUMINA\r\n"
            "PASSWORD=tovmir\r\n\r\n"
            "[SERVER]\r\nHOSTNAME=\r\nGOGLOBAL=NO\r\nGROUP=NO\r\nSYSDIR=\r\nUSER=LUMINA\r\nPASSWORD=tovmir\r\n");
  // Only the owner may read and write the file and the group may only read it; others get no
  // access at all.
  EXPECT_EQ(fs::status(common + "/varozuz.ini").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(cp932FileText(dir().file("etc/registry.ini")),
            "[SOFTWARE\\Corvel\\Vovizavorad\\LUMINA1400]\r\nProduct=ルミナ財務\r\nVersion=14.2.0\r\n");

  EXPECT_EQ(ctx.systemDbPath(), common + "/data/qxaccdef.fdb");
  EXPECT_TRUE(fs::exists(common + "/data/qxfileman.fdb"));
  // Without application information, 120 slots are made.
  EXPECT_EQ(query(ctx.systemDbPath(), "SELECT COUNT(*),MIN(REC),MAX(REC) FROM DATALIST"), Rows{"120|1|120"});
  // Every slot's folder is the data folder and the last four digits of REC + 10000.
  EXPECT_EQ(query(ctx.systemDbPath(),
                  "SELECT COUNT(*) FROM DATALIST WHERE PASNAME='" + common +
                      "/data/' || RIGHT(CAST(REC+10000 AS VARCHAR(12)),4) AND ENTTEXT='' AND GROUPID=10000"),
            Rows{"120"});
  // For example, REC 1 gives 10001, whose last four digits make the folder 0001.
  EXPECT_EQ(query(ctx.systemDbPath(), "SELECT PASNAME FROM DATALIST WHERE REC IN (1,120) ORDER BY REC"),
            (Rows{common + "/data/0001", common + "/data/0120"}));
  // The hash is salted, so only its pbkdf2-sha256 prefix is checked, not its value.
  EXPECT_EQ(query(ctx.systemDbPath(),
                  "SELECT GROUPID,OPCODE,OPNAME,JOBLEVEL,IIF(PASSHASH LIKE 'pbkdf2-sha256$%',1,0) FROM OPERATOR"),
            Rows{"10000|10|管理者|9|1"});
  // The default roots include the common folder, so no Note is printed.
  EXPECT_EQ(out.str().find("Note:"), std::string::npos) << "the roots cover the common folder";
}

TEST_F(AdminInitTest, RefusesAnExistingSystemDatabaseUnlessForced) {
  const AdminContext first = initialise();
  InitOptions again;
  again.adminPassword = "other-pass";
  std::ostringstream out;
  try {
    runInit(context(), again, out);
    ADD_FAILURE() << "no error";
  } catch (const AdminError& e) {
    EXPECT_EQ(std::string(e.what()),
              first.systemDbPath() +
                  " exists already; \"init --force\" replaces the system and file-manager databases (the data sets "
                  "in the slot folders stay)");
  }
  // The refused run left the first administrator as the only operator.
  EXPECT_EQ(query(first.systemDbPath(), "SELECT COUNT(*) FROM OPERATOR"), Rows{"1"});

  // The replaced database starts again from its slots and the new administrator.
  again.force = true;
  again.adminCode = 20;
  runInit(context(), again, out);
  // --force rebuilds the database: operator 10 is gone, only the new code 20 remains, and all 120
  // slots are there again.
  EXPECT_EQ(query(first.systemDbPath(), "SELECT OPCODE FROM OPERATOR ORDER BY OPCODE"), Rows{"20"});
  EXPECT_EQ(query(first.systemDbPath(), "SELECT COUNT(*) FROM DATALIST"), Rows{"120"});
}

TEST_F(AdminInitTest, FollowsTheApplicationInformationAndTheVersion) {
  // DataListCnt=30 sets the slot count and HomeDir places the common folder. The registry key's
  // number follows the major version: 14.2.0 gave 1400, and 15.0.3 gives 1500.
  writeAppInfo(
      "[Application]\nOEM=Standard\nRegKey=SOFTWARE\\Corvel\\Vovizavorad\n"
      "[Zaimu]\nAppName=varozuz\nRegKey=Lumina\nHomeDir=corvel/probe\nDataListCnt=30\n");
  InitOptions options;
  options.adminPassword = "kanri-pass";
  options.productName = "ルミナ財務 プロ";
  options.productVersion = "15.0.3";
  std::ostringstream out;
  const AdminContext ctx = runInit(context(), options, out);
  EXPECT_EQ(ctx.systemDbPath(), dir().file("common/corvel/probe/data/qxaccdef.fdb"));
  EXPECT_EQ(query(ctx.systemDbPath(), "SELECT COUNT(*),MAX(PASNAME) FROM DATALIST"),
            Rows{"30|" + dir().file("common/corvel/probe/data/0030")});
  EXPECT_EQ(cp932FileText(dir().file("etc/registry.ini")),
            "[SOFTWARE\\Corvel\\Vovizavorad\\LUMINA1500]\r\nProduct=ルミナ財務 プロ\r\nVersion=15.0.3\r\n");
}

TEST_F(AdminInitTest, ChecksItsValuesBeforeWritingAnything) {
  struct Row {
    const char* name;
    InitOptions options;
    const char* message;
  };
  // Builds options that differ from valid ones in one field only.
  const auto with = [](std::string password, std::string version, int code) {
    InitOptions o;
    o.adminPassword = std::move(password);
    o.productVersion = std::move(version);
    o.adminCode = code;
    return o;
  };
  // Each row breaks one rule: 17 characters is over the 16-character limit, and code 9 is below
  // the minimum of 10.
  const Row rows[] = {
      {"an empty password", with("", "14.2.0", 10), "the operator password is empty"},
      {"a password the logon cannot take", with("12345678901234567", "14.2.0", 10),
       "the operator password is longer than 16 characters, more than the logon accepts"},
      {"a code the logon refuses", with("kanri-pass", "14.2.0", 9),
       "operator code 9 is outside 10..9999 (the logon refuses codes below 10)"},
      {"a version that is not X.Y.Z", with("kanri-pass", "14.2", 10), "the product version \"14.2\" is not X.Y.Z"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::ostringstream out;
    try {
      runInit(context(), row.options, out);
      ADD_FAILURE() << "no error";
    } catch (const AdminError& e) {
      EXPECT_STREQ(e.what(), row.message);
    }
    // Neither the common folder nor the registry file exists afterwards, which shows the checks
    // run before anything is written.
    EXPECT_FALSE(fs::exists(dir().file("common")));
    EXPECT_FALSE(fs::exists(dir().file("etc/registry.ini")));
  }
}

TEST_F(AdminInitTest, NamesTheRootsTheFileRoutinesNeed) {
  // The roots file lists only /srv/elsewhere, so the common folder is not covered and the note
  // must name both the folder and the file.
  env().variables.erase("ZEIMON_UDR_ROOTS");
  env().variables["ZEIMON_UDR_ROOTS_FILE"] = dir().write("udr-roots.conf", "# roots\n/srv/elsewhere\n");
  InitOptions options;
  options.adminPassword = "kanri-pass";
  std::ostringstream out;
  runInit(context(), options, out);
  const std::string common = commonDir();
  EXPECT_NE(out.str().find("Note: the server-side file routines work only inside their configured roots, and " +
                           common + " is not among them.\n"
                           "  Stand-alone (embedded engine): the programs take it as their root themselves when "
                           "ZEIMON_UDR_ROOTS is not set; a value given there must include it.\n"
                           "  Firebird server: add the line " + common + " to " + dir().file("udr-roots.conf") +
                           " on the server.\n"),
            std::string::npos)
      << out.str();
}

}  // namespace
}  // namespace zr::admin
