/*
 * Builds one asset's row of item texts for each depreciation schedule from a KsSisanRow and the
 * data set context, using the conversions and figures of genka_values. Each fill function first
 * sizes and blanks `out` through resetRow, then writes only the items its schedule has, so an item
 * it skips stays the empty text. Schedules that show a date call requireAcquisitionDate after the
 * names are written, so the throw leaves `out` partly filled. The lump-sum totals row is built
 * separately from the summed base.
 */
#include "export/genka_rows.h"

#include "export/data_export_error.h"
#include "export/genka_values.h"
#include "export/item_ids.h"

namespace zr {

namespace {

constexpr char kZokuseiAsset[] = "2";  // attribute of the straight-line and declining-balance rows
constexpr char kZokuseiOther[] = "1";  // attribute of the lease and equal-instalment rows
// Written as literal text into the old-method sum item when the five-percent floor is not reached.
constexpr char kOldMethodSum[] = "(21)+(22)";
// The lump-sum totals row always shows twelve months, whatever the data set's period.
constexpr char kIkkatuToukiMonths[] = "12";

// Clearing every element is needed because resize keeps the strings already held, so without it a
// reused vector would carry the previous asset's texts into items this asset leaves empty.
void resetRow(std::vector<std::string>& out, std::size_t width) {
  out.resize(width);
  for (std::string& s : out) s.clear();
}

// Era name, era year, month and day of SYUTODATE at `at` .. `at + 3`.
void putEraDate(const KsSisanRow& row, const GenkaContext& ctx, std::vector<std::string>& out, std::size_t at) {
  // The era comes from ctx.Eras; `out` must hold at least `at` + 4 items.
  const TWarekiRec w = eraDate(row, ctx);
  out[at] = w.Name;
  out[at + 1] = std::to_string(w.Year);
  out[at + 2] = std::to_string(w.Month);
  out[at + 3] = std::to_string(w.Day);
}

// The first and second 16-byte piece of a name.
void putNamePieces(std::string_view name, std::vector<std::string>& out, std::size_t at) {
  // namePieces gives at least one piece, so pieces[0] is always valid; any third or later piece is
  // dropped.
  const std::vector<std::string> pieces = namePieces(name);
  out[at] = pieces[0];
  if (pieces.size() >= 2) out[at + 1] = pieces[1];
}

}  // namespace

void requireAcquisitionDate(const KsSisanRow& row) {
  if (row.SYUTODATE.isZero()) {
    throw EDataExportError(kMsgNoAcquisitionDate, noAcquisitionDateDetail(row.MEISYOU), kErrNoAcquisitionDate);
  }
}

void fillTeigakuRow(const KsSisanRow& row, const GenkaContext& ctx, std::vector<std::string>& out) {
  resetRow(out, kTeigakuItemCount);
  out[0] = kZokuseiAsset;
  out[1] = fixedWidthName(row.KNAME);
  out[3] = fixedWidthName(row.MEISYOU);
  // Checked before the date is converted, so the era lookup never sees a zero date.
  requireAcquisitionDate(row);
  putEraDate(row, ctx, out, 4);  // 0410 .. 0440
  out[8] = out[4];               // 0510 .. 0530 repeat era name, year and month
  out[9] = out[5];
  out[10] = out[6];
  // Months depreciated: SYOUKIKANSTR 4 and SYOUKIKANEND 12 give 9; month offsets 0 and 11 give 12
  // on the next line.
  out[11] = std::to_string(depreciationMonths(row));
  out[12] = std::to_string(periodMonths(ctx));
  out[13] = std::to_string(row.TAIYOUYY);
  out[14] = amountText(row.SYUTOKIN);
  out[16] = amountText(row.SYUTOKIN);
  out[17] = amountText(row.MATUMISYOUKIN);
  out[20] = amountText(row.MATUMISYOUKIN);
  out[21] = amountText(row.SYOUKINKEI);
  // MATUMISYOUKIN 300000 plus SYOUKINKEI 90000 gives "390000".
  out[23] = amountText(row.MATUMISYOUKIN + row.SYOUKINKEI);
  // The old rules fill items 24 to 33 and the new rules items 34 to 39, so the other branch's
  // items stay empty.
  if (isOldMethod(row)) {
    out[24] = amountText(residualValue(row));
    out[25] = amountText(fivePercentAmount(row));
    // Example: SYUTOKIN 1000000 gives a floor of 50000; a sum of MATUMISYOUKIN and SYOUKINKEI of
    // 40000 reaches it, and then only item 33 carries the amount.
    if (!fivePercentReached(row, ctx)) {
      out[26] = amountText(oldDepreciationBase(row));
      out[27] = rateText3(row.SYOURITU);
      out[28] = amountText(row.FUTUSYOUKIN);
      out[30] = amountText(row.WARISYOUKIN);
      out[31] = kOldMethodSum;
      // amountTextZero shows a zero total as "0", where amountText would leave it empty.
      out[32] = amountTextZero(row.SYOUKINKEI);
    } else {
      out[33] = amountTextZero(row.SYOUKINKEI);
    }
  } else {
    out[34] = amountText(row.KISOKIN);
    out[35] = rateText3(row.SYOURITU);
    out[36] = amountText(row.FUTUSYOUKIN);
    out[38] = amountText(row.WARISYOUKIN);
    out[39] = amountTextZero(row.SYOUKINKEI);
  }
  // Items 40, 47 and 48 carry SYOUKINKEI for every straight-line asset, outside both branches.
  out[40] = amountTextZero(row.SYOUKINKEI);
  out[47] = amountTextZero(row.SYOUKINKEI);
  out[48] = amountTextZero(row.SYOUKINKEI);
}

void fillTeirituRow(const KsSisanRow& row, const GenkaContext& ctx, std::vector<std::string>& out) {
  resetRow(out, kTeirituItemCount);
  out[0] = kZokuseiAsset;
  out[1] = fixedWidthName(row.KNAME);
  out[3] = fixedWidthName(row.MEISYOU);
  requireAcquisitionDate(row);
  putEraDate(row, ctx, out, 4);  // 0410 .. 0440
  out[8] = std::to_string(row.TEIRITU250);
  out[9] = out[4];  // 0510 .. 0530 repeat era name, year and month
  out[10] = out[5];
  out[11] = out[6];
  out[12] = std::to_string(depreciationMonths(row));
  out[13] = std::to_string(periodMonths(ctx));
  out[14] = std::to_string(row.TAIYOUYY);
  out[15] = amountText(row.SYUTOKIN);
  out[17] = amountText(row.SYUTOKIN);
  out[19] = amountText(row.MATUMISYOUKIN);
  out[22] = amountText(row.MATUMISYOUKIN);
  out[23] = amountText(row.SYOUKINKEI);
  out[25] = amountText(row.MATUMISYOUKIN + row.SYOUKINKEI);
  // Unlike the straight-line schedule, KISOKIN appears here under both rule sets.
  out[27] = amountText(row.KISOKIN);
  if (isOldMethod(row)) {
    out[28] = amountText(fivePercentAmount(row));
    if (!fivePercentReached(row, ctx)) {
      out[29] = rateText3(row.SYOURITU);
      out[30] = amountText(row.FUTUSYOUKIN);
      out[32] = amountText(row.WARISYOUKIN);
      out[33] = kOldMethodSum;
      out[34] = amountTextZero(row.SYOUKINKEI);
    } else {
      out[35] = amountTextZero(row.SYOUKINKEI);
    }
  } else {
    const DecliningFigures f = decliningFigures(row, ctx);
    // Item 18 is filled only for assets with TEIRITU200 = 1; otherwise it stays empty.
    if (row.TEIRITU200 == 1) out[18] = amountText(f.AcquisitionCostDifference);
    out[37] = rateText3(row.SYOURITU);
    // Rounded with RoundAmount for display only; RevisedMethodApplies compared the unrounded
    // figures.
    out[39] = amountText(RoundAmount(0, f.AdjustedDepreciation));
    // Five decimals of kRateScale, so 6552 gives "0.06552".
    out[40] = rateText(f.GuaranteeRate, 5);
    out[41] = amountText(RoundAmount(0, f.GuaranteeAmount));
    // Items 42 to 44 stay empty unless the guarantee amount exceeds the adjusted depreciation.
    if (f.RevisedMethodApplies) {
      out[42] = amountText(f.RevisedAcquisitionCost);
      out[43] = rateText(f.RevisedRate, 3);
      out[44] = amountText(row.FUTUSYOUKIN);
    }
    out[46] = amountText(row.WARISYOUKIN);
    out[47] = amountTextZero(row.SYOUKINKEI);
  }
  out[48] = amountTextZero(row.SYOUKINKEI);
  out[55] = amountTextZero(row.SYOUKINKEI);
  out[56] = amountTextZero(row.SYOUKINKEI);
}

void fillLeaseRow(const KsSisanRow& row, const GenkaContext& ctx, std::vector<std::string>& out) {
  resetRow(out, kLeaseItemCount);
  out[0] = kZokuseiOther;
  out[1] = fixedWidthName(row.KNAME);
  out[3] = fixedWidthName(row.MEISYOU);
  requireAcquisitionDate(row);
  putEraDate(row, ctx, out, 4);  // 0410 .. 0440
  out[8] = out[4];               // 0510 .. 0530 repeat era name, year and month
  out[9] = out[5];
  out[10] = out[6];
  out[29] = amountText(row.SYUTOKIN);
  out[30] = amountText(row.ZANKAHOSYOUGAKU);
  // Example: SYUTOKIN 500000 and ZANKAHOSYOUGAKU 50000 give "450000".
  out[31] = amountText(leaseNetCost(row));
  out[37] = std::to_string(row.TAIYOUYY);
  out[38] = std::to_string(depreciationMonths(row));
  out[39] = amountText(row.FUTUSYOUKIN);
}

void fillKintouRow(const KsSisanRow& row, const GenkaContext& ctx, std::vector<std::string>& out) {
  resetRow(out, kKintouItemCount);
  out[0] = kZokuseiOther;
  out[1] = fixedWidthName(row.KNAME);
  out[3] = fixedWidthName(row.MEISYOU);
  requireAcquisitionDate(row);
  // This schedule has no day item, so only the era name, year and month are written.
  const TWarekiRec w = eraDate(row, ctx);
  out[4] = w.Name;
  out[5] = std::to_string(w.Year);
  out[6] = std::to_string(w.Month);
  out[7] = amountText(row.KISOKIN);
  // TAIYOUYY 5 gives "60".
  out[8] = std::to_string(usefulLifeMonths(row));
  out[9] = std::to_string(depreciationMonths(row));
  out[10] = amountText(row.SYOUKINKEI);
  out[11] = amountText(row.SYOUKINKEI);
}

void fillShougakuRow(const KsSisanRow& row, const GenkaContext& ctx, std::vector<std::string>& out) {
  resetRow(out, kShougakuItemCount);
  // Names are split into pieces rather than padded, and this schedule has no attribute item.
  putNamePieces(row.KNAME, out, 0);    // 0110, 0120
  putNamePieces(row.MEISYOU, out, 6);  // 0310, 0320
  requireAcquisitionDate(row);
  const TWarekiRec w = eraDate(row, ctx);
  out[9] = w.Name;
  out[10] = std::to_string(w.Year);
  out[11] = std::to_string(w.Month);
  out[12] = amountText(row.SYUTOKIN);
  out[14] = amountText(row.SYUTOKIN);
}

// This schedule has no names, attribute or date, so no acquisition-date check is made and ctx is
// unused.
void fillIkkatuRow(const KsSisanRow& row, const GenkaContext& /*ctx*/, std::vector<std::string>& out) {
  resetRow(out, kIkkatuItemCount);
  out[6] = amountText(row.KISOKIN);
  out[7] = std::to_string(depreciationMonths(row));
  out[8] = amountText(row.SYOUKINKEI);
  out[9] = amountText(row.SYOUKINKEI);
}

std::vector<std::string> ikkatuToukiValues(Currency totalBase, int sdaiHasuu1) {
  // Rounded with the data set's mode, and the same third fills two items. For example, 300000
  // gives "300000", "12" and "100000" twice, and the remaining items stay empty.
  const Currency third = ikkatuOneThird(totalBase, sdaiHasuu1);
  std::vector<std::string> values(kIkkatuToukiItemCount);
  values[0] = amountText(totalBase);
  values[1] = kIkkatuToukiMonths;
  values[2] = amountText(third);
  values[3] = amountText(third);
  return values;
}

}  // namespace zr
