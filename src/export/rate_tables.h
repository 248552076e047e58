// The two depreciation rate tables of the useful-life ordinance, indexed by useful life 0 to
// 100: the 250% declining-balance table (assets acquired 1 April 2007 to 31 March 2012) and the
// 200% table (acquired from 1 April 2012). Every rate is an exact decimal, a count of 1/100000,
// so amounts computed from it never pass through binary floating point. A rate the ordinance
// does not give (lives 0 and 1, revised and guarantee of life 2) is 0. Constant data; no failure.
#pragma once

#include <cstdint>
#include <span>

namespace zr {

/// Rates are counts of 1/kRateScale: 0.06552 is 6552.
inline constexpr std::int64_t kRateScale = 100000;
/// Entries per table: useful lives 0 to 100.
inline constexpr int kRateTableSize = 101;

struct DepreciationRateEntry {
  std::int32_t UsefulLife;
  std::int32_t StraightLine;     ///< 定額法の償却率
  std::int32_t Declining;        ///< 定率法の償却率
  std::int32_t Revised;          ///< 改定償却率
  std::int32_t Guarantee;        ///< 保証率
  std::int32_t OldStraightLine;  ///< 旧定額法の償却率
  std::int32_t OldDeclining;     ///< 旧定率法の償却率
};

enum class RateTableKind {
  Declining250,
  Declining200,
};

/// The whole table, entry i holding useful life i.
std::span<const DepreciationRateEntry, kRateTableSize> RateTable(RateTableKind kind);

/// The entry of useful life `life`; nullptr for a life outside 0 to 100.
const DepreciationRateEntry* FindRateEntry(RateTableKind kind, int life);

}  // namespace zr
