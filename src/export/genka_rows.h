// The rows of the six depreciation schedules: each function fills `out` with the texts of one
// asset, one per item identifier of its schedule (item_ids.h), in item order; an item without
// a value is the empty text. `out` is resized and reused, so a loader can pass the same vector
// for every asset. Every schedule that shows the acquisition date throws EDataExportError
// code 4 (detail "資産名:" + MEISYOU) when SYUTODATE is 0; the lump-sum schedule has no date.
#pragma once

#include <string>
#include <vector>

#include "export/genka_context.h"
#include "export/ks_sisan_row.h"
#include "platform/currency.h"

namespace zr {

/// The check of every schedule that shows the acquisition date (all but the lump sum):
/// EDataExportError code 4 when SYUTODATE is 0.
void requireAcquisitionDate(const KsSisanRow& row);

/// Straight line (method 1, 61 items).
void fillTeigakuRow(const KsSisanRow& row, const GenkaContext& ctx, std::vector<std::string>& out);
/// Declining balance (method 2, 69 items).
void fillTeirituRow(const KsSisanRow& row, const GenkaContext& ctx, std::vector<std::string>& out);
/// Lease (method 6, 60 items).
void fillLeaseRow(const KsSisanRow& row, const GenkaContext& ctx, std::vector<std::string>& out);
/// Equal instalments (method 3, 17 items).
void fillKintouRow(const KsSisanRow& row, const GenkaContext& ctx, std::vector<std::string>& out);
/// Small amount (method 5, 15 items). A name of more than two 16-byte pieces keeps its first
/// two pieces: the schedule has two items per name.
void fillShougakuRow(const KsSisanRow& row, const GenkaContext& ctx, std::vector<std::string>& out);
/// Lump sum (method 4, 15 items).
void fillIkkatuRow(const KsSisanRow& row, const GenkaContext& ctx, std::vector<std::string>& out);

/// The lump-sum totals row (9 items) for the sum of KISOKIN of all lump-sum assets and the
/// data set's rounding mode SDAI_HASUU1: total, "12", one third twice, five empty texts.
std::vector<std::string> ikkatuToukiValues(Currency totalBase, int sdaiHasuu1);

}  // namespace zr
