/*
 * Checks the helpers that compute and format single values for the depreciation schedules. Covered
 * are the CP932 fixed-width names and name pieces, era dates, month counts, amount and rate text,
 * exact rates, the old-method and five-percent rules, rate classes, declining-balance figures and
 * the lump-sum third. Each test feeds a table of cases into one or two helpers, mostly with the
 * fiscal-2023 context from genka_test_context, and reports the failing case by name through
 * SCOPED_TRACE.
 */
#include "export/genka_values.h"

#include <gtest/gtest.h>

#include "genka_test_context.h"
#include "platform/cp932.h"

namespace zr {
namespace {

using testing::fiscal2023;

Currency yen(std::int64_t y) { return Currency::fromYen(y); }
// The amount cases treat 10,000 raw units as one yen; for example raw(12345000) is 1,234.5 yen.
Currency raw(std::int64_t r) { return Currency::fromRaw(r); }
DateTime date(int y, int m, int d) { return DateTime::date(y, m, d); }

// Widths are counted in CP932 bytes, where kanji and hiragana take two bytes and ASCII and
// half-width kana take one.
std::size_t cp932Width(const std::string& utf8) { return utf8ToCp932(utf8).value().size(); }

TEST(GenkaValuesTest, FixedWidthNameIsSixteenBytes) {
  struct Row {
    const char* name;
    std::string text;
    std::string expected;
  };
  // Each result must measure exactly 16 bytes. A double-byte character that would straddle bytes
  // 16 and 17 is replaced by a single blank.
  const Row rows[] = {
      {"short name padded with blanks", "建物", "建物            "},
      {"15 bytes then a double-byte character: the cut character becomes a blank", "ABCDEFGHIJKLMNO漢",
       "ABCDEFGHIJKLMNO "},
      {"exactly 16 bytes kept", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP"},
      {"half-width kana are one byte each", "ｺﾋﾟｰ機", "ｺﾋﾟｰ機          "},
      {"empty name is sixteen blanks", "", "                "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string fixed = fixedWidthName(row.text);
    EXPECT_EQ(fixed, row.expected);
    EXPECT_EQ(cp932Width(fixed), 16u);
  }
}

TEST(GenkaValuesTest, NamePiecesAreSixteenBytesWithoutCuttingACharacter) {
  struct Row {
    const char* name;
    std::string text;
    std::vector<std::string> expected;
  };
  // Pieces never split a character, so a piece can be shorter than 16 bytes. The 40-byte hiragana
  // name gives 16, 16 and 8 bytes, and an empty name still yields one empty piece.
  const Row rows[] = {
      {"20 single-byte characters: 16 + 4", "ABCDEFGHIJKLMNOPQRST", {"ABCDEFGHIJKLMNOP", "QRST"}},
      {"empty name gives one empty piece", "", {""}},
      {"a double-byte character at bytes 16 and 17 starts the next piece", "ABCDEFGHIJKLMNO漢字",
       {"ABCDEFGHIJKLMNO", "漢字"}},
      {"a 40-byte name gives three pieces", "あいうえおかきくけこさしすせそたちつてと",
       {"あいうえおかきく", "けこさしすせそた", "ちつてと"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(namePieces(row.text), row.expected);
  }
}

TEST(GenkaValuesTest, EraDateOfTheAcquisitionDate) {
  struct Row {
    const char* name;
    DateTime acquired;
    std::string era;
    int year;
    int month;
    int day;
  };
  // The era boundaries: 30 April 2019 is Heisei 31 and the next day is Reiwa 1, while 7 January
  // 1989 is Showa 64.
  const Row rows[] = {
      {"last day of Heisei", date(2019, 4, 30), "平成", 31, 4, 30},
      {"first day of Reiwa is year 1", date(2019, 5, 1), "令和", 1, 5, 1},
      {"last day of Showa", date(1989, 1, 7), "昭和", 64, 1, 7},
      {"end of the old rules", date(2007, 3, 31), "平成", 19, 3, 31},
  };
  const GenkaContext ctx = fiscal2023();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    KsSisanRow asset;
    asset.SYUTODATE = row.acquired;
    const TWarekiRec w = eraDate(asset, ctx);
    EXPECT_EQ(w.Name, row.era);
    EXPECT_EQ(w.Year, row.year);
    EXPECT_EQ(w.Month, row.month);
    EXPECT_EQ(w.Day, row.day);
  }
}

TEST(GenkaValuesTest, MonthCounts) {
  KsSisanRow asset;
  asset.SYOUKIKANSTR = 4;
  asset.SYOUKIKANEND = 12;
  asset.TAIYOUYY = 5;
  // Months 4 to 12 inclusive are 9, and 5 years of useful life are 60 months.
  EXPECT_EQ(depreciationMonths(asset), 9);
  EXPECT_EQ(usefulLifeMonths(asset), 60);
  GenkaContext ctx = fiscal2023();
  // The period counts LastMonthOffset − StartMonthOffset + 1: 11 − 0 + 1 = 12, and 11 − 3 + 1 = 9.
  EXPECT_EQ(periodMonths(ctx), 12);
  ctx.StartMonthOffset = 3;  // data kept from the fourth month
  EXPECT_EQ(periodMonths(ctx), 9);
}

TEST(GenkaValuesTest, AmountTextsRoundToWholeYen) {
  struct Row {
    const char* name;
    Currency value;
    const char* hash;  // pattern "#"
    const char* zero;  // pattern "0"
  };
  // Amounts round half away from zero to whole yen. The "#" form prints nothing for a result of
  // zero and the "0" form prints 0, neither with a minus sign.
  const Row rows[] = {
      {"zero: empty for #, 0 for 0", Currency(), "", "0"},
      {"whole yen without grouping", yen(1234567), "1234567", "1234567"},
      {"below half rounds down", raw(12344999), "1234", "1234"},
      {"half rounds away from zero", raw(12345000), "1235", "1235"},
      {"negative half rounds away from zero", raw(-12345000), "-1235", "-1235"},
      {"negative below half", raw(-12344999), "-1234", "-1234"},
      {"a fraction that rounds to 0 is 0", raw(4999), "", "0"},
      {"a negative fraction that rounds to 0 has no sign", raw(-4999), "", "0"},
      {"half a yen is one yen", raw(5000), "1", "1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(amountText(row.value), row.hash);
    EXPECT_EQ(amountTextZero(row.value), row.zero);
  }
}

TEST(GenkaValuesTest, RateTexts) {
  struct DoubleRow {
    const char* name;
    double rate;
    const char* expected;
  };
  // rateText3 rounds the stored double. 0.0625 is exact in binary and rounds up to 0.063, while
  // 0.1445 is stored just below the half and so rounds down to 0.144.
  const DoubleRow doubles[] = {
      {"three decimals", 0.25, "0.250"},
      {"a rate as entered", 0.067, "0.067"},
      {"zero", 0.0, "0.000"},
      {"one", 1.0, "1.000"},
      {"an exact binary half rounds away from zero", 0.0625, "0.063"},
      {"a decimal half stored below the half rounds down", 0.1445, "0.144"},
      {"rounding carries into the units", 0.9996, "1.000"},
      {"negative rounds away from zero", -0.0625, "-0.063"},
      {"negative that rounds to zero shows no sign", -0.0004, "0.000"},
      {"a rate of a billion or more", 1e12 + 0.5, "1000000000000.500"},
  };
  for (const DoubleRow& row : doubles) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(rateText3(row.rate), row.expected);
  }
  struct ExactRow {
    const char* name;
    std::int64_t scaled;
    int decimals;
    const char* expected;
  };
  // The scaled value is read with five decimals (6552 is 0.06552), and decimals sets how many are
  // shown: 2750 is 0.02750, which rounds to 0.028 at three decimals.
  const ExactRow exacts[] = {
      {"guarantee rate, five decimals", 6552, 5, "0.06552"},
      {"revised rate, three decimals", 25000, 3, "0.250"},
      {"revised rate of 1", 100000, 3, "1.000"},
      {"no guarantee rate", 0, 5, "0.00000"},
      {"five decimals cut to three round half away from zero", 2750, 3, "0.028"},
  };
  for (const ExactRow& row : exacts) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(rateText(row.scaled, row.decimals), row.expected);
  }
}

TEST(GenkaValuesTest, SyourituBecomesAnExactDecimal) {
  struct Row {
    const char* name;
    double rate;
    std::int64_t exact;
  };
  // SYOURITU becomes an integer of nine decimals, rounded rather than cut: 0.1 gives 100,000,000
  // despite its binary error, and 2/3 gives 666,666,667.
  const Row rows[] = {
      {"0.067", 0.067, 67'000'000},
      {"0.1 (not exact in binary)", 0.1, 100'000'000},
      {"0.333", 0.333, 333'000'000},
      {"one third cut at nine decimals", 1.0 / 3.0, 333'333'333},
      {"two thirds rounded at nine decimals", 2.0 / 3.0, 666'666'667},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(syourituExact(row.rate), row.exact);
  }
}

TEST(GenkaValuesTest, OldMethodAndFivePercentRule) {
  struct Row {
    const char* name;
    DateTime acquired;
    DateTime kishu;
    DateTime kimatu;
    Currency book;
    Currency depreciation;
    bool old;
    bool reached;
  };
  // Old method means acquired on or before 31 March 2007. The rule counts as reached when book
  // value plus depreciation is no more than 5% of the 1,000,000 cost (40,000 + 10,000 ≤ 50,000),
  // but never in a period that ends on 31 March 2007.
  const Row rows[] = {
      {"31 March 2007 is old; 50,000 not smaller than 40,000: reached", date(2007, 3, 31), date(2023, 4, 1),
       date(2024, 3, 31), yen(30000), yen(10000), true, true},
      {"1 April 2007 is new", date(2007, 4, 1), date(2023, 4, 1), date(2024, 3, 31), yen(30000), yen(10000), false,
       true},
      {"five percent equal to book value plus depreciation is reached", date(2000, 1, 1), date(2023, 4, 1),
       date(2024, 3, 31), yen(40000), yen(10000), true, true},
      {"one yen more is not reached", date(2000, 1, 1), date(2023, 4, 1), date(2024, 3, 31), yen(40001), yen(10000),
       true, false},
      {"a period before 1 April 2007 never reaches it", date(2000, 1, 1), date(2006, 4, 1), date(2007, 3, 31),
       yen(30000), yen(10000), true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    KsSisanRow asset;
    asset.SYUTODATE = row.acquired;
    asset.SYUTOKIN = yen(1000000);
    asset.MATUMISYOUKIN = row.book;
    asset.SYOUKINKEI = row.depreciation;
    GenkaContext ctx = fiscal2023();
    ctx.KISHU = row.kishu;
    ctx.KIMATU = row.kimatu;
    EXPECT_EQ(isOldMethod(asset), row.old);
    EXPECT_EQ(fivePercentAmount(asset), yen(50000));
    EXPECT_EQ(fivePercentReached(asset, ctx), row.reached);
  }
}

TEST(GenkaValuesTest, ResidualValueAndFivePercentAreCutToWholeYen) {
  KsSisanRow asset;
  asset.SYUTOKIN = yen(1234567);
  // 10% of 1,234,567 is cut to 123,456 and 5% is cut to 61,728. The old depreciation base is
  // 1,234,567 − 123,456 = 1,111,111.
  EXPECT_EQ(residualValue(asset), yen(123456));       // 123,456.7
  EXPECT_EQ(fivePercentAmount(asset), yen(61728));    // 61,728.35
  EXPECT_EQ(oldDepreciationBase(asset), yen(1111111));
}

TEST(GenkaValuesTest, RateClassChoosesTheTable) {
  struct Row {
    const char* name;
    DateTime kimatu;
    DateTime acquired;
    int teiritu250;
    int teiritu200;
    int expected;
  };
  const DateTime fy2023 = date(2024, 3, 31);
  // Class 0 means acquired before 1 April 2007 or a period ending before it. Otherwise the
  // acquisition date picks 250% (1) or 200% (2), and the flags switch the class, with the 200%
  // flag winning when both are set.
  const Row rows[] = {
      {"from 1 April 2012: 200%", fy2023, date(2012, 4, 1), 0, 0, 2},
      {"from 1 April 2012 with the 250% flag: 250%", fy2023, date(2012, 4, 1), 1, 0, 1},
      {"from 1 April 2012 with both flags: 200%", fy2023, date(2012, 4, 1), 1, 1, 2},
      {"until 31 March 2012: 250%", fy2023, date(2012, 3, 31), 0, 0, 1},
      {"until 31 March 2012 with the 200% flag: 200%", fy2023, date(2012, 3, 31), 0, 1, 2},
      {"acquired before 1 April 2007: class 0", fy2023, date(2007, 3, 31), 0, 1, 0},
      {"a period ending before 1 April 2007: class 0", date(2007, 3, 31), date(2012, 4, 1), 0, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    KsSisanRow asset;
    asset.SYUTODATE = row.acquired;
    asset.TEIRITU250 = row.teiritu250;
    asset.TEIRITU200 = row.teiritu200;
    GenkaContext ctx = fiscal2023();
    ctx.KIMATU = row.kimatu;
    EXPECT_EQ(rateClass(asset, ctx), row.expected);
  }
  // Classes 0 and 1 both map to the 250% table.
  EXPECT_EQ(rateTableOfClass(0), RateTableKind::Declining250);
  EXPECT_EQ(rateTableOfClass(1), RateTableKind::Declining250);
  EXPECT_EQ(rateTableOfClass(2), RateTableKind::Declining200);
}

TEST(GenkaValuesTest, DecliningFigures) {
  struct Row {
    const char* name;
    Currency syutokin;
    Currency chosei;
    Currency kisokin;
    double syouritu;
    int teiritu200;
    int life;
    Currency guarantee;
    Currency adjusted;
    bool revised;
  };
  // The guarantee amount is the cost times the guarantee rate, kept in raw units, and the adjusted
  // figure is KISOKIN × SYOURITU. The revised method applies only when the guarantee is strictly
  // larger, so 1,000,001 × 0.06552 = 65,520.06552 (raw 655200655) wins over 65,520. 123,456.7891 ×
  // 0.333 = 41,111.1108 (raw 411111108), and a life of 120 has no table rates, so the guarantee is
  // zero.
  const Row rows[] = {
      {"life 10, 200%: 1,000,000 x 0.06552 exceeds 300,000 x 0.2", yen(1000000), Currency(), yen(300000), 0.2, 0, 10,
       yen(65520), yen(60000), true},
      {"equal amounts: the revised method does not apply", yen(1000000), Currency(), yen(327600), 0.2, 0, 10,
       yen(65520), yen(65520), false},
      {"compared before rounding: 65,520.0655 exceeds 65,520", yen(1000001), Currency(), yen(327600), 0.2, 0, 10,
       raw(655200655), yen(65520), true},
      {"with TEIRITU200 the guarantee amount is the adjusted cost x rate cut to yen", yen(1000000), yen(900001),
       yen(300000), 0.2, 1, 10, yen(58968), yen(60000), false},
      {"SYOURITU enters as its decimal: 123,456.7891 x 0.333", yen(1000000), Currency(), raw(1234567891), 0.333, 0, 10,
       yen(65520), raw(411111108), true},
      {"a life outside the table has no rates", yen(1000000), Currency(), yen(300000), 0.2, 0, 120, Currency(),
       yen(60000), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    KsSisanRow asset;
    asset.SYUTODATE = date(2015, 6, 1);
    asset.SYUTOKIN = row.syutokin;
    asset.SYUTOKUKAGAKUCHOSEI = row.chosei;
    asset.KISOKIN = row.kisokin;
    asset.SYOURITU = row.syouritu;
    asset.TEIRITU200 = row.teiritu200;
    asset.TAIYOUYY = row.life;
    const DecliningFigures f = decliningFigures(asset, fiscal2023());
    EXPECT_EQ(f.GuaranteeAmount, row.guarantee);
    EXPECT_EQ(f.AdjustedDepreciation, row.adjusted);
    EXPECT_EQ(f.RevisedMethodApplies, row.revised);
    if (row.life == 10) {
      // For a life of 10 the rates are kept as five-decimal integers: 6552 is 0.06552 and 25000 is
      // 0.25.
      EXPECT_EQ(f.GuaranteeRate, 6552);
      EXPECT_EQ(f.RevisedRate, 25000);
    }
  }
}

TEST(GenkaValuesTest, RevisedCostAndDifferences) {
  KsSisanRow asset;
  asset.SYUTODATE = date(2015, 6, 1);
  asset.SYUTOKIN = yen(1000000);
  asset.SYUTOKUKAGAKUCHOSEI = yen(900000);
  asset.KAITEISYUTOKUKAGAKU = yen(400000);
  asset.KAITEISYUTOKUKAGAKU_INPUT = yen(390000);
  asset.ZANKAHOSYOUGAKU = yen(50000);
  // Without ISINPKAITEISYUTOKUKAGAKU the revised cost is KAITEISYUTOKUKAGAKU, and with the flag
  // set to 1 it is the _INPUT value. The difference is 1,000,000 − 900,000, and the lease net cost
  // is 1,000,000 − 50,000.
  EXPECT_EQ(decliningFigures(asset, fiscal2023()).RevisedAcquisitionCost, yen(400000));
  EXPECT_EQ(decliningFigures(asset, fiscal2023()).AcquisitionCostDifference, yen(100000));
  asset.ISINPKAITEISYUTOKUKAGAKU = 1;
  EXPECT_EQ(decliningFigures(asset, fiscal2023()).RevisedAcquisitionCost, yen(390000));
  EXPECT_EQ(leaseNetCost(asset), yen(950000));
}

TEST(GenkaValuesTest, LumpSumOneThirdByRoundingMode) {
  struct Row {
    const char* name;
    Currency total;
    int mode;
    Currency expected;
  };
  // The lump-sum total is divided by three: mode 0 cuts, mode 1 rounds (300,002 / 3 = 100,000.67
  // becomes 100,001), and mode 2 rounds any remainder up.
  const Row rows[] = {
      {"100,000 + 200,001, mode 0 cuts", yen(300001), 0, yen(100000)},
      {"100,000 + 200,001, mode 1 rounds", yen(300001), 1, yen(100000)},
      {"100,000 + 200,001, mode 2 rounds up", yen(300001), 2, yen(100001)},
      {"two thirds of a yen rounds up in mode 1", yen(300002), 1, yen(100001)},
      {"an exact third has nothing to round", yen(300000), 2, yen(100000)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ikkatuOneThird(row.total, row.mode), row.expected);
  }
}

}  // namespace
}  // namespace zr
