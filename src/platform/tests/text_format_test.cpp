/*
 * Checks Format against the directives used by the product's format texts. It also checks widths
 * and precisions past kMaxFormatWidth, which stay as written instead of overflowing the count or
 * building a huge text.
 */
#include "platform/text_format.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(Format, FillsTheProductsDirectives) {
  using A = std::int64_t;
  // Each row's text is formatted when the table is built, so the loop below only compares.
  struct Row {
    const char* name;
    std::string out;
    std::string expected;
  };
  // A directive left without an argument is copied as written while the rest of the text goes on.
  // In the last row, 1e308 with %.1024f gives 309 integer digits, a point and 1024 decimals, 1334
  // characters in all, which still fits Format's buffer.
  const Row rows[] = {
      {"strings in order", Format("『%s』から『%s』へ", {std::string("ルミナ財務"), std::string("法人税")}),
       "『ルミナ財務』から『法人税』へ"},
      {"two-digit padding", Format("%.2d%.2d%.2d", {A{13}, A{5}, A{12}}), "130512"},
      {"right-aligned width", Format("%4d年%2d月%2d日", {A{2023}, A{4}, A{1}}), "2023年 4月 1日"},
      {"rate with three decimals", Format("%1.3f", {0.25}), "0.250"},
      {"percent sign", Format("100%%", {}), "100%"},
      {"missing argument stays as written", Format("acc%d.gbk %s", {A{11}}), "acc11.gbk %s"},
      {"wrong kind stays as written", Format("%d", {std::string("x")}), "%d"},
      // Widths and precisions from a file: no overflow of the count, no huge text.
      {"a width past the bound stays as written", Format("%99999999999s|", {std::string("x")}), "%99999999999s|"},
      {"a precision past the bound stays as written", Format("%.4294967297d", {A{7}}), "%.4294967297d"},
      {"the widest width is filled", Format("%1024d", {A{1}}).substr(1020), "   1"},
      {"the widest precision of a huge number is whole", std::to_string(Format("%.1024f", {1e308}).size()),
       std::to_string(309 + 1 + 1024)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.out, row.expected);
  }
}

}  // namespace
}  // namespace zr
