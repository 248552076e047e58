/*
 * Tests GetFbErrorText, which maps an ISC error code to a fixed explanation wrapped in full-width
 * parentheses. The SQL code is ignored except for two codes whose text depends on it. Codes with
 * no entry, such as zero, negatives, gaps and codes past the table, give a single space. One test
 * walks every listed code range, so any new entry must keep the parenthesised form.
 */
#include "data/fb_error_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zr {
namespace {

// Row layout shared by the three table-driven tests: a trace name, the ISC code, the SQL code and
// the expected text.
struct TextRow {
  const char* name;
  std::int64_t code;
  int sqlCode;
  const char* text;
};

TEST(GetFbErrorText, GivesTheFixedTexts) {
  // The placeholders <"">, <long> and <digit> appear literally where the engine would put an
  // argument; the last row shows SQL code 0 gives an ordinary code the same text.
  const TextRow rows[] = {
      {"arithmetic exception", 335544321, -802, "（算術式の例外，数値のオーバーフロー，文字列の切り捨てのいずれかが発生しました）"},
      {"bad connect parameters", 335544325, -924, "（データベースの接続または作成に関するパラメータが間違っています）"},
      {"internal consistency check", 335544333, -902, "（isc 内部のソフトウェア一貫性チェック）"},
      {"deadlock", 335544336, -913, "（デッドロック：変更できません。）"},
      {"file input/output error", 335544344, -902, "（ファイルの入出力エラーが発生しました）"},
      {"lock conflict", 335544345, -901, "（NO WAIT トランザクションのロックが衝突しています）"},
      {"duplicate in unique index", 335544349, -803, "（指定のコード（索引）は既に登録されています。『索引は重複値を格納できません』）"},
      {"no permission", 335544352, -551, "（アクセスは許可されていません）"},
      {"login not defined", 335544472, -902, "（ユーザー名とパスワードが定義されていません。）"},
      {"service handle", 335544559, -901, "（サービスハンドルが無効です）"},
      {"table unknown", 335544580, -204, "（未知のテーブルです）"},
      {"primary or unique key violated", 335544665, -803, "（同じコードが登録されています。「PRIMARY KEY またはUNIQUE KEY 制約に違反」）"},
      {"unsigned short expected", 335544701, -842, "（符号なし16 ビット整数を入力してください）"},
      {"backup target exists", 336330766, -901, "（データベースの上書きはできません。）"},
      {"a string argument is written <\"\">", 335544323, -922, "（ファイル <\"\"> は有効なデータベースではありません）"},
      {"a number argument is written <long>", 335544405, -902, "（データベースページ <long> でチェックサムエラーが発生しました）"},
      {"a count argument is written <digit>", 335544630, -616, "（<digit> 個の依存関係があります）"},
      {"the SQL code does not matter for ordinary codes", 335544580, 0, "（未知のテーブルです）"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(GetFbErrorText(row.code, row.sqlCode), row.text);
  }
}

TEST(GetFbErrorText, TwoCodesDependOnTheSqlCode) {
  const std::string admin = "（操作を実行することができません。データベースのSYSDBAか所有者のどちらかでなければなりません。）";
  const std::string backup = "（ディレクトリ名・データーベスに全角文字は使用できません。）";
  // 335544788 has text only with -901 and 336330817 only with -902. Any other SQL code, including
  // 0, falls back to the one-space blank.
  const TextRow rows[] = {
      {"owner-only operation with -901", 335544788, -901, admin.c_str()},
      {"owner-only operation with -902 is blank", 335544788, -902, " "},
      {"owner-only operation without SQL code is blank", 335544788, 0, " "},
      {"backup file not opened with -902", 336330817, -902, backup.c_str()},
      {"backup file not opened with -901 is blank", 336330817, -901, " "},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(GetFbErrorText(row.code, row.sqlCode), row.text);
  }
}

TEST(GetFbErrorText, CodesWithoutAnEntryGiveABlank) {
  // One code per gap is enough, because the ranges test covers every code between the gaps.
  const TextRow rows[] = {
      {"no code", 0, 0, " "},
      {"negative code", -335544321, -802, " "},
      {"just below the table", 335544320, -901, " "},
      {"gap after 335544378", 335544379, -901, " "},
      {"gap 335544385", 335544385, -901, " "},
      {"gap 335544387", 335544387, -901, " "},
      {"gap 335544398-335544402", 335544400, -901, " "},
      {"gap 335544417", 335544417, -901, " "},
      {"gap 335544422-335544423", 335544422, -901, " "},
      {"gap 335544440", 335544440, -901, " "},
      {"gap 335544448-335544449", 335544448, -901, " "},
      {"gap 335544468", 335544468, -901, " "},
      {"gap 335544505", 335544505, -901, " "},
      {"just after 335544701", 335544702, -842, " "},
      {"lost connection has no text of its own", 335544721, -902, " "},
      {"interpreted message", 335544450, -901, " "},
      {"above every entry", 336330818, -902, " "},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(GetFbErrorText(row.code, row.sqlCode), row.text);
  }
}

// Every listed code has a text in full-width parentheses (335544450 is a blank by rule).
TEST(GetFbErrorText, EveryEntryIsEnclosedInFullWidthParentheses) {
  // Inclusive first–last pairs; the holes between them are the gaps listed in the blank test, and
  // 335544448–335544450 is skipped.
  const std::vector<std::pair<std::int64_t, std::int64_t>> ranges = {
      {335544321, 335544378}, {335544380, 335544384}, {335544386, 335544386}, {335544388, 335544397},
      {335544403, 335544416}, {335544418, 335544421}, {335544424, 335544439}, {335544441, 335544447},
      {335544451, 335544467}, {335544469, 335544504}, {335544506, 335544701}, {336330766, 336330766},
  };
  const std::string open = "（";
  const std::string close = "）";
  // Requires the text to be longer than the two brackets together, so the blank " " or an empty
  // "（）" fails.
  auto check = [&](std::int64_t code, int sqlCode) {
    SCOPED_TRACE(code);
    const std::string text = GetFbErrorText(code, sqlCode);
    ASSERT_GT(text.size(), open.size() + close.size());
    EXPECT_EQ(text.substr(0, open.size()), open);
    EXPECT_EQ(text.substr(text.size() - close.size()), close);
  };
  for (const auto& [first, last] : ranges) {
    // Every code is checked with -901, which ordinary codes ignore.
    for (std::int64_t code = first; code <= last; ++code) check(code, -901);
  }
  // The two SQL-dependent codes are checked only with the SQL code that gives them text.
  check(335544788, -901);
  check(336330817, -902);
}

}  // namespace
}  // namespace zr
