// The schedule values of one asset for the current fiscal year of its data set, as the asset
// register keeps them (KS_SISAN): depreciation months, book value at the year end, the year's
// depreciation, the base and rate it was computed from, and the revised acquisition cost of a
// declining-balance asset. The asset is depreciated year by year from its acquisition with the
// statutory rates (old method before 1 April 2007, 250% and 200% declining balance by the
// acquisition date), amounts cut to whole yen. Invalid input throws AdminError.
#pragma once

#include <cstdint>

#include "platform/currency.h"
#include "platform/date_time.h"

namespace zr::admin {

/// The depreciation method codes of the asset register (GSHOUHOU).
enum class DepreciationMethod : int {
  StraightLine = 1,      ///< 定額法
  DecliningBalance = 2,  ///< 定率法
  EqualInstalments = 3,  ///< 均等償却 (deferred assets)
  LumpSum = 4,           ///< 一括償却資産, a third a year for three years
  SmallAmount = 5,       ///< 少額減価償却資産, expensed in the year of acquisition
  Lease = 6,             ///< リース期間定額法
};

struct DepreciationInput {
  DepreciationMethod method = DepreciationMethod::StraightLine;
  Currency cost;        ///< acquisition cost
  DateTime acquired;    ///< acquisition (lease: start) date
  int life = 0;         ///< useful life in years; the lease term for leases; ignored for lump sums
  Currency residual;    ///< guaranteed residual value of a lease; 0 for the other methods
  DateTime kishu;       ///< first day of the data set's fiscal year
  DateTime kimatu;      ///< last day of the data set's fiscal year
};

struct ScheduleValues {
  int life = 0;                  ///< TAIYOUYY (3 for lump sums)
  int startMonth = 0;            ///< SYOUKIKANSTR: first depreciation month of the year, 1..12
  int endMonth = 0;              ///< SYOUKIKANEND
  Currency bookValueEnd;         ///< MATUMISYOUKIN
  Currency depreciation;         ///< SYOUKINKEI and FUTUSYOUKIN (no additional depreciation)
  Currency base;                 ///< KISOKIN
  std::int64_t rate = 0;         ///< SYOURITU as a count of 1/kRateScale (export/rate_tables.h)
  Currency revisedCost;          ///< KAITEISYUTOKUKAGAKU once the revised rate applies
};

ScheduleValues computeSchedule(const DepreciationInput& input);

}  // namespace zr::admin
