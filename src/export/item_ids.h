// The schedules of the DATA node: section element names, row element names and the item
// identifiers of each schedule, in the order the items are written. The tables are constant
// and complete; the order is the file's order (the declining-balance schedule lists "_2510"
// before "_2500" and "_2610" before "_2600"). The lookups return the empty text for a section
// or kind the file does not have.
#pragma once

#include <cstddef>
#include <iterator>
#include <span>
#include <string>

namespace zr {

// ---- DATA node and sections ------------------------------------------------------------------

inline constexpr char kDataNodeName[] = "DATA";
// Attribute name used beside the DATA node name; like every name here it is written exactly as
// spelled, so the text must not change.
inline constexpr char kLineAttribute[] = "line";

// Section numbers are the positions of the sections in the file, 1 to 6. They are what
// GetSectionName, GetRowName, SectionItems and the schedule_totals.cpp lookups take. They are not
// the method numbers in the trailing comments: the lease section is 3, but ScheduleMethod(3)
// reports 6.
inline constexpr int kSectionTeigaku = 1;   ///< straight-line (method 1)
inline constexpr int kSectionTeiritu = 2;   ///< declining-balance (method 2)
inline constexpr int kSectionLease = 3;     ///< lease (method 6)
inline constexpr int kSectionKintou = 4;    ///< equal instalments (method 3)
inline constexpr int kSectionShougaku = 5;  ///< small-amount (method 5)
inline constexpr int kSectionIkkatu = 6;    ///< lump-sum (method 4)
// Highest section number. schedule_totals.cpp rejects sections outside 1 to kSectionCount and
// indexes its per-section table by section - 1, so a new section needs an entry there in the same
// order.
inline constexpr int kSectionCount = 6;

// One section element name per section number, in the same order as the numbers above. TotalsTsv
// and TotalsJson write these names as the "schedule" field through GetSectionName.
inline constexpr char kSectionNameTeigaku[] = "HJK160119";
inline constexpr char kSectionNameTeiritu[] = "HJK160219";
inline constexpr char kSectionNameLease[] = "HJK160419";
inline constexpr char kSectionNameKintou[] = "HJK160619";
inline constexpr char kSectionNameShougaku[] = "HJK160719";
inline constexpr char kSectionNameIkkatu[] = "HJK160819";

// Detail row element names. Each name followed by an underscore begins every item identifier of
// the same schedule, e.g. TEIGAKU_MEISAI_19 and TEIGAKU_MEISAI_19_0100.
inline constexpr char kRowNameTeigaku[] = "TEIGAKU_MEISAI_19";
inline constexpr char kRowNameTeiritu[] = "TEIRITU_MEISAI_19";
inline constexpr char kRowNameLease[] = "LEASE_MEISAI";
inline constexpr char kRowNameKintou[] = "KINTOUSHOUKYAKU_MEISAI";
inline constexpr char kRowNameShougaku[] = "SHOUGAKU_MEISAI";
inline constexpr char kRowNameIkkatu[] = "IKKATU_MEISAI";

/// Closing rows: the lease section ends with two empty remarks, the lump-sum section with
/// its totals.
inline constexpr char kRowNameLeaseOther[] = "LEASE_OTHER";
// The two remarks elements of the lease closing row, which carry no text.
inline constexpr char kLeaseBikouUp[] = "LEASE_BIKOU_UP";
inline constexpr char kLeaseBikouDw[] = "LEASE_BIKOU_DW";
// Element of the lump-sum totals row. Its items are kIkkatuToukiItems, and only
// RegisterTotals::addClosingRow for section 6 sums their amounts.
inline constexpr char kRowNameIkkatuTouki[] = "IKKATU_TOUKI";

/// Row kinds of GetRowName.
inline constexpr int kRowKindDetail = 0;
// Kind 1 names an element only for sections 3 and 6; for any other section GetRowName gives empty
// text, meaning the section has no closing row.
inline constexpr int kRowKindClosing = 1;

/// The section element of section 1 to 6.
std::string GetSectionName(int section);
/// Kind 0: the detail row element of section 1 to 6; kind 1: the closing row element of
/// sections 3 and 6.
std::string GetRowName(int section, int kind);

// ---- Item identifiers ------------------------------------------------------------------------

/// Straight-line rows (61 items).
inline constexpr const char* kTeigakuItems[] = {
    "TEIGAKU_MEISAI_19_ZOKUSEI", "TEIGAKU_MEISAI_19_0100", "TEIGAKU_MEISAI_19_0200", "TEIGAKU_MEISAI_19_0300",
    "TEIGAKU_MEISAI_19_0410",    "TEIGAKU_MEISAI_19_0420", "TEIGAKU_MEISAI_19_0430", "TEIGAKU_MEISAI_19_0440",
    "TEIGAKU_MEISAI_19_0510",    "TEIGAKU_MEISAI_19_0520", "TEIGAKU_MEISAI_19_0530", "TEIGAKU_MEISAI_19_0540",
    "TEIGAKU_MEISAI_19_0550",    "TEIGAKU_MEISAI_19_0600", "TEIGAKU_MEISAI_19_0700", "TEIGAKU_MEISAI_19_0800",
    "TEIGAKU_MEISAI_19_0900",    "TEIGAKU_MEISAI_19_1000", "TEIGAKU_MEISAI_19_1100", "TEIGAKU_MEISAI_19_1200",
    "TEIGAKU_MEISAI_19_1300",    "TEIGAKU_MEISAI_19_1400", "TEIGAKU_MEISAI_19_1500", "TEIGAKU_MEISAI_19_1600",
    "TEIGAKU_MEISAI_19_1700",    "TEIGAKU_MEISAI_19_1800", "TEIGAKU_MEISAI_19_1900", "TEIGAKU_MEISAI_19_2000",
    "TEIGAKU_MEISAI_19_2100",    "TEIGAKU_MEISAI_19_2210", "TEIGAKU_MEISAI_19_2220", "TEIGAKU_MEISAI_19_2310",
    "TEIGAKU_MEISAI_19_2320",    "TEIGAKU_MEISAI_19_2400", "TEIGAKU_MEISAI_19_2500", "TEIGAKU_MEISAI_19_2600",
    "TEIGAKU_MEISAI_19_2700",    "TEIGAKU_MEISAI_19_2810", "TEIGAKU_MEISAI_19_2820", "TEIGAKU_MEISAI_19_2900",
    "TEIGAKU_MEISAI_19_3000",    "TEIGAKU_MEISAI_19_3110", "TEIGAKU_MEISAI_19_3120", "TEIGAKU_MEISAI_19_3130",
    "TEIGAKU_MEISAI_19_3210",    "TEIGAKU_MEISAI_19_3220", "TEIGAKU_MEISAI_19_3300", "TEIGAKU_MEISAI_19_3400",
    "TEIGAKU_MEISAI_19_3500",    "TEIGAKU_MEISAI_19_3600", "TEIGAKU_MEISAI_19_3700", "TEIGAKU_MEISAI_19_3800",
    "TEIGAKU_MEISAI_19_3900",    "TEIGAKU_MEISAI_19_4000", "TEIGAKU_MEISAI_19_4100", "TEIGAKU_MEISAI_19_4200",
    "TEIGAKU_MEISAI_19_4300",    "TEIGAKU_MEISAI_19_4400", "TEIGAKU_MEISAI_19_4500", "TEIGAKU_MEISAI_19_4600",
    "TEIGAKU_MEISAI_19_4700",
};

/// Declining-balance rows (69 items).
inline constexpr const char* kTeirituItems[] = {
    "TEIRITU_MEISAI_19_ZOKUSEI", "TEIRITU_MEISAI_19_0100", "TEIRITU_MEISAI_19_0200", "TEIRITU_MEISAI_19_0300",
    "TEIRITU_MEISAI_19_0410",    "TEIRITU_MEISAI_19_0420", "TEIRITU_MEISAI_19_0430", "TEIRITU_MEISAI_19_0440",
    "TEIRITU_MEISAI_19_0450",    "TEIRITU_MEISAI_19_0510", "TEIRITU_MEISAI_19_0520", "TEIRITU_MEISAI_19_0530",
    "TEIRITU_MEISAI_19_0540",    "TEIRITU_MEISAI_19_0550", "TEIRITU_MEISAI_19_0600", "TEIRITU_MEISAI_19_0700",
    "TEIRITU_MEISAI_19_0800",    "TEIRITU_MEISAI_19_0900", "TEIRITU_MEISAI_19_0910", "TEIRITU_MEISAI_19_1000",
    "TEIRITU_MEISAI_19_1100",    "TEIRITU_MEISAI_19_1200", "TEIRITU_MEISAI_19_1300", "TEIRITU_MEISAI_19_1400",
    "TEIRITU_MEISAI_19_1500",    "TEIRITU_MEISAI_19_1600", "TEIRITU_MEISAI_19_1700", "TEIRITU_MEISAI_19_1800",
    "TEIRITU_MEISAI_19_1900",    "TEIRITU_MEISAI_19_2000", "TEIRITU_MEISAI_19_2100", "TEIRITU_MEISAI_19_2210",
    "TEIRITU_MEISAI_19_2220",    "TEIRITU_MEISAI_19_2310", "TEIRITU_MEISAI_19_2320", "TEIRITU_MEISAI_19_2400",
    "TEIRITU_MEISAI_19_2510",    "TEIRITU_MEISAI_19_2500", "TEIRITU_MEISAI_19_2610", "TEIRITU_MEISAI_19_2600",
    "TEIRITU_MEISAI_19_2700",    "TEIRITU_MEISAI_19_2800", "TEIRITU_MEISAI_19_2900", "TEIRITU_MEISAI_19_3000",
    "TEIRITU_MEISAI_19_3100",    "TEIRITU_MEISAI_19_3210", "TEIRITU_MEISAI_19_3220", "TEIRITU_MEISAI_19_3300",
    "TEIRITU_MEISAI_19_3400",    "TEIRITU_MEISAI_19_3510", "TEIRITU_MEISAI_19_3520", "TEIRITU_MEISAI_19_3530",
    "TEIRITU_MEISAI_19_3610",    "TEIRITU_MEISAI_19_3620", "TEIRITU_MEISAI_19_3700", "TEIRITU_MEISAI_19_3800",
    "TEIRITU_MEISAI_19_3900",    "TEIRITU_MEISAI_19_4000", "TEIRITU_MEISAI_19_4100", "TEIRITU_MEISAI_19_4200",
    "TEIRITU_MEISAI_19_4300",    "TEIRITU_MEISAI_19_4400", "TEIRITU_MEISAI_19_4500", "TEIRITU_MEISAI_19_4600",
    "TEIRITU_MEISAI_19_4700",    "TEIRITU_MEISAI_19_4800", "TEIRITU_MEISAI_19_4900", "TEIRITU_MEISAI_19_5000",
    "TEIRITU_MEISAI_19_5100",
};

/// Lease rows (60 items).
inline constexpr const char* kLeaseItems[] = {
    "LEASE_MEISAI_ZOKUSEI", "LEASE_MEISAI_0100", "LEASE_MEISAI_0200", "LEASE_MEISAI_0300", "LEASE_MEISAI_0410",
    "LEASE_MEISAI_0420",    "LEASE_MEISAI_0430", "LEASE_MEISAI_0440", "LEASE_MEISAI_0510", "LEASE_MEISAI_0520",
    "LEASE_MEISAI_0530",    "LEASE_MEISAI_0600", "LEASE_MEISAI_0700", "LEASE_MEISAI_0800", "LEASE_MEISAI_0900",
    "LEASE_MEISAI_1000",    "LEASE_MEISAI_1110", "LEASE_MEISAI_1120", "LEASE_MEISAI_1130", "LEASE_MEISAI_1140",
    "LEASE_MEISAI_1150",    "LEASE_MEISAI_1160", "LEASE_MEISAI_1170", "LEASE_MEISAI_1180", "LEASE_MEISAI_1200",
    "LEASE_MEISAI_1300",    "LEASE_MEISAI_1400", "LEASE_MEISAI_1500", "LEASE_MEISAI_1600", "LEASE_MEISAI_1700",
    "LEASE_MEISAI_1800",    "LEASE_MEISAI_1900", "LEASE_MEISAI_2000", "LEASE_MEISAI_2100", "LEASE_MEISAI_2200",
    "LEASE_MEISAI_2300",    "LEASE_MEISAI_2410", "LEASE_MEISAI_2420", "LEASE_MEISAI_2500", "LEASE_MEISAI_2600",
    "LEASE_MEISAI_2710",    "LEASE_MEISAI_2720", "LEASE_MEISAI_2730", "LEASE_MEISAI_2810", "LEASE_MEISAI_2820",
    "LEASE_MEISAI_2900",    "LEASE_MEISAI_3000", "LEASE_MEISAI_3100", "LEASE_MEISAI_3200", "LEASE_MEISAI_3300",
    "LEASE_MEISAI_3400",    "LEASE_MEISAI_3500", "LEASE_MEISAI_3600", "LEASE_MEISAI_3700", "LEASE_MEISAI_3800",
    "LEASE_MEISAI_3900",    "LEASE_MEISAI_4000", "LEASE_MEISAI_4100", "LEASE_MEISAI_4200", "LEASE_MEISAI_4300",
};

/// Equal-instalment rows (17 items).
inline constexpr const char* kKintouItems[] = {
    "KINTOUSHOUKYAKU_MEISAI_ZOKUSEI", "KINTOUSHOUKYAKU_MEISAI_0110", "KINTOUSHOUKYAKU_MEISAI_0120",
    "KINTOUSHOUKYAKU_MEISAI_0130",    "KINTOUSHOUKYAKU_MEISAI_0210", "KINTOUSHOUKYAKU_MEISAI_0220",
    "KINTOUSHOUKYAKU_MEISAI_0230",    "KINTOUSHOUKYAKU_MEISAI_0300", "KINTOUSHOUKYAKU_MEISAI_0400",
    "KINTOUSHOUKYAKU_MEISAI_0500",    "KINTOUSHOUKYAKU_MEISAI_0600", "KINTOUSHOUKYAKU_MEISAI_0700",
    "KINTOUSHOUKYAKU_MEISAI_0800",    "KINTOUSHOUKYAKU_MEISAI_0900", "KINTOUSHOUKYAKU_MEISAI_1000",
    "KINTOUSHOUKYAKU_MEISAI_1100",    "KINTOUSHOUKYAKU_MEISAI_1200",
};

/// Small-amount rows (15 items; no attribute item).
inline constexpr const char* kShougakuItems[] = {
    "SHOUGAKU_MEISAI_0110", "SHOUGAKU_MEISAI_0120", "SHOUGAKU_MEISAI_0130", "SHOUGAKU_MEISAI_0210",
    "SHOUGAKU_MEISAI_0220", "SHOUGAKU_MEISAI_0230", "SHOUGAKU_MEISAI_0310", "SHOUGAKU_MEISAI_0320",
    "SHOUGAKU_MEISAI_0330", "SHOUGAKU_MEISAI_0410", "SHOUGAKU_MEISAI_0420", "SHOUGAKU_MEISAI_0430",
    "SHOUGAKU_MEISAI_0500", "SHOUGAKU_MEISAI_0600", "SHOUGAKU_MEISAI_0700",
};

/// Lump-sum rows (15 items; no attribute item, no names or dates).
inline constexpr const char* kIkkatuItems[] = {
    "IKKATU_MEISAI_0110", "IKKATU_MEISAI_0120", "IKKATU_MEISAI_0130", "IKKATU_MEISAI_0140", "IKKATU_MEISAI_0150",
    "IKKATU_MEISAI_0160", "IKKATU_MEISAI_0200", "IKKATU_MEISAI_0300", "IKKATU_MEISAI_0400", "IKKATU_MEISAI_0500",
    "IKKATU_MEISAI_0600", "IKKATU_MEISAI_0700", "IKKATU_MEISAI_0800", "IKKATU_MEISAI_0900", "IKKATU_MEISAI_1000",
};

/// The lump-sum totals row (9 items).
inline constexpr const char* kIkkatuToukiItems[] = {
    "IKKATU_TOUKI_0200", "IKKATU_TOUKI_0300", "IKKATU_TOUKI_0400", "IKKATU_TOUKI_0500", "IKKATU_TOUKI_0600",
    "IKKATU_TOUKI_0700", "IKKATU_TOUKI_0800", "IKKATU_TOUKI_0900", "IKKATU_TOUKI_1000",
};

// The counts come from the arrays, so they follow any edit. The amount positions in
// schedule_totals.cpp, however, are fixed indexes into these arrays. kTeigakuAmounts lists 14, and
// kTeigakuItems[14] is TEIGAKU_MEISAI_19_0700, the item ScheduleTotals::total reads as the
// acquisition cost. Inserting or moving an item shifts such indexes, and the shift must be
// repeated there.
inline constexpr std::size_t kTeigakuItemCount = std::size(kTeigakuItems);
// The declining-balance rows are the widest at 69 items. Its acquisition-cost position is 15, not
// 14, because the extra item 0450 comes before TEIRITU_MEISAI_19_0700.
inline constexpr std::size_t kTeirituItemCount = std::size(kTeirituItems);
// Lease positions 29, 30 and 39 in schedule_totals.cpp are LEASE_MEISAI_1700, _1800 and _2600: the
// acquisition cost, guaranteed residual and depreciation items of its kind table.
inline constexpr std::size_t kLeaseItemCount = std::size(kLeaseItems);
// Equal-instalment positions 7 and 11 are KINTOUSHOUKYAKU_MEISAI_0300 and _0700, counted after the
// attribute item at index 0.
inline constexpr std::size_t kKintouItemCount = std::size(kKintouItems);
// The small-amount list has no attribute item, so its positions count from the first data item:
// position 12 is SHOUGAKU_MEISAI_0500 and position 14 is _0700.
inline constexpr std::size_t kShougakuItemCount = std::size(kShougakuItems);
// Lump-sum detail positions 6, 8 and 9 fall on IKKATU_MEISAI_0200, _0400 and _0500; like the
// small-amount list, index 0 is already a data item.
inline constexpr std::size_t kIkkatuItemCount = std::size(kIkkatuItems);
// The lump-sum closing positions 0, 2 and 3 index this list, not kIkkatuItems; position 2 is
// IKKATU_TOUKI_0400, the deductible limit.
inline constexpr std::size_t kIkkatuToukiItemCount = std::size(kIkkatuToukiItems);

/// The item identifiers of the detail rows of section 1 to 6; empty for any other number.
std::span<const char* const> SectionItems(int section);

}  // namespace zr
