// GenkaContext: the values of the open data set that the depreciation schedules use: the
// accounting period, its month offsets, the rounding mode of depreciation amounts and the era
// list. A plain value copied from the data set's basic information (TACCINF) and the era table
// loaded at logon; it owns its copies.
#pragma once

#include <cstdint>
#include <vector>

#include "data/acc_helpers.h"
#include "platform/date_time.h"

namespace zr {

struct TACCINF;

struct GenkaContext {
  DateTime KISHU;   ///< first day of the accounting period
  DateTime KIMATU;  ///< last day of the accounting period
  std::int32_t StartMonthOffset = 0;
  std::int32_t LastMonthOffset = 0;
  std::int32_t SDAI_HASUU1 = 0;  ///< rounding mode of depreciation amounts (RoundAmount)
  std::vector<TGengoRec> Eras;   ///< newest era first

  static GenkaContext from(const TACCINF& info, std::vector<TGengoRec> eras);
};

}  // namespace zr
