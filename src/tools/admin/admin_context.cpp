/*
 * Resolves the product's folders and database account from AppInfo.ini, the platform's common
 * application-data folder and the settings file's LOCAL section, then derives database paths and
 * connection parameters from the resulting context. resolveAdminContext fills the fields in order,
 * because later paths build on commonDir and the settings file's SYSDIR may replace sysDir.
 * connectSystemDatabase first checks that the file exists, then turns database errors into
 * AdminError.
 */
#include "tools/admin/admin_context.h"

#include <filesystem>

#include "data/app_settings.h"
#include "data/db_error.h"
#include "data/system_def.h"
#include "platform/environment.h"
#include "platform/known_folders.h"
#include "platform/path_text.h"
#include "platform/registry_store.h"
#include "tools/admin/admin_error.h"

namespace zr::admin {

namespace {

constexpr const char* kDefaultSettingsName = "varozuz";
constexpr int kDefaultDataListCount = 120;

// An empty value falls back to the given built-in name, so a blank entry behaves like a missing
// one.
std::string orDefault(const std::string& value, const char* fallback) { return value.empty() ? fallback : value; }

// A folder written with the other system's separator still names the same folder here.
std::string nativeFolder(const std::string& path) { return WithoutTrailingSeparator(NativeSeparators(path)); }

}  // namespace

std::string AdminContext::systemDbPath() const {
  return sysDir + "/" + orDefault(appInfo.ZaimuDataDefFile, kSystemDbFile);
}

std::string AdminContext::fileManDbPath() const { return sysDir + "/" + kFileManDbFile; }

std::string AdminContext::userDbFile() const { return orDefault(appInfo.ZaimuDataFile, kUserDbFile); }

std::string AdminContext::infoFileName() const { return orDefault(appInfo.ZaimuDataIniFile, "qxacc.ini"); }

int AdminContext::dataListCount() const {
  // Zero or a negative value counts as not given: 0 gives 120, while 250 gives 250.
  return appInfo.ZaimuDataListCnt > 0 ? appInfo.ZaimuDataListCnt : kDefaultDataListCount;
}

fb::ConnectParams AdminContext::connectParams() const {
  fb::ConnectParams params;
  params.user = dbUser;
  params.password = dbPassword;
  return params;
}

AdminContext resolveAdminContext(const Environment& env) {
  AdminContext ctx;
  ctx.env = &env;

  const int read = ReadAppInfo(env.programPath(), ctx.appInfo);
  // Only -10 aborts. Any other result except 1 resets appInfo to the built-in values and leaves
  // appInfoFound false.
  if (read == -10) {
    throw AdminError(AppInfoFile(env.programPath()) + " cannot be read");
  }
  if (read != 1) ResetAppInfo(ctx.appInfo);
  ctx.appInfoFound = read == 1;
  if (ctx.appInfo.ZaimuHomeDir.empty()) {
    throw AdminError(AppInfoFile(env.programPath()) + " names no [Zaimu] HomeDir");
  }
  // Checked through dataListCount, so the default 120 passes and only an explicit value such as
  // 10000 is refused.
  if (ctx.dataListCount() > 9999) {
    throw AdminError("AppInfo.ini: DataListCnt " + std::to_string(ctx.appInfo.ZaimuDataListCnt) +
                     " is above 9999, the last slot a four-digit folder name can hold");
  }

  const KnownFolders folders(env);
  std::string common = folders.commonAppData();
  // Without a common application-data folder, the program's own folder serves as the base.
  if (common.empty()) common = std::filesystem::path(env.programPath()).parent_path().string();
  ctx.commonDir = nativeFolder(common + "/" + ctx.appInfo.ZaimuHomeDir);
  ctx.iniDir = ctx.commonDir + "/ini";
  ctx.logDir = ctx.commonDir + "/log";
  ctx.tempDir = ctx.commonDir + "/temp";
  ctx.sysDir = ctx.commonDir + "/data";
  ctx.settingsFile = ctx.commonDir + "/" + orDefault(ctx.appInfo.ZaimuAppName, kDefaultSettingsName) + ".ini";
  ctx.registryFile = RegistryStore::defaultPath(env);

  // The logon connects the system database with the LOCAL section of the settings file; so
  // does this program, so both open the same database with the same account.
  const AppSettings settings(ctx.settingsFile, DefaultDbAccount(env));
  TSystemDef sys;
  if (!settings.ReadSection(ConnectMode::StandAlone, sys)) {
    throw AdminError("the settings file " + ctx.settingsFile + " cannot be read");
  }
  // An empty SYSDIR keeps the commonDir + "/data" default set above.
  if (!sys.SysDir.empty()) ctx.sysDir = nativeFolder(sys.SysDir);
  ctx.dbUser = sys.DbUser;
  ctx.dbPassword = sys.DbPassword;
  return ctx;
}

void requireSystemDatabase(const AdminContext& ctx) {
  const std::string path = ctx.systemDbPath();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    throw AdminError("there is no system database at " + path + "; run \"zeimon-admin init\" first");
  }
}

fb::Attachment connectSystemDatabase(const AdminContext& ctx) {
  // Checked before connecting, so a missing file gives the init hint instead of a database error.
  requireSystemDatabase(ctx);
  const std::string path = ctx.systemDbPath();
  try {
    return fb::Attachment::connect(path, ctx.connectParams());
  } catch (const DbError& e) {
    throw AdminError("cannot open the system database " + path + ": " + e.message);
  }
}

}  // namespace zr::admin
