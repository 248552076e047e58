#include "platform/cp932.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(Cp932, RoundTripsJapaneseText) {
  struct Row {
    const char* name;
    std::string utf8;
    std::string sjis;
  };
  const Row rows[] = {
      {"ascii passes unchanged", "REPORT 123", "REPORT 123"},
      {"full-width kana", "ゼイモン", "\x83\x5b\x83\x43\x83\x82\x83\x93"},
      {"half-width kana", "ﾃﾞｰﾀ", "\xc3\xde\xb0\xc0"},
      {"wave dash of the period text", "～", "\x81\x60"},
      {"yen sign is the backslash byte", "\\", "\x5c"},
      {"NEC special character", "①", "\x87\x40"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(utf8ToCp932(row.utf8), row.sjis);
    EXPECT_EQ(cp932ToUtf8(row.sjis), row.utf8);
  }
}

TEST(Cp932, TakesJisFormsAsTheirCp932Twins) {
  EXPECT_EQ(utf8ToCp932("\u301C"), std::string("\x81\x60"));  // WAVE DASH
  EXPECT_EQ(utf8ToCp932("\u2212"), std::string("\x81\x7c"));  // MINUS SIGN
}

TEST(Cp932, RefusesWhatCannotBeConverted) {
  EXPECT_EQ(utf8ToCp932("😀"), std::nullopt);
  EXPECT_EQ(utf8ToCp932("\xff"), std::nullopt);          // not UTF-8
  EXPECT_EQ(cp932ToUtf8("\x83"), std::nullopt);          // lead byte at the end
  EXPECT_EQ(cp932ToUtf8("\x83\x20"), std::nullopt);      // lead byte with a bad trail byte
  EXPECT_EQ(utf8ToCp932Lossy("a😀b"), "a?b");
  EXPECT_EQ(cp932ToUtf8Lossy("a\x83"), "a?");
}

TEST(Cp932, WidthCountsBytes) {
  EXPECT_EQ(cp932Width("abc"), 3u);
  EXPECT_EQ(cp932Width("減価償却"), 8u);
  EXPECT_EQ(cp932Width("ｶﾅ"), 2u);
}

}  // namespace
}  // namespace zr
