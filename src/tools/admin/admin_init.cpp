/*
 * Carries out the init subcommand. It first validates the product name, version and administrator,
 * decides whether the settings file must be (re)written, and refuses existing databases unless
 * forced. Only then does it create folders, write the settings and the registry key, build the
 * system database with its data list slots and the file-manager database, and add the
 * administrator. Because the settings file can change SYSDIR, the context is resolved again after
 * writing it, and every later step uses that fresh context.
 */
#include "tools/admin/admin_init.h"

#include <filesystem>
#include <ostream>

#include "data/app_settings.h"
#include "data/db_error.h"
#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "data/schema_installer.h"
#include "platform/ascii_text.h"
#include "platform/environment.h"
#include "platform/ini_file.h"
#include "tools/admin/admin_context.h"
#include "tools/admin/admin_error.h"
#include "tools/admin/operator_admin.h"
#include "tools/admin/text_rules.h"
#include "tools/admin/udr_roots_check.h"

namespace fs = std::filesystem;

namespace zr::admin {

namespace {

// Each row the procedure returns is counted as one slot, and PATHNAME is that slot's folder.
constexpr const char* kInsertSlots = "SELECT REC,PATHNAME FROM SP_DATALIST_INSERT(:DATAPLACEREC,:PATHTEXT,:MAXCNT)";
constexpr std::size_t kMaxProductName = 60;

// With force the settings file is always rewritten; otherwise it is rewritten only when it is
// missing or its LOCAL section is blank.
bool settingsNeedWriting(const AdminContext& ctx, bool force) {
  if (force) return true;
  const AppSettings settings(ctx.settingsFile, DefaultDbAccount(*ctx.env));
  // An empty LOCAL section counts as no settings, as at the wizard's start.
  return !settings.exists() || settings.localSectionBlank();
}

void makeFolder(const std::string& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  // The is_directory check also refuses a path that exists but is not a folder.
  if (ec || !fs::is_directory(folder, ec)) throw AdminError("cannot create the folder " + folder);
}

void dropIfPresent(const std::string& path, const fb::ConnectParams& params) {
  std::error_code ec;
  if (!fs::exists(path, ec)) return;
  try {
    // Dropping through a real connection lets the engine refuse a database that another attachment
    // holds, and that refusal becomes an AdminError naming the path.
    fb::Attachment att = fb::Attachment::connect(path, params);
    att.dropDatabase();
  } catch (const DbError& e) {
    throw AdminError("cannot replace " + path + " (is a program using it?): " + e.message);
  }
}

std::string installFailure(const std::string& what, const SchemaResult& result) {
  std::string text = "cannot create the " + what + ": " + result.error;
  // The plugin hint is added only when the plugin file is absent, as a likely cause of the script
  // failure.
  if (!udrPluginInstalled()) {
    text += " (the UDR plugin is not installed at " + std::string(kUdrPluginPath) + "; scripts/setup installs it)";
  }
  return text;
}

// The data list's permanent slots, made by the system database's own procedure.
int insertSlots(const AdminContext& ctx, std::ostream& out) {
  fb::Attachment att = fb::Attachment::connect(ctx.systemDbPath(), ctx.connectParams());
  fb::Transaction tra(att, fb::TransactionKind::Consistency);
  tra.start();
  int count = 0;
  std::string first;
  std::string last;
  {
    fb::Statement st(tra, kInsertSlots);
    st.setInt("DATAPLACEREC", 0);
    st.setString("PATHTEXT", ctx.sysDir);
    st.setInt("MAXCNT", ctx.dataListCount());
    st.open();
    while (st.next()) {
      ++count;
      if (first.empty()) first = st.getString("PATHNAME");
      last = st.getString("PATHNAME");
    }
  }
  tra.commit();
  att.detach();
  // Nothing is printed when the procedure returned no rows; the count is returned either way.
  if (count > 0) out << "  data list: " << count << " slots, " << first << " .. " << last << "\n";
  return count;
}

}  // namespace

std::string productRegistryKey(const AdminContext& ctx, const std::string& version) {
  const auto parsed = parseVersion(version);
  // An unparsable version gives major 0.
  const int major = parsed ? parsed->major : 0;
  const std::string code = AsciiUpper(ctx.appInfo.ZaimuRegKey);
  std::string key = ctx.appInfo.RegKey;
  while (!key.empty() && key.back() == '\\') key.pop_back();
  // Trailing backslashes are trimmed so exactly one separates the parts. The major is padded to
  // two digits and followed by "00", so 14.2.0 gives code + "1400" and 9.1.0 gives code + "0900".
  return key + "\\" + code + (major < 10 ? "0" : "") + std::to_string(major) + "00";
}

AdminContext runInit(const AdminContext& ctx, const InitOptions& options, std::ostream& out) {
  checkName("the product name", options.productName, kMaxProductName);
  if (!parseVersion(options.productVersion)) {
    throw AdminError("the product version \"" + options.productVersion + "\" is not X.Y.Z");
  }
  validateOperator(OperatorSpec{options.adminCode, kAdminOperatorName, kAdminJobLevel, options.adminPassword});

  // Where the databases will lie once the settings file is (re)written, checked before anything
  // is written so a refusal leaves everything as it was.
  const bool writeSettings = settingsNeedWriting(ctx, options.force);
  // planned assumes that a rewritten settings file puts sysDir at commonDir + "/data", so the
  // existence check looks where the databases will be created.
  AdminContext planned = ctx;
  if (writeSettings) planned.sysDir = ctx.commonDir + "/data";
  if (!options.force) {
    for (const std::string& path : {planned.systemDbPath(), planned.fileManDbPath()}) {
      std::error_code ec;
      if (fs::exists(path, ec)) {
        throw AdminError(path + " exists already; \"init --force\" replaces the system and file-manager "
                         "databases (the data sets in the slot folders stay)");
      }
    }
  }

  for (const std::string& folder : {ctx.commonDir, ctx.iniDir, ctx.logDir, ctx.tempDir}) makeFolder(folder);
  out << "Common folder " << ctx.commonDir << " (ini, log, temp)\n";
  if (writeSettings) {
    const AppSettings settings(ctx.settingsFile, DefaultDbAccount(*ctx.env));
    if (!settings.WriteInitialFile(ctx.commonDir)) throw AdminError("cannot write the settings file " + ctx.settingsFile);
    out << "Settings file " << ctx.settingsFile << " written with its initial content\n";
  } else {
    out << "Settings file " << ctx.settingsFile << " kept as it is\n";
  }
  // Resolved again because the settings file just written may name another SYSDIR or account.
  const AdminContext after = resolveAdminContext(*ctx.env);
  makeFolder(after.sysDir);

  {
    std::error_code ec;
    const fs::path registry(after.registryFile);
    // The registry file's folder is created first; an error there is ignored here and left to the
    // load or save below.
    if (registry.has_parent_path()) fs::create_directories(registry.parent_path(), ec);
    IniFile ini(after.registryFile);
    if (ini.status() == IniFile::LoadStatus::Unreadable) throw AdminError("cannot read the registry file " + after.registryFile);
    const std::string key = productRegistryKey(after, options.productVersion);
    ini.writeString(key, "Product", options.productName);
    ini.writeString(key, "Version", options.productVersion);
    if (!ini.save()) {
      throw AdminError("cannot write the registry file " + after.registryFile +
                       " (ZEIMON_REGISTRY names another file)");
    }
    out << "Registry " << after.registryFile << ": [" << key << "] Product, Version " << options.productVersion << "\n";
  }

  // Under force, both databases are dropped through the engine before they are recreated; without
  // force, the check above has already refused existing files.
  if (options.force) {
    dropIfPresent(after.systemDbPath(), after.connectParams());
    dropIfPresent(after.fileManDbPath(), after.connectParams());
  }
  const SchemaResult system = createSystemDatabase(after.systemDbPath(), after.connectParams());
  if (!system.ok) throw AdminError(installFailure("system database " + after.systemDbPath(), system));
  out << "System database " << after.systemDbPath() << "\n";
  try {
    // Slots are made right after the system database and before the file-manager database, so a
    // database error here stops init with the system database already created.
    insertSlots(after, out);
  } catch (const DbError& e) {
    throw AdminError("cannot create the data list's slots: " + e.message);
  }
  const SchemaResult fileMan = createFileManDatabase(after.fileManDbPath(), after.connectParams());
  if (!fileMan.ok) throw AdminError(installFailure("file-manager database " + after.fileManDbPath(), fileMan));
  out << "File-manager database " << after.fileManDbPath() << "\n";

  // The operator goes in last, into the system database at the path in after.
  addOperator(after, OperatorSpec{options.adminCode, kAdminOperatorName, kAdminJobLevel, options.adminPassword});
  out << "Operator " << options.adminCode << " " << kAdminOperatorName << " (administrator, job level "
      << kAdminJobLevel << ")\n";

  // This is only a note: init still succeeds when commonDir lies outside the configured roots.
  if (!udrRootsCover(*ctx.env, after.commonDir)) {
    out << "Note: the server-side file routines work only inside their configured roots, and "
        << after.commonDir << " is not among them.\n"
        << "  Stand-alone (embedded engine): the programs take it as their root themselves when "
        << kUdrRootsVariable << " is not set; a value given there must include it.\n"
        << "  Firebird server: add the line " << after.commonDir << " to " << udrRootsFile(*ctx.env)
        << " on the server.\n";
  }
  return after;
}

void printHowToStart(const AdminContext& ctx, std::ostream& out) {
  // A program outside the system's program folder is named by its path beside this one.
  std::string prefix;
  const fs::path self(ctx.env->programPath());
  const fs::path folder = self.parent_path();
  std::error_code ec;
  // A prefix is used only when the program runs from a folder other than /usr/bin that also holds
  // zeimon-data, so the printed commands point beside this program.
  if (!folder.empty() && folder != fs::path("/usr/bin") && fs::exists(folder / "zeimon-data", ec))
    prefix = folder.string() + "/";
  // The folders of this set-up, when they are not the programs' defaults.
  std::string vars;
  for (const char* name : {"ZEIMON_COMMON_APPDATA", "ZEIMON_REGISTRY"}) {
    // Only variables set to a non-empty value are echoed before each command, so a copied line
    // reproduces this set-up's folders.
    if (const auto value = ctx.env->variable(name); value && !value->empty()) vars += std::string(name) + "=" + *value + " ";
  }
  out << "Start the programs (log on with an operator code and password):\n"
      << "  " << vars << prefix << "zeimon-rendo    連動ﾃﾞｰﾀの作成: the intermediate file of a data set\n"
      << "  " << vars << prefix << "zeimon-data     データの選択: save, restore, copy, create and delete data sets\n";
}

}  // namespace zr::admin
