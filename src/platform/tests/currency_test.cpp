/*
 * Tests the Currency fixed-point type, whose raw value counts ten-thousandths of a yen. It covers
 * rounding to whole yen by RoundingMode, exact multiplication by a fraction or by another
 * Currency, and parsing and writing text with four decimals.
 */
#include "platform/currency.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

// Scales a double to ten-thousandths and rounds half away from zero, so a float error cannot cut a
// value short: 1.0001 gives raw 10001 and -1.9 gives raw -19000.
Currency yen(double v) { return Currency::fromRaw(static_cast<std::int64_t>(v * 10000 + (v < 0 ? -0.5 : 0.5))); }

TEST(Currency, RoundsByMode) {
  struct Row {
    const char* name;
    RoundingMode mode;
    double in;
    double out;
  };
  const Row rows[] = {
      {"truncate cuts towards zero", RoundingMode::Truncate, -1.9, -1},
      {"truncate positive", RoundingMode::Truncate, 1.9999, 1},
      {"up leaves a whole value", RoundingMode::Up, -1.0, -1},
      {"up moves away from zero", RoundingMode::Up, -1.2, -2},
      {"up positive", RoundingMode::Up, 1.0001, 2},
      {"half up", RoundingMode::HalfAwayFromZero, 2.5, 3},
      {"half away from zero negative", RoundingMode::HalfAwayFromZero, -2.5, -3},
      {"below half", RoundingMode::HalfAwayFromZero, 2.4999, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(yen(row.in).rounded(row.mode), yen(row.out));
  }
  EXPECT_EQ(roundingModeFromSetting(7), RoundingMode::HalfAwayFromZero);
}

TEST(Currency, MultipliesExactlyAtFourDecimals) {
  // 300,001 × 1/3 = 100,000.3333...
  EXPECT_EQ(Currency::fromYen(300001).multipliedBy(1, 3).raw(), 1000003333);
  // 1,234,567 × 0.06552 = 80,888.82984 -> 80,888.8298
  EXPECT_EQ(Currency::fromYen(1234567).multipliedBy(6552, 100000).raw(), 808888298);
  // half away from zero at the fifth decimal
  EXPECT_EQ(Currency::fromRaw(-5).multipliedBy(1, 10).raw(), -1);
  // Multiplying two Currency values keeps four decimals: 12.5 × 0.1 gives 1.25, that is raw 12500.
  EXPECT_EQ(yen(12.5).multipliedBy(yen(0.1)), yen(1.25));
}

TEST(Currency, ParsesAndWritesText) {
  Currency c;
  ASSERT_TRUE(Currency::parse("-12.5", c));
  EXPECT_EQ(c.raw(), -125000);
  EXPECT_EQ(c.toText(), "-12.5000");
  // A fifth decimal is refused rather than rounded, and so are an empty text and a thousands
  // separator.
  EXPECT_FALSE(Currency::parse("1.23456", c));
  EXPECT_FALSE(Currency::parse("", c));
  EXPECT_FALSE(Currency::parse("1,000", c));
  // The raw value INT64_MIN + 1 prints all 19 digits, with the last four after the point.
  EXPECT_EQ(Currency::fromRaw(INT64_MIN + 1).toText(), "-922337203685477.5807");
}

}  // namespace
}  // namespace zr
