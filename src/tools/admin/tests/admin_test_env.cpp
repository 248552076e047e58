#include "admin_test_env.h"

#include <fstream>
#include <sstream>

#include "data/fb_attachment.h"
#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "data/schema_installer.h"
#include "platform/cp932.h"
#include "tools/admin/admin_init.h"

namespace zr::admin::testing {

AdminTestEnv::AdminTestEnv() {
  m_env.program = m_dir.file("bin/zeimon-admin");
  m_env.home = m_dir.file("home");
  m_env.variables["ZEIMON_COMMON_APPDATA"] = m_dir.file("common");
  m_env.variables["ZEIMON_REGISTRY"] = m_dir.file("etc/registry.ini");
  m_env.variables["ZEIMON_UDR_ROOTS"] = m_dir.file("common");
}

void AdminTestEnv::writeAppInfo(const std::string& utf8) const {
  m_dir.write("bin/AppInfo.ini", utf8ToCp932Lossy(utf8));
}

Rows query(const std::string& database, const std::string& sql) {
  fb::Attachment att = fb::Attachment::connect(database, fb::ConnectParams{"LUMINA", "tovmir"});
  Rows rows;
  {
    fb::Transaction tra(att, fb::TransactionKind::ReadCommitted);
    tra.start();
    {
      fb::Statement st(tra, sql);
      st.open();
      while (st.next()) {
        std::string row;
        for (int i = 0; i < st.columnCount(); ++i) {
          if (i > 0) row += "|";
          row += st.getString(st.columnName(i));
        }
        rows.push_back(row);
      }
    }
    tra.commit();
  }
  att.detach();
  return rows;
}

std::string readCp932(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return cp932ToUtf8Lossy(bytes.str());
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
  return runInit(context(), options, out);
}

}  // namespace zr::admin::testing
