/*
 * Drives runCommandLine end to end with in-memory output streams and a scripted password source,
 * and compares exit codes and exact messages. Usage errors give code 2 and a pointer to --help,
 * refused work gives 1, and success gives 0. The database tests first run initialise(), which
 * makes administrator 10, then set the logon variables before each changing command; the refusal
 * tests clear them instead. FakePasswords both answers prompts and records them, so a test can
 * prove that a command asked the terminal, or did not.
 */
#include "tools/admin/command_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <optional>
#include <sstream>

#include "admin_test_env.h"
#include "tools/admin/password_prompt.h"

namespace zr::admin {
namespace {

using testing::AdminDbTest;
using testing::AdminTestEnv;
using testing::query;
using testing::Rows;

// Answers from a queue and records each prompt; an empty queue means no terminal.
class FakePasswords final : public PasswordSource {
 public:
  // Taken front first, one answer per ask.
  std::deque<std::string> answers;
  // Every prompt is recorded, even when no answer follows, with " (twice)" added when confirmation
  // was asked for.
  std::vector<std::string> prompts;

  std::optional<std::string> ask(const std::string& prompt, bool confirm) override {
    prompts.push_back(prompt + (confirm ? " (twice)" : ""));
    // nullopt stands for no terminal, which add-operator reports as no password available (see the
    // code 13 case below).
    if (answers.empty()) return std::nullopt;
    std::string answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

struct Outcome {
  int code;
  std::string out;
  std::string err;
};

// Both streams are captured so the exit code, standard output and standard error can each be
// compared in full.
Outcome run(const std::vector<std::string>& args, const Environment& env, PasswordSource& passwords) {
  std::ostringstream out;
  std::ostringstream err;
  const int code = runCommandLine(args, env, CommandIo{out, err, passwords});
  return {code, out.str(), err.str()};
}

TEST(CommandLine, WrongUsageEndsWithCode2AndSaysWhy) {
  AdminTestEnv world;
  FakePasswords passwords;
  struct Row {
    const char* name;
    std::vector<std::string> args;
    std::string err;
  };
  // Each usage error ends with this hint after the program and command name, e.g. "zeimon-admin
  // init --help" describes the options.
  const std::string seeHelp = " --help\" describes the options.\n";
  // Each row breaks one parsing rule: the first message line names the command and the rule, the
  // second gives the help hint.
  const Row rows[] = {
      {"an option that needs a number", {"add-operator", "--code", "ten", "--name", "x"},
       "zeimon-admin add-operator: --code needs a whole number\n\"zeimon-admin add-operator" + seeHelp},
      {"a missing required option", {"add-operator", "--code", "11"},
       "zeimon-admin add-operator: --name is required\n\"zeimon-admin add-operator" + seeHelp},
      {"a date that does not exist",
       {"create-dataset", "--slot", "1", "--name", "a", "--shougou", "b", "--kishu", "2024-02-30", "--kimatu", "2025-01-31"},
       "zeimon-admin create-dataset: --kishu needs an existing date as YYYY-MM-DD\n\"zeimon-admin create-dataset" + seeHelp},
      {"an unknown option", {"init", "--bogus"}, "zeimon-admin init: unknown option --bogus\n\"zeimon-admin init" + seeHelp},
      {"a flag given a value", {"init", "--force=yes"}, "zeimon-admin init: --force takes no value\n\"zeimon-admin init" + seeHelp},
      {"an option without its value", {"demo", "--data-password"},
       "zeimon-admin demo: --data-password needs a value\n\"zeimon-admin demo" + seeHelp},
      {"a method outside 1..6",
       {"add-asset", "--slot", "1", "--method", "7", "--name", "a", "--account", "b", "--acquired", "2024-04-01", "--cost",
        "1", "--life", "2"},
       "zeimon-admin add-asset: --method needs 1 to 6\n\"zeimon-admin add-asset" + seeHelp},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Outcome o = run(row.args, world.env(), passwords);
    EXPECT_EQ(o.code, 2);
    EXPECT_EQ(o.err, row.err);
    EXPECT_EQ(o.out, "");
  }
  // Parsing fails before any password is sought, so no row recorded a prompt.
  EXPECT_TRUE(passwords.prompts.empty());

  const Outcome none = run({}, world.env(), passwords);
  EXPECT_EQ(none.code, 2);
  // rfind(text, 0) == 0 means the error output starts with the text; with no arguments the general
  // usage is printed.
  EXPECT_EQ(none.err.rfind("Usage: zeimon-admin <command> [options]\n", 0), 0U);
  const Outcome unknown = run({"frobnicate"}, world.env(), passwords);
  EXPECT_EQ(unknown.code, 2);
  // An unknown command names itself and is followed by the same general usage.
  EXPECT_EQ(unknown.err.rfind("zeimon-admin: unknown command \"frobnicate\"\nUsage: zeimon-admin", 0), 0U);
}

TEST(CommandLine, EveryCommandDescribesItselfAndWarnsAboutPasswordsOnTheCommandLine) {
  AdminTestEnv world;
  FakePasswords passwords;
  const std::string note = "A password given on the command line can be read by other users";
  for (const char* command : {"init", "add-operator", "create-dataset", "add-asset", "demo"}) {
    SCOPED_TRACE(command);
    const Outcome o = run({command, "--help"}, world.env(), passwords);
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.out.rfind(std::string("Usage: zeimon-admin ") + command + " ", 0), 0U);
    // The password warning is expected in every help text except add-asset's.
    EXPECT_EQ(o.out.find(note) != std::string::npos, std::string(command) != "add-asset");
  }
}

// Adds the administrator logon to the database fixture.
class CommandLineDbTest : public AdminDbTest {
 protected:
  // The administrator made by initialise(), as a script names it.
  void logOnAsAdministrator() {
    // 10 and kanri-pass are the code and password of the administrator initialise() made.
    env().variables["ZEIMON_ADMIN_CODE"] = "10";
    env().variables["ZEIMON_PASSWORD"] = "kanri-pass";
  }
};

TEST_F(CommandLineDbTest, PasswordsComeFromTheOptionTheEnvironmentOrTheTerminal) {
  const AdminContext ctx = initialise();
  logOnAsAdministrator();
  FakePasswords passwords;
  passwords.answers = {"asked-pw"};

  // With --password absent the environment variable supplies the new operator's password, so
  // nothing is prompted.
  env().variables["ZEIMON_OPERATOR_PASSWORD"] = "from-env";
  Outcome o = run({"add-operator", "--code", "11", "--name", "経理 花子", "--level", "5"}, env(), passwords);
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.out, "Operator 11 経理 花子 (job level 5) added\n");
  EXPECT_TRUE(passwords.prompts.empty());

