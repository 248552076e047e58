/*
 * Sets up the world for one test of the administration program inside a temporary folder, and
 * gives database tests a query helper and an initialise step. AdminDbTest skips in SetUp when the
 * UDR plugin is absent, so initialise only runs where it is installed.
 */
#include "admin_test_env.h"

#include <sstream>

#include "data/fb_attachment.h"
#include "data/schema_installer.h"
#include "platform/cp932.h"
#include "testsupport/sql_query.h"
#include "tools/admin/admin_init.h"

namespace zr::admin::testing {

AdminTestEnv::AdminTestEnv() {
  m_env.program = m_dir.file("bin/zeimon-admin");
  m_env.home = m_dir.file("home");
  // ZEIMON_COMMON_APPDATA and ZEIMON_UDR_ROOTS name the same common folder.
  m_env.variables["ZEIMON_COMMON_APPDATA"] = m_dir.file("common");
  m_env.variables["ZEIMON_REGISTRY"] = m_dir.file("etc/registry.ini");
  m_env.variables["ZEIMON_UDR_ROOTS"] = m_dir.file("common");
}

void AdminTestEnv::writeAppInfo(const std::string& utf8) const {
  // The conversion is lossy, so a character CP932 lacks is not stored as given.
  m_dir.write("bin/AppInfo.ini", utf8ToCp932Lossy(utf8));
}

Rows query(const std::string& database, const std::string& sql) {
  // Every query uses the same fixed connection parameters.
  return zr::testing::queryRows(database, fb::ConnectParams{"LUMINA", "tovmir"}, sql);
}

void AdminDbTest::SetUp() {
  if (!udrPluginInstalled()) {
    GTEST_SKIP() << "the UDR plugin is not installed at " << kUdrPluginPath
                 << " (scripts/setup installs it); operator passwords need its ZR_PASSWORD_HASH";
  }
}

AdminContext AdminDbTest::initialise() {
  InitOptions options;
  options.adminPassword = "kanri-pass";
  std::ostringstream out;
  // The init report goes to a local stream and is dropped; only the returned context is kept, for
  // tests that then query its databases.
  return runInit(context(), options, out);
}

}  // namespace zr::admin::testing
