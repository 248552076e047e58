// AdminTestEnv: a private world for one test of the administration program: a temporary folder
// with the program's folder (bin, optionally with an AppInfo.ini), the common application-data
// folder and the registry file, named to the platform layer through a FixedEnvironment.
// AdminDbTest skips when the UDR plugin (needed by the operator password hash) is not installed.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/environment.h"
#include "testsupport/temp_dir.h"
#include "testsupport/test_files.h"
#include "tools/admin/admin_context.h"

namespace zr::admin::testing {

using Rows = std::vector<std::string>;

class AdminTestEnv {
 public:
  AdminTestEnv();

  const zr::testing::TempDir& dir() const { return m_dir; }
  FixedEnvironment& env() { return m_env; }
  AdminContext context() const { return resolveAdminContext(m_env); }
  /// The common folder of the product: <dir>/common/corvel/vovizavorad.
  std::string commonDir() const { return m_dir.file("common/corvel/vovizavorad"); }
  /// Writes AppInfo.ini beside the program (UTF-8 text stored as CP932).
  void writeAppInfo(const std::string& utf8) const;

 private:
  zr::testing::TempDir m_dir;
  FixedEnvironment m_env;
};

/// Every row of a query on a database file, its columns as text joined with "|".
Rows query(const std::string& database, const std::string& sql);

class AdminDbTest : public ::testing::Test, public AdminTestEnv {
 protected:
  void SetUp() override;
  /// init with administrator password "kanri-pass".
  AdminContext initialise();
};

}  // namespace zr::admin::testing