  env().variables.erase("ZEIMON_OPERATOR_PASSWORD");
  // With neither option nor variable the terminal is asked once, with confirmation; an omitted
  // --level stores level 0, as the final query shows.
  o = run({"add-operator", "--code", "12", "--name", "入力 次郎"}, env(), passwords);
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(passwords.prompts, std::vector<std::string>{"Password of operator 12 (twice)"});

  // The answer queue is now empty, so the fake reports no terminal and the command fails with code
  // 1 without adding operator 13.
  o = run({"add-operator", "--code", "13", "--name", "三郎"}, env(), passwords);
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.err, "zeimon-admin add-operator: no password: give --password, set ZEIMON_OPERATOR_PASSWORD or run on a terminal\n");

  // The --option=value form is accepted as well as the separate form.
  o = run({"add-operator", "--code=14", "--name=四郎", "--password=on-the-line"}, env(), passwords);
  EXPECT_EQ(o.code, 0) << o.err;
  // Operator 13 is missing because its add failed; 10 is the administrator from init.
  EXPECT_EQ(query(ctx.systemDbPath(), "SELECT OPCODE,OPNAME,JOBLEVEL FROM OPERATOR ORDER BY OPCODE"),
            (Rows{"10|管理者|9", "11|経理 花子|5", "12|入力 次郎|0", "14|四郎|0"}));
}

// After init the administrator learns how to start the programs on this set-up: the
// folders' variables, and the programs beside zeimon-admin when they are not installed.
TEST_F(CommandLineDbTest, InitSaysHowToStartTheWizardAndTheDataSelection) {
  // An empty file stands for zeimon-data beside the program; the expected listing prefixes both
  // programs with the bin folder.
  dir().write("bin/zeimon-data", "");
  FakePasswords passwords;
  // No logon variables are set before this first init, and it still succeeds.
  env().variables["ZEIMON_ADMIN_PASSWORD"] = "kanri-pass";
  const Outcome o = run({"init"}, env(), passwords);
  ASSERT_EQ(o.code, 0) << o.err;
  // The prefix each start line expects: both folder variables, then the bin path with a trailing
  // slash, to which the program name is appended.
  const std::string vars = "ZEIMON_COMMON_APPDATA=" + dir().file("common") + " ZEIMON_REGISTRY=" +
                           dir().file("etc/registry.ini") + " " + dir().file("bin") + "/";
  const std::string tail = "Start the programs (log on with an operator code and password):\n"
                           "  " + vars + "zeimon-rendo    連動ﾃﾞｰﾀの作成: the intermediate file of a data set\n"
                           "  " + vars + "zeimon-data     データの選択: save, restore, copy, create and delete data sets\n";
  // Only the end of the output is compared; the size check keeps the subtraction below from
  // wrapping.
  ASSERT_GE(o.out.size(), tail.size());
  EXPECT_EQ(o.out.substr(o.out.size() - tail.size()), tail) << o.out;
}

TEST_F(CommandLineDbTest, CreatesADataSetAndAddsAnAsset) {
  const AdminContext ctx = initialise();
  logOnAsAdministrator();
  FakePasswords passwords;
  Outcome o = run({"create-dataset", "--slot", "2", "--name", "さくら商事 第25期", "--shougou", "株式会社さくら商事",
                   "--kishu", "2024-04-01", "--kimatu", "2025-03-31", "--nendo", "25", "--code", "1001"},
                  env(), passwords);
  ASSERT_EQ(o.code, 0) << o.err;
  // Slot 2 becomes folder data/0002, the slot as four digits below the common folder.
  const std::string folder = commonDir() + "/data/0002";
  EXPECT_EQ(o.out, "Data set \"さくら商事 第25期\" created in " + folder + "\n");

  o = run({"add-asset", "--slot", "2", "--method", "1", "--name", "営業車", "--account", "車両運搬具", "--acquired",
           "2024-06-25", "--cost", "1200000", "--life", "5"},
          env(), passwords);
  ASSERT_EQ(o.code, 0) << o.err;
  // Cost 1200000 over life 5 is 240000 a year; held from June, the third month of the fiscal year,
  // to the twelfth is ten months, 240000 × 10 / 12 = 200000, leaving 1000000.
  EXPECT_EQ(o.out, "Asset 1 \"営業車\": depreciation 200000, book value at the year end 1000000\n");
  // The join brings in the account name; SYOUKIKANSTR 3 and SYOUKIKANEND 12 are the first and last
  // months counted, and SYOURITU 0.2 is 1/5.
  EXPECT_EQ(query(folder + "/qxacc.fdb",
                  "SELECT KS.REC,KS.KANRI,K.KNAME,KS.GSHOUHOU,KS.MEISYOU,KS.SYUTODATE,KS.SYOUKIKANSTR,KS.SYOUKIKANEND,"
                  "KS.TAIYOUYY,KS.SYUTOKIN,KS.MATUMISYOUKIN,KS.SYOUKINKEI,KS.FUTUSYOUKIN,KS.WARISYOUKIN,KS.KISOKIN,"
                  "KS.SYOURITU,KS.ZANKAHOSYOUGAKU FROM KS_SISAN KS INNER JOIN KAMOKUMST K ON (KS.KCODE=K.KCODE)"),
            Rows{"1|1|車両運搬具|1|営業車|2024/06/25|3|12|5|1200000.0000|1000000.0000|200000.0000|200000.0000|0.0000|"
                 "1200000.0000|0.2|0.0000"});

  // Slot 3 was never created, so add-asset fails with code 1.
  o = run({"add-asset", "--slot", "3", "--method", "5", "--name", "机", "--account", "工具器具備品", "--acquired",
           "2024-06-25", "--cost", "1", "--life", "2"},
          env(), passwords);
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.err, "zeimon-admin add-asset: the data list has no data set in slot 3\n");
}

