// AdminContext: where the accounting product keeps its files on this computer, found as the
// wizard finds them: AppInfo.ini among the program's files (HomeDir, the settings file's base
// name, database file names, the data list size), the common application-data folder of the platform
// layer, the settings file's LOCAL section read as the logon reads it (SYSDIR, USER, PASSWORD)
// and the registry store's path. resolveAdminContext throws AdminError only for an AppInfo.ini
// that cannot be used or a settings file that cannot be read.
#pragma once

#include <string>

#include "app/app_info.h"
#include "data/fb_attachment.h"

namespace zr {
class Environment;
}

namespace zr::admin {

/// The operator group of every operator while groups are not in use.
inline constexpr int kGroupId = 10000;

struct AdminContext {
  const Environment* env = nullptr;
  TAppInfoRec appInfo;  ///< AppInfo.ini of the program, or the built-in values without one
  bool appInfoFound = false;

  std::string commonDir;     ///< common application data + "/" + HomeDir
  std::string iniDir;        ///< commonDir + "/ini"
  std::string logDir;        ///< commonDir + "/log"
  std::string tempDir;       ///< commonDir + "/temp"
  std::string sysDir;        ///< commonDir + "/data", or the settings file's LOCAL SYSDIR
  std::string settingsFile;  ///< commonDir + "/" + AppName + ".ini"
  std::string registryFile;  ///< ZEIMON_REGISTRY, default /etc/zeimon/registry.ini

  std::string dbUser;      ///< LOCAL USER, upper-cased (default LUMINA)
  std::string dbPassword;  ///< LOCAL PASSWORD, lower-cased (default ZEIMON_DB_PASSWORD or the built-in one)

  std::string systemDbPath() const;   ///< sysDir + "/qxaccdef.fdb" (DataDefFile)
  std::string fileManDbPath() const;  ///< sysDir + "/qxfileman.fdb"
  std::string userDbFile() const;     ///< "qxacc.fdb" (DataFile)
  std::string infoFileName() const;   ///< "qxacc.ini" (DataIniFile)
  int dataListCount() const;          ///< DataListCnt, 120 when not given
  fb::ConnectParams connectParams() const;
};

/// Resolves every location for `env` (whose programPath() names the running program).
AdminContext resolveAdminContext(const Environment& env);

/// AdminError when there is no system database at systemDbPath() yet.
void requireSystemDatabase(const AdminContext& ctx);

/// A system database attachment for the subcommands that need one; AdminError when there is
/// no system database yet or it cannot be opened.
fb::Attachment connectSystemDatabase(const AdminContext& ctx);

}  // namespace zr::admin
