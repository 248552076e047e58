/*
 * Converts between the day-number DateTime and calendar fields. A date is first counted in days
 * from 1970 and then shifted by kEpochOffset to the 1899-12-30 base, and ymd() shifts back the
 * same way. The time of day is the millisecond count modulo one day, taken with floor division so
 * that values before day 0 still give a time in range. addMonths and formatDateTime build on ymd()
 * and the time accessors.
 */
#include "platform/date_time.h"

#include <cctype>
#include <cstdio>

namespace zr {

namespace {

// Days from 1970-01-01 for a proleptic Gregorian date (Howard Hinnant's algorithm).
constexpr std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Inverse of daysFromCivil: day 0 comes back as 1970-01-01, and the era split keeps dates before
// 1970 correct.
Ymd civilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return Ymd{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// 1899-12-30 counted from 1970-01-01.
constexpr std::int64_t kEpochOffset = daysFromCivil(1899, 12, 30);

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  // C++ division truncates towards zero, so the quotient is stepped down when the signs differ and
  // there is a remainder: -7 / 2 gives -4, not -3.
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// The result is always between 0 and kMsPerDay - 1. For example, ms = -1 gives 86399999, the last
// millisecond of the previous day.
std::int64_t msOfDay(std::int64_t ms) { return ms - floorDiv(ms, DateTime::kMsPerDay) * DateTime::kMsPerDay; }

}  // namespace

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

std::optional<DateTime> DateTime::fromYmd(int year, int month, int day) {
  return fromYmdHms(year, month, day, 0, 0, 0, 0);
}

std::optional<DateTime> DateTime::fromYmdHms(int year, int month, int day, int hour, int minute,
                                             int second, int millisecond) {
  // Limits years to 1 through 9999 and checks the day against the month's real length, so 29
  // February 2023 gives nullopt.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
    return std::nullopt;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      millisecond < 0 || millisecond > 999)
    return std::nullopt;
  // kEpochOffset is negative, so subtracting it rebases the count to 1899-12-30; 1970-01-01
  // becomes day 25569.
  const std::int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kEpochOffset;
  const std::int64_t ms = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
  return DateTime(days * kMsPerDay + ms);
}

DateTime DateTime::date(int year, int month, int day) {
  // value() throws std::bad_optional_access for a date that does not exist.
  return fromYmd(year, month, day).value();
}

std::int32_t DateTime::dayNumber() const { return static_cast<std::int32_t>(floorDiv(m_ms, kMsPerDay)); }

Ymd DateTime::ymd() const { return civilFromDays(dayNumber() + kEpochOffset); }
int DateTime::hour() const { return static_cast<int>(msOfDay(m_ms) / 3'600'000); }
int DateTime::minute() const { return static_cast<int>(msOfDay(m_ms) / 60'000 % 60); }
int DateTime::second() const { return static_cast<int>(msOfDay(m_ms) / 1000 % 60); }
int DateTime::millisecond() const { return static_cast<int>(msOfDay(m_ms) % 1000); }

DateTime addMonths(DateTime value, int months) {
  const Ymd d = value.ymd();
  // Counting months from year 0 makes the addition carry into the year. For 2024-01 plus 13, total
  // is 24301, which gives year 2025 and month 2.
  const int total = d.year * 12 + (d.month - 1) + months;
  const int year = total / 12;
  const int month = total % 12 + 1;
  // 31 January 2024 plus one month clamps to 29 February 2024.
  const int day = std::min(d.day, daysInMonth(year, month));
  const auto moved = DateTime::fromYmd(year, month, day);
  // A target year outside 1 through 9999 returns the value unchanged.
  if (!moved) return value;
  return DateTime::fromMilliseconds(moved->milliseconds() + msOfDay(value.milliseconds()));
}

std::string formatDateTime(std::string_view pattern, DateTime value) {
  const Ymd d = value.ymd();
  std::string out;
  char buf[16];
  std::size_t i = 0;
  // Counts how often letter `c` repeats from position i, ignoring case; each token caps this count
  // at the length it consumes.
  auto run = [&](char c) {
    std::size_t n = 0;
    while (i + n < pattern.size() && std::tolower(static_cast<unsigned char>(pattern[i + n])) == c) ++n;
    return n;
  };
  while (i < pattern.size()) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(pattern[i])));
    std::size_t n = 0;
    switch (c) {
      case 'y':
        n = run('y');
        if (n >= 4) std::snprintf(buf, sizeof buf, "%04d", d.year);
        else std::snprintf(buf, sizeof buf, "%02d", d.year % 100);
        // One to three y's print two digits and all of them are consumed. Four or more print four
        // digits but consume only four, so "yyyyyy" continues with a two-digit "yy".
        n = n >= 4 ? 4 : n;
        break;
      // 'm' always means the month and minutes use 'n', so "hh:nn" formats a time.
      case 'm':
        n = std::min<std::size_t>(run('m'), 2);
        std::snprintf(buf, sizeof buf, n == 2 ? "%02d" : "%d", d.month);
        break;
      case 'd':
        n = std::min<std::size_t>(run('d'), 2);
        std::snprintf(buf, sizeof buf, n == 2 ? "%02d" : "%d", d.day);
        break;
      case 'h':
        n = std::min<std::size_t>(run('h'), 2);
        std::snprintf(buf, sizeof buf, n == 2 ? "%02d" : "%d", value.hour());
        break;
      case 'n':
        n = std::min<std::size_t>(run('n'), 2);
        std::snprintf(buf, sizeof buf, n == 2 ? "%02d" : "%d", value.minute());
        break;
      case 's':
        n = std::min<std::size_t>(run('s'), 2);
        std::snprintf(buf, sizeof buf, n == 2 ? "%02d" : "%d", value.second());
        break;
      case 'z':
        n = std::min<std::size_t>(run('z'), 3);
        std::snprintf(buf, sizeof buf, n == 3 ? "%03d" : "%d", value.millisecond());
        break;
      default:
        out += pattern[i++];
        continue;
    }
    out += buf;
    i += n;
  }
  return out;
}

}  // namespace zr