// Changing operators, data sets or the system database takes an administrator's logon, as in
// the programs: the code and password from ZEIMON_ADMIN_CODE and ZEIMON_PASSWORD, else asked
// on the terminal. Nothing is changed for anyone else.
TEST_F(CommandLineDbTest, AdministrationTakesAnAdministratorsLogon) {
  const AdminContext ctx = initialise();
  logOnAsAdministrator();
  FakePasswords passwords;
  // Operator 11 at level 5 is the non-administrator the rows below log on as.
  ASSERT_EQ(run({"add-operator", "--code", "11", "--name", "経理 花子", "--level", "5", "--password", "keiri-pw"}, env(),
                passwords)
                .code,
            0);
  // The command under test adds a level 9 operator; every refused row must leave code 12 absent.
  const std::vector<std::string> addAdmin = {"add-operator", "--code", "12", "--name", "乗っ取り", "--level", "9",
                                             "--password", "x"};
  const std::string head = "zeimon-admin add-operator: ";
  struct Row {
    const char* name;
    std::optional<std::string> code;
    std::optional<std::string> password;
    std::deque<std::string> typed;
    std::string err;
    std::vector<std::string> prompts;
  };
  // A wrong password, an unknown code and a code that is no number all give the same message; only
  // a correct logon by a non-administrator is named as such.
  const Row rows[] = {
      {"no logon and no terminal", std::nullopt, std::nullopt, {},
       head + "管理者のログインが必要です。管理者のオペレータコードとパスワードを環境変数 ZEIMON_ADMIN_CODE と "
              "ZEIMON_PASSWORD に設定するか、端末から実行して下さい。\n",
       {"管理者のオペレータコード"}},
      {"a wrong password", "10", "falsch", {}, head + "管理者のコードまたはパスワードが違います。\n", {}},
      {"a code nobody has", "77", "kanri-pass", {}, head + "管理者のコードまたはパスワードが違います。\n", {}},
      {"a code that is no number", "zehn", "kanri-pass", {}, head + "管理者のコードまたはパスワードが違います。\n", {}},
      {"an operator who is no administrator", "11", "keiri-pw", {},
       head + "オペレータ 11 は管理者（処理レベル 9）ではありません。このコマンドは管理者だけが実行できます。\n", {}},
      {"a wrong password typed on the terminal", std::nullopt, std::nullopt, {"10", "falsch"},
       head + "管理者のコードまたはパスワードが違います。\n", {"管理者のオペレータコード", "管理者のパスワード"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row starts with no logon and sets only the variables it gives; a fresh fake terminal
    // per row keeps the recorded prompts apart.
    env().variables.erase("ZEIMON_ADMIN_CODE");
    env().variables.erase("ZEIMON_PASSWORD");
    if (row.code) env().variables["ZEIMON_ADMIN_CODE"] = *row.code;
    if (row.password) env().variables["ZEIMON_PASSWORD"] = *row.password;
    FakePasswords terminal;
    terminal.answers = row.typed;
    const Outcome o = run(addAdmin, env(), terminal);
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.err, row.err);
    EXPECT_EQ(terminal.prompts, row.prompts);
    // Code 12 is checked after every row, so no refusal may have written the operator.
    EXPECT_EQ(query(ctx.systemDbPath(), "SELECT OPCODE FROM OPERATOR WHERE OPCODE=12"), Rows{});
  }
  // The same refusal for every command that changes something.
  env().variables.erase("ZEIMON_ADMIN_CODE");
  env().variables.erase("ZEIMON_PASSWORD");
  // Every changing command, upgrade, init --force and demo included, gets the same logon refusal
  // with no variables and no queued answers.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"create-dataset", "--slot", "2", "--name", "n", "--shougou", "s", "--kishu", "2024-04-01", "--kimatu",
            "2025-03-31"},
           {"add-asset", "--slot", "2", "--method", "1", "--name", "a", "--account", "建物", "--acquired", "2024-04-01",
            "--cost", "1", "--life", "2"},
           {"upgrade"},
           {"init", "--force", "--admin-password", "neu"},
           {"demo", "--admin-password", "a", "--operator-password", "o"}}) {
    SCOPED_TRACE(args[0]);
    const Outcome o = run(args, env(), passwords);
    EXPECT_EQ(o.code, 1);
    EXPECT_NE(o.err.find("管理者のログインが必要です。"), std::string::npos) << o.err;
  }
  // Only the administrator and operator 11 remain after all the refusals.
  EXPECT_EQ(query(ctx.systemDbPath(), "SELECT OPCODE FROM OPERATOR ORDER BY OPCODE"), (Rows{"10", "11"}));

  // The administrator, from the environment or typed on the terminal.
  FakePasswords typed;
  // The code and password typed in that order make the logon; --password supplies the new
  // operator's own password, so there is no third prompt.
  typed.answers = {"10", "kanri-pass"};
  Outcome o = run(addAdmin, env(), typed);
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(typed.prompts, (std::vector<std::string>{"管理者のオペレータコード", "管理者のパスワード"}));
  // The environment logon works the same way for the next add.
  logOnAsAdministrator();
  o = run({"add-operator", "--code", "13", "--name", "三郎", "--password", "x"}, env(), passwords);
  EXPECT_EQ(o.code, 0) << o.err;
  // A demo that finds its folder made already does nothing and asks nothing.
  env().variables.erase("ZEIMON_ADMIN_CODE");
  env().variables.erase("ZEIMON_PASSWORD");
  // Logon variables are cleared and no answers are queued, so code 0 shows demo --if-missing met
  // no check that refuses.
  o = run({"demo", "--if-missing"}, env(), passwords);
  EXPECT_EQ(o.code, 0) << o.err;
}

