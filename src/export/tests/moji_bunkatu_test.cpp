/*
 * Tests TMojiBunkatu, which cuts text into pieces at FDelimiter and also at blanks. Quoted pieces
 * keep delimiters and blanks, and a doubled quote stands for one quote. The second test checks
 * that a new splitter has a comma delimiter and no pieces, that SetText replaces earlier pieces,
 * and that indexes outside the pieces read as an empty string.
 */
#include "export/moji_bunkatu.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zr {
namespace {

// Collects items 0 to Count()-1 through GetItem, so a whole split can be compared in one
// EXPECT_EQ.
std::vector<std::string> pieces(const TMojiBunkatu& splitter) {
  std::vector<std::string> out;
  for (int i = 0; i < splitter.Count(); ++i) out.push_back(splitter.GetItem(i));
  return out;
}

TEST(MojiBunkatuTest, SetTextCutsByTheStringListRules) {
  struct Row {
    const char* name;
    char delimiter;
    std::string input;
    std::vector<std::string> expected;
  };
  // Empty or all-blank text gives one empty piece, not zero. Adjacent or trailing delimiters make
  // empty pieces, but blanks alone never do: "  a ,  b  " gives two pieces. An unterminated quote
  // drops the final character, so "\"abc" gives "ab". Multi-byte UTF-8 text is never cut inside a
  // character.
  const Row rows[] = {
      {"version of three pieces", '.', "14.0.0", {"14", "0", "0"}},
      {"version of two pieces", '.', "14.0", {"14", "0"}},
      {"empty text gives one empty piece", '.', "", {""}},
      {"blank text gives one empty piece", ',', "  \t ", {""}},
      {"comma text", ',', "123,1025,7,/home/u/a.xml", {"123", "1025", "7", "/home/u/a.xml"}},
      {"blanks also cut comma text", ',', "a b,c", {"a", "b", "c"}},
      {"blanks also cut delimited text", '.', "14 0.1", {"14", "0", "1"}},
      {"blanks around pieces are skipped", ',', "  a ,  b  ", {"a", "b"}},
      {"two delimiters give an empty piece", ',', "a,,b", {"a", "", "b"}},
      {"delimiter at the end gives an empty piece", '.', "14.", {"14", ""}},
      {"quoted piece keeps delimiters and blanks", ',', "\"a, b\",c", {"a, b", "c"}},
      {"doubled quote in a quoted piece", ',', "\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
      {"text after a closing quote is a piece of its own", ',', "\"a\"b,c", {"a", "b", "c"}},
      {"unterminated quote loses its last character", ',', "\"abc", {"ab"}},
      {"empty quoted piece", ',', "\"\",x", {"", "x"}},
      {"multi-byte text is kept whole", ',', "ルミナ財務,ﾃﾞｰﾀ", {"ルミナ財務", "ﾃﾞｰﾀ"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TMojiBunkatu splitter;
    splitter.FDelimiter = row.delimiter;
    splitter.SetText(row.input);
    EXPECT_EQ(pieces(splitter), row.expected);
  }
}

TEST(MojiBunkatuTest, DelimiterIsCommaAfterConstructionAndIndexesOutsideReadEmpty) {
  TMojiBunkatu splitter;
  EXPECT_EQ(splitter.FDelimiter, ',');
  EXPECT_EQ(splitter.Count(), 0);
  splitter.SetText("a,b");
  splitter.SetText("x");  // replaces, never appends
  EXPECT_EQ(pieces(splitter), std::vector<std::string>{"x"});
  // Both -1 and Count() read as empty instead of failing.
  EXPECT_EQ(splitter.GetItem(-1), "");
  EXPECT_EQ(splitter.GetItem(1), "");
  // Clear returns the splitter to zero pieces, as after construction.
  splitter.Clear();
  EXPECT_EQ(splitter.Count(), 0);
  EXPECT_EQ(splitter.GetItem(0), "");
}

}  // namespace
}  // namespace zr
