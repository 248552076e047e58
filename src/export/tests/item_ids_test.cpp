/*
 * Checks the seven identifier tables and the section lookups built on them. The first test pins
 * each table's length and checks that every entry is non-null, starts with its table's prefix and
 * appears only once. The second pins chosen identifiers to zero-based positions, so reordering a
 * table fails here. The third maps section numbers 1 to 6 to a section name, a detail row name, an
 * optional closing row name and the length of SectionItems. It also checks that the out-of-range
 * sections 0 and 7 give empty strings and an empty list.
 */
#include "export/item_ids.h"

#include <algorithm>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(ItemIdsTest, EachScheduleHasItsItemCountAndDistinctPrefixedIdentifiers) {
  struct Row {
    const char* name;
    // std::span lets one Row type hold tables of different lengths.
    std::span<const char* const> items;
    std::size_t count;
    const char* prefix;
  };
  // Counts are pinned, so adding or dropping an identifier in any table fails this test.
  const Row rows[] = {
      {"straight line", kTeigakuItems, 61, "TEIGAKU_MEISAI_19_"},
      {"declining balance", kTeirituItems, 69, "TEIRITU_MEISAI_19_"},
      {"lease", kLeaseItems, 60, "LEASE_MEISAI_"},
      {"equal instalments", kKintouItems, 17, "KINTOUSHOUKYAKU_MEISAI_"},
      {"small amount", kShougakuItems, 15, "SHOUGAKU_MEISAI_"},
      {"lump sum", kIkkatuItems, 15, "IKKATU_MEISAI_"},
      {"lump-sum totals", kIkkatuToukiItems, 9, "IKKATU_TOUKI_"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.items.size(), row.count);
    std::set<std::string> seen;
    for (const char* id : row.items) {
      ASSERT_NE(id, nullptr);
      // rfind with position 0 can only match at the start, so it returns 0 exactly when id begins
      // with the prefix; for example "LEASE_MEISAI_1700" with "LEASE_MEISAI_" gives 0, and any
      // other id gives npos.
      EXPECT_EQ(std::string(id).rfind(row.prefix, 0), 0u) << id;
      // insert reports false in second when the text is already in the set, so a repeated
      // identifier fails with its text.
      EXPECT_TRUE(seen.insert(id).second) << "twice: " << id;
    }
  }
}

TEST(ItemIdsTest, ItemsAreInFileOrder) {
  struct Row {
    const char* name;
    std::span<const char* const> items;
    std::size_t index;
    const char* id;
  };
  // Positions are zero-based, so the last items sit at count minus one, for example index 60 of
  // the 61 straight-line items. The order is not numeric: in the declining table 2510 at 36 comes
  // before 2500 at 37.
  const Row rows[] = {
      {"attribute item first", kTeigakuItems, 0, "TEIGAKU_MEISAI_19_ZOKUSEI"},
      {"straight line: 2400 before 2500", kTeigakuItems, 33, "TEIGAKU_MEISAI_19_2400"},
      {"straight line: 3000 at item 40", kTeigakuItems, 40, "TEIGAKU_MEISAI_19_3000"},
      {"straight line: last item", kTeigakuItems, 60, "TEIGAKU_MEISAI_19_4700"},
      {"declining: TEIRITU250 flag at item 8", kTeirituItems, 8, "TEIRITU_MEISAI_19_0450"},
      {"declining: 0910 at item 18", kTeirituItems, 18, "TEIRITU_MEISAI_19_0910"},
      {"declining: 2510 before 2500", kTeirituItems, 36, "TEIRITU_MEISAI_19_2510"},
      {"declining: 2500 after 2510", kTeirituItems, 37, "TEIRITU_MEISAI_19_2500"},
      {"declining: 2610 before 2600", kTeirituItems, 38, "TEIRITU_MEISAI_19_2610"},
      {"declining: 2600 after 2610", kTeirituItems, 39, "TEIRITU_MEISAI_19_2600"},
      {"declining: guarantee rate at item 40", kTeirituItems, 40, "TEIRITU_MEISAI_19_2700"},
      {"declining: last item", kTeirituItems, 68, "TEIRITU_MEISAI_19_5100"},
      {"lease: acquisition cost at item 29", kLeaseItems, 29, "LEASE_MEISAI_1700"},
      {"lease: useful life at item 37", kLeaseItems, 37, "LEASE_MEISAI_2420"},
      {"lease: last item", kLeaseItems, 59, "LEASE_MEISAI_4300"},
      {"equal instalments: base at item 7", kKintouItems, 7, "KINTOUSHOUKYAKU_MEISAI_0300"},
      {"small amount: no attribute item", kShougakuItems, 0, "SHOUGAKU_MEISAI_0110"},
      {"small amount: asset name at item 6", kShougakuItems, 6, "SHOUGAKU_MEISAI_0310"},
      {"lump sum: base at item 6", kIkkatuItems, 6, "IKKATU_MEISAI_0200"},
      {"lump-sum totals: first item", kIkkatuToukiItems, 0, "IKKATU_TOUKI_0200"},
      {"lump-sum totals: last item", kIkkatuToukiItems, 8, "IKKATU_TOUKI_1000"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // ASSERT stops the row before an index past the span is read.
    ASSERT_LT(row.index, row.items.size());
    // STREQ compares the characters, not the two pointers.
    EXPECT_STREQ(row.items[row.index], row.id);
  }
}

TEST(ItemIdsTest, SectionAndRowNames) {
  struct Row {
    int section;
    const char* sectionName;
    const char* detail;
    const char* closing;
    std::size_t items;
  };
  // Only sections 3 and 6 have a closing row name. The item counts repeat the first test's table
  // lengths, so SectionItems(n) must have the same length as that section's table. Sections 0 and
  // 7 sit just outside 1 to 6 and must give empty results.
  const Row rows[] = {
      {1, "HJK160119", "TEIGAKU_MEISAI_19", "", 61},
      {2, "HJK160219", "TEIRITU_MEISAI_19", "", 69},
      {3, "HJK160419", "LEASE_MEISAI", "LEASE_OTHER", 60},
      {4, "HJK160619", "KINTOUSHOUKYAKU_MEISAI", "", 17},
      {5, "HJK160719", "SHOUGAKU_MEISAI", "", 15},
      {6, "HJK160819", "IKKATU_MEISAI", "IKKATU_TOUKI", 15},
      {0, "", "", "", 0},
      {7, "", "", "", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.section);
    EXPECT_EQ(GetSectionName(row.section), row.sectionName);
    EXPECT_EQ(GetRowName(row.section, kRowKindDetail), row.detail);
    EXPECT_EQ(GetRowName(row.section, kRowKindClosing), row.closing);
    // A row kind other than detail or closing, here 2, gives an empty name even for valid
    // sections.
    EXPECT_EQ(GetRowName(row.section, 2), "");
    EXPECT_EQ(SectionItems(row.section).size(), row.items);
  }
}

}  // namespace
}  // namespace zr
