// The totals of an intermediate file, schedule by schedule: how many assets it lists, how many
// rows it holds (the detail rows and the closing row of the lease and lump-sum sections) and the
// sum, in whole yen, of every amount item it carries. They are taken from the finished texts of
// the rows as the export writes them (addRow, addClosingRow), and again from a written file when
// it is read back (xml_totals_reader.h), so the two can be compared item by item. The table an
// accountant checks before importing shows, per schedule, the asset count, the row count and
// the amounts of the TotalKind columns; TSV and JSON give every amount item as well.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "export/item_ids.h"

namespace zr {

/// The amount columns of the totals table. Each schedule carries some of them in one item of
/// its rows (the lump-sum's deductible limit in its closing row).
enum class TotalKind {
  AcquisitionCost,     ///< 取得価額 (the schedule's acquisition-cost item)
  Depreciation,        ///< 当期償却額 (this year's depreciation)
  BookValue,           ///< 期末帳簿価額 (book value at the end of the year)
  GuaranteedResidual,  ///< 残価保証額 (leases)
  DeductibleLimit,     ///< 損金算入限度額 (the lump-sum third)
};
inline constexpr std::size_t kTotalKindCount = 5;

/// The JSON and TSV field name and the Japanese column heading of a kind.
std::string_view TotalKindKey(TotalKind kind);
std::string_view TotalKindLabel(TotalKind kind);

/// The Japanese name of section 1 to 6 ("定額法", ...) and its depreciation method code.
std::string_view ScheduleLabel(int section);
int ScheduleMethod(int section);

/// The items of section 1 to 6 that hold amounts: positions in the section's detail items
/// (SectionItems) and in the closing row (the lump-sum totals row only).
std::span<const std::size_t> AmountItemPositions(int section);
std::span<const std::size_t> ClosingAmountItemPositions(int section);

/// The whole-yen value of an amount text: optional minus sign and digits; the empty text is 0.
/// Nullopt for anything else or a value beyond 64 bits.
std::optional<std::int64_t> ParseAmountText(std::string_view text);

struct ScheduleTotals {
  int section = 0;           ///< 1 to 6, the file's section order
  std::uint64_t assets = 0;  ///< detail rows
  std::uint64_t rows = 0;    ///< detail rows and the closing row
  /// Sums of AmountItemPositions(section), then of ClosingAmountItemPositions(section), in
  /// that order.
  std::vector<std::int64_t> amounts;

  /// The item identifier of amounts[i].
  std::string_view amountItem(std::size_t i) const;
  /// The sum of the item that carries `kind`; nullopt when the schedule does not carry it.
  std::optional<std::int64_t> total(TotalKind kind) const;

  friend bool operator==(const ScheduleTotals&, const ScheduleTotals&) = default;
};

/// The six schedules in file order, each starting at zero.
class RegisterTotals {
 public:
  RegisterTotals();

  /// A detail row of `section` with its texts in item order. False when an amount item does
  /// not hold an amount text (the row still counts).
  bool addRow(int section, std::span<const std::string> values);
  /// The closing row of `section` (lease or lump sum) with its texts in item order.
  bool addClosingRow(int section, std::span<const std::string> values);

  ScheduleTotals& schedule(int section) { return m_schedules.at(static_cast<std::size_t>(section - 1)); }
  const ScheduleTotals& schedule(int section) const { return m_schedules.at(static_cast<std::size_t>(section - 1)); }
  const std::array<ScheduleTotals, kSectionCount>& schedules() const { return m_schedules; }

  /// Over every schedule.
  std::uint64_t assets() const;
  std::int64_t total(TotalKind kind) const;

  /// The first difference between the totals of the register (this) and of the file, as a
  /// Japanese text naming the schedule, the item and both figures; empty when they agree.
  std::string differenceFrom(const RegisterTotals& file) const;

  friend bool operator==(const RegisterTotals&, const RegisterTotals&) = default;

 private:
  std::array<ScheduleTotals, kSectionCount> m_schedules;
};

/// The table as lines: a heading, one line per schedule and a total line, the columns aligned
/// for a fixed-pitch font (a full-width character takes two columns) and amounts grouped by
/// thousands; an amount a schedule does not carry is left blank.
std::vector<std::string> TotalsTableLines(const RegisterTotals& totals);
/// Tab-separated: a heading line of field names, one line per schedule, plain integers.
std::string TotalsTsv(const RegisterTotals& totals);
/// A JSON list with one object per schedule: schedule, name, method, assets, rows, the kinds it
/// carries and "items", every amount item by its identifier; integers of yen.
std::string TotalsJson(const RegisterTotals& totals);

/// A count or amount with thousands separators: -1234567 gives "-1,234,567".
std::string GroupedAmount(std::int64_t value);

}  // namespace zr
