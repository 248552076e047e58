// DateTime: a day number counted from 1899-12-30 (day 0, which also means "not set") with a
// time of day in milliseconds. This is the date form of the accounting data; the database
// layer converts Firebird DATE and TIMESTAMP values to and from it.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zr {

struct Ymd {
  int year = 1899;
  int month = 12;
  int day = 30;
  auto operator<=>(const Ymd&) const = default;
};

bool isLeapYear(int year);
int daysInMonth(int year, int month);

class DateTime final {
 public:
  static constexpr std::int64_t kMsPerDay = 86'400'000;

  constexpr DateTime() = default;
  static constexpr DateTime fromDayNumber(std::int32_t day) { return DateTime(day * kMsPerDay); }
  static constexpr DateTime fromMilliseconds(std::int64_t ms) { return DateTime(ms); }
  /// nullopt when the date does not exist (month 13, 30 February, ...).
  static std::optional<DateTime> fromYmd(int year, int month, int day);
  static std::optional<DateTime> fromYmdHms(int year, int month, int day, int hour, int minute,
                                            int second, int millisecond = 0);
  /// For dates known to be valid (constants in the code); an invalid date is a programming fault.
  static DateTime date(int year, int month, int day);

  constexpr std::int64_t milliseconds() const { return m_ms; }
  /// Whole days since 1899-12-30 (floor for times before it).
  std::int32_t dayNumber() const;
  constexpr bool isZero() const { return m_ms == 0; }
  /// The date part only (time of day 00:00).
  DateTime datePart() const { return fromDayNumber(dayNumber()); }

  Ymd ymd() const;
  int hour() const;
  int minute() const;
  int second() const;
  int millisecond() const;

  constexpr auto operator<=>(const DateTime&) const = default;

 private:
  constexpr explicit DateTime(std::int64_t ms) : m_ms(ms) {}
  std::int64_t m_ms = 0;
};

/// Adds months keeping the day, clamped to the length of the target month (29 February in
/// leap years); the time of day is kept.
DateTime addMonths(DateTime value, int months);

/// Formats with the date tokens of the accounting product: "yyyy", "yy", "mm", "m", "dd", "d",
/// "hh", "h", "nn", "n", "ss", "s", "zzz"; every other character is copied. Token letters are
/// case-insensitive ("YYYY/MM/DD" works). "yyyymmdd" gives eight digits.
std::string formatDateTime(std::string_view pattern, DateTime value);

}  // namespace zr
