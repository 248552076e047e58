/*
 * Tests DateTime as a day count from 1899-12-30, which is day 0. The time of day does not change
 * the day number. It covers building dates, refusing ones that do not exist, adding months with
 * the day clamped, and formatting with both upper- and lower-case tokens.
 */
#include "platform/date_time.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(DateTime, CountsDaysFromTheAccountingEpoch) {
  EXPECT_EQ(DateTime().ymd(), (Ymd{1899, 12, 30}));
  // 1900-01-01 is day 2 because 1899-12-30 is day 0 and 1899-12-31 is day 1.
  EXPECT_EQ(DateTime::date(1900, 1, 1).dayNumber(), 2);
  EXPECT_EQ(DateTime::date(2000, 1, 1).dayNumber(), 36526);
  EXPECT_EQ(DateTime::date(2024, 2, 29).ymd(), (Ymd{2024, 2, 29}));
  EXPECT_FALSE(DateTime::fromYmd(2023, 2, 29));
  EXPECT_FALSE(DateTime::fromYmd(2023, 13, 1));
  const auto t = DateTime::fromYmdHms(2023, 4, 1, 13, 5, 9).value();
  EXPECT_EQ(t.dayNumber(), DateTime::date(2023, 4, 1).dayNumber());
  EXPECT_EQ(formatDateTime("YYYY/MM/DD hh:nn:ss", t), "2023/04/01 13:05:09");
}

TEST(DateTime, AddsMonthsWithTheDayClamped) {
  struct Row {
    const char* name;
    DateTime from;
    int months;
    DateTime to;
  };
  // The day is kept when the target month has it and otherwise becomes that month's last day,
  // whichever way the months are counted.
  const Row rows[] = {
      {"month end to February of a leap year", DateTime::date(2024, 1, 31), 1, DateTime::date(2024, 2, 29)},
      {"month end to February", DateTime::date(2023, 1, 31), 1, DateTime::date(2023, 2, 28)},
      {"across the year", DateTime::date(2023, 11, 15), 3, DateTime::date(2024, 2, 15)},
      {"backwards", DateTime::date(2024, 3, 31), -1, DateTime::date(2024, 2, 29)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(addMonths(row.from, row.months), row.to);
  }
}

TEST(DateTime, FormatsWithTheProductsTokens) {
  const DateTime d = DateTime::date(2023, 4, 1);
  EXPECT_EQ(formatDateTime("yyyymmdd", d), "20230401");
  EXPECT_EQ(formatDateTime("yy/mm/dd", d), "23/04/01");
  EXPECT_EQ(formatDateTime("yyyy年m月d日", d), "2023年4月1日");
  // A default DateTime is the epoch itself, so an unset date formats as 18991230.
  EXPECT_EQ(formatDateTime("yyyymmdd", DateTime()), "18991230");
}

}  // namespace
}  // namespace zr
