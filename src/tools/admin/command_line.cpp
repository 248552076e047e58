/*
 * Parses the zeimon-admin command line and dispatches it to one of six handlers. runCommandLine
 * picks the Command row by the first word and answers --help from that row's usage text. It then
 * parses the remaining words with Options against the row's valued and flag names, prepares the
 * in-process engine's lock folder, takes an administrator's logon when needsAdministrator asks for
 * one, and calls the handler. Each handler reads its options, resolves the AdminContext from the
 * environment, gets any password from the option, then the variable, then the terminal, and calls
 * the admin library. UsageError ends in status 2 and AdminError in status 1.
 */
#include "tools/admin/command_line.h"

#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>

#include "data/embedded_engine.h"
#include "data/schema_installer.h"
#include "data/system_def.h"
#include "platform/environment.h"
#include "tools/admin/admin_context.h"
#include "tools/admin/admin_error.h"
#include "tools/admin/admin_init.h"
#include "tools/admin/admin_logon.h"
#include "tools/admin/asset_register.h"
#include "tools/admin/data_set_creator.h"
#include "tools/admin/demo_environment.h"
#include "tools/admin/operator_admin.h"
#include "tools/admin/password_prompt.h"
#include "tools/admin/text_rules.h"

namespace zr::admin {

namespace {

// Thrown only for bad command-line syntax or option values; runCommandLine turns it into status 2
// with a pointer to the command's --help, while AdminError gives status 1 without that pointer.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Goes to err with status 2 when no command word is given, to out with status 0 when the first
// word is --help, -h or help, and after the message for an unknown command.
constexpr const char* kMainUsage = R"(Usage: zeimon-admin <command> [options]

Administration of the accounting product on this computer: its common folder, databases,
operators and data sets.

Commands:
  init            set up the common folder, settings file, system and file-manager
                  databases, the product's registry key and the administrator
  add-operator    add an operator to the system database
  create-dataset  create a data set in a slot of the data list
  add-asset       add an asset to a data set's asset register (demo and test data)
  demo            create the demo environment
  upgrade         bring the system database up to this program's structure

"zeimon-admin <command> --help" describes a command.

Every command that changes an existing system database (all but init and demo of a fresh
folder) first takes the logon of an administrator (job level 9): the operator code in
ZEIMON_ADMIN_CODE and its password in ZEIMON_PASSWORD, else both are asked on the terminal.
In stand-alone mode the databases are files that every member of the product's group can
write: the group and the file modes keep others out, not the members apart. Where operators
must not change each other's rights, keep the databases on a data server (server mode).

Where things are: the common folder is ZEIMON_COMMON_APPDATA (default /var/lib) followed by
HomeDir of AppInfo.ini (beside this program, or /usr/share/zeimon for the programs in
/usr/bin); the system database lies in its "data" folder (or the settings file's LOCAL
SYSDIR); the registry file is ZEIMON_REGISTRY (default /etc/zeimon/registry.ini).

Exit status: 0 done, 1 the command failed (the reason is printed), 2 wrong usage.

Examples:
  zeimon-admin init
  zeimon-admin add-operator --code 11 --name "経理 花子" --level 5
  zeimon-admin create-dataset --slot 1 --name "さくら商事 第25期" --shougou 株式会社さくら商事 \
      --kishu 2024-04-01 --kimatu 2025-03-31
  zeimon-admin add-asset --slot 1 --method 1 --name 本社建物 --account 建物 \
      --acquired 2010-04-01 --cost 30000000 --life 38
  zeimon-admin demo --if-missing
)";

// Appended to a command's --help text only where its Command row sets passwordNote, which is each
// command that reads a password option.
constexpr const char* kPasswordNote = R"(
A password given on the command line can be read by other users of the computer (ps,
/proc/<pid>/cmdline). Prefer the environment variable or the prompt on the terminal.
)";

constexpr const char* kInitUsage = R"(Usage: zeimon-admin init [--product-name NAME] [--product-version X.Y.Z]
                         [--admin-code N] [--admin-password PW] [--force]

