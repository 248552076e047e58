// The conversions and computations of the depreciation schedules: how an asset's column values
// become the texts of the file (names, era dates, months, amounts, rates) and the figures of the
// straight-line, declining-balance, lease, equal-instalment and lump-sum rules. Pure functions
// over KsSisanRow and GenkaContext; they never throw. No amount passes through binary floating
// point (see the note on exactness below).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/acc_helpers.h"
#include "export/genka_context.h"
#include "export/ks_sisan_row.h"
#include "export/rate_tables.h"
#include "platform/currency.h"
#include "platform/date_time.h"

namespace zr {

// Exactness: amounts are Currency and every product is computed exactly and rounded to the
// nearest 1/10000 yen (half away from zero); whole yen only where a rule names RoundAmount.
// Table rates are exact decimals (rate_tables.h). SYOURITU, a DOUBLE PRECISION column, enters
// a product only through syourituExact: the double rounded to nine decimals. Rates in the
// register have at most a few decimals, so this recovers the decimal that was entered; the
// binary approximation never reaches an amount.

/// Byte width of names in the schedules (Shift-JIS bytes).
inline constexpr std::size_t kScheduleNameWidth = 16;

/// The first day of the new depreciation rules (new straight-line and 250% declining balance)
/// and of the 200% declining-balance table.
DateTime newMethodStart();      // 2007-04-01
DateTime declining200Start();   // 2012-04-01

// ---- Conversions -----------------------------------------------------------------------------

/// LeftFixed(text, 16): exactly 16 bytes, padded with blanks, a cut double-byte character
/// becoming a blank.
std::string fixedWidthName(std::string_view text);
/// SplitByWidth(text, 16): pieces of 16 bytes (15 where a double-byte character would be cut);
/// an empty text gives one empty piece.
std::vector<std::string> namePieces(std::string_view text);

/// The era date of SYUTODATE from the context's era list.
TWarekiRec eraDate(const KsSisanRow& row, const GenkaContext& ctx);

/// SYOUKIKANEND - SYOUKIKANSTR + 1.
int depreciationMonths(const KsSisanRow& row);
/// LastMonthOffset - StartMonthOffset + 1 of the data set.
int periodMonths(const GenkaContext& ctx);
/// TAIYOUYY x 12.
int usefulLifeMonths(const KsSisanRow& row);

/// Amount text "#": whole yen rounded to nearest (half away from zero), no grouping, a minus
/// sign when negative; the empty text when the rounded value is 0.
std::string amountText(Currency value);
/// Amount text "0": as amountText, but 0 gives "0".
std::string amountTextZero(Currency value);

/// SYOURITU formatted "%1.3f": the exact value of the double rounded to three decimals half
/// away from zero, as the system's number format rounds (0.0625 gives "0.063"; 0.1445, stored
/// a little below, gives "0.144"). Zero shows no sign.
std::string rateText3(double rate);
/// An exact rate (count of 1/kRateScale) with `decimals` decimals, rounded half away from
/// zero: the revised rate with 3 ("0.250"), the guarantee rate with 5 ("0.06552").
std::string rateText(std::int64_t scaledRate, int decimals);

/// SYOURITU as an exact decimal: a count of 1/kSyourituScale (the double rounded to nine
/// decimals, half away from zero). A value that is not finite or does not fit is 0.
inline constexpr std::int64_t kSyourituScale = 1'000'000'000;
std::int64_t syourituExact(double rate);

// ---- Straight line and the old rules of declining balance -------------------------------------

/// The old rules apply: SYUTODATE before 1 April 2007.
bool isOldMethod(const KsSisanRow& row);
/// RoundAmount(0, SYUTOKIN x 0.1).
Currency residualValue(const KsSisanRow& row);
/// RoundAmount(0, SYUTOKIN x 0.05).
Currency fivePercentAmount(const KsSisanRow& row);
/// KISHU and KIMATU on or after 1 April 2007 and the five-percent amount not smaller than
/// MATUMISYOUKIN + SYOUKINKEI.
bool fivePercentReached(const KsSisanRow& row, const GenkaContext& ctx);
/// SYUTOKIN - residual value.
Currency oldDepreciationBase(const KsSisanRow& row);

// ---- Declining balance, new rules -------------------------------------------------------------

/// The rate class of an asset: 0 and 1 select the 250% table, 2 the 200% table.
/// KIMATU on or after 1 April 2007 and SYUTODATE on or after 1 April 2012: 2, or 1 when
/// TEIRITU250 is 1 and TEIRITU200 is not; else KIMATU or SYUTODATE before 1 April 2007: 0;
/// else 1, or 2 when TEIRITU200 is 1.
int rateClass(const KsSisanRow& row, const GenkaContext& ctx);
RateTableKind rateTableOfClass(int rateClass);

/// The figures of a declining-balance asset under the new rules.
struct DecliningFigures {
  int RateClass = 0;
  std::int64_t RevisedRate = 0;    ///< 1/kRateScale
  std::int64_t GuaranteeRate = 0;  ///< 1/kRateScale
  /// SYUTOKIN x guarantee rate; with TEIRITU200 = 1, RoundAmount(0, SYUTOKUKAGAKUCHOSEI x rate).
  Currency GuaranteeAmount;
  /// KISOKIN x SYOURITU (the exact decimal of syourituExact).
  Currency AdjustedDepreciation;
  /// GuaranteeAmount > AdjustedDepreciation, both before rounding to whole yen.
  bool RevisedMethodApplies = false;
  /// KAITEISYUTOKUKAGAKU, or KAITEISYUTOKUKAGAKU_INPUT when ISINPKAITEISYUTOKUKAGAKU is 1.
  Currency RevisedAcquisitionCost;
  /// SYUTOKIN - SYUTOKUKAGAKUCHOSEI; meaningful when TEIRITU200 is 1.
  Currency AcquisitionCostDifference;
};

/// A useful life outside the tables (below 0 or above 100) takes rates 0, as lives 0 and 1 do.
DecliningFigures decliningFigures(const KsSisanRow& row, const GenkaContext& ctx);

// ---- Lease and lump sum -----------------------------------------------------------------------

/// SYUTOKIN - ZANKAHOSYOUGAKU.
Currency leaseNetCost(const KsSisanRow& row);
/// RoundAmount(mode, totalBase x 1/3).
Currency ikkatuOneThird(Currency totalBase, int mode);

}  // namespace zr
