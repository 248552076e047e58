// EraCalendar: dates written in the Japanese era calendar for the library's date input (the
// period of the input box). It holds the era table, newest era first; the program gives it the
// table of the system database (GENGO) once the operator has logged on, and until then it
// uses the five modern eras. Conversions never fail: a date that no era covers has an empty
// era name, and an era date that names no real day gives nullopt.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/date_time.h"

namespace zr {

struct EraStart {
  std::string name;  ///< "令和"
  DateTime start;    ///< the era's first day
};

struct EraDate {
  int era = -1;  ///< index in the table; -1 when no era covers the date
  int year = 0;  ///< era year (1 for the year in which the era began)
  int month = 0;
  int day = 0;
};

class EraCalendar final {
 public:
  /// 令和 2019/05/01, 平成 1989/01/08, 昭和 1926/12/25, 大正 1912/07/30, 明治 1868/09/08.
  EraCalendar();
  /// `eras` newest first; an empty table keeps the built-in one.
  explicit EraCalendar(std::vector<EraStart> eras);

  const std::vector<EraStart>& eras() const { return m_eras; }
  EraDate toEra(DateTime date) const;
  std::optional<DateTime> fromEra(const EraDate& date) const;
  /// "令和 06/04/01"; the empty text for day 0 or a date before every era.
  std::string text(DateTime date) const;

 private:
  std::vector<EraStart> m_eras;
};

}  // namespace zr