Sets up the product's common folder: the folders ini, log, temp and data, the settings file
(varozuz.ini) with its initial content, the system database and the file-manager database in
the data folder with the data list's slots (DataListCnt of AppInfo.ini, default 120), the
product's registry key with the values Product and Version, and the administrator (job
level 9, name 管理者). Refuses to replace an existing system database unless --force.

  --product-name NAME      registry value Product (default ルミナ財務)
  --product-version X.Y.Z  registry value Version (default 14.2.0); its major version names
                           the key (...\LUMINA1400)
  --admin-code N           the administrator's operator code, 10 to 9999 (default 10; the
                           logon refuses codes below 10)
  --admin-password PW      the administrator's password, 1 to 16 characters; else
                           ZEIMON_ADMIN_PASSWORD, else asked on the terminal
  --force                  replace the system and file-manager databases and rewrite the
                           settings file; the data sets in the slot folders stay on disk but
                           the new data list does not list them
)";

constexpr const char* kAddOperatorUsage = R"(Usage: zeimon-admin add-operator --code N --name NAME [--level L] [--password PW]

Adds an operator to the system database. The password is kept only as a salted hash.

  --code N         operator code, 10 to 9999 (the logon refuses codes below 10)
  --name NAME      operator name, up to 40 characters
  --level L        job level 0 to 9 (default 0; 9 is an administrator)
  --password PW    1 to 16 characters; else ZEIMON_OPERATOR_PASSWORD, else asked on the
                   terminal
)";

constexpr const char* kCreateDataSetUsage = R"(Usage: zeimon-admin create-dataset --slot N [--member M] --name NAME --shougou NAME
                 --kishu YYYY-MM-DD --kimatu YYYY-MM-DD [--kana KANA] [--code CODE]
                 [--datatype T] [--codetype C] [--sime D] [--nendo N] [--gassan K]
                 [--version X.Y.Z] [--data-password PW|-] [--grant all|none|CODE,...]

Creates a data set in a blank slot of the data list: its user database (qxacc.fdb) in the
slot's folder with the basic settings, the data version, the standard account master and the
operators' rights, its information file (qxacc.ini), and the slot's data-list row.

  --slot N          slot number of the data list
  --member M        create member M (1 to 99) of the consolidated data set in slot N, in the
                    folder "MM" below the slot's folder
  --name NAME       name in the data list, up to 20 characters
  --shougou NAME    company name, up to 20 characters
  --kishu DATE      first day of the fiscal year
  --kimatu DATE     last day of the fiscal year (at most twelve months later)
  --kana KANA       reading of the company name
  --code CODE       data code, up to 10 ASCII characters
  --datatype T      1 corporation (default), 2 individual, 3 medical corporation
  --codetype C      individuals: 1 general (default), 2 real estate, 3 clinic, 4 agriculture;
                    the others 1
  --sime D          closing day 1 to 28, or 99 month end (default)
  --nendo N         fiscal year number (default 1)
  --gassan K        0 normal (default), 1 consolidated, 2 consolidated head office/branch
  --version X.Y.Z   data version (default 14.0.0; 10.0.0 at the oldest)
  --data-password PW
                    data password, 1 to 8 letters and digits; "-" asks on the terminal
  --grant WHO       operators who may use the data set: all (default: every operator now in
                    the system database), none (administrators only), or codes "11,12"
)";

constexpr const char* kAddAssetUsage = R"(Usage: zeimon-admin add-asset --slot N [--member M] --method 1..6 --name NAME
                 --account NAME --acquired YYYY-MM-DD --cost YEN --life YEARS
                 [--residual YEN] [--kanri N]

Adds an asset to the asset register of a data set, with the schedule values of the data
set's fiscal year computed from cost, acquisition date and useful life (statutory rates,
old method before 1 April 2007, 250% / 200% declining balance by the acquisition date).

  --method M        1 straight-line, 2 declining balance, 3 equal instalments, 4 lump sum
                    (three years), 5 small amount, 6 lease
  --name NAME       asset name, up to 40 characters
  --account NAME    account of the account master (建物, 機械装置, 一括償却資産, ...)
  --acquired DATE   acquisition date (leases: start of the lease)
  --cost YEN        acquisition cost
  --life YEARS      useful life (leases: the lease term); ignored for lump sums
  --residual YEN    guaranteed residual value of a lease
  --kanri N         management number (default: the record number)
)";

constexpr const char* kDemoUsage = R"(Usage: zeimon-admin demo [--admin-password PW] [--operator-password PW]
                       [--data-password PW] [--if-missing]

