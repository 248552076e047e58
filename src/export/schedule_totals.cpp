/*
 * Sums the amount texts of schedule rows per section, compares two such sets of sums, and renders
 * them as an aligned text table, as TSV or as JSON. A per-section table, indexed by section - 1,
 * gives each schedule its label, its method number and the positions of its amount items within
 * the detail row (and, for the lump-sum schedule, within the totals row). It also says which of
 * those items answer each TotalKind. RegisterTotals sizes each schedule's sums to the detail
 * positions followed by the closing positions, and addRow and addClosingRow add parsed integers
 * into those two ranges. ScheduleTotals::total then finds a kind's sum by comparing item
 * identifiers.
 */
#include "export/schedule_totals.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "platform/cp932.h"

namespace zr {

namespace {

// Positions of the amount items in each schedule's detail rows (genka_rows.cpp fills them with
// amount texts) and in the lump-sum totals row.
constexpr std::size_t kTeigakuAmounts[] = {14, 16, 17, 20, 21, 23, 24, 25, 26, 28,
                                           30, 32, 33, 34, 36, 38, 39, 40, 47, 48};
constexpr std::size_t kTeirituAmounts[] = {15, 17, 18, 19, 22, 23, 25, 27, 28, 30, 32,
                                           34, 35, 39, 41, 42, 44, 46, 47, 48, 55, 56};
constexpr std::size_t kLeaseAmounts[] = {29, 30, 31, 39};
constexpr std::size_t kKintouAmounts[] = {7, 10, 11};
constexpr std::size_t kShougakuAmounts[] = {12, 14};
constexpr std::size_t kIkkatuAmounts[] = {6, 8, 9};
// Closing sums come after the detail sums, so the lump-sum schedule keeps 3 + 3 = 6 sums. Indexes
// 3 to 5 are IKKATU_TOUKI_0200, _0400 and _0500.
constexpr std::size_t kIkkatuToukiAmounts[] = {0, 2, 3};

struct KindItem {
  TotalKind kind;
  const char* item;
};

// amounts and closingAmounts are the row positions that get summed; kinds maps a TotalKind to the
// item identifier whose sum answers it. A kind missing from kinds has no total for that schedule.
struct ScheduleInfo {
  int section;
  int method;
  const char* label;
  std::span<const std::size_t> amounts;
  std::span<const std::size_t> closingAmounts;
  std::span<const KindItem> kinds;
};

// Each item here must also lie at one of the schedule's amount positions, because total() finds
// the sum by comparing amountItem(i) with this text; an item outside them makes the kind read as
// absent.
constexpr KindItem kTeigakuKinds[] = {
    {TotalKind::AcquisitionCost, "TEIGAKU_MEISAI_19_0700"},
    {TotalKind::Depreciation, "TEIGAKU_MEISAI_19_1400"},
    {TotalKind::BookValue, "TEIGAKU_MEISAI_19_1000"},
};
constexpr KindItem kTeirituKinds[] = {
    {TotalKind::AcquisitionCost, "TEIRITU_MEISAI_19_0700"},
    {TotalKind::Depreciation, "TEIRITU_MEISAI_19_1400"},
    {TotalKind::BookValue, "TEIRITU_MEISAI_19_1000"},
};
constexpr KindItem kLeaseKinds[] = {
    {TotalKind::AcquisitionCost, "LEASE_MEISAI_1700"},
    {TotalKind::Depreciation, "LEASE_MEISAI_2600"},
    {TotalKind::GuaranteedResidual, "LEASE_MEISAI_1800"},
};
// The amount spent on a deferred asset and this year's amortisation.
constexpr KindItem kKintouKinds[] = {
    {TotalKind::AcquisitionCost, "KINTOUSHOUKYAKU_MEISAI_0300"},
    {TotalKind::Depreciation, "KINTOUSHOUKYAKU_MEISAI_0700"},
};
// A small-amount asset is expensed whole in the year it is acquired.
constexpr KindItem kShougakuKinds[] = {
    {TotalKind::AcquisitionCost, "SHOUGAKU_MEISAI_0500"},
    {TotalKind::Depreciation, "SHOUGAKU_MEISAI_0700"},
};
// The deductible limit is amountItem(4), the second closing position, so it is summed only from
// rows passed to addClosingRow.
constexpr KindItem kIkkatuKinds[] = {
    {TotalKind::AcquisitionCost, "IKKATU_MEISAI_0200"},
    {TotalKind::Depreciation, "IKKATU_MEISAI_0500"},
    {TotalKind::DeductibleLimit, "IKKATU_TOUKI_0400"},
};

// The order must follow the section numbers, because infoOf returns kSchedules[section - 1]
// without checking the entry's section field.
constexpr ScheduleInfo kSchedules[] = {
    {kSectionTeigaku, 1, "定額法", kTeigakuAmounts, {}, kTeigakuKinds},
    {kSectionTeiritu, 2, "定率法", kTeirituAmounts, {}, kTeirituKinds},
    {kSectionLease, 6, "リース期間定額法", kLeaseAmounts, {}, kLeaseKinds},
    {kSectionKintou, 3, "均等償却", kKintouAmounts, {}, kKintouKinds},
    {kSectionShougaku, 5, "少額減価償却資産", kShougakuAmounts, {}, kShougakuKinds},
    {kSectionIkkatu, 4, "一括償却資産", kIkkatuAmounts, kIkkatuToukiAmounts, kIkkatuKinds},
};

// nullptr outside 1 to kSectionCount; the public lookups turn this into empty text, 0, an empty
// span or no total.
const ScheduleInfo* infoOf(int section) {
  if (section < 1 || section > kSectionCount) return nullptr;
  return &kSchedules[section - 1];
}

struct KindText {
  const char* key;
  const char* label;
};

// Indexed by the TotalKind value, so its order must match the enum. kKinds likewise fixes the
// column order of every rendering.
constexpr KindText kKindTexts[kTotalKindCount] = {
    {"acquisition_cost", "取得価額"},          {"depreciation", "当期償却額"},
    {"book_value", "期末帳簿価額"},            {"guaranteed_residual_value", "残価保証額"},
    {"deductible_limit", "損金算入限度額"},
};

constexpr TotalKind kKinds[kTotalKindCount] = {TotalKind::AcquisitionCost, TotalKind::Depreciation,
                                               TotalKind::BookValue, TotalKind::GuaranteedResidual,
                                               TotalKind::DeductibleLimit};

// Adds the amount texts at `positions` of `values` to `sums`; false when one is not an amount.
bool addAmounts(std::span<const std::size_t> positions, std::span<const std::string> values, std::int64_t* sums) {
  bool ok = true;
  // A position past the row's end, or a text that is not an amount, only marks failure. The loop
  // goes on, so the row's other amounts are still added.
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const std::size_t at = positions[i];
    if (at >= values.size()) {
      ok = false;
      continue;
    }
    const std::optional<std::int64_t> yen = ParseAmountText(values[at]);
    if (!yen) {
      ok = false;
      continue;
    }
    // sums[i] pairs with positions[i], so sums must point at least at as many slots as positions
    // holds.
    sums[i] += *yen;
  }
  return ok;
}

std::string jsonText(std::string_view s) {
  // Keys and labels of this table are plain: no quote, backslash or control character.
  return "\"" + std::string(s) + "\"";
}

}  // namespace

