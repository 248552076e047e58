#include "export/schedule_rows.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(ScheduleRowsTest, RowsKeepTheirTextsInItemOrder) {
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
  rows.reset(2);
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(rows.width(), 2u);
}

}  // namespace
}  // namespace zr