Creates the demo environment: init when there is no system database yet, the operators
10 管理者 (administrator), 11 経理 花子 and 12 入力 次郎, and data sets in slots 1 to 5:
a corporation, an individual, a medical corporation, a consolidated data set with two members
and a data set with a data password, with assets of every depreciation method.

  --admin-password PW     password of operator 10; else ZEIMON_ADMIN_PASSWORD, else asked
  --operator-password PW  password of operators 11 and 12; else ZEIMON_OPERATOR_PASSWORD,
                          else asked
  --data-password PW      data password of slot 5 (default demo1234)
  --if-missing            do nothing when the system database exists already
)";

// "--name value", "--name=value" and bare flags, after the command word.
class Options final {
 public:
  // Starts at index 1 because args[0] is the command word. "--name=value" splits at the first '=',
  // so a value may itself contain '='; otherwise a valued option takes the next argument whatever
  // it is, so "--name --level" sets name to "--level". A repeated valued option keeps its last
  // value. Example: {"add-operator", "--code=11", "--name", "経理"} stores code "11" and name "経理".
  Options(const std::vector<std::string>& args, const std::set<std::string>& valued, const std::set<std::string>& flags) {
    for (std::size_t i = 1; i < args.size(); ++i) {
      std::string name = args[i];
      std::optional<std::string> value;
      // Anything that does not start with "--", such as a stray value or "-x", is a usage error.
      if (name.rfind("--", 0) != 0) throw UsageError("unexpected argument \"" + name + "\"");
      if (const auto eq = name.find('='); eq != std::string::npos) {
        value = name.substr(eq + 1);
        name.resize(eq);
      }
      name.erase(0, 2);
      // Flags are looked up before valued names, so a name in both sets would count as a flag; a
      // flag written as "--force=x" is refused.
      if (flags.count(name) != 0) {
        if (value) throw UsageError("--" + name + " takes no value");
        m_flags.insert(name);
        continue;
      }
      if (valued.count(name) == 0) throw UsageError("unknown option --" + name);
      if (!value) {
        // A valued option that is the last argument has no value to take.
        if (i + 1 >= args.size()) throw UsageError("--" + name + " needs a value");
        value = args[++i];
      }
      m_values[name] = *value;
    }
  }

  bool flag(const std::string& name) const { return m_flags.count(name) != 0; }
  // Absent options give nullopt; a value given as "--kana=" is present and empty.
  std::optional<std::string> get(const std::string& name) const {
    const auto it = m_values.find(name);
    if (it == m_values.end()) return std::nullopt;
    return it->second;
  }
  std::string required(const std::string& name) const {
    auto value = get(name);
    if (!value) throw UsageError("--" + name + " is required");
    return *value;
  }
  // With no fallback the option is required; with a fallback, an absent option returns it without
  // any parsing. Text must parse as a whole number in int range: "--level 5" gives 5, and a number
  // beyond 2147483647 is refused even when parseWholeNumber accepts it.
  int integer(const std::string& name, std::optional<int> fallback) const {
    const auto text = fallback ? get(name) : std::optional<std::string>(required(name));
    if (!text) return *fallback;
    const auto value = parseWholeNumber(*text);
    if (!value || *value < INT32_MIN || *value > INT32_MAX) throw UsageError("--" + name + " needs a whole number");
    return static_cast<int>(*value);
  }
  // Always required; an empty result from parseIsoDate becomes a usage error.
  DateTime date(const std::string& name) const {
    const auto value = parseIsoDate(required(name));
    if (!value) throw UsageError("--" + name + " needs an existing date as YYYY-MM-DD");
    return *value;
  }
  // When not required and absent, returns a default-constructed Currency; add-asset reads
  // --residual this way and --cost as required.
  Currency amount(const std::string& name, bool isRequired) const {
    const auto text = isRequired ? std::optional<std::string>(required(name)) : get(name);
    if (!text) return Currency();
    Currency value;
    if (!Currency::parse(*text, value)) throw UsageError("--" + name + " needs an amount in yen");
    return value;
  }

 private:
  // Option name without its leading dashes, mapped to its last given value.
  std::map<std::string, std::string> m_values;
  // Flag names seen at least once; repeating a flag has no further effect.
  std::set<std::string> m_flags;
};

