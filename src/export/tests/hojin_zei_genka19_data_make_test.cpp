/*
 * Tests the maker of the HJ19 depreciation-schedule DATA node against the register that the
 * GenkaRegisterTest fixture opens. Some tests go through RunExport, which writes out/HJ19.xml, and
 * others call the maker directly. In each, addAccounts fills the account master, addAssets inserts
 * KS_SISAN rows built with values, and job() or makeDataNode runs the export. The tests pin the
 * golden output, the section and row layout, each failure's messages and outcome, and which
 * failure wins when several occur. They also cover progress reports and the rule that a
 * transaction the caller started stays open.
 */
#include "export/hojin_zei_genka19_data_make.h"

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/acc_info.h"
#include "data/data_module.h"
#include "data/failure_log.h"
#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "data/schema_installer.h"
#include "data/system_def.h"
#include "export/export_run.h"
#include "export/hojin_zei_genka_data_export.h"
#include "export/ks_sisan_row.h"
#include "export/xml_save_doc.h"
#include "genka_register_fixture.h"
#include "golden_file.h"
#include "job_test_env.h"
#include "platform/environment.h"
#include "testsupport/scripted_ui.h"
#include "testsupport/temp_database.h"
#include "xml_read_back.h"

namespace zr {
namespace {

using testing::child;
using testing::outline;
using testing::readXmlFile;
using testing::XmlElement;

using testing::Asset;
using testing::date;
using testing::GenkaRegisterTest;
using testing::values;
using testing::yen;

// A register with assets of every method, the edge cases of each schedule among them; rows
// are inserted out of order to show the KANRI, REC order.
std::vector<Asset> everyMethod() {
  // In each Asset the fourth value is the method and the third the account; method 7 and account
  // 999 appear only in the two rows that are not read.
  std::vector<Asset> a;
  // Straight line.
  KsSisanRow oldReached = values("倉庫", date(2007, 3, 31), 20, 1000000, 30000, 10000, 1000000, 0.05);
  KsSisanRow oldBuilding = values("本社建物", date(2000, 6, 1), 47, 50000000, 20000000, 1100000, 45000000, 0.022);
  oldBuilding.FUTUSYOUKIN = yen(1000000);
  oldBuilding.WARISYOUKIN = yen(100000);
  KsSisanRow newTool = values("A&B工具<特注>", date(2007, 4, 1), 5, 480000, 480000, 0, 480000, 0.2);
  a.push_back({1, 2, 100, 1, oldReached});
  // Pushed after 倉庫 but with the lower second value, so it becomes the first TEIGAKU row that the
  // test checks.
  a.push_back({2, 1, 100, 1, oldBuilding});
  a.push_back({3, 2, 110, 1, newTool});
  // Declining balance.
  // 1,000,000 x 0.06552 = 65,520 exceeds 262,144 x 0.2 = 52,428.8: the revised method applies.
  KsSisanRow d200 = values("複合機", date(2015, 6, 1), 10, 1000000, 209716, 52428, 262144, 0.2);
  d200.KAITEISYUTOKUKAGAKU = yen(327680);
  d200.FUTUSYOUKIN = yen(52400);
  d200.WARISYOUKIN = yen(28);
  KsSisanRow d250 = values("旋盤", date(2012, 4, 1), 10, 2000000, 1000000, 250000, 1250000, 0.2);
  // TEIRITU250 alone here, both flags on dBoth and neither on d200, so the rows cover each flag
  // combination.
  d250.TEIRITU250 = 1;
  KsSisanRow dBoth = values("検査装置", date(2013, 1, 10), 5, 3000000, 1200000, 480000, 1680000, 0.4);
  dBoth.TEIRITU250 = 1;
  dBoth.TEIRITU200 = 1;
  dBoth.SYUTOKUKAGAKUCHOSEI = yen(2900001);
  KsSisanRow dOld = values("フォークリフト", date(2005, 5, 5), 4, 1500000, 200000, 87600, 287600, 0.438);
  KsSisanRow dFraction = values("測定器", date(2019, 10, 1), 8, 777777, 300000, 75000, 375000, 0.25);
  dFraction.KISOKIN = Currency::fromRaw(1234567891);
  dFraction.SYOURITU = 0.333;
  dFraction.KAITEISYUTOKUKAGAKU = yen(400000);
  dFraction.KAITEISYUTOKUKAGAKU_INPUT = yen(390000);
  dFraction.ISINPKAITEISYUTOKUKAGAKU = 1;
  a.push_back({10, 5, 110, 2, d200});
  a.push_back({11, 6, 110, 2, d250});
  a.push_back({12, 7, 110, 2, dBoth});
  a.push_back({13, 4, 110, 2, dOld});
  a.push_back({14, 8, 110, 2, dFraction});
  // Equal instalments, on the account whose name is cut in the middle of a character.
  KsSisanRow kintou = values("繰延資産", date(2022, 4, 1), 3, 900000, 300000, 300000, 900000, 0);
  a.push_back({20, 9, 120, 3, kintou});
  // Lump sum: bases 100,000 and 200,001, rounded up (SDAI_HASUU1 2).
  KsSisanRow lump1 = values("パソコン", DateTime(), 3, 100000, 0, 33333, 100000, 0);
  KsSisanRow lump2 = values("タブレット", date(2023, 9, 1), 3, 200001, 0, 66667, 200001, 0);
  lump2.SYOUKIKANSTR = 6;
  a.push_back({31, 10, 130, 4, lump2});
  a.push_back({30, 10, 130, 4, lump1});
  // Small amount: inside the period (the last day included), before it (left out).
  KsSisanRow smallIn = values("ABCDEFGHIJKLMNOPQRST", date(2024, 3, 31), 0, 250000, 0, 250000, 0, 0);
  KsSisanRow smallEarly = values("前期の少額資産", date(2023, 3, 31), 0, 200000, 0, 0, 0, 0);
  KsSisanRow smallFirst = values("事務机", date(2023, 4, 1), 0, 98000, 0, 98000, 0, 0);
  a.push_back({40, 11, 140, 5, smallIn});
  a.push_back({41, 11, 140, 5, smallEarly});
  a.push_back({42, 12, 140, 5, smallFirst});
  // Lease.
  KsSisanRow lease1 = values("車両リース", date(2021, 7, 15), 5, 3600000, 2160000, 660000, 3300000, 0);
  lease1.ZANKAHOSYOUGAKU = yen(300000);
  KsSisanRow lease2 = values("サーバー", date(2023, 10, 1), 4, 1200000, 1050000, 150000, 1200000, 0);
  lease2.SYOUKIKANSTR = 7;
  a.push_back({51, 13, 150, 6, lease2});
  a.push_back({50, 13, 150, 6, lease1});
  // Not read: an unknown method and an account that is not in the account master.
  a.push_back({60, 14, 100, 7, values("方法なし", date(2020, 1, 1), 5, 1000, 0, 0, 0, 0)});
  // Neither row reaches a section; with the early small-amount asset left out, 15 of the 18 rows
  // remain, the figure the progress test expects.
  a.push_back({61, 15, 999, 1, values("科目なし", date(2020, 1, 1), 5, 1000, 0, 0, 0, 0)});
  return a;
}

std::vector<std::string> childNames(const XmlElement& e) {
  std::vector<std::string> names;
  for (const XmlElement& c : e.children) names.push_back(c.name);
  return names;
}

// A missing item reads as "(missing)", which differs from an item that is present with empty text.
std::string itemText(const XmlElement& row, const std::string& item) {
  const XmlElement* e = child(row, item);
  return e == nullptr ? "(missing)" : e->text;
}

TEST_F(GenkaRegisterTest, RegisterOfEveryMethodGivesTheGoldenFile) {
  openRegister();
  addAccounts();
  addAssets(everyMethod());
  const auto j = job();
  EXPECT_EQ(RunExport(*j, m_ui, nullptr), ExportOutcome::Created);
  EXPECT_TRUE(m_ui.lines().empty());
  EXPECT_FALSE(m_dm.IBTransactionDAT.isActive()) << "the run commits the transaction it started";

  // Byte comparison of the whole file; the checks below name the facts that a rewritten golden
  // file must keep.
  testing::expectMatchesGolden(m_job.dir.read("out/HJ19.xml"), "hojin_zei_genka19_every_method.xml");

  const auto root = readXmlFile(exportFile());
  ASSERT_TRUE(root.has_value());
  EXPECT_EQ(childNames(*root), (std::vector<std::string>{"SYSTEM", "BASIC", "DATA"}));
  const XmlElement& data = *child(*root, "DATA");
  // Section order follows methods 1, 2, 6, 3, 5, 4, not the method number.
  EXPECT_EQ(childNames(data),
            (std::vector<std::string>{"HJK160119", "HJK160219", "HJK160419", "HJK160619", "HJK160719", "HJK160819"}));

  struct Section {
    const char* name;
    const char* row;
    std::size_t rows;
    std::size_t items;
  };
  // Row counts sum to 15; item counts are fixed per row kind, because empty items are still
  // written.
  const Section sections[] = {
      {"HJK160119", "TEIGAKU_MEISAI_19", 3, 61},     {"HJK160219", "TEIRITU_MEISAI_19", 5, 69},
      {"HJK160419", "LEASE_MEISAI", 2, 60},          {"HJK160619", "KINTOUSHOUKYAKU_MEISAI", 1, 17},
      {"HJK160719", "SHOUGAKU_MEISAI", 2, 15},       {"HJK160819", "IKKATU_MEISAI", 2, 15},
  };
  for (const Section& s : sections) {
    SCOPED_TRACE(s.name);
    const XmlElement* section = child(data, s.name);
    ASSERT_NE(section, nullptr);
    for (std::size_t r = 0; r < s.rows; ++r) {
      const XmlElement* row = child(*section, s.row, r);
      ASSERT_NE(row, nullptr);
      // Each row has exactly one attribute, line, numbered from 1 within its section.
      EXPECT_EQ(row->attributes,
                (std::vector<std::pair<std::string, std::string>>{{"line", std::to_string(r + 1)}}));
      EXPECT_EQ(row->children.size(), s.items);
    }
    // No row beyond the expected count.
    EXPECT_EQ(child(*section, s.row, s.rows), nullptr);
  }

  // Order by KANRI, REC and the values that depend on the branch of each asset.
  const XmlElement& teigaku = *child(data, "HJK160119");
  // Names are padded with spaces to 16 bytes: 本社建物 is 8 bytes in CP932, so 8 spaces follow.
  EXPECT_EQ(itemText(*child(teigaku, "TEIGAKU_MEISAI_19", 0), "TEIGAKU_MEISAI_19_0300"), "本社建物        ");
  EXPECT_EQ(itemText(*child(teigaku, "TEIGAKU_MEISAI_19", 1), "TEIGAKU_MEISAI_19_2400"), "10000");
  const XmlElement& newTool = *child(teigaku, "TEIGAKU_MEISAI_19", 2);
  // 13 bytes plus 3 spaces: padding counts the raw characters, and escaping to &amp;, &lt; and
  // &gt; comes after it.
  EXPECT_EQ(itemText(newTool, "TEIGAKU_MEISAI_19_0300"), "A&amp;B工具&lt;特注&gt;   ");
  // newTool takes the other branch of the straight-line row: 1400 is empty and these three amounts
  // are 0.
  EXPECT_EQ(itemText(newTool, "TEIGAKU_MEISAI_19_1400"), "");
  for (const char* item : {"TEIGAKU_MEISAI_19_3000", "TEIGAKU_MEISAI_19_3400", "TEIGAKU_MEISAI_19_3500"})
    EXPECT_EQ(itemText(newTool, item), "0") << item;

  const XmlElement& teiritu = *child(data, "HJK160219");
  const XmlElement& d200 = *child(teiritu, "TEIRITU_MEISAI_19", 1);
  EXPECT_EQ(itemText(d200, "TEIRITU_MEISAI_19_0300"), "複合機          ");
  EXPECT_EQ(itemText(d200, "TEIRITU_MEISAI_19_2700"), "0.06552");
  EXPECT_EQ(itemText(d200, "TEIRITU_MEISAI_19_3000"), "0.250");
  // Row 2 is 旋盤, ordered after 複合機 by its second value, and its 2700 value differs from row 1's.
  EXPECT_EQ(itemText(*child(teiritu, "TEIRITU_MEISAI_19", 2), "TEIRITU_MEISAI_19_2700"), "0.04448");

  const XmlElement& lease = *child(data, "HJK160419");
  // The lease section ends with LEASE_OTHER after its rows, with its two items written empty.
  EXPECT_EQ(outline(*child(lease, "LEASE_OTHER")), "LEASE_OTHER{LEASE_BIKOU_UP LEASE_BIKOU_DW}");
  EXPECT_EQ(lease.children.back().name, "LEASE_OTHER");
  // 15 bytes plus one space: the cut falls inside a two-byte character, which is dropped whole,
  // and padding restores 16 bytes.
  EXPECT_EQ(itemText(*child(*child(data, "HJK160619"), "KINTOUSHOUKYAKU_MEISAI"), "KINTOUSHOUKYAKU_MEISAI_0110"),
            "ABCDEFGHIJKLMNO ");
  const XmlElement& shougaku = *child(data, "HJK160719");
  // The 20-character name is split after 16 characters into 0310 and 0320; unlike the padded
  // names, these parts carry no trailing spaces.
  EXPECT_EQ(itemText(*child(shougaku, "SHOUGAKU_MEISAI", 0), "SHOUGAKU_MEISAI_0310"), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(itemText(*child(shougaku, "SHOUGAKU_MEISAI", 0), "SHOUGAKU_MEISAI_0320"), "QRST");
  EXPECT_EQ(itemText(*child(shougaku, "SHOUGAKU_MEISAI", 1), "SHOUGAKU_MEISAI_0310"), "事務机");
  const XmlElement& ikkatu = *child(data, "HJK160819");
  // 0200 is 300001, the sum of both bases; 300001 / 3 = 100000.33 rounds up to 100001 in 0400 and
  // 0500.
  EXPECT_EQ(outline(*child(ikkatu, "IKKATU_TOUKI")),
            "IKKATU_TOUKI{IKKATU_TOUKI_0200=\"300001\" IKKATU_TOUKI_0300=\"12\" IKKATU_TOUKI_0400=\"100001\" "
            "IKKATU_TOUKI_0500=\"100001\" IKKATU_TOUKI_0600 IKKATU_TOUKI_0700 IKKATU_TOUKI_0800 IKKATU_TOUKI_0900 "
            "IKKATU_TOUKI_1000}");
  EXPECT_EQ(ikkatu.children.back().name, "IKKATU_TOUKI");
}

TEST_F(GenkaRegisterTest, OnlySmallAmountAssetsOutsideThePeriodStopWithInformation) {
  openRegister();
  addAccounts();
  // One asset a day before the year and one a day after it: both fall outside, so no asset is
  // counted.
  const Asset assets[] = {
      {1, 1, 140, 5, values("前期の机", date(2023, 3, 31), 0, 200000, 0, 0, 0, 0)},
      {2, 2, 140, 5, values("翌期の棚", date(2024, 4, 1), 0, 150000, 0, 0, 0, 0)},
  };
  addAssets(assets);
  const auto j = job();
  // Stopped, not Failed: an empty register is reported as information.
  EXPECT_EQ(RunExport(*j, m_ui, nullptr), ExportOutcome::Stopped);
  EXPECT_EQ(m_ui.lines(), (std::vector<std::string>{"information: 対象の減価償却資産が登録されていません。\r\r"}));
  EXPECT_TRUE(exportFolderEntries().empty()) << "no file, no temporary file";
  EXPECT_FALSE(m_dm.IBTransactionDAT.isActive());

  int status = 0;
  // The maker itself still returns a DATA element, only without sections, along with the no-assets
  // status.
  const auto data = makeDataNode(status);
  EXPECT_EQ(status, kMakeDataNoAssets);
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(outline(*data), "DATA");
}

TEST_F(GenkaRegisterTest, AssetWithoutAcquisitionDateFailsAndKeepsTheExistingFile) {
  openRegister();
  addAccounts();
  const Asset assets[] = {
      {1, 1, 100, 1, values("本社建物", date(2010, 4, 1), 38, 30000000, 20000000, 810000, 30000000, 0.027)},
      {2, 2, 110, 1, values("応接セット", date(2020, 4, 1), 8, 400000, 200000, 50000, 400000, 0.125)},
      {3, 3, 110, 2, values("日付なしの機械", DateTime(), 10, 1000000, 500000, 100000, 600000, 0.2)},
  };
  addAssets(assets);
  const std::string before = "<?xml version=\"1.0\"?><REPORT>the previous file</REPORT>\n";
  // An earlier output must survive a failed run unchanged.
  m_job.dir.write("out/HJ19.xml", before);
  const auto j = job();
  EXPECT_EQ(RunExport(*j, m_ui, nullptr), ExportOutcome::Failed);
  // Two messages: the cause first, then the generic read failure.
  EXPECT_EQ(m_ui.lines(), (std::vector<std::string>{"error: 例外エラー\r取得年月が設定されていません。\r\r",
                                                    "error: 減価償却資産の取得に失敗しました。\r\r"}));
  EXPECT_EQ(m_job.dir.read("out/HJ19.xml"), before);
  // Only the old file remains: no temporary file is left after the failure.
  EXPECT_EQ(exportFolderEntries(), (std::vector<std::string>{"HJ19.xml"}));
  EXPECT_FALSE(m_dm.IBTransactionDAT.isActive()) << "committed after the failure as well";
}

TEST_F(GenkaRegisterTest, DatabaseErrorsAreReportedAsDatabaseErrors) {
  struct Row {
    const char* name;
    const char* change;
    const char* message;  // empty: the engine's own text, which names the table
  };
  const Row rows[] = {
      {"a column the schedules read is missing", "ALTER TABLE KS_SISAN DROP ZANKAHOSYOUGAKU",
       "ﾃﾞｰﾀﾍﾞｰｽ ｴﾗｰ\rColumn unknown: ZANKAHOSYOUGAKU\r\r"},
      {"the account master is missing", "DROP TABLE KAMOKUMST", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    m_ui.clear();
    openRegister();
    addAccounts();
    const Asset asset{1, 1, 100, 1, values("本社建物", date(2010, 4, 1), 38, 30000000, 20000000, 810000, 0, 0.027)};
    addAssets(std::span(&asset, 1));
    // The schema changes after the asset is inserted, so only the export's own reads meet the
    // error.
    execute(row.change);
    const auto j = job();
    EXPECT_EQ(RunExport(*j, m_ui, nullptr), ExportOutcome::Failed);
    const std::vector<std::string> lines = m_ui.lines();
    ASSERT_EQ(lines.size(), 2u);
    // With an empty expected message only the shape is checked: the database-error prefix, the
    // table name and the closing "\r\r".
    if (*row.message != '\0') {
      EXPECT_EQ(lines[0], std::string("error: ") + row.message);
    } else {
      EXPECT_EQ(lines[0].rfind("error: ﾃﾞｰﾀﾍﾞｰｽ ｴﾗｰ\r", 0), 0u) << lines[0];
      EXPECT_NE(lines[0].find("KAMOKUMST"), std::string::npos) << lines[0];
      EXPECT_EQ(lines[0].substr(lines[0].size() - 2), "\r\r");
    }
    EXPECT_EQ(lines[1], "error: 減価償却資産の取得に失敗しました。\r\r");
    EXPECT_FALSE(m_dm.IBTransactionDAT.isActive());
  }
}

// The file is written in the order of its sections (methods 1, 2, 6, 3, 5, 4) while the
// register is read, yet the outcome is the one of reading every method first in the order 1, 2,
// 3, 5, 4, 6: the first failure in that order is reported, and a failure of the writer counts
// only when the whole register read without one.
TEST_F(GenkaRegisterTest, TheReadingOrderDecidesWhichFailureIsReported) {
  const char* const undated = "error: 例外エラー\r取得年月が設定されていません。\r\r";
  const char* const databaseError = "error: ﾃﾞｰﾀﾍﾞｰｽ ｴﾗｰ\r";  // then the engine's text
  const char* const readFailed = "error: 減価償却資産の取得に失敗しました。\r\r";
  struct Row {
    const char* name;
    int undatedMethod;    // method of the asset without acquisition date; 0 for none
    int failingMethod;    // method whose rows the engine cannot fetch (division by zero); 0 for none
    bool unwritableName;  // a straight-line asset whose name holds a control character (written as "?")
    const char* firstBox;
  };
  // Row 1: method 3 is read before 6, so its database error wins. Row 2: the undated method 3
  // asset is read before the failing lease rows. Row 3: method 5 is read before 6. Row 4: sections
  // 1 and 2 are already written, yet the read failure is reported. Row 5: the control character in
  // the method 1 name, a writer failure, loses to the undated lease asset's read failure.
  const Row rows[] = {
      {"undated lease asset, equal-instalment rows failing", 6, 3, false, databaseError},
      {"undated equal-instalment asset, lease rows failing", 3, 6, false, undated},
      {"undated lease asset, small-amount rows failing", 6, 5, false, databaseError},
      {"undated lease asset after written sections", 6, 0, false, undated},
      {"unwritable name, undated lease asset", 6, 0, true, undated},
  };
  // The register is opened once; each row empties KS_SISAN and, where it added one, drops the
  // computed column at the end.
  openRegister();
  addAccounts();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    m_ui.clear();
    execute("DELETE FROM KS_SISAN");
    std::vector<Asset> assets = {
        {1, 1, 100, 1, values(row.unwritableName ? "本社\x01建物" : "本社建物", date(2010, 4, 1), 38, 30000000,
                              20000000, 810000, 30000000, 0.027)},
        {2, 2, 110, 2, values("複合機", date(2015, 6, 1), 10, 1000000, 262144, 65536, 300000, 0.2)},
        {3, 3, 110, 3, values("ソフトウェア", date(2022, 4, 1), 3, 300000, 200000, 100000, 300000, 0)},
        {4, 4, 130, 4, values("一括", date(2023, 5, 1), 3, 150000, 100000, 50000, 150000, 0)},
        {5, 5, 140, 5, values("事務机", date(2023, 6, 1), 0, 200000, 0, 0, 0, 0)},
        {6, 6, 150, 6, values("リース車両", date(2022, 4, 1), 5, 3000000, 2000000, 600000, 0, 0)},
    };
    for (Asset& a : assets) {
      // A default DateTime is the missing acquisition date.
      if (a.method == row.undatedMethod) a.v.SYUTODATE = DateTime();
    }
    addAssets(assets);
    // 1 / (GSHOUHOU - n) divides by zero exactly on the rows of method n, so fetching those rows
    // fails while other methods read normally.
    if (row.failingMethod != 0)
      execute("ALTER TABLE KS_SISAN ADD ZZ_FAILS COMPUTED BY (1 / (GSHOUHOU - " + std::to_string(row.failingMethod) +
              "))");
    const auto j = job();
    EXPECT_EQ(RunExport(*j, m_ui, nullptr), ExportOutcome::Failed);
    const std::vector<std::string> lines = m_ui.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, std::string(row.firstBox).size()), row.firstBox) << lines[0];
    EXPECT_EQ(lines[1], readFailed);
    // Whichever failure is reported, no output file or temporary file is left.
    EXPECT_TRUE(exportFolderEntries().empty()) << "no file, no temporary file";
    EXPECT_FALSE(m_dm.IBTransactionDAT.isActive());
    if (row.failingMethod != 0) execute("ALTER TABLE KS_SISAN DROP ZZ_FAILS");
  }
}

TEST_F(GenkaRegisterTest, ReportsTheRowsItWritesOfTheAssetsItCounted) {
  openRegister();
  addAccounts();
  addAssets(everyMethod());
  std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;
  ExportProgress progress;
  // With countFirst the total is known before writing, so progress opens with (0, total).
  progress.countFirst = true;
  progress.rowsWritten = [&reports](std::uint64_t written, std::uint64_t total) { reports.emplace_back(written, total); };
  const std::string path = m_job.dir.file("data.xml");
  TXmlSaveDoc doc(path);
  // MakeData gets a document whose REPORT root already exists.
  doc.CreateRootNode("REPORT", "");
  THojinZeiGenka19DataMake maker(m_dm, m_info, builtInEraTable(), m_ui, progress);
  EXPECT_EQ(maker.MakeData(doc), kMakeDataWritten);
  // 15 rows: the small-amount asset acquired before the year is not counted.
  const std::vector<std::pair<std::uint64_t, std::uint64_t>> expected{{0, 15}, {15, 15}};
  EXPECT_EQ(reports, expected);
}

TEST_F(GenkaRegisterTest, ACallersActiveTransactionIsNeitherStartedNorCommitted) {
  struct Row {
    const char* name;
    DateTime acquired;
    int status;
  };
  const Row rows[] = {
      {"success", date(2020, 4, 1), kMakeDataWritten},
      {"failure", DateTime(), kMakeDataReadFailed},
  };
  openRegister();
  addAccounts();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    execute("DELETE FROM KS_SISAN");
    const Asset asset{1, 1, 110, 1, values("応接セット", row.acquired, 8, 400000, 200000, 50000, 400000, 0.125)};
    addAssets(std::span(&asset, 1));
    // The caller's transaction is started before the maker runs; on success and on failure alike,
    // the maker must use it without starting or committing its own.
    m_dm.IBTransactionDAT.start();
    Firebird::ITransaction* const callers = m_dm.IBTransactionDAT.raw();
    int status = 0;
    makeDataNode(status);
    EXPECT_EQ(status, row.status);
    EXPECT_TRUE(m_dm.IBTransactionDAT.isActive());
    // The same handle afterwards: the transaction was neither ended nor replaced.
    EXPECT_EQ(m_dm.IBTransactionDAT.raw(), callers);
    // The test commits here, so the next row's DELETE and start begin with no active transaction.
    m_dm.IBTransactionDAT.commit();
  }
}

