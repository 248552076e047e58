/*
 * Table-driven gtest cases pin down the accounting helpers. They cover rounding by mode, date text
 * and parsing, Japanese era conversion against the built-in era table, closing-date and month
 * arithmetic, period slot mapping, version comparison, folder lookup through a KnownFolders built
 * on a FixedEnvironment, and the save-folder check. That check reads EnableLUA from a
 * RegistryStore and asks through a ScriptedUi. Each row carries a name passed to SCOPED_TRACE, so
 * a failure points at its case. Tests that touch files build their own TempDir, environment and
 * registry file, so no test depends on another's state.
 */
#include "data/acc_helpers.h"

#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "platform/environment.h"
#include "platform/known_folders.h"
#include "platform/registry_store.h"
#include "testsupport/scripted_ui.h"
#include "testsupport/temp_dir.h"

namespace zr {
namespace {

// Builds a date with no time of day, so expected values compare equal to results that carry only a
// date.
DateTime d(int y, int m, int day) { return DateTime::date(y, m, day); }

// Raw currency units are ten-thousandths of a yen, as the rows show: 10000 raw is 1 yen. Mode 0
// cuts towards zero (-1.9 gives -1). Mode 2 moves any fraction away from zero (1.0001 gives 2).
// Mode 1 rounds half away from zero (2.5 gives 3, -2.5 gives -3, 2.4999 gives 2).
TEST(AccHelpers, RoundAmount) {
  struct Row {
    const char* name;
    int mode;
    std::int64_t raw;
    std::int64_t yen;
  };
  const Row rows[] = {
      {"mode 0 cuts a negative value towards zero", 0, -19000, -1},
      {"mode 2 leaves a whole negative value", 2, -10000, -1},
      {"mode 2 moves a fraction away from zero", 2, -12000, -2},
      {"mode 2 positive", 2, 10001, 2},
      {"mode 1 rounds half up", 1, 25000, 3},
      {"mode 1 rounds half away from zero when negative", 1, -25000, -3},
      {"mode 1 below half", 1, 24999, 2},
      {"an unknown mode rounds like mode 1", 7, -25000, -3},
  };
  // An unknown mode such as 7 is expected to fall back to the half-away-from-zero rule of mode 1.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(RoundAmount(row.mode, Currency::fromRaw(row.raw)), Currency::fromYen(row.yen));
  }
}

// Mode 2 gives a two-digit year, mode 4 a four-digit year, and mode 0 adds hours and minutes
// without seconds. The empty DateTime gives an empty string.
TEST(AccHelpers, DateText) {
  const DateTime value = DateTime::fromYmdHms(2020, 4, 1, 9, 5, 7).value();
  EXPECT_EQ(DateText(2, value), "20/04/01");
  EXPECT_EQ(DateText(4, value), "2020/04/01");
  EXPECT_EQ(DateText(0, value), "2020/04/01 09:05");
  EXPECT_EQ(DateText(4, DateTime()), "");
}

// The era year counts from 1 in the era's FirstYear. For example, 2019-04-30 in 平成, which starts
// in 1989, gives 2019 - 1989 + 1 = 31. Month and day always come from the date itself.
TEST(AccHelpers, ToWareki) {
  const std::vector<TGengoRec> table = builtInEraTable();
  // Keeps only the two newest eras (令和 and 平成), so 1980 falls before the oldest era and the year
  // goes negative: 1980 - 1989 + 1 = -8.
  const std::vector<TGengoRec> twoEras(table.begin(), table.begin() + 2);
  const std::vector<TGengoRec> none;
  struct Row {
    const char* name;
    DateTime date;
    // A reference into table, twoEras or none; all three outlive the rows array.
    const std::vector<TGengoRec>& eras;
    std::string era;
    std::string sign;
    int year;
  };
  // The default DateTime is day 0 and yields plain year 1899. A date before day 0 also yields its
  // plain year, even when an era starts on it.
  const Row rows[] = {
      {"last day of 平成", d(2019, 4, 30), table, "平成", "H", 31},
      {"first day of 令和", d(2019, 5, 1), table, "令和", "R", 1},
      {"last day of 昭和", d(1989, 1, 7), table, "昭和", "S", 64},
      {"first day of 平成", d(1989, 1, 8), table, "平成", "H", 1},
      {"last day of 大正", d(1926, 12, 24), table, "大正", "T", 15},
      {"a time on the first day keeps the era", DateTime::fromYmdHms(2019, 5, 1, 12, 0, 0).value(), table, "令和", "R", 1},
      {"before the oldest era that era is used", d(1980, 1, 1), twoEras, "平成", "H", -8},
      {"no era table gives the plain year", d(2020, 4, 1), none, "", "", 2020},
      {"date 0 gives the plain year", DateTime(), table, "", "", 1899},
      {"a date before day 0 gives the plain year", d(1868, 9, 8), table, "", "", 1868},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const TWarekiRec w = ToWareki(row.date, row.eras);
    EXPECT_EQ(w.Name, row.era);
    EXPECT_EQ(w.Sign, row.sign);
    EXPECT_EQ(w.Year, row.year);
    const Ymd ymd = row.date.ymd();
    EXPECT_EQ(w.Month, ymd.month);
    EXPECT_EQ(w.Day, ymd.day);
  }
}

// The table is ordered newest first. FirstYear must equal the calendar year of StartDate, because
// ToWareki's year count subtracts it.
TEST(AccHelpers, BuiltInEraTableStartsEachEraInItsFirstYear) {
  const std::vector<TGengoRec> table = builtInEraTable();
  ASSERT_EQ(table.size(), 5u);
  const char* names[] = {"令和", "平成", "昭和", "大正", "明治"};
  const char* signs[] = {"R", "H", "S", "T", "M"};
  const DateTime starts[] = {d(2019, 5, 1), d(1989, 1, 8), d(1926, 12, 25), d(1912, 7, 30), d(1868, 9, 8)};
  for (std::size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(table[i].Name, names[i]);
    EXPECT_EQ(table[i].Sign, signs[i]);
    EXPECT_EQ(table[i].StartDate, starts[i]);
    EXPECT_EQ(table[i].FirstYear, starts[i].ymd().year);
  }
}

// With eras on, each end is written as the era sign, a blank, a two-digit era year, then month and
// day. The ends are joined by " ～ ". Without a table the sign is empty but its blank stays, which
// gives the leading spaces.
TEST(AccHelpers, PeriodText) {
  struct Row {
    const char* name;
    DateTime start;
    DateTime end;
    bool eraDisplay;
    bool withTable;
    std::string text;
  };
  const Row rows[] = {
      {"eras off", d(2020, 4, 1), d(2021, 3, 31), false, true, "2020/04/01 ～ 2021/03/31"},
      {"eras on", d(2020, 4, 1), d(2021, 3, 31), true, true, "R 02/04/01 ～ R 03/03/31"},
      {"a period across two eras", d(2019, 4, 1), d(2020, 3, 31), true, true, "H 31/04/01 ～ R 02/03/31"},
      {"eras on without a table", d(2020, 4, 1), d(2021, 3, 31), true, false, " 2020/04/01 ～  2021/03/31"},
  };
  const std::vector<TGengoRec> table = builtInEraTable();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(PeriodText(row.start, row.end, row.eraDisplay, row.withTable ? table : std::vector<TGengoRec>{}),
              row.text);
  }
}

