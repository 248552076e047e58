/*
 * Converts between days and era dates through the era table, which is ordered newest first. toEra
 * takes the first era that has begun by the given day.
 */
#include "library/era_calendar.h"

#include "platform/text_format.h"

namespace zr {

EraCalendar::EraCalendar()
    : m_eras{{"令和", DateTime::date(2019, 5, 1)},
             {"平成", DateTime::date(1989, 1, 8)},
             {"昭和", DateTime::date(1926, 12, 25)},
             {"大正", DateTime::date(1912, 7, 30)},
             {"明治", DateTime::date(1868, 9, 8)}} {}

EraCalendar::EraCalendar(std::vector<EraStart> eras) : EraCalendar() {
  if (!eras.empty()) m_eras = std::move(eras);
}

EraDate EraCalendar::toEra(DateTime date) const {
  EraDate out;
  // A zero date keeps era -1, so text() returns the empty text.
  if (date.isZero()) return out;
  const DateTime day = date.datePart();
  for (std::size_t i = 0; i < m_eras.size(); ++i) {
    // The time part is dropped, so any time on an era's first day belongs to that era.
    if (m_eras[i].start.datePart() > day) continue;
    const Ymd ymd = day.ymd();
    out.era = static_cast<int>(i);
    // Era years count calendar years: 2019/12/31 is 令和 year 1, 2020/01/01 is year 2, and
    // 2019/04/30 falls to 平成 year 31.
    out.year = ymd.year - m_eras[i].start.ymd().year + 1;
    out.month = ymd.month;
    out.day = ymd.day;
    break;
  }
  return out;
}

std::optional<DateTime> EraCalendar::fromEra(const EraDate& date) const {
  // Month and day are not checked here; fromYmd decides whether the day exists.
  if (date.era < 0 || static_cast<std::size_t>(date.era) >= m_eras.size() || date.year < 1) return std::nullopt;
  const int year = m_eras[static_cast<std::size_t>(date.era)].start.ymd().year + date.year - 1;
  return DateTime::fromYmd(year, date.month, date.day);
}

std::string EraCalendar::text(DateTime date) const {
  const EraDate e = toEra(date);
  if (e.era < 0) return {};
  // Each number is padded to two digits: 2024/04/01 gives "令和 06/04/01".
  return Format("%s %.2d/%.2d/%.2d", {m_eras[static_cast<std::size_t>(e.era)].name, std::int64_t{e.year},
                                     std::int64_t{e.month}, std::int64_t{e.day}});
}

}  // namespace zr
