/*
 * Tests the two depreciation rate tables reached through FindRateEntry and RateTable. Each entry
 * holds integer rates for one useful life. The first test pins the revised and guarantee rates at
 * chosen lives in both tables. The second pins every field of rows that break an otherwise regular
 * pattern. The last two tests check the range of lives that have an entry, and that the
 * straight-line and old columns are the same in both tables for every life.
 */
#include "export/rate_tables.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(RateTablesTest, RevisedAndGuaranteeRatesOfTellingLives) {
  struct Row {
    const char* name;
    RateTableKind table;
    int life;
    std::int32_t revised;
    std::int32_t guarantee;
  };
  // At life 2 both tables hold zero for revised and guarantee, while from life 3 on they are
  // non-zero.
  const Row rows[] = {
      {"250%: life 2 has neither rate", RateTableKind::Declining250, 2, 0, 0},
      {"250%: life 3", RateTableKind::Declining250, 3, 100000, 2789},
      {"250%: life 5", RateTableKind::Declining250, 5, 100000, 6249},
      {"250%: life 10", RateTableKind::Declining250, 10, 33400, 4448},
      {"250%: life 20", RateTableKind::Declining250, 20, 14300, 2517},
      {"250%: life 50", RateTableKind::Declining250, 50, 5300, 1072},
      {"250%: life 100", RateTableKind::Declining250, 100, 2600, 546},
      {"200%: life 2 has neither rate", RateTableKind::Declining200, 2, 0, 0},
      {"200%: life 3", RateTableKind::Declining200, 3, 100000, 11089},
      {"200%: life 5", RateTableKind::Declining200, 5, 50000, 10800},
      {"200%: life 10", RateTableKind::Declining200, 10, 25000, 6552},
      {"200%: life 20", RateTableKind::Declining200, 20, 11200, 3486},
      {"200%: life 50", RateTableKind::Declining200, 50, 4200, 1440},
      {"200%: life 100", RateTableKind::Declining200, 100, 2000, 742},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // FindRateEntry gives null outside the table, so ASSERT_NE stops the row before the pointer is
    // dereferenced.
    const DepreciationRateEntry* e = FindRateEntry(row.table, row.life);
    ASSERT_NE(e, nullptr);
    // The returned entry's UsefulLife must equal the life that was asked for.
    EXPECT_EQ(e->UsefulLife, row.life);
    EXPECT_EQ(e->Revised, row.revised);
    EXPECT_EQ(e->Guarantee, row.guarantee);
  }
}

TEST(RateTablesTest, IrregularRowsOfTheOrdinanceAreKept) {
  struct Row {
    const char* name;
    RateTableKind table;
    int life;
    DepreciationRateEntry expected;
  };
  // Braces fill DepreciationRateEntry in field order: UsefulLife, StraightLine, Declining,
  // Revised, Guarantee, OldStraightLine, OldDeclining. Rows 73 and 91 confirm this, since their
  // equal third and fourth values are the declining and revised rates their labels name. These
  // rows must be kept exactly as listed, for example Declining250 lives 34 and 35 both with
  // guarantee 1532.
  const Row rows[] = {
      {"lives 0 and 1 have no rates", RateTableKind::Declining200, 1, {1, 0, 0, 0, 0, 0, 0}},
      {"250% life 2: declining 1.000 although 2.5/2 is more", RateTableKind::Declining250, 2,
       {2, 50000, 100000, 0, 0, 50000, 68400}},
      {"200% life 72: guarantee before the step", RateTableKind::Declining200, 72, {72, 1400, 2800, 2900, 1006, 1400, 3200}},
      {"200% life 73: revised equals declining, guarantee rises", RateTableKind::Declining200, 73,
       {73, 1400, 2700, 2700, 1063, 1400, 3100}},
      {"250% life 91: revised equals declining, guarantee rises", RateTableKind::Declining250, 91,
       {91, 1100, 2700, 2700, 649, 1100, 2500}},
      {"250% lives 34 and 35 share a guarantee (34)", RateTableKind::Declining250, 34,
       {34, 3000, 7400, 7700, 1532, 3000, 6600}},
      {"250% lives 34 and 35 share a guarantee (35)", RateTableKind::Declining250, 35,
       {35, 2900, 7100, 7200, 1532, 2900, 6400}},
      {"old declining of life 24 as printed, not as the formula gives", RateTableKind::Declining200, 24,
       {24, 4200, 8300, 8400, 2969, 4200, 9200}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const DepreciationRateEntry* e = FindRateEntry(row.table, row.life);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->UsefulLife, row.expected.UsefulLife);
    EXPECT_EQ(e->StraightLine, row.expected.StraightLine);
    EXPECT_EQ(e->Declining, row.expected.Declining);
    EXPECT_EQ(e->Revised, row.expected.Revised);
    EXPECT_EQ(e->Guarantee, row.expected.Guarantee);
    EXPECT_EQ(e->OldStraightLine, row.expected.OldStraightLine);
    EXPECT_EQ(e->OldDeclining, row.expected.OldDeclining);
  }
}

// Lives -1 and 101 have no entry, while life 0 has one whose rates are all zero.
TEST(RateTablesTest, LivesOutsideTheTablesHaveNoEntry) {
  EXPECT_EQ(FindRateEntry(RateTableKind::Declining250, -1), nullptr);
  EXPECT_EQ(FindRateEntry(RateTableKind::Declining200, 101), nullptr);
  EXPECT_NE(FindRateEntry(RateTableKind::Declining200, 0), nullptr);
}

TEST(RateTablesTest, BothTablesShareTheStraightLineAndOldRates) {
  // RateTable returns the whole table, which is then indexed directly by life.
  const auto t250 = RateTable(RateTableKind::Declining250);
  const auto t200 = RateTable(RateTableKind::Declining200);
  // Only the declining, revised and guarantee columns may differ between the two tables.
  for (int life = 0; life < kRateTableSize; ++life) {
    SCOPED_TRACE(life);
    const auto i = static_cast<std::size_t>(life);
    EXPECT_EQ(t250[i].StraightLine, t200[i].StraightLine);
    EXPECT_EQ(t250[i].OldStraightLine, t200[i].OldStraightLine);
    EXPECT_EQ(t250[i].OldDeclining, t200[i].OldDeclining);
  }
}

}  // namespace
}  // namespace zr