// Option, then environment variable, then the terminal.
std::string password(const Options& options, const std::string& option, const char* variable, const Environment& env,
                     PasswordSource& source, const std::string& prompt) {
  // An option value is used even when empty; only an empty environment variable falls through to
  // the terminal.
  if (auto value = options.get(option)) return *value;
  if (auto value = env.variable(variable); value && !value->empty()) return *value;
  // The terminal is the last source. When ask gives nothing, for example with no terminal, the
  // command fails with AdminError (status 1), not a usage error.
  if (auto value = source.ask(prompt, true)) return *value;
  throw AdminError(std::string("no password: give --") + option + ", set " + variable + " or run on a terminal");
}

// The context is resolved before the password is asked. printHowToStart reports on the context
// runInit returns, not the one resolved here.
int runInitCommand(const Options& o, const Environment& env, CommandIo& io) {
  InitOptions options;
  if (auto name = o.get("product-name")) options.productName = *name;
  if (auto version = o.get("product-version")) options.productVersion = *version;
  // Defaults to kAdminOperatorCode; the same number appears in the password prompt.
  options.adminCode = o.integer("admin-code", kAdminOperatorCode);
  options.force = o.flag("force");
  const AdminContext ctx = resolveAdminContext(env);
  options.adminPassword = password(o, "admin-password", kAdminPasswordVariable, env, io.passwords,
                                   "Password of the administrator (operator " + std::to_string(options.adminCode) + ")");
  const AdminContext after = runInit(ctx, options, io.out);
  printHowToStart(after, io.out);
  return 0;
}

// The code, name and level are parsed before the password is asked, so a usage error never
// prompts.
int runAddOperatorCommand(const Options& o, const Environment& env, CommandIo& io) {
  OperatorSpec shape;
  shape.code = o.integer("code", std::nullopt);
  shape.name = o.required("name");
  shape.jobLevel = o.integer("level", 0);
  const AdminContext ctx = resolveAdminContext(env);
  shape.password = password(o, "password", kOperatorPasswordVariable, env, io.passwords,
                           "Password of operator " + std::to_string(shape.code));
  addOperator(ctx, shape);
  io.out << "Operator " << shape.code << " " << shape.name << " (job level " << shape.jobLevel << ") added\n";
  return 0;
}