std::string_view TotalKindKey(TotalKind kind) { return kKindTexts[static_cast<std::size_t>(kind)].key; }

std::string_view TotalKindLabel(TotalKind kind) { return kKindTexts[static_cast<std::size_t>(kind)].label; }

std::string_view ScheduleLabel(int section) {
  const ScheduleInfo* info = infoOf(section);
  return info != nullptr ? info->label : "";
}

int ScheduleMethod(int section) {
  const ScheduleInfo* info = infoOf(section);
  return info != nullptr ? info->method : 0;
}

std::span<const std::size_t> AmountItemPositions(int section) {
  const ScheduleInfo* info = infoOf(section);
  return info != nullptr ? info->amounts : std::span<const std::size_t>();
}

std::span<const std::size_t> ClosingAmountItemPositions(int section) {
  const ScheduleInfo* info = infoOf(section);
  return info != nullptr ? info->closingAmounts : std::span<const std::size_t>();
}

std::optional<std::int64_t> ParseAmountText(std::string_view text) {
  // Empty text counts as 0, so an empty amount cell adds nothing and is not a failure.
  if (text.empty()) return 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // from_chars takes a minus sign but no plus sign, and digits only: the amount texts' form.
  if (*first == '-' && (text.size() == 1 || first[1] == '-')) return std::nullopt;
  std::int64_t value = 0;
  // Together with the end check, blanks, a plus sign, grouping commas and values beyond the int64
  // range are all refused: "12a" and " 12" fail, while "-450" gives -450.
  const auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end != last) return std::nullopt;
  return value;
}

// i counts detail positions first, then closing ones. For the lump-sum schedule, i = 4 becomes 4 -
// 3 = 1, closingAmounts[1] is 2, and the item is IKKATU_TOUKI_0400. Closing positions always index
// kIkkatuToukiItems, which fits because only section 6 lists any.
std::string_view ScheduleTotals::amountItem(std::size_t i) const {
  const ScheduleInfo* info = infoOf(section);
  if (info == nullptr) return {};
  if (i < info->amounts.size()) return SectionItems(section)[info->amounts[i]];
  i -= info->amounts.size();
  if (i < info->closingAmounts.size()) return kIkkatuToukiItems[info->closingAmounts[i]];
  return {};
}

