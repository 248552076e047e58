// KsSisanRow: one asset of the depreciable-asset register (KS_SISAN) as the schedules use it,
// with the account name KNAME of KAMOKUMST. A plain value; the loader fills it from the query
// (readKsSisanRow) and the schedule computations read it. Amounts are exact (NUMERIC(18,4)); SYOURITU is the
// DOUBLE PRECISION column as stored.
#pragma once

#include <cstdint>
#include <string>

#include "platform/currency.h"
#include "platform/date_time.h"

namespace zr {

namespace fb {
class Statement;
}

struct KsSisanRow {
  std::string KNAME;    ///< account name (KAMOKUMST)
  std::string MEISYOU;  ///< asset name
  DateTime SYUTODATE;   ///< acquisition date; 0 when not set
  std::int32_t SYOUKIKANSTR = 0;
  std::int32_t SYOUKIKANEND = 0;
  std::int32_t TAIYOUYY = 0;  ///< useful life in years
  Currency SYUTOKIN;          ///< acquisition cost
  Currency MATUMISYOUKIN;     ///< book value at the end of the period
  Currency SYOUKINKEI;        ///< depreciation of the period (ordinary plus additional)
  Currency FUTUSYOUKIN;       ///< ordinary depreciation of the period
  Currency WARISYOUKIN;       ///< additional depreciation of the period
  Currency KISOKIN;           ///< base amount of the depreciation calculation
  double SYOURITU = 0;        ///< depreciation rate applied
  /// The optional declining-balance flags; 0 when the register has no such column.
  std::int32_t TEIRITU250 = 0;
  std::int32_t TEIRITU200 = 0;
  bool HasTEIRITU250 = false;
  bool HasTEIRITU200 = false;
  Currency SYUTOKUKAGAKUCHOSEI;  ///< adjusted acquisition cost (used with TEIRITU200 = 1)
  Currency KAITEISYUTOKUKAGAKU;  ///< revised acquisition cost
  std::int32_t ISINPKAITEISYUTOKUKAGAKU = 0;  ///< 1: the revised cost was entered by hand
  Currency KAITEISYUTOKUKAGAKU_INPUT;         ///< the hand-entered revised cost
  Currency ZANKAHOSYOUGAKU;                   ///< guaranteed residual value of a lease
};

/// Tells whether the open query has the optional declining-balance columns; call once per query.
void noteOptionalColumns(const fb::Statement& st, KsSisanRow& row);
/// Fails as the engine does for an unknown column (DbError "Column unknown: NAME") when the
/// query lacks a column the schedules read; only the two declining-balance flags may be missing.
void requireKsSisanColumns(const fb::Statement& st);
/// Reads the current row of the query (KS.* with KNAME) into `row`.
void readKsSisanRow(const fb::Statement& st, KsSisanRow& row);

}  // namespace zr
