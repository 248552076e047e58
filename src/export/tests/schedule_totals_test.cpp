/*
 * Tests the totals kept over the filled schedule rows. Fill functions turn one KsSisanRow and a
 * GenkaContext into the item texts of a section. RegisterTotals::addRow reads the amount items
 * with ParseAmountText and adds them to that section's ScheduleTotals, which also counts assets
 * and rows. addClosingRow adds a section's closing row, which counts as a row but not as an asset.
 * differenceFrom names the first difference between two registers, and TotalsTsv and TotalsJson
 * print every section, using GroupedAmount-style grouping only in the messages.
 */
#include "export/schedule_totals.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/genka_rows.h"
#include "export/item_ids.h"
#include "genka_test_context.h"

namespace zr {
namespace {

using testing::fiscal2023;
using Filler = void (*)(const KsSisanRow&, const GenkaContext&, std::vector<std::string>&);

Currency yen(std::int64_t y) { return Currency::fromYen(y); }

TEST(ParseAmountTextTest, TakesTheAmountTextsAndNothingElse) {
  struct Row {
    const char* text;
    std::optional<std::int64_t> value;
  };
  // Accepted text is an optional leading minus and digits within the int64 range, and empty text,
  // which reads as 0 so that blank cells add nothing. Rejected are one past the maximum, grouping
  // commas, a plus sign, a lone or doubled minus, trailing letters, decimals, leading blanks and
  // formula texts.
  const Row rows[] = {
      {"", 0},
      {"0", 0},
      {"1450000", 1450000},
      {"-50000", -50000},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"9223372036854775808", std::nullopt},
      {"1,000", std::nullopt},
      {"+5", std::nullopt},
      {"-", std::nullopt},
      {"--1", std::nullopt},
      {"12a", std::nullopt},
      {"0.250", std::nullopt},
      {" 1", std::nullopt},
      {"(21)+(22)", std::nullopt},
  };
  // The optionals are compared, so nullopt and 0 count as different results.
  for (const Row& row : rows) EXPECT_EQ(ParseAmountText(row.text), row.value) << '"' << row.text << '"';
}

TEST(GroupedAmountTest, GroupsByThousands) {
  EXPECT_EQ(GroupedAmount(0), "0");
  EXPECT_EQ(GroupedAmount(999), "999");
  EXPECT_EQ(GroupedAmount(1000), "1,000");
  EXPECT_EQ(GroupedAmount(-1234567), "-1,234,567");
  // The minimum is included because its magnitude is beyond the int64 maximum, so it cannot be
  // grouped after first negating it.
  EXPECT_EQ(GroupedAmount(std::numeric_limits<std::int64_t>::min()), "-9,223,372,036,854,775,808");
}

// Assets that take every branch of the schedules, with amounts of at least 1,000 yen in every
// amount column, so that an amount item is told from the months, years and flags by its size.
std::vector<KsSisanRow> everyBranch() {
  // Base asset from which the four variants are copied; every amount field is at least 1,000 yen,
  // while SYOUKIKANSTR 1, SYOUKIKANEND 12 and TAIYOUYY 10 stay below that.
  KsSisanRow a;
  a.KNAME = "器具備品";
  a.MEISYOU = "複合機";
  a.SYOUKIKANSTR = 1;
  a.SYOUKIKANEND = 12;
  a.TAIYOUYY = 10;
  a.SYUTOKIN = yen(2000000);
  a.MATUMISYOUKIN = yen(1100000);
  a.SYOUKINKEI = yen(300000);
  a.FUTUSYOUKIN = yen(280000);
  a.WARISYOUKIN = yen(20000);
  a.KISOKIN = yen(1400000);
  a.SYOURITU = 0.2;
  a.SYUTOKUKAGAKUCHOSEI = yen(1900000);
  a.KAITEISYUTOKUKAGAKU = yen(500000);
  a.ZANKAHOSYOUGAKU = yen(100000);
  std::vector<KsSisanRow> assets;
  KsSisanRow oldMethod = a;  // five percent not reached
  oldMethod.SYUTODATE = DateTime::date(2005, 5, 1);
  assets.push_back(oldMethod);
  KsSisanRow reached = oldMethod;  // the five-percent amount 100,000 covers 30,000 + 60,000
  reached.MATUMISYOUKIN = yen(30000);
  reached.SYOUKINKEI = yen(60000);
  assets.push_back(reached);
  KsSisanRow newMethod = a;
  // newMethod keeps a's amounts and differs from oldMethod only in SYUTODATE.
  newMethod.SYUTODATE = DateTime::date(2015, 6, 1);
  assets.push_back(newMethod);
  KsSisanRow revised = newMethod;  // the guarantee amount exceeds 100,000 x 0.2
  // KISOKIN drops to 100,000, which is still at least 1,000, so the column keeps reading as an
  // amount.
  revised.KISOKIN = yen(100000);
  revised.TEIRITU200 = 1;
  assets.push_back(revised);
  return assets;
}

struct ScheduleCase {
  int section;
  Filler fill;
};

// The six sections paired with their fill functions; the lump-sum totals list has no filler and is
// reached only through closing rows.
constexpr ScheduleCase kSchedules[] = {
    {kSectionTeigaku, fillTeigakuRow}, {kSectionTeiritu, fillTeirituRow},   {kSectionLease, fillLeaseRow},
    {kSectionKintou, fillKintouRow},   {kSectionShougaku, fillShougakuRow}, {kSectionIkkatu, fillIkkatuRow},
};

// The amount items are exactly the items that hold amounts, in every branch.
TEST(ScheduleTotalsTest, AmountItemsAreTheItemsThatHoldAmounts) {
  // For each section, every text that parses to 1,000 or more, or to -1,000 or less, must sit at a
  // position listed by AmountItemPositions. Every listed position must also hold such a value for
  // at least one of the four assets.
  const GenkaContext ctx = fiscal2023();
  // The vector is reused, and values[j] is read for every item, so each filler must leave at least
  // as many texts as its section has items.
  std::vector<std::string> values;
  for (const ScheduleCase& s : kSchedules) {
    SCOPED_TRACE(ScheduleLabel(s.section));
    const auto items = SectionItems(s.section);
    const auto amounts = AmountItemPositions(s.section);
    std::vector<bool> listed(items.size(), false);
    // at() makes a listed position beyond the item count throw instead of writing past the vector.
    for (const std::size_t at : amounts) listed.at(at) = true;
    std::vector<bool> seen(items.size(), false);
    for (const KsSisanRow& asset : everyBranch()) {
      s.fill(asset, ctx, values);
      RegisterTotals totals;
      EXPECT_TRUE(totals.addRow(s.section, values));
      for (std::size_t j = 0; j < items.size(); ++j) {
        const std::optional<std::int64_t> n = ParseAmountText(values[j]);
        // The threshold keeps months (12), years (10) and flags (1) from counting as amounts;
        // large negatives count too.
        const bool amount = n && (*n >= 1000 || *n <= -1000);
        if (amount) seen[j] = true;
        if (amount && !listed[j]) ADD_FAILURE() << items[j] << " holds an amount but is not an amount item";
      }
    }
    for (const std::size_t at : amounts) EXPECT_TRUE(seen[at]) << items[at] << " never held an amount";
  }
}

TEST(ScheduleTotalsTest, EachScheduleCarriesItsColumns) {
  struct Row {
    int section;
    Filler fill;
    std::optional<std::int64_t> acquisition;
    std::optional<std::int64_t> depreciation;
    std::optional<std::int64_t> book;
    std::optional<std::int64_t> residual;
    std::optional<std::int64_t> limit;  // none without the closing row
  };
  // SYUTOKIN 2,000,000, KISOKIN 1,400,000, SYOUKINKEI 300,000, FUTUSYOUKIN 280,000,
  // MATUMISYOUKIN 1,100,000, ZANKAHOSYOUGAKU 100,000; twice each.
  const Row rows[] = {
      {kSectionTeigaku, fillTeigakuRow, 4000000, 600000, 2200000, std::nullopt, std::nullopt},
      {kSectionTeiritu, fillTeirituRow, 4000000, 600000, 2200000, std::nullopt, std::nullopt},
      {kSectionLease, fillLeaseRow, 4000000, 560000, std::nullopt, 200000, std::nullopt},
      {kSectionKintou, fillKintouRow, 2800000, 600000, std::nullopt, std::nullopt, std::nullopt},
      {kSectionShougaku, fillShougakuRow, 4000000, 4000000, std::nullopt, std::nullopt, std::nullopt},
      {kSectionIkkatu, fillIkkatuRow, 2800000, 600000, std::nullopt, std::nullopt, 0},
  };
  // Asset [2] is added twice to each section, so each total is twice one value. Acquisition is 2 ×
  // 2,000,000 = 4,000,000, but the two sections that use KISOKIN give 2 × 1,400,000 = 2,800,000.
  // Lease depreciation comes from FUTUSYOUKIN, 2 × 280,000 = 560,000. Book value is 2 × 1,100,000
  // = 2,200,000. A column the section lacks is nullopt, and the lump-sum limit is 0 until a
  // closing row arrives.
  const GenkaContext ctx = fiscal2023();
  KsSisanRow asset = everyBranch()[2];
  std::vector<std::string> values;
  for (const Row& row : rows) {
    SCOPED_TRACE(ScheduleLabel(row.section));
    RegisterTotals totals;
    row.fill(asset, ctx, values);
    // The return value of addRow is not checked in this test.
    totals.addRow(row.section, values);
    totals.addRow(row.section, values);
    const ScheduleTotals& s = totals.schedule(row.section);
    EXPECT_EQ(s.assets, 2u);
    EXPECT_EQ(s.rows, 2u);
    EXPECT_EQ(s.total(TotalKind::AcquisitionCost), row.acquisition);
    EXPECT_EQ(s.total(TotalKind::Depreciation), row.depreciation);
    EXPECT_EQ(s.total(TotalKind::BookValue), row.book);
    EXPECT_EQ(s.total(TotalKind::GuaranteedResidual), row.residual);
    EXPECT_EQ(s.total(TotalKind::DeductibleLimit), row.limit);
  }
}

TEST(ScheduleTotalsTest, TheLumpSumClosingRowCarriesTheDeductibleLimit) {
  RegisterTotals totals;
  std::vector<std::string> row(kIkkatuItemCount);
  // Position 6 carries the acquisition cost, so the two rows total 100,000 + 200,001 = 300,001.
  row[6] = "100000";
  row[8] = "33333";
  row[9] = "33333";
  totals.addRow(kSectionIkkatu, row);
  row[6] = "200001";
  totals.addRow(kSectionIkkatu, row);
  // Only the closing row supplies DeductibleLimit, 100,001 here. It adds a third row but no asset,
  // so the asset count stays 2, and totals.assets() adds the counts over all sections.
  EXPECT_TRUE(totals.addClosingRow(kSectionIkkatu, ikkatuToukiValues(Currency::fromYen(300001), 2)));
  const ScheduleTotals& s = totals.schedule(kSectionIkkatu);
  EXPECT_EQ(s.assets, 2u);
  EXPECT_EQ(s.rows, 3u);
  EXPECT_EQ(s.total(TotalKind::AcquisitionCost), 300001);
  EXPECT_EQ(s.total(TotalKind::DeductibleLimit), 100001);
  EXPECT_EQ(totals.assets(), 2u);

  // The lease's closing row holds no amount but is a row of the file.
  EXPECT_TRUE(totals.addClosingRow(kSectionLease, std::vector<std::string>{"", ""}));
  EXPECT_EQ(totals.schedule(kSectionLease).rows, 1u);
}

TEST(ScheduleTotalsTest, TheFirstDifferenceIsNamed) {
  RegisterTotals mine;
  std::vector<std::string> row(kLeaseItemCount);
  row[29] = "3600000";
  row[30] = "300000";
  mine.addRow(kSectionLease, row);
  // Equal registers give an empty message.
  EXPECT_EQ(mine.differenceFrom(mine), "");

  RegisterTotals fewer;
  // The asset count is compared before any amount; the receiver's count comes first and the
  // argument's second.
  EXPECT_EQ(mine.differenceFrom(fewer), "「リース期間定額法」の資産数が一致しません（会計データ 1 件、ファイル 0 件）");
  RegisterTotals other;
  // Position 30 is LEASE_MEISAI_1800, whose label appears in brackets; amounts in the message are
  // grouped by thousands.
  row[30] = "-300000";
  other.addRow(kSectionLease, row);
  EXPECT_EQ(mine.differenceFrom(other),
            "「リース期間定額法」の LEASE_MEISAI_1800（残価保証額）の合計が一致しません（会計データ 300,000 円、ファイル "
            "-300,000 円）");
  row[30] = "300000";
  // Position 31 differs by only 1 yen but is still named, so it is tallied; having no label, it is
  // printed as the identifier alone.
  row[31] = "1";
  RegisterTotals unnamed;
  unnamed.addRow(kSectionLease, row);
  EXPECT_EQ(mine.differenceFrom(unnamed),
            "「リース期間定額法」の LEASE_MEISAI_1900 の合計が一致しません（会計データ 0 円、ファイル 1 円）");
}

TEST(ScheduleTotalsTest, TsvAndJsonGiveEverySchedule) {
  RegisterTotals totals;
  std::vector<std::string> teigaku(kTeigakuItemCount);
  // Positions 14, 21 and 17 feed the acquisition cost, depreciation and book value columns; the
  // book value stays -30000, ungrouped, in the output.
  teigaku[14] = "1000000";
  teigaku[17] = "-30000";
  teigaku[21] = "200000";
  totals.addRow(kSectionTeigaku, teigaku);
  // Sections are printed in section order 1 to 6, while the method column runs 1, 2, 6, 3, 5, 4. A
  // column a section has prints 0 even with no rows, and a column it lacks prints empty.
  EXPECT_EQ(TotalsTsv(totals),
            "schedule\tname\tmethod\tassets\trows\tacquisition_cost\tdepreciation\tbook_value\t"
            "guaranteed_residual_value\tdeductible_limit\n"
            "HJK160119\t定額法\t1\t1\t1\t1000000\t200000\t-30000\t\t\n"
            "HJK160219\t定率法\t2\t0\t0\t0\t0\t0\t\t\n"
            "HJK160419\tリース期間定額法\t6\t0\t0\t0\t0\t\t0\t\n"
            "HJK160619\t均等償却\t3\t0\t0\t0\t0\t\t\t\n"
            "HJK160719\t少額減価償却資産\t5\t0\t0\t0\t0\t\t\t\n"
            "HJK160819\t一括償却資産\t4\t0\t0\t0\t0\t\t\t0\n");
  const std::string json = TotalsJson(totals);
  // rfind with position 0 checks that the JSON starts with this text. The items object lists each
  // amount item's total, including 0.
  EXPECT_EQ(json.rfind("[\n  {\"schedule\": \"HJK160119\", \"name\": \"定額法\", \"method\": 1, \"assets\": 1, "
                       "\"rows\": 1, \"acquisition_cost\": 1000000, \"depreciation\": 200000, \"book_value\": -30000, "
                       "\"items\": {\"TEIGAKU_MEISAI_19_0700\": 1000000, \"TEIGAKU_MEISAI_19_0900\": 0, ",
                       0),
            0u)
      << json;
  // In JSON a column the section lacks is left out rather than printed empty, and the lump-sum
  // items include the closing-row identifiers.
  EXPECT_NE(json.find(",\n  {\"schedule\": \"HJK160819\", \"name\": \"一括償却資産\", \"method\": 4, \"assets\": 0, "
                      "\"rows\": 0, \"acquisition_cost\": 0, \"depreciation\": 0, \"deductible_limit\": 0, \"items\": "
                      "{\"IKKATU_MEISAI_0200\": 0, \"IKKATU_MEISAI_0400\": 0, \"IKKATU_MEISAI_0500\": 0, "
                      "\"IKKATU_TOUKI_0200\": 0, \"IKKATU_TOUKI_0400\": 0, \"IKKATU_TOUKI_0500\": 0}}\n]\n"),
            std::string::npos)
      << json;
}

}  // namespace
}  // namespace zr