// Names reach terminals and the intermediate file: a control character in one is refused with
// a Japanese message that shows it escaped, and nothing is written.
TEST_F(CommandLineDbTest, NamesWithControlCharactersAreRefused) {
  const AdminContext ctx = initialise();
  logOnAsAdministrator();
  FakePasswords passwords;
  struct Row {
    const char* name;
    std::vector<std::string> args;
    std::string err;
  };
  // The expected messages show the control characters escaped as \x1b, \r\n and \t.
  const Row rows[] = {
      {"an escape sequence in a company name",
       {"create-dataset", "--slot", "2", "--name", "赤", "--shougou", "株式会社\x1b[31m赤", "--kishu", "2024-04-01",
        "--kimatu", "2025-03-31"},
       "zeimon-admin create-dataset: 「株式会社\\x1b[31m赤」には制御文字（改行・タブ・エスケープなど）が含まれています。"
       "名前に制御文字は使えません。\n"},
      {"a line break in a data set name",
       {"create-dataset", "--slot", "2", "--name", "一行目\r\n二行目", "--shougou", "s", "--kishu", "2024-04-01",
        "--kimatu", "2025-03-31"},
       "zeimon-admin create-dataset: 「一行目\\r\\n二行目」には制御文字（改行・タブ・エスケープなど）が含まれています。"
       "名前に制御文字は使えません。\n"},
      {"a tab in an operator name", {"add-operator", "--code", "11", "--name", "経理\t花子", "--password", "x"},
       "zeimon-admin add-operator: 「経理\\t花子」には制御文字（改行・タブ・エスケープなど）が含まれています。"
       "名前に制御文字は使えません。\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Outcome o = run(row.args, env(), passwords);
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.err, row.err);
  }
  // Only the administrator exists and slot 2 has no name, so no refused command wrote anything;
  // COALESCE turns a null name into empty text.
  EXPECT_EQ(query(ctx.systemDbPath(), "SELECT COUNT(*) FROM OPERATOR"), Rows{"1"});
  EXPECT_EQ(query(ctx.systemDbPath(), "SELECT COALESCE(ENTTEXT, '') FROM DATALIST WHERE REC=2"), Rows{""});
}

