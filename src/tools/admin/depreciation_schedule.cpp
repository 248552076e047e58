#include "tools/admin/depreciation_schedule.h"

#include <algorithm>
#include <string>

#include "export/rate_tables.h"
#include "tools/admin/admin_error.h"

namespace zr::admin {

namespace {

// Functions, not namespace constants: a DateTime built during static initialisation would
// depend on the order in which the program's files are initialised.
DateTime newMethodStart() { return DateTime::date(2007, 4, 1); }  // assets before it: old method
DateTime decline200Start() { return DateTime::date(2012, 4, 1); }  // declining 200% from here

constexpr int kMonthsInYear = 12;
constexpr int kOldEqualMonths = 60;  // the last 5% is spread over five years

Currency yen(std::int64_t value) { return Currency::fromYen(value); }

Currency cut(Currency value) { return value.rounded(RoundingMode::Truncate); }

int monthIndex(DateTime value) {
  const Ymd ymd = value.ymd();
  return ymd.year * kMonthsInYear + ymd.month - 1;
}

// The data set's fiscal year shifted by `offset` whole years (0 = the current one).
DateTime yearStart(DateTime kishu, int offset) { return addMonths(kishu, offset * kMonthsInYear); }

const DepreciationRateEntry& entryFor(RateTableKind table, int life) {
  const DepreciationRateEntry* entry = FindRateEntry(table, life);
  if (entry == nullptr || entry->StraightLine == 0) {
    throw AdminError("useful life " + std::to_string(life) + " has no statutory rate (2..100 years)");
  }
  return *entry;
}

// What every method keeps from one year to the next.
struct State {
  Currency book;           // book value at the start of the year
  int monthsDone = 0;      // depreciation months so far
  int yearsDone = 0;       // fiscal years with depreciation so far
  bool reachedFive = false;  // old method: the book value is down to 5% of the cost
  bool equalPhase = false;   // old method: spreading the last 5% over five years
  Currency equalBase;        // old method: the amount spread (5% less the 1-yen memorandum value)
  int equalMonths = 0;       // old method: months of the spread so far
  bool revised = false;      // declining balance: the revised rate applies
  Currency revisedCost;
};

// Depreciation of a cumulative schedule over `total` months of `amount`: what is due after
// `done` months less what was booked before, so rounding never drifts.
Currency cumulativeShare(Currency amount, int done, int total, Currency bookedBefore) {
  const int upTo = std::min(done, total);
  const Currency due = cut(amount.multipliedBy(upTo, total));
  return due - bookedBefore;
}

}  // namespace

ScheduleValues computeSchedule(const DepreciationInput& in) {
  if (in.cost <= Currency()) throw AdminError("the acquisition cost must be above 0");
  if (in.acquired.isZero()) throw AdminError("the acquisition date is missing");
  if (in.kishu.isZero() || in.kimatu < in.kishu) throw AdminError("the data set's fiscal year is not set");
  if (in.acquired > in.kimatu) throw AdminError("the asset is acquired after the end of the fiscal year");
  const bool lease = in.method == DepreciationMethod::Lease;
  if (!lease && !in.residual.isZero()) throw AdminError("only a lease has a guaranteed residual value");
  if (lease && (in.residual < Currency() || in.residual >= in.cost)) {
    throw AdminError("the guaranteed residual value must lie between 0 and the acquisition cost");
  }

  ScheduleValues out;
  out.life = in.method == DepreciationMethod::LumpSum ? 3 : in.life;
  if (out.life < 1 || out.life > 100) {
    throw AdminError("useful life " + std::to_string(in.life) + " is outside 1..100 years");
  }

  const bool oldMethod = in.acquired < newMethodStart();
  const RateTableKind table =
      in.acquired >= decline200Start() ? RateTableKind::Declining200 : RateTableKind::Declining250;
  const DepreciationRateEntry* rates = nullptr;
  if (in.method == DepreciationMethod::StraightLine || in.method == DepreciationMethod::DecliningBalance) {
    rates = &entryFor(table, out.life);
  }

  // The fiscal year that holds the acquisition date, counted back from the current one.
  int first = 0;
  while (yearStart(in.kishu, first) > in.acquired) --first;

  const Currency one = yen(1);
  const Currency five = cut(in.cost.multipliedBy(5, 100));
  const Currency oldBase = in.cost - cut(in.cost.multipliedBy(10, 100));
  const Currency guaranteeAmount = rates != nullptr ? in.cost.multipliedBy(rates->Guarantee, kRateScale) : Currency();
  const int totalMonths = out.life * kMonthsInYear;

  State s;
  s.book = in.cost;
  for (int year = first; year <= 0; ++year) {
    const DateTime start = yearStart(in.kishu, year);
    int months = kMonthsInYear;
    if (year == first) {
      months -= std::clamp(monthIndex(in.acquired) - monthIndex(start), 0, kMonthsInYear - 1);
    }
    Currency dep;
    Currency base = in.cost;
    std::int64_t rate = 0;

    switch (in.method) {
      case DepreciationMethod::StraightLine:
      case DepreciationMethod::DecliningBalance: {
        const bool straight = in.method == DepreciationMethod::StraightLine;
        if (oldMethod) {
          rate = straight ? rates->OldStraightLine : rates->OldDeclining;
          if (!s.equalPhase && s.reachedFive && start >= newMethodStart()) {
            s.equalPhase = true;
            s.equalBase = s.book - one;
          }
          if (s.equalPhase) {
            base = s.equalBase;
            dep = cumulativeShare(s.equalBase, s.equalMonths + months, kOldEqualMonths, s.equalBase - (s.book - one));
            s.equalMonths += months;
          } else if (!s.reachedFive) {
            base = straight ? oldBase : s.book;
            const Currency annual = straight ? cut(oldBase.multipliedBy(rate, kRateScale))
                                             : s.book.multipliedBy(rate, kRateScale);
            dep = std::min(cut(annual.multipliedBy(months, kMonthsInYear)), s.book - five);
          }
          if (s.book - dep <= five) s.reachedFive = true;
        } else if (straight) {
          rate = rates->StraightLine;
          const Currency annual = cut(in.cost.multipliedBy(rate, kRateScale));
          dep = std::min(cut(annual.multipliedBy(months, kMonthsInYear)), s.book - one);
        } else {
          rate = rates->Declining;
          base = s.book;
          const Currency adjusted = s.book.multipliedBy(rate, kRateScale);
          if (!s.revised && adjusted < guaranteeAmount) {
            s.revised = true;
            s.revisedCost = s.book;
          }
          const Currency annual = s.revised ? s.revisedCost.multipliedBy(rates->Revised, kRateScale) : adjusted;
          dep = std::min(cut(annual.multipliedBy(months, kMonthsInYear)), s.book - one);
        }
        break;
      }
      case DepreciationMethod::EqualInstalments: {
        const DepreciationRateEntry* entry = FindRateEntry(RateTableKind::Declining200, out.life);
        rate = entry != nullptr ? entry->StraightLine : 0;
        dep = cumulativeShare(in.cost, s.monthsDone + months, totalMonths, in.cost - s.book);
        break;
      }
      case DepreciationMethod::LumpSum:
        months = kMonthsInYear;  // a full third every year, whatever the month of acquisition
        if (s.yearsDone < 3) dep = s.yearsDone < 2 ? cut(in.cost.multipliedBy(1, 3)) : s.book;
        break;
      case DepreciationMethod::SmallAmount:
        if (year == first) dep = in.cost;
        break;
      case DepreciationMethod::Lease: {
        const Currency amount = in.cost - in.residual;
        base = amount;
        dep = cumulativeShare(amount, s.monthsDone + months, totalMonths, in.cost - s.book);
        break;
      }
      default:
        throw AdminError("depreciation method " + std::to_string(static_cast<int>(in.method)) + " is outside 1..6");
    }
    if (dep < Currency()) dep = Currency();

    s.book -= dep;
    s.monthsDone += months;
    ++s.yearsDone;
    if (year == 0) {
      out.startMonth = kMonthsInYear - months + 1;
      out.endMonth = kMonthsInYear;
      out.bookValueEnd = s.book;
      out.depreciation = dep;
      out.base = base;
      out.rate = rate;
      out.revisedCost = s.revised ? s.revisedCost : Currency();
    }
  }
  return out;
}

}  // namespace zr::admin