// Every option is parsed and validateDataSet runs before the context is resolved or a data
// password is asked, so a bad shape fails without prompting and before any database work here.
int runCreateDataSetCommand(const Options& o, const Environment& env, CommandIo& io) {
  DataSetShape shape;
  shape.slot = o.integer("slot", std::nullopt);
  shape.member = o.integer("member", 0);
  shape.name = o.required("name");
  shape.shougou = o.required("shougou");
  shape.kishu = o.date("kishu");
  shape.kimatu = o.date("kimatu");
  shape.kana = o.get("kana").value_or("");
  shape.dataCode = o.get("code").value_or("");
  shape.dataType = o.integer("datatype", 1);
  shape.codeType = o.integer("codetype", 1);
  shape.sime = o.integer("sime", 99);
  shape.nendo = o.integer("nendo", 1);
  shape.gassan = o.integer("gassan", 0);
  // Without --version the shape keeps DataSetShape's own default; a text parseVersion rejects is a
  // usage error.
  if (auto version = o.get("version")) {
    const auto parsed = parseVersion(*version);
    if (!parsed) throw UsageError("--version needs X.Y.Z");
    shape.version = *parsed;
  }
  // Without --grant the shape keeps its default grant mode. A list is split at commas, and each
  // piece must be an operator code from kMinOperatorCode to kMaxOperatorCode. For "11,12": start 0
  // finds the comma at 2 and takes "11", then start 3 finds no comma, takes "12" and breaks.
  if (auto grant = o.get("grant")) {
    if (*grant == "all") {
      shape.grant = GrantMode::AllOperators;
    } else if (*grant == "none") {
      shape.grant = GrantMode::None;
    } else {
      shape.grant = GrantMode::Listed;
      std::size_t start = 0;
      while (start <= grant->size()) {
        const auto comma = grant->find(',', start);
        const auto code = parseWholeNumber(grant->substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!code || *code < kMinOperatorCode || *code > kMaxOperatorCode) {
          throw UsageError("--grant needs all, none or operator codes separated by commas");
        }
        shape.grantCodes.push_back(static_cast<int>(*code));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    }
  }
  validateDataSet(shape);
  const AdminContext ctx = resolveAdminContext(env);
  // No environment variable is read for the data password. "-" asks on the terminal and fails with
  // AdminError when there is no answer; any other value is used as given; without the option,
  // dataPassword stays at its default.
  if (auto pw = o.get("data-password")) {
    if (*pw == "-") {
      auto asked = io.passwords.ask("Data password", true);
      if (!asked) throw AdminError("no data password: there is no terminal to ask on");
      shape.dataPassword = *asked;
    } else {
      shape.dataPassword = *pw;
    }
  }
  const DataSetLocation where = createDataSet(ctx, shape);
  io.out << "Data set \"" << shape.name << "\" created in " << where.folder << "\n";
  return 0;
}

// --slot and --method are required; --member defaults to 0, the slot's own data set. For a lump
// sum a missing --life becomes 3, and for every other method --life is required.
int runAddAssetCommand(const Options& o, const Environment& env, CommandIo& io) {
  const int slot = o.integer("slot", std::nullopt);
  const int member = o.integer("member", 0);
  AssetEntry shape;
  const int method = o.integer("method", std::nullopt);
  // The range is checked before the cast, so only 1 to 6 ever become a DepreciationMethod here.
  if (method < 1 || method > 6) throw UsageError("--method needs 1 to 6");
  shape.method = static_cast<DepreciationMethod>(method);
  shape.name = o.required("name");
  shape.account = o.required("account");
  shape.acquired = o.date("acquired");
  shape.cost = o.amount("cost", true);
  shape.life = o.integer("life", shape.method == DepreciationMethod::LumpSum ? std::optional<int>(3) : std::nullopt);
  shape.residual = o.amount("residual", false);
  shape.kanri = o.integer("kanri", 0);
  const AdminContext ctx = resolveAdminContext(env);
  // Exactly one entry is passed, so front() holds that asset's record number and schedule values.
  // The depreciation and the year-end book value are printed in whole yen.
  const auto added = addAssets(ctx, slot, member, {shape});
  const ScheduleValues& v = added.front().values;
  io.out << "Asset " << added.front().rec << " \"" << shape.name << "\": depreciation " << v.depreciation.wholeYen()
         << ", book value at the year end " << v.bookValueEnd.wholeYen() << "\n";
  return 0;
}

// Passwords are gathered only when loadDemo will do work; with --if-missing and an existing system
// database nothing is asked.
int runDemoCommand(const Options& o, const Environment& env, CommandIo& io) {
  DemoOptions options;
  options.ifMissing = o.flag("if-missing");
  if (auto pw = o.get("data-password")) options.dataPassword = *pw;
  const AdminContext ctx = resolveAdminContext(env);
  std::error_code ec;
  // The error_code form of exists does not throw; on error it returns false, which counts as no
  // system database.
  const bool haveSystem = std::filesystem::exists(ctx.systemDbPath(), ec);
  if (!(haveSystem && options.ifMissing)) {
    // The administrator password is needed only when there is no system database, because only
    // then does loadDemo run init. The operator password is needed whenever operators 11 and 12
    // may be added.
    if (!haveSystem) {
      options.adminPassword = password(o, "admin-password", kAdminPasswordVariable, env, io.passwords,
                                       "Password of the administrator (operator 10)");
    }
    options.operatorPassword = password(o, "operator-password", kOperatorPasswordVariable, env, io.passwords,
                                        "Password of operators 11 and 12");
  }
  loadDemo(ctx, options, io.out);
  printHowToStart(ctx, io.out);
  return 0;
}

constexpr const char* kUpgradeUsage = R"(Usage: zeimon-admin upgrade

Brings the system database of this computer up to the structure this program uses: the
member rows of the data list keep the data place of their parent (so the members of every
data place can be stored). A database that has it already is left as it is.
)";

// Takes no options. A failed SchemaResult becomes AdminError naming the database path and the
// reason returned.
int runUpgradeCommand(const Options&, const Environment& env, CommandIo& io) {
  const AdminContext ctx = resolveAdminContext(env);
  const SchemaResult result = upgradeSystemDatabase(ctx.systemDbPath(), ctx.connectParams());
  if (!result.ok) throw AdminError("cannot upgrade " + ctx.systemDbPath() + ": " + result.error);
  io.out << "The system database " << ctx.systemDbPath() << " is up to date.\n";
  return 0;
}

// One row of the command table: the names Options accepts as valued and as flags, the handler, and
// whether --help appends kPasswordNote.
struct Command {
  const char* name;
  const char* usage;
  std::set<std::string> valued;
  std::set<std::string> flags;
  int (*run)(const Options&, const Environment&, CommandIo&);
  bool passwordNote;
};

