// zeimon-export end to end: a demo environment made by zeimon-admin, then the real program run
// as a batch job would run it, checked by its exit status, its messages and the file it wrote.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <spawn.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include "platform/cp932.h"
#include "platform/ini_file.h"
#include "testsupport/firebird_server.h"
#include "testsupport/program_run.h"
#include "testsupport/temp_dir.h"
#include "testsupport/test_files.h"
#include "tools/export/console_ui.h"
#include "tools/export/headless_export.h"

namespace zr {
namespace {

using testing::ProgramRun;
// Runs a program of the build with extra environment variables; standard error is captured.
constexpr auto& run = testing::RunBuiltProgram;

// One demo environment for all tests of this program (zeimon-admin demo takes seconds).
class HeadlessExportTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(testing::useOwnEngineRoot()) << "the Firebird files are not installed";
    s_dir = new testing::TempDir();
    s_vars = {{"ZEIMON_COMMON_APPDATA", s_dir->file("common")},
              {"ZEIMON_REGISTRY", s_dir->file("registry.ini")},
              {"ZEIMON_ADMIN_PASSWORD", "demo-admin"},
              {"ZEIMON_OPERATOR_PASSWORD", "demo-user"},
              {"HOME", s_dir->file("home")}};
    const ProgramRun demo = run("zeimon-admin", {"demo"}, s_vars, s_dir->file("demo.err"));
    ASSERT_EQ(demo.status, 0) << demo.err;
    // Later administration logs on as the demo's administrator.
    s_vars["ZEIMON_ADMIN_CODE"] = "10";
    s_vars["ZEIMON_PASSWORD"] = "demo-admin";
    const ProgramRun empty = run("zeimon-admin",
                          {"create-dataset", "--slot", "7", "--name", "空データ", "--shougou", "空商事", "--kishu",
                           "2023-04-01", "--kimatu", "2024-03-31"},
                          s_vars, s_dir->file("empty.err"));
    ASSERT_EQ(empty.status, 0) << empty.err;
    // A data set only the administrator may use.
    const ProgramRun adminOnly = run("zeimon-admin",
                                     {"create-dataset", "--slot", "8", "--name", "管理者専用", "--shougou", "管理商事",
                                      "--kishu", "2023-04-01", "--kimatu", "2024-03-31", "--grant", "10"},
                                     s_vars, s_dir->file("admin-only.err"));
    ASSERT_EQ(adminOnly.status, 0) << adminOnly.err;
  }
  static void TearDownTestSuite() {
    delete s_dir;
    s_dir = nullptr;
  }

  static std::string slot(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", n);
    return s_dir->file("common/corvel/vovizavorad/data/") + buf;
  }

  ProgramRun exportSlot(int n, const std::string& out, std::map<std::string, std::string> extra = {},
                 const std::string& code = "11") {
    return exportWith({"--operator", code, "--data", slot(n), "--out", out}, std::move(extra));
  }

  // zeimon-export with these arguments, logged on with operator 11's password. No roots are
  // given to the server routines: the program sets them to the common folder itself.
  ProgramRun exportWith(const std::vector<std::string>& args, std::map<std::string, std::string> extra = {}) {
    auto vars = s_vars;
    vars["ZEIMON_UDR_ROOTS"] = "";
    vars["ZEIMON_PASSWORD"] = "demo-user";
    for (const auto& [k, v] : extra) vars[k] = v;
    return run("zeimon-export", args, vars, s_dir->file("export.err"));
  }

  static testing::TempDir* s_dir;
  static std::map<std::string, std::string> s_vars;
};

testing::TempDir* HeadlessExportTest::s_dir = nullptr;
std::map<std::string, std::string> HeadlessExportTest::s_vars;

std::string statusOf(const std::string& infoFile) {
  return IniFile(infoFile).readString("DATASTS", "STATUS", "?");
}

TEST_F(HeadlessExportTest, WritesTheFileAndGivesTheDataSetBack) {
  testing::TempDir out;
  const ProgramRun r = exportSlot(1, out.file("hj.xml"));
  ASSERT_EQ(r.status, kExitCreated) << r.err;
  EXPECT_EQ(r.err, "");
  xmlDocPtr doc = xmlReadFile(out.file("hj.xml").c_str(), nullptr, XML_PARSE_NONET);
  ASSERT_NE(doc, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(doc->encoding), "Shift_JIS");
  const xmlNode* root = xmlDocGetRootElement(doc);
  std::vector<std::string> children;
  for (const xmlNode* n = root->children; n != nullptr; n = n->next)
    if (n->type == XML_ELEMENT_NODE) children.emplace_back(reinterpret_cast<const char*>(n->name));
  EXPECT_EQ(children, (std::vector<std::string>{"SYSTEM", "BASIC", "DATA"}));
  xmlFreeDoc(doc);
  // Released at the end: the information file says "not in use" again.
  EXPECT_EQ(statusOf(slot(1) + "/qxacc.ini"), "1");
}

