/*
 * Drives computeSchedule with rows built by a small helper, one row per depreciation case. Each
 * row compares the start month, the fiscal year's amounts as text, the rate and the revised cost.
 * A second table holds inputs that computeSchedule must refuse, each paired with the exact
 * AdminError message.
 */
#include "tools/admin/depreciation_schedule.h"

#include <gtest/gtest.h>

#include "tools/admin/admin_error.h"

namespace zr::admin {
namespace {

using M = DepreciationMethod;

DateTime d(int y, int m, int day) { return DateTime::date(y, m, day); }
Currency yen(std::int64_t v) { return Currency::fromYen(v); }

// A fiscal year from 1 April to 31 March.
DepreciationInput asset(M method, std::int64_t cost, DateTime acquired, int life, int fiscalYear,
                        std::int64_t residual = 0) {
  // Fiscal year fiscalYear runs from 1 April of that year to 31 March of the next; residual
  // defaults to 0, which every non-lease row relies on.
  return DepreciationInput{method, yen(cost), acquired, life, yen(residual), d(fiscalYear, 4, 1),
                           d(fiscalYear + 1, 3, 31)};
}

TEST(DepreciationSchedule, ValuesOfTheFiscalYear) {
  struct Row {
    const char* name;
    DepreciationInput input;
    int startMonth;
    std::int64_t depreciation;
    std::int64_t bookValueEnd;
    std::int64_t base;
    std::int64_t rate;  // count of 1/100000
    std::int64_t revisedCost;
  };
  // First row traced: 1,200,000 yen at 20,000/100000 (20%) from June, the third month of the year,
  // gives 1,200,000 × 0.2 × 10/12 = 200,000, leaving a book value of 1,000,000.
  const Row rows[] = {
      {"straight-line counts the months from the month of acquisition",
       asset(M::StraightLine, 1'200'000, d(2024, 6, 25), 5, 2024), 3, 200'000, 1'000'000, 1'200'000, 20'000, 0},
      {"straight-line stops at a memorandum value of 1 yen",
       asset(M::StraightLine, 100'000, d(2020, 4, 1), 2, 2024), 1, 0, 1, 100'000, 50'000, 0},
      {"old straight-line spreads the last 5% over the five years from April 2007: the last of them",
       asset(M::StraightLine, 1'000'000, d(2000, 4, 1), 4, 2011), 1, 10'000, 1, 49'999, 25'000, 0},
      {"old straight-line before reaching 5% depreciates cost less the 10% residual value",
       asset(M::StraightLine, 36'000'000, d(2005, 4, 1), 50, 2024), 1, 648'000, 23'040'000, 32'400'000, 2'000, 0},
      {"declining 250% for an asset acquired before April 2012",
       asset(M::DecliningBalance, 1'000'000, d(2011, 4, 1), 10, 2011), 1, 250'000, 750'000, 1'000'000, 25'000, 0},
      {"declining 200% turns to the revised rate once the guarantee amount is larger",
       asset(M::DecliningBalance, 1'000'000, d(2020, 4, 1), 5, 2023), 1, 108'000, 108'000, 216'000, 40'000, 216'000},
      {"declining balance keeps the revised cost and ends at 1 yen",
       asset(M::DecliningBalance, 1'000'000, d(2020, 4, 1), 5, 2024), 1, 107'999, 1, 108'000, 40'000, 216'000},
      {"equal instalments spread the cost evenly and leave nothing",
       asset(M::EqualInstalments, 1'500'000, d(2022, 4, 1), 5, 2024), 1, 300'000, 600'000, 1'500'000, 20'000, 0},
      {"a lump sum takes a full third in its first year",
       asset(M::LumpSum, 168'000, d(2024, 5, 10), 0, 2024), 1, 56'000, 112'000, 168'000, 0, 0},
      {"a lump sum's third year takes what is left",
       asset(M::LumpSum, 100'000, d(2022, 5, 10), 3, 2024), 1, 33'334, 0, 100'000, 0, 0},
      {"a small amount is expensed in the year of acquisition",
       asset(M::SmallAmount, 128'000, d(2024, 9, 3), 4, 2024), 6, 128'000, 0, 128'000, 0, 0},
      {"a small amount of an earlier year has nothing left",
       asset(M::SmallAmount, 98'000, d(2023, 12, 1), 8, 2024), 1, 0, 0, 98'000, 0, 0},
      {"a lease spreads cost less the guaranteed residual value over its term",
       asset(M::Lease, 2'400'000, d(2023, 4, 1), 5, 2024, 200'000), 1, 440'000, 1'520'000, 2'200'000, 0, 0},
      {"a lease ends at its guaranteed residual value",
       asset(M::Lease, 3'600'000, d(2020, 7, 1), 4, 2024, 600'000), 1, 187'500, 600'000, 3'000'000, 0, 0},
  };
  // Lease trace: 2,400,000 less the 200,000 residual leaves a base of 2,200,000, which is 440,000
  // a year over 5 years; two years from April 2023 leave 2,400,000 − 880,000 = 1,520,000.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ScheduleValues v = computeSchedule(row.input);
    // Old straight-line trace: 90% of 36,000,000 is the 32,400,000 base, and at 2,000/100000 that
    // is 648,000 a year; 20 years from April 2005 leave 36,000,000 − 12,960,000 = 23,040,000.
    EXPECT_EQ(v.startMonth, row.startMonth);
    // Every row runs to the last month of the year, whatever month it starts in.
    EXPECT_EQ(v.endMonth, 12);
    // Amounts are compared as text, so both sides go through the same formatting.
    EXPECT_EQ(v.depreciation.toText(), yen(row.depreciation).toText());
    EXPECT_EQ(v.bookValueEnd.toText(), yen(row.bookValueEnd).toText());
    EXPECT_EQ(v.base.toText(), yen(row.base).toText());
    EXPECT_EQ(v.rate, row.rate);
    // Only the two declining rows from 2020 carry a revised cost of 216,000; half of it, 108,000,
    // is taken first, and then 107,999 is taken so that 1 yen remains.
    EXPECT_EQ(v.revisedCost.toText(), yen(row.revisedCost).toText());
  }
}

TEST(DepreciationSchedule, RefusesWhatCannotBeDepreciated) {
  struct Row {
    const char* name;
    DepreciationInput input;
    const char* message;
  };
  // Each row breaks exactly one rule: an acquisition after 31 March 2025, a life without a rate, a
  // residual value on a non-lease or equal to the cost, or a cost of 0.
  const Row rows[] = {
      {"acquired after the fiscal year", asset(M::StraightLine, 100'000, d(2025, 4, 1), 5, 2024),
       "the asset is acquired after the end of the fiscal year"},
      {"no statutory rate beyond 100 years", asset(M::DecliningBalance, 100'000, d(2020, 4, 1), 101, 2024),
       "useful life 101 is outside 1..100 years"},
      {"no statutory rate for one year", asset(M::StraightLine, 100'000, d(2020, 4, 1), 1, 2024),
       "useful life 1 has no statutory rate (2..100 years)"},
      {"a residual value belongs to leases only", asset(M::StraightLine, 100'000, d(2020, 4, 1), 5, 2024, 10'000),
       "only a lease has a guaranteed residual value"},
      {"a residual value at the cost", asset(M::Lease, 100'000, d(2020, 4, 1), 5, 2024, 100'000),
       "the guaranteed residual value must lie between 0 and the acquisition cost"},
      {"no cost", asset(M::SmallAmount, 0, d(2024, 4, 1), 5, 2024), "the acquisition cost must be above 0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    try {
      (void)computeSchedule(row.input);
      // Reached only when computeSchedule returned; this fails the row without ending the loop.
      ADD_FAILURE() << "no error";
    } catch (const AdminError& e) {
      EXPECT_STREQ(e.what(), row.message);
    }
  }
}

}  // namespace
}  // namespace zr::admin