// Built once, on first call, as a function-local static. runCommandLine keeps the last row whose
// name equals args[0], so of two equal names the later would win.
const std::vector<Command>& commands() {
  static const std::vector<Command> list = {
      {"init", kInitUsage, {"product-name", "product-version", "admin-code", "admin-password"}, {"force"}, runInitCommand, true},
      {"add-operator", kAddOperatorUsage, {"code", "name", "level", "password"}, {}, runAddOperatorCommand, true},
      {"create-dataset", kCreateDataSetUsage,
       {"slot", "member", "name", "shougou", "kishu", "kimatu", "kana", "code", "datatype", "codetype", "sime", "nendo",
        "gassan", "version", "data-password", "grant"},
       {}, runCreateDataSetCommand, true},
      {"add-asset", kAddAssetUsage,
       {"slot", "member", "method", "name", "account", "acquired", "cost", "life", "residual", "kanri"}, {},
       runAddAssetCommand, false},
      {"demo", kDemoUsage, {"admin-password", "operator-password", "data-password"}, {"if-missing"}, runDemoCommand, true},
      {"upgrade", kUpgradeUsage, {}, {}, runUpgradeCommand, false},
  };
  return list;
}

// Whether the command changes an existing system database or what it lists: then it takes an
// administrator's logon. A fresh folder has no administrator yet; init and demo make one there,
// and a demo that finds its folder made already does nothing.
bool needsAdministrator(const Command& command, const Options& options, const Environment& env) {
  std::error_code ec;
  // Without a system database there is no administrator to log on as, so no command asks for the
  // logon.
  if (!std::filesystem::exists(resolveAdminContext(env).systemDbPath(), ec)) return false;
  const std::string name = command.name;
  // The init usage says an existing system database is replaced only with --force, so only that
  // case needs the logon. A demo with --if-missing on an existing database does nothing, so only a
  // demo without it needs one.
  if (name == "init") return options.flag("force");
  if (name == "demo") return !options.flag("if-missing");
  return true;
}

// The database engine runs in this process: where its lock folder cannot be used by this user,
// it takes the one every program of the product takes below the common folder.
void prepareEngine(const Environment& env, const std::string& lockDir) {
  // Only CommonDir and TempDir of the TSystemDef are filled from the resolved context before it is
  // passed, with the preferred lock folder, to PrepareEngineLockFolder.
  const AdminContext ctx = resolveAdminContext(env);
  TSystemDef sys;
  sys.CommonDir = ctx.commonDir;
  sys.TempDir = ctx.tempDir;
  PrepareEngineLockFolder(env, sys, lockDir);
}

}  // namespace

int runCommandLine(const std::vector<std::string>& args, const Environment& env, CommandIo io) {
  // No arguments is wrong usage (text on err, status 2); an explicit request for help succeeds
  // (text on out, status 0).
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    (args.empty() ? io.err : io.out) << kMainUsage;
    return args.empty() ? 2 : 0;
  }
  const Command* command = nullptr;
  for (const Command& c : commands()) {
    if (args[0] == c.name) command = &c;
  }
  // An unknown command word prints its name and the whole usage text to err and gives status 2.
  if (command == nullptr) {
    io.err << "zeimon-admin: unknown command \"" << args[0] << "\"\n" << kMainUsage;
    return 2;
  }
  // A --help or -h anywhere after the command word prints that command's usage. It is checked
  // before Options parses, so it wins over any option error.
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      io.out << command->usage << (command->passwordNote ? kPasswordNote : "");
      return 0;
    }
  }
  try {
    // Options is built before the engine is prepared or any logon is made, so a usage error stops
    // the command before any of that. The lock folder is prepared before the logon and the
    // handler, either of which may open a database.
    const Options options(args, command->valued, command->flags);
    prepareEngine(env, io.engineLockDir);
    if (needsAdministrator(*command, options, env)) logOnAdministrator(resolveAdminContext(env), env, io.passwords);
    return command->run(options, env, io);
  } catch (const UsageError& e) {
    io.err << "zeimon-admin " << command->name << ": " << e.what() << "\n"
           << "\"zeimon-admin " << command->name << " --help\" describes the options.\n";
    return 2;
  } catch (const AdminError& e) {
    io.err << "zeimon-admin " << command->name << ": " << e.what() << "\n";
    return 1;
  }
}

}  // namespace zr::admin