// Returns the first matching sum, or nullopt when the schedule has no item for the kind. The
// renderers show that as a blank cell or an omitted key, unlike a sum of 0.
std::optional<std::int64_t> ScheduleTotals::total(TotalKind kind) const {
  const ScheduleInfo* info = infoOf(section);
  if (info == nullptr) return std::nullopt;
  for (const KindItem& k : info->kinds) {
    if (k.kind != kind) continue;
    for (std::size_t i = 0; i < amounts.size(); ++i) {
      if (amountItem(i) == k.item) return amounts[i];
    }
  }
  return std::nullopt;
}

// Every section gets its number and one zeroed sum per detail and closing position, so addRow and
// addClosingRow add into fixed slots and never grow the vector.
RegisterTotals::RegisterTotals() {
  for (int section = 1; section <= kSectionCount; ++section) {
    ScheduleTotals& s = schedule(section);
    s.section = section;
    s.amounts.assign(AmountItemPositions(section).size() + ClosingAmountItemPositions(section).size(), 0);
  }
}

// Each detail row counts as one asset and one row even when addAmounts reports a bad amount; the
// row's good amounts are still added.
bool RegisterTotals::addRow(int section, std::span<const std::string> values) {
  ScheduleTotals& s = schedule(section);
  ++s.assets;
  ++s.rows;
  return addAmounts(AmountItemPositions(section), values, s.amounts.data());
}

// A closing row counts as a row but not as an asset, and its sums land after the detail sums.
bool RegisterTotals::addClosingRow(int section, std::span<const std::string> values) {
  ScheduleTotals& s = schedule(section);
  ++s.rows;
  return addAmounts(ClosingAmountItemPositions(section), values,
                    s.amounts.data() + AmountItemPositions(section).size());
}

std::uint64_t RegisterTotals::assets() const {
  std::uint64_t n = 0;
  for (const ScheduleTotals& s : m_schedules) n += s.assets;
  return n;
}

// A schedule without the kind adds nothing, so the guaranteed residual total is the lease
// schedule's alone.
std::int64_t RegisterTotals::total(TotalKind kind) const {
  std::int64_t sum = 0;
  for (const ScheduleTotals& s : m_schedules) sum += s.total(kind).value_or(0);
  return sum;
}

// Returns only the first difference found, or empty text when there is none. Sections are checked
// in order; within a section, asset count comes before row count, which comes before each amount.
// Amount vectors are compared up to the shorter length.
std::string RegisterTotals::differenceFrom(const RegisterTotals& file) const {
  for (const ScheduleTotals& mine : m_schedules) {
    const ScheduleTotals& theirs = file.schedule(mine.section);
    const std::string head = "「" + std::string(ScheduleLabel(mine.section)) + "」の";
    auto figures = [](std::int64_t register_, std::int64_t written, const char* unit) {
      return "（会計データ " + GroupedAmount(register_) + unit + "、ファイル " + GroupedAmount(written) + unit + "）";
    };
    if (mine.assets != theirs.assets) {
      return head + "資産数が一致しません" +
             figures(static_cast<std::int64_t>(mine.assets), static_cast<std::int64_t>(theirs.assets), " 件");
    }
    if (mine.rows != theirs.rows) {
      return head + "行数が一致しません" +
             figures(static_cast<std::int64_t>(mine.rows), static_cast<std::int64_t>(theirs.rows), " 行");
    }
    for (std::size_t i = 0; i < mine.amounts.size() && i < theirs.amounts.size(); ++i) {
      if (mine.amounts[i] == theirs.amounts[i]) continue;
      // The item, with the column it carries in the table when it carries one.
      const std::string_view item = mine.amountItem(i);
      std::string named = " " + std::string(item) + " ";
      // When the item answers a kind, the kind's label is added in brackets; if several match, the
      // last one wins.
      for (const KindItem& k : infoOf(mine.section)->kinds) {
        if (item == k.item) named = " " + std::string(item) + "（" + std::string(TotalKindLabel(k.kind)) + "）";
      }
      return head + named + "の合計が一致しません" + figures(mine.amounts[i], theirs.amounts[i], " 円");
    }
  }
  return {};
}

