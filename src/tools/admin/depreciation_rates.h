// The statutory depreciation rates of the useful-life ordinance (減価償却資産の耐用年数等に関する
// 省令, 別表第七 to 第十) for useful lives 0 to 100, as the administration program needs them to
// fill a new asset's schedule values. Rates are exact decimals kept as scaled integers: the
// straight-line, declining-balance, revised and old rates in thousandths, the guarantee rate in
// hundred-thousandths. Static data; a life outside 0..100 has no entry.
#pragma once

#include <cstdint>

namespace zr::admin {

/// 250%: declining-balance assets acquired from 1 April 2007 to 31 March 2012; 200%: from
/// 1 April 2012. The straight-line and old rates are the same in both.
enum class RateTable {
  Declining250,
  Declining200,
};

struct RateEntry {
  std::int32_t life;
  std::int32_t straightLine;     ///< 定額法, thousandths
  std::int32_t declining;        ///< 定率法, thousandths
  std::int32_t revised;          ///< 改定償却率, thousandths (0 where the ordinance has none)
  std::int32_t guarantee;        ///< 保証率, hundred-thousandths (0 where it has none)
  std::int32_t oldStraightLine;  ///< 旧定額法, thousandths
  std::int32_t oldDeclining;     ///< 旧定率法, thousandths
};

inline constexpr std::int64_t kRateScale = 1000;
inline constexpr std::int64_t kGuaranteeScale = 100000;

/// The entry of a useful life; nullptr outside 0..100. Lives 0 and 1 are all zero.
const RateEntry* rateEntry(RateTable table, int life);

}  // namespace zr::admin
