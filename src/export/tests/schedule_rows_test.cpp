/*
 * Tests ScheduleRows, a table of text rows whose width is set at construction and again by reset.
 * append rejects a row of another width with std::invalid_argument. Rows come back whole through
 * row(i) or one text at a time through value(r, c), in the order they were added.
 */
#include "export/schedule_rows.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(ScheduleRowsTest, RowsKeepTheirTextsInItemOrder) {
  // Width 3; a row of only empty texts is still stored and counted.
  ScheduleRows rows(3);
  EXPECT_TRUE(rows.empty());
  const std::vector<std::string> first{"2", "", "建物"};
  const std::vector<std::string> second{"", "", ""};
  const std::vector<std::string> third{"1", "12", "0.250"};
  rows.append(first);
  rows.append(second);
  rows.append(third);
  EXPECT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows.row(0), first);
  EXPECT_EQ(rows.row(1), second);
  EXPECT_EQ(rows.row(2), third);
  EXPECT_EQ(rows.value(2, 1), "12");
  EXPECT_THROW(rows.append(std::vector<std::string>{"only one"}), std::invalid_argument);
  // reset drops every row and sets the new width for later appends.
  rows.reset(2);
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(rows.width(), 2u);
}

// A register of thousands of assets: every text stays at its row and item.
TEST(ScheduleRowsTest, ManyRowsKeepEveryText) {
  // Every seventh row, starting at row 1, has an empty middle text, so empty values among
  // thousands of rows must not shift later texts; ASSERT stops at the first mismatch instead of
  // reporting thousands.
  constexpr std::size_t kRows = 2500;
  ScheduleRows rows(3);
  for (std::size_t r = 0; r < kRows; ++r) {
    rows.append(std::vector<std::string>{std::to_string(r), r % 7 == 1 ? "" : "資産" + std::to_string(r), "x"});
  }
  ASSERT_EQ(rows.size(), kRows);
  for (std::size_t r = 0; r < kRows; ++r) {
    ASSERT_EQ(rows.value(r, 0), std::to_string(r));
    ASSERT_EQ(rows.value(r, 1), r % 7 == 1 ? "" : "資産" + std::to_string(r));
    ASSERT_EQ(rows.value(r, 2), "x");
  }
  EXPECT_EQ(rows.row(kRows - 1), (std::vector<std::string>{"2499", "資産2499", "x"}));
}

}  // namespace
}  // namespace zr