// Example: -1234567 has the digits "1234567". A comma goes before digit i whenever the count of
// digits from i onward is a multiple of 3, here at i = 1 and i = 4, giving "-1,234,567".
std::string GroupedAmount(std::int64_t value) {
  // The magnitude as unsigned, so that the smallest value has one too.
  const std::uint64_t magnitude =
      value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
  const std::string digits = std::to_string(magnitude);
  std::string text = value < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

// Builds a heading line, one line per schedule, and a final sum line as cells first, so the column
// widths can be measured before any line is laid out.
std::vector<std::string> TotalsTableLines(const RegisterTotals& totals) {
  std::vector<std::vector<std::string>> cells;
  std::vector<std::string> heading{"区分", "資産数", "行数"};
  for (const TotalKind kind : kKinds) heading.emplace_back(TotalKindLabel(kind));
  cells.push_back(std::move(heading));
  for (const ScheduleTotals& s : totals.schedules()) {
    std::vector<std::string> line{std::string(ScheduleLabel(s.section)), GroupedAmount(static_cast<std::int64_t>(s.assets)),
                                  GroupedAmount(static_cast<std::int64_t>(s.rows))};
    for (const TotalKind kind : kKinds) {
      const std::optional<std::int64_t> sum = s.total(kind);
      line.push_back(sum ? GroupedAmount(*sum) : std::string());
    }
    cells.push_back(std::move(line));
  }
  // Rows are summed here because RegisterTotals offers a total of assets but not of rows.
  std::uint64_t rows = 0;
  for (const ScheduleTotals& s : totals.schedules()) rows += s.rows;
  std::vector<std::string> sum{"合計", GroupedAmount(static_cast<std::int64_t>(totals.assets())),
                               GroupedAmount(static_cast<std::int64_t>(rows))};
  for (const TotalKind kind : kKinds) sum.push_back(GroupedAmount(totals.total(kind)));
  cells.push_back(std::move(sum));

  // Widths take the heading's cell count. Every line has 3 + kTotalKindCount cells, so c stays in
  // range, and the pad below is never negative because each width holds the column's maximum.
  std::vector<std::size_t> widths(cells.front().size(), 0);
  for (const auto& line : cells) {
    for (std::size_t c = 0; c < line.size(); ++c) widths[c] = std::max(widths[c], cp932Width(line[c]));
  }
  std::vector<std::string> lines;
  for (const auto& line : cells) {
    std::string text;
    for (std::size_t c = 0; c < line.size(); ++c) {
      const std::string pad(widths[c] - cp932Width(line[c]), ' ');
      // The schedule's name on the left, the figures on the right of their columns.
      text += c == 0 ? line[c] + pad : "  " + pad + line[c];
    }
    // A blank figure at the end leaves no trailing blanks.
    while (!text.empty() && text.back() == ' ') text.pop_back();
    lines.push_back(std::move(text));
  }
  return lines;
}

// Tab-separated with no quoting. A schedule lacking a kind gets an empty field, so every line
// keeps the heading's field count.
std::string TotalsTsv(const RegisterTotals& totals) {
  std::string out = "schedule\tname\tmethod\tassets\trows";
  for (const TotalKind kind : kKinds) out += "\t" + std::string(TotalKindKey(kind));
  out += "\n";
  for (const ScheduleTotals& s : totals.schedules()) {
    out += GetSectionName(s.section) + "\t" + std::string(ScheduleLabel(s.section)) + "\t" +
           std::to_string(ScheduleMethod(s.section)) + "\t" + std::to_string(s.assets) + "\t" + std::to_string(s.rows);
    for (const TotalKind kind : kKinds) {
      const std::optional<std::int64_t> sum = s.total(kind);
      out += "\t" + (sum ? std::to_string(*sum) : std::string());
    }
    out += "\n";
  }
  return out;
}

// A kind the schedule lacks is left out of its object rather than written as null. "items" lists
// every amount sum by identifier in amountItem order, closing items included.
std::string TotalsJson(const RegisterTotals& totals) {
  std::string out = "[";
  bool first = true;
  for (const ScheduleTotals& s : totals.schedules()) {
    out += first ? "\n  {" : ",\n  {";
    first = false;
    out += "\"schedule\": " + jsonText(GetSectionName(s.section)) + ", \"name\": " + jsonText(ScheduleLabel(s.section)) +
           ", \"method\": " + std::to_string(ScheduleMethod(s.section)) + ", \"assets\": " + std::to_string(s.assets) +
           ", \"rows\": " + std::to_string(s.rows);
    for (const TotalKind kind : kKinds) {
      if (const std::optional<std::int64_t> sum = s.total(kind)) {
        out += ", " + jsonText(TotalKindKey(kind)) + ": " + std::to_string(*sum);
      }
    }
    out += ", \"items\": {";
    for (std::size_t i = 0; i < s.amounts.size(); ++i) {
      out += (i == 0 ? "" : ", ") + jsonText(s.amountItem(i)) + ": " + std::to_string(s.amounts[i]);
    }
    out += "}}";
  }
  return out + "\n]\n";
}

}  // namespace zr