// Where the engine cannot keep its lock files in /tmp/firebird (another user made it), the
// program takes the lock folder the other programs take, below the common folder's temp, and
// the database work goes on instead of failing with "Permission denied".
TEST_F(CommandLineDbTest, TheEngineLockFolderFallsBackAsInThePrograms) {
  initialise();
  logOnAsAdministrator();
  // A regular file at this path cannot serve as a folder, so the lock location is unusable.
  dir().write("blocked", "");  // a lock folder no one can use
  FakePasswords passwords;
  std::ostringstream out;
  std::ostringstream err;
  CommandIo io{out, err, passwords};
  // engineLockDir lets the test supply the unusable first choice.
  io.engineLockDir = dir().file("blocked");
  // FIREBIRD_LOCK is process-wide: it is saved and cleared so the command's own choice shows, then
  // restored so later tests see the old value.
  const char* given = std::getenv("FIREBIRD_LOCK");
  const std::optional<std::string> before = given != nullptr ? std::optional<std::string>(given) : std::nullopt;
  ::unsetenv("FIREBIRD_LOCK");
  EXPECT_EQ(runCommandLine({"upgrade"}, env(), io), 0) << err.str();
  const char* lock = std::getenv("FIREBIRD_LOCK");
  // The fallback is commonDir()/temp/firebird, set in the process environment and made as a
  // folder.
  EXPECT_EQ(std::string(lock != nullptr ? lock : ""), commonDir() + "/temp/firebird");
  EXPECT_TRUE(std::filesystem::is_directory(commonDir() + "/temp/firebird"));
  if (before) ::setenv("FIREBIRD_LOCK", before->c_str(), 1);
  else ::unsetenv("FIREBIRD_LOCK");
}

}  // namespace
}  // namespace zr::admin
