/*
 * Tests reading the application information file beside the program and applying it to the library
 * state. It covers the shipped template, a table of broken files with their result codes, and
 * template names that are formatted without printf.
 */
#include "app/app_info.h"

#include <gtest/gtest.h>

#include "data/system_def.h"
#include "testsupport/temp_dir.h"
#include "testsupport/test_files.h"

namespace zr {
namespace {

std::string shippedAppInfo() { return testing::sjis(testing::fileBytes(ZR_APPINFO_TEMPLATE)); }

TEST(AppInfo, ReadsTheShippedFileAndAppliesIt) {
  testing::TempDir dir;
  dir.write("bin/AppInfo.ini", shippedAppInfo());
  TAppInfoRec info;
  // The file is written into bin and ReadAppInfo gets the program's path in that folder, so the
  // reader finds the file next to the program.
  ASSERT_EQ(ReadAppInfo(dir.file("bin/zeimon-rendo"), info), 1);
  EXPECT_EQ(info.OEM, "Standard");
  EXPECT_EQ(info.ZaimuAppTitle, "ルミナ財務");
  EXPECT_EQ(info.ZaimuDataListCnt, 120);

  LibraryState state;
  ApplyAppInfo(info, state);
  EXPECT_EQ(state.lib.AppName, "varozuz");
  EXPECT_EQ(state.lib.DataFile, "qxacc.fdb");
  EXPECT_EQ(state.lib.InitBackupFiles,
            (std::array<std::string, 5>{"acc11.gbk", "acc21.gbk", "acc22.gbk", "acc23.gbk", "acc31.gbk"}));
  EXPECT_EQ(state.lib.HighlightColors[0], 0xE1F0FFu);
  // Setting EditionKind to 1 and applying the same record again changes all three highlight
  // colors. ApplyAppInfo therefore picks the colors by edition each time it runs.
  state.EditionKind = 1;
  ApplyAppInfo(info, state);
  EXPECT_EQ(state.lib.HighlightColors, (std::array<Color, 3>{0xF2FFEE, 0xD6FFC8, 0x008000}));
}

TEST(AppInfo, ReportsEachFailureByItsResult) {
  struct Row {
    const char* name;
    const char* contents;  // nullptr: no file; "<dir>": a folder in its place
    int result;
  };
  const Row rows[] = {
      {"missing file", nullptr, 0},
      {"empty OEM with every other key", "[Application]\r\nOEM=\r\nRegKey=x\r\n[Zaimu]\r\nAppName=varozuz\r\n", -1},
      {"no Application section", "[Zaimu]\r\nAppName=varozuz\r\n", -1},
      {"unreadable", "<dir>", -10},
      {"integer keys default", "[Application]\r\nOEM=x\r\n[Zaimu]\r\nDataListCnt=abc\r\n", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    testing::TempDir dir;
    // Writing a file inside AppInfo.ini makes a folder with that name where the file should be.
    // Reading it then gives -10 instead of the 0 for a missing file.
    if (row.contents != nullptr && std::string(row.contents) == "<dir>") {
      dir.write("AppInfo.ini/keep", "");
    } else if (row.contents != nullptr) {
      dir.write("AppInfo.ini", row.contents);
    }
    TAppInfoRec info;
    EXPECT_EQ(ReadAppInfo(dir.file("prog"), info), row.result);
    // When the result is -1 the OEM field reads "-". When the result is 1, a DataListCnt of "abc"
    // leaves the default of 120.
    if (row.result == -1) {
      EXPECT_EQ(info.OEM, "-");
    }
    if (row.result == 1) {
      EXPECT_EQ(info.ZaimuDataListCnt, 120);
    }
  }
}

TEST(AppInfo, TemplateNamesNeverReachPrintf) {
  EXPECT_EQ(FormatTemplateName("acc%d.gbk", 21), "acc21.gbk");
  // Only %d is filled in, so %s and %n stay as plain text; the name is never used as a format
  // string.
  EXPECT_EQ(FormatTemplateName("acc%s%n%d.gbk", 21), "acc%s%n21.gbk");
  EXPECT_EQ(FormatTemplateName("plain.gbk", 21), "plain.gbk");
}

}  // namespace
}  // namespace zr