TEST_F(HeadlessExportTest, EndsWithTheStatusOfEachOutcome) {
  struct Row {
    const char* name;
    int slot;
    std::map<std::string, std::string> vars;
    std::string code;
    int status;
    std::string message;  // part of the error stream
  };
  const Row rows[] = {
      {"no asset in the register", 7, {}, "11", kExitStopped, "[情報] 対象の減価償却資産が登録されていません。"},
      {"wrong operator password", 1, {{"ZEIMON_PASSWORD", "wrong"}}, "11", kExitFailed,
       "コードまたはパスワードが違います。"},
      {"operator code below 10", 1, {}, "5", kExitFailed, "コードまたはパスワードが違います。"},
      {"data password from the environment", 5, {{"ZEIMON_DATA_PASSWORD", "demo1234"}}, "11", kExitCreated, ""},
      {"wrong data password without a terminal", 5, {{"ZEIMON_DATA_PASSWORD", "nope"}}, "11", kExitFailed,
       "このデータに設定されている「パスワード」と一致しませんでした。"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    testing::TempDir out;
    const ProgramRun r = exportSlot(row.slot, out.file("hj.xml"), row.vars, row.code);
    EXPECT_EQ(r.status, row.status) << r.err;
    EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
    EXPECT_EQ(std::filesystem::exists(out.file("hj.xml")), row.status == kExitCreated);
    EXPECT_EQ(statusOf(slot(row.slot) + "/qxacc.ini"), "1");
  }
}

// The columns "slot member name state" of each row of `--list --format tsv`, header first.
std::vector<std::string> listedRows(const std::string& tsv) {
  std::vector<std::string> rows;
  std::istringstream lines(tsv);
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> cells;
    std::istringstream fields(line);
    std::string cell;
    while (std::getline(fields, cell, '\t')) cells.push_back(cell);
    cells.resize(9);
    rows.push_back(cells[0] + " " + cells[1] + " " + cells[2] + " " + cells[7]);
  }
  return rows;
}

// The cells of each row of the summary table but the company, joined by blanks (the columns
// are two or more blanks apart; an empty cell is left out).
std::vector<std::string> summaryRows(const std::string& table) {
  std::vector<std::string> rows;
  std::istringstream lines(table);
  std::string line;
  std::getline(lines, line);  // headings
  while (std::getline(lines, line)) {
    std::vector<std::string> cells;
    for (std::size_t at = 0; at < line.size();) {
      const std::size_t gap = line.find("  ", at);
      cells.push_back(line.substr(at, gap - at));
      if (gap == std::string::npos) break;
      at = line.find_first_not_of(' ', gap);
    }
    std::string text;
    for (std::size_t c = 0; c < cells.size(); ++c)
      if (c != 1) text += (text.empty() ? "" : " ") + cells[c];
    rows.push_back(text);
  }
  return rows;
}