// Accepted forms are yyyy/m/d or yyyy年m月d日, each with an optional H:MM or H:MM:SS, and blanks
// around are trimmed. Anything else gives the empty DateTime. This includes a missing 日, mixed
// forms, an impossible day, another separator, a two-digit year, trailing text, hour 24 or empty
// input.
TEST(AccHelpers, ParseDate) {
  struct Row {
    const char* name;
    const char* text;
    DateTime value;
  };
  const Row rows[] = {
      {"short date", "2020/04/01", d(2020, 4, 1)},
      {"one-digit month and day", "2020/4/1", d(2020, 4, 1)},
      {"blanks around", "  2020/4/1 ", d(2020, 4, 1)},
      {"with hours and minutes", "2020/04/01 09:05", DateTime::fromYmdHms(2020, 4, 1, 9, 5, 0).value()},
      {"with seconds", "2020/04/01 9:05:30", DateTime::fromYmdHms(2020, 4, 1, 9, 5, 30).value()},
      {"the long date form", "2020年04月01日", d(2020, 4, 1)},
      {"the long form with one-digit month and a time", "2020年4月1日 9:05", DateTime::fromYmdHms(2020, 4, 1, 9, 5, 0).value()},
      {"the long form without its day mark", "2020年04月01", DateTime()},
      {"the two forms mixed", "2020年04/01", DateTime()},
      {"no such day", "2020/02/30", DateTime()},
      {"other separator", "2020-04-01", DateTime()},
      {"two-digit year", "20/04/01", DateTime()},
      {"trailing text", "2020/04/01x", DateTime()},
      {"no such hour", "2020/04/01 24:00", DateTime()},
      {"empty", "", DateTime()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(parseDate(row.text), row.value);
  }
}

// A date after the closing day moves to that day of the next month, and December rolls into
// January of the next year. A date on the closing day stays in its month. Closing day 99 means
// month end (2024-02 gives the 29th). The rows expect 0 and 29 to return the date unchanged.
TEST(AccHelpers, ClosingDate) {
  struct Row {
    const char* name;
    DateTime x;
    int sime;
    DateTime closing;
  };
  const Row rows[] = {
      {"after the closing day: next month", d(2023, 4, 16), 15, d(2023, 5, 15)},
      {"on the closing day: this month", d(2023, 4, 15), 15, d(2023, 4, 15)},
      {"after the closing day in December", d(2023, 12, 20), 15, d(2024, 1, 15)},
      {"99: month end in a leap year", d(2024, 2, 10), 99, d(2024, 2, 29)},
      {"0: the date itself", d(2023, 4, 16), 0, d(2023, 4, 16)},
      {"29: the date itself", d(2023, 4, 16), 29, d(2023, 4, 16)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ClosingDate(row.x, row.sime), row.closing);
  }
}

// The result is the offset of b's closing month from a's, not a month count: April 2023 to March
// 2024 at month end gives 11. Reversing the dates gives the negative.
TEST(AccHelpers, MonthsBetween) {
  struct Row {
    const char* name;
    DateTime a;
    DateTime b;
    int sime;
    int months;
  };
  const Row rows[] = {
      {"twelve-month year, month end", d(2023, 4, 1), d(2024, 3, 31), 99, 11},
      {"twelve-month year, closing day 20", d(2023, 4, 21), d(2024, 4, 20), 20, 11},
      {"data kept from the third month", d(2023, 4, 1), d(2023, 6, 1), 99, 2},
      {"backwards", d(2024, 3, 31), d(2023, 4, 1), 99, -11},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(MonthsBetween(row.a, row.b, row.sime), row.months);
  }
}

// Month offsets map to end slots, e.g. offset 2 gives 3, 3 gives 5 and 11 gives 15. Offsets
// outside 0..11, such as 12 or -1, give -1.
TEST(AccHelpers, PeriodSlots) {
  const int endSlots[][2] = {{0, 1}, {2, 3}, {3, 5}, {5, 7}, {6, 9}, {8, 11}, {9, 13}, {11, 15}, {12, -1}, {-1, -1}};
  for (const auto& row : endSlots) {
    SCOPED_TRACE(row[0]);
    EXPECT_EQ(endSlotOfMonthOffset(row[0]), row[1]);
  }
  // Period numbers map to start slots, e.g. 4 gives 4, 7 gives 8 and 12 gives 14. Numbers outside
  // 1..12 give 0.
  const int startSlots[][2] = {{1, 0}, {3, 2}, {4, 4}, {6, 6}, {7, 8}, {9, 10}, {10, 12}, {12, 14}, {0, 0}, {13, 0}};
  for (const auto& row : startSlots) {
    SCOPED_TRACE(row[0]);
    EXPECT_EQ(startSlotOfPeriod(row[0]), row[1]);
  }
}

// Only the first three numeric parts are compared, and missing or non-numeric parts count as 0.
// IsVersionAbove is the strict form, so equal versions give true then false.
TEST(AccHelpers, VersionComparison) {
  struct Row {
    const char* name;
    std::string a;
    std::string b;
    bool atLeast;
    bool above;
  };
  const Row rows[] = {
      {"missing parts are 0", "12.0", "12.0.0", true, false},
      {"lower minor version", "11.9.9", "12.0.0", false, false},
      {"equal versions", "11.0.0", "11.0.0", true, false},
      {"higher third part", "12.0.1", "12.0.0", true, true},
      {"the fourth part is ignored", "12.0.0.9", "12.0.0.1", true, false},
      {"a non-numeric part is 0", "12.x.5", "12.0.5", true, false},
      {"an empty version is 0.0.0", "", "0.0.1", false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(IsVersionAtLeast(row.a, row.b), row.atLeast);
    EXPECT_EQ(IsVersionAbove(row.a, row.b), row.above);
  }
  const TVersionRec v = parseVersion("1.2a.3.4.5");
  EXPECT_EQ(v.Parts, (std::array<std::int32_t, 4>{1, 0, 3, 4}));
  EXPECT_EQ(v.Text, "1.2a.3.4.5");
  EXPECT_EQ(parseVersion("").Text, "0.0.0.0");
}

// Trailing separators are stripped from the folders read from the environment. specialFolder
// recognises "DeskTop" and "MyDocument", and gives an empty string for an unknown name such as
// "personal".
TEST(AccHelpers, Folders) {
  testing::TempDir dir;
  const std::string docs = dir.file("docs");
  const std::string desk = dir.file("desk");
  FixedEnvironment env;
  env.variables["ZEIMON_COMMON_APPDATA"] = "/srv/zeimon/";
  env.variables["XDG_DOCUMENTS_DIR"] = docs + "/";
  env.variables["XDG_DESKTOP_DIR"] = desk;
  const KnownFolders folders(env);
  EXPECT_EQ(commonDataFolder(folders), "/srv/zeimon");
  EXPECT_EQ(documentsFolder(folders), docs);
  EXPECT_EQ(specialFolder(folders, "DeskTop"), desk);
  EXPECT_EQ(specialFolder(folders, "MyDocument"), docs);
  EXPECT_EQ(specialFolder(folders, "personal"), "");
  EXPECT_EQ(systemFolder(folders), "/usr/lib");

  // Without a home folder or setting the documents folder falls back to the program's folder.
  FixedEnvironment bare;
  const KnownFolders bareFolders(bare);
  EXPECT_EQ(documentsFolder(bareFolders), "/opt/zeimon/bin");
  // With the flag set, commonDataFolder also falls back to the program's folder when nothing is
  // configured.
  EXPECT_EQ(commonDataFolder(bareFolders, true), "/opt/zeimon/bin");
}

// The fallback is used when TEMP is unset or names a folder that does not exist. A trailing
// separator is removed from either source.
TEST(AccHelpers, TempFolder) {
  testing::TempDir dir;
  FixedEnvironment env;
  EXPECT_EQ(tempFolder(env, "/var/tmp/zeimon/"), "/var/tmp/zeimon");
  env.variables["TEMP"] = dir.path() + "/";
  EXPECT_EQ(tempFolder(env, "/var/tmp"), dir.path());
  env.variables["TEMP"] = dir.file("missing");
  EXPECT_EQ(tempFolder(env, "/var/tmp"), "/var/tmp");
}

// forceFolders creates every missing level and returns true again when the folder already exists
// or is the root. It returns false for an empty path and when a component is a regular file.
TEST(AccHelpers, ForceFolders) {
  testing::TempDir dir;
  const std::string nested = dir.file("a/b/c");
  EXPECT_TRUE(forceFolders(nested));
  EXPECT_TRUE(std::filesystem::is_directory(nested));
  EXPECT_TRUE(forceFolders(nested));
  EXPECT_TRUE(forceFolders("/"));
  EXPECT_FALSE(forceFolders(""));
  EXPECT_FALSE(forceFolders(dir.write("file", "x") + "/sub"));
}

// The exact text recorded for the save question: a "warning: " prefix, \r line breaks and a
// trailing \r.
const char* const kQuestion =
    "warning: この場所に保存するアクセス許可がありません。\r管理者に連絡してアクセス許可を取得してください。\r\r"
    "代わりに［ドキュメント］フォルダに保存しますか？\r";

// The question is asked only when EnableLUA is "1" and the folder resolves to the root, including
// "//" and "/tmp/..". Yes replaces the folder with the documents folder and returns true. No
// returns false and leaves the folder unchanged.
TEST(AccHelpers, CheckSaveFolder) {
  struct Row {
    const char* name;
    std::optional<std::string> enableLua;
    std::string folder;
    std::optional<ModalResult> answer;  ///< set when the question must be asked
    bool result;
    bool movedToDocuments;
  };
  testing::TempDir dir;
  const Row rows[] = {
      {"root with UAC on, Yes", "1", "/", ModalResult::Yes, true, true},
      {"root with UAC on, No", "1", "/", ModalResult::No, false, false},
      {"root written another way asks", "1", "//", ModalResult::Yes, true, true},
      {"root reached through .. asks", "1", "/tmp/..", ModalResult::No, false, false},
      {"a folder below the root is not asked", "1", dir.path(), std::nullopt, true, false},
      {"UAC off", "0", "/", std::nullopt, true, false},
      {"no EnableLUA value", std::nullopt, "/", std::nullopt, true, false},
  };
  FixedEnvironment env;
  env.variables["XDG_DOCUMENTS_DIR"] = dir.file("docs");
  const KnownFolders folders(env);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh registry file is written for each row; the EnableLUA line is omitted when the row
    // has no value.
    std::string ini = "[SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System]\r\n";
    if (row.enableLua) ini += "EnableLUA=" + *row.enableLua + "\r\n";
    const RegistryStore registry(dir.write("registry.ini", ini));
    testing::ScriptedUi ui;
    if (row.answer) ui.answer(*row.answer);
    std::string folder = row.folder;
    EXPECT_EQ(CheckSaveFolder(ui, registry, folders, folder), row.result);
    EXPECT_EQ(folder, row.movedToDocuments ? dir.file("docs") : row.folder);
    if (row.answer) {
      // An answered row must show exactly one message with Yes and No buttons.
      EXPECT_EQ(ui.lines(), std::vector<std::string>{kQuestion});
      EXPECT_EQ(ui.transcript().at(0).buttons, (std::vector<std::string>{"Yes", "No"}));
    } else {
      EXPECT_TRUE(ui.lines().empty());
    }
  }
}

// Applies the same check to a file's folder. On Yes the file name is moved into the documents
// folder; on No the path is left as given.
TEST(AccHelpers, CheckSaveFilePath) {
  testing::TempDir dir;
  FixedEnvironment env;
  env.variables["XDG_DOCUMENTS_DIR"] = dir.file("docs");
  const KnownFolders folders(env);
  const RegistryStore registry(
      dir.write("registry.ini", "[SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System]\r\nEnableLUA=1\r\n"));

  testing::ScriptedUi ui;
  ui.answer(ModalResult::Yes);
  std::string path = "/out.xml";
  EXPECT_TRUE(CheckSaveFilePath(ui, registry, folders, path));
  EXPECT_EQ(path, dir.file("docs") + "/out.xml");

  ui.answer(ModalResult::No);
  path = "/out.xml";
  EXPECT_FALSE(CheckSaveFilePath(ui, registry, folders, path));
  EXPECT_EQ(path, "/out.xml");

  path = dir.file("out.xml");
  EXPECT_TRUE(CheckSaveFilePath(ui, registry, folders, path));
  EXPECT_EQ(path, dir.file("out.xml"));
  // Only the two root paths asked; the file under the temporary folder added no message.
  EXPECT_EQ(ui.lines().size(), 2u);
}

}  // namespace
}  // namespace zr