TEST_F(GenkaRegisterTest, RegisterWithoutTheDecliningBalanceFlagsReadsThemAsZero) {
  // A schema without the declining-balance flag columns named in the test; the maker reads them as
  // 0.
  openRegister(kUserSchemaBase);
  addAccounts();
  KsSisanRow machine = values("複合機", date(2015, 6, 1), 10, 1000000, 262144, 65536, 300000, 0.2);
  machine.KAITEISYUTOKUKAGAKU = yen(327680);
  const Asset asset{1, 1, 110, 2, machine};
  addAssets(std::span(&asset, 1));
  int status = 0;
  const auto data = makeDataNode(status);
  EXPECT_EQ(status, kMakeDataWritten);
  ASSERT_TRUE(data.has_value());
  const XmlElement* section = child(*data, "HJK160219");
  ASSERT_NE(section, nullptr);
  const XmlElement& row = *child(*section, "TEIRITU_MEISAI_19");
  EXPECT_EQ(itemText(row, "TEIRITU_MEISAI_19_0450"), "0");
  EXPECT_EQ(itemText(row, "TEIRITU_MEISAI_19_0910"), "");
  EXPECT_EQ(itemText(row, "TEIRITU_MEISAI_19_2700"), "0.06552") << "from 1 April 2012 without flags: 200%";
  // 65520 is 1,000,000 x 0.06552, the same revised-method figure as for 複合機 in everyMethod.
  EXPECT_EQ(itemText(row, "TEIRITU_MEISAI_19_2800"), "65520");
  EXPECT_EQ(itemText(row, "TEIRITU_MEISAI_19_3000"), "0.250");
}

}  // namespace
}  // namespace zr