// Slot 2 in use by another program, slot 5 with a data password, slot 7 without asset, slot
// 8 only for the administrator, slot 4 consolidated with two members.
TEST_F(HeadlessExportTest, ListsAndExportsEveryDataSetOfTheList) {
  const std::string info = slot(2) + "/qxacc.ini";
  const std::string infoBefore = testing::fileBytes(info);
  {
    IniFile ini(info);
    ini.writeString("DATASTS", "STATUS", "2");
    ini.writeString("DATASTS", "OPCODE", "100000012");
    ASSERT_TRUE(ini.save());
  }

  const ProgramRun listed = exportWith({"--operator", "11", "--list", "--format", "tsv"});
  ASSERT_EQ(listed.status, kExitCreated) << listed.err;
  EXPECT_EQ(listedRows(listed.out),
            (std::vector<std::string>{"slot member name state", "1  さくら商事 第25期 －", "2  山田商店 令和6年分 使用中",
                                      "3  青葉会 第12期 －", "4  みなと物産 合算 －", "4 1 みなと物産 本社 －",
                                      "4 2 みなと物産 大阪支店 －", "5  ひまわり工房 第3期 －", "7  空データ －",
                                      "8  管理者専用 －"}));
  EXPECT_NE(listed.out.find("\t" + slot(4) + "/01\n"), std::string::npos) << listed.out;

  testing::TempDir out;
  const std::string passwords = out.write("passwords", "# data passwords\n5=demo1234\n");
  ::chmod(passwords.c_str(), 0600);
  struct Row {
    const char* name;
    std::vector<std::string> passwordArgs;
    std::string slot5;
  };
  const Row rows[] = {
      {"data password from the file", {"--data-passwords", passwords}, "5 作成 2 " + out.file("all/0005_有限会社ひまわり工房.xml")},
      {"no data password and no terminal", {}, "5 拒否 このデータに設定されている「パスワード」と一致しませんでした。 データ選択画面を開き、別のデータを選択しますか？"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove_all(out.file("all"));
    std::vector<std::string> args{"--operator", "11", "--all", "--out-dir", out.file("all")};
    args.insert(args.end(), row.passwordArgs.begin(), row.passwordArgs.end());
    const ProgramRun all = exportWith(args);
    EXPECT_EQ(all.status, kExitFailed) << all.err;
    const std::vector<std::string> summary = summaryRows(all.out);
    ASSERT_EQ(summary.size(), 9u) << all.out;
    EXPECT_EQ(summary[0], "1 作成 15 " + out.file("all/0001_株式会社さくら商事.xml"));
    EXPECT_EQ(summary[1], "2 使用中 使用中");
    EXPECT_EQ(summary[4], "4/1 作成 2 " + out.file("all/0004-01_株式会社みなと物産.xml"));
    EXPECT_EQ(summary[5], "4/2 作成 2 " + out.file("all/0004-02_株式会社みなと物産.xml"));
    EXPECT_EQ(summary[6], row.slot5) << all.err;
    EXPECT_EQ(summary[7], "7 対象なし 対象の減価償却資産が登録されていません。");
    EXPECT_EQ(summary[8], "8 拒否 このデータを扱う権限がありません。 データ選択画面を開き、別のデータを選択しますか？")
        << all.err;
    for (int n : {1, 3, 4, 5, 7, 8}) EXPECT_EQ(statusOf(slot(n) + "/qxacc.ini"), "1") << n;
  }
  EXPECT_EQ(statusOf(info), "2") << "a data set in use is left alone";
  std::ofstream(info, std::ios::binary | std::ios::trunc) << infoBefore;
}

TEST_F(HeadlessExportTest, SlotPicksTheFolderOfTheDataList) {
  testing::TempDir out;
  const ProgramRun bySlot = exportWith({"--operator", "11", "--slot", "4/2", "--out", out.file("slot.xml")});
  ASSERT_EQ(bySlot.status, kExitCreated) << bySlot.err;
  const ProgramRun byFolder = exportWith({"--operator", "11", "--data", slot(4) + "/02", "--out", out.file("data.xml")});
  ASSERT_EQ(byFolder.status, kExitCreated) << byFolder.err;
  EXPECT_EQ(testing::fileBytes(out.file("slot.xml")), testing::fileBytes(out.file("data.xml")));
  const ProgramRun blank = exportWith({"--operator", "11", "--slot", "9", "--out", out.file("blank.xml")});
  EXPECT_EQ(blank.status, kExitFailed);
  EXPECT_NE(blank.err.find("スロット 9 には、このオペレータが使用できるデータがありません。"), std::string::npos) << blank.err;
}

TEST_F(HeadlessExportTest, RefusesWrongArgumentsBeforeTheLogon) {
  testing::TempDir out;
  const std::string open = out.write("open-passwords", "5=demo1234\n");
  ::chmod(open.c_str(), 0644);
  const std::string bad = out.write("bad-passwords", "5=demo1234\nfive=x\n");
  ::chmod(bad.c_str(), 0600);
  struct Row {
    const char* name;
    std::vector<std::string> args;
    std::string message;
  };
  const Row rows[] = {
      {"a password file others can read", {"--operator", "11", "--all", "--out-dir", out.file("a"), "--data-passwords", open},
       "は、このユーザーが所有し、所有者だけが読み書きできるファイル (chmod 600) にして下さい。"},
      {"a bad line in the password file", {"--operator", "11", "--all", "--out-dir", out.file("a"), "--data-passwords", bad},
       "の2行目が「スロット=パスワード」の形ではありません。"},
      {"--all without --out-dir", {"--operator", "11", "--all"}, "--all には --out-dir を指定して下さい。"},
      {"--slot that is no slot", {"--operator", "11", "--slot", "1/x", "--out", out.file("x.xml")},
       "--slot はスロット番号 N または N/M で指定して下さい: 1/x"},
      {"both --data and --slot", {"--operator", "11", "--slot", "1", "--data", slot(1), "--out", out.file("x.xml")},
       "--data または --slot のどちらか一つと --out を指定して下さい。"},
      {"an unknown list format", {"--operator", "11", "--list", "--format", "csv"},
       "--format は table, tsv, json のいずれかです: csv"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ProgramRun r = exportWith(row.args);
    EXPECT_EQ(r.status, kExitFailed);
    EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("demo1234"), std::string::npos) << "a password is never shown";
  }
}

// The attack: a data set's information file made a link to a file of someone else. The export
// never writes through it (no operator name lands there, no shell text), says so, and ends with
// its own status when the file was made but the data set could not be released.
TEST_F(HeadlessExportTest, AnInformationFileThatIsALinkIsNeverWrittenThrough) {
  const std::string info = slot(3) + "/qxacc.ini";
  const std::string victim = s_dir->write("home/.profile", "PATH=/usr/bin\n");
  const std::string saved = testing::fileBytes(info);
  std::filesystem::remove(info);
  std::filesystem::create_symlink(victim, info);
  testing::TempDir out;
  const ProgramRun r = exportSlot(3, out.file("hj.xml"));
  EXPECT_EQ(testing::fileBytes(victim), "PATH=/usr/bin\n");
  EXPECT_TRUE(std::filesystem::is_symlink(info));
  EXPECT_NE(r.err.find("データ情報ファイルがシンボリックリンクか通常のファイルではないため、書き込めません。"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.status, std::filesystem::exists(out.file("hj.xml")) ? kExitNotReleased : kExitFailed) << r.err;
  std::filesystem::remove(info);
  s_dir->write("common/corvel/vovizavorad/data/0003/qxacc.ini", saved);
}

// An output name that is a link to someone else's file is refused in Japanese, and the file
// it points to is left as it was.
TEST_F(HeadlessExportTest, AnOutputFileThatIsALinkIsRefusedInJapanese) {
  testing::TempDir out;
  const std::string victim = out.write("victim.txt", "keep\n");
  const std::string link = out.file("hj.xml");
  std::filesystem::create_symlink(victim, link);
  const ProgramRun r = exportSlot(1, link);
  EXPECT_EQ(r.status, kExitFailed) << r.err;
  EXPECT_NE(r.err.find("中間ファイルの作成に失敗しました。\n中間ファイル「" + link +
                       "」はシンボリックリンクのため、書き込めません。"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("symbolic links"), std::string::npos) << r.err;
  EXPECT_EQ(testing::fileBytes(victim), "keep\n");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
}

TEST_F(HeadlessExportTest, LeavesTheWizardsRememberedFileAlone) {
  const std::string settings = s_dir->file("common/corvel/vovizavorad/ini/Zeimon.ini");
  std::filesystem::create_directories(std::filesystem::path(settings).parent_path());
  {
    IniFile ini(settings);
    ini.writeString("HOJINZEI_G", "EXPORTFILE", "/home/keiri/前回.xml");
    ASSERT_TRUE(ini.save());
  }
  testing::TempDir out;
  const ProgramRun r = exportSlot(1, out.file("batch.xml"));
  ASSERT_EQ(r.status, kExitCreated) << r.err;
  EXPECT_EQ(IniFile(settings).readString("HOJINZEI_G", "EXPORTFILE", ""), "/home/keiri/前回.xml");
}

TEST(ConsoleUi, WritesBoxesInJapaneseAndRefusesQuestions) {
  std::ostringstream err;
  ConsoleUi ui(err, std::string("pw"), {});
  EXPECT_EQ(ui.messageBox(MessageKind::Error, "中間ファイルの作成に失敗しました。\r", MessageButtons::Ok),
            ModalResult::Ok);
  TMessage2InfoRec rec;
  FillMessage2InfoRec(3, rec);
  rec.Lines[0].Text = "データの接続に失敗しました。";
  rec.Lines[1].Text = "データ選択画面を開き、別のデータを選択しますか？";
  EXPECT_EQ(ui.showMessage2(rec), ModalResult::Cancel);
  InputRequest first;
  first.kind = InputKind::Secret;
  EXPECT_EQ(ui.inputBox(first), ModalResult::Ok);
  EXPECT_EQ(first.value, "pw");
  InputRequest second = first;
  EXPECT_EQ(ui.inputBox(second), ModalResult::Cancel);  // no terminal: the environment's value is used once
  EXPECT_EQ(err.str().substr(0, err.str().find('\n', err.str().find('\n') + 1)),
            "[エラー] 中間ファイルの作成に失敗しました。\n[確認] データの接続に失敗しました。");
}

}  // namespace
}  // namespace zr
