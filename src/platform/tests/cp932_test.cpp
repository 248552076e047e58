/*
 * Tests the conversions between UTF-8 and CP932. The strict forms return std::nullopt for any
 * character or byte sequence they cannot map. The Lossy forms put ? in its place and go on.
 * appendCp932 adds to an existing string only when the whole input converts. cp932Width counts the
 * bytes of the CP932 form. The tables pin the code page's own choices, such as which of several
 * codes a character gets and which characters become an ASCII byte.
 */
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

// These are one-way: the round-trip table shows that 0x81 0x60 reads back as the full-width tilde,
// not as the WAVE DASH written here.
TEST(Cp932, TakesJisFormsAsTheirCp932Twins) {
  EXPECT_EQ(utf8ToCp932("\u301C"), std::string("\x81\x60"));  // WAVE DASH
  EXPECT_EQ(utf8ToCp932("\u2212"), std::string("\x81\x7c"));  // MINUS SIGN
}

TEST(Cp932, RefusesWhatCannotBeConverted) {
  EXPECT_EQ(utf8ToCp932("😀"), std::nullopt);
  EXPECT_EQ(utf8ToCp932("\xff"), std::nullopt);          // not UTF-8
  EXPECT_EQ(cp932ToUtf8("\x83"), std::nullopt);          // lead byte at the end
  EXPECT_EQ(cp932ToUtf8("\x83\x20"), std::nullopt);      // lead byte with a bad trail byte
  // The lossy forms replace only the part that fails: the whole four-byte emoji becomes one ?, and
  // a lead byte with no trail byte becomes one ?.
  EXPECT_EQ(utf8ToCp932Lossy("a😀b"), "a?b");
  EXPECT_EQ(cp932ToUtf8Lossy("a\x83"), "a?");
}

// Characters with more than one code, and the ones CP932 spells with a byte of ASCII, convert
// as the code page does, alone and inside a text. The second pass reads the same characters
// again, once they are known.
TEST(Cp932, ConvertsEveryCharacterAsTheCodePageDoes) {
  struct Row {
    const char* name;
    std::string from;
    std::string to;
  };
  const Row toSjis[] = {
      {"yen sign is the backslash byte", "\u00A5", "\x5c"},
      {"overline is the tilde byte", "\u203E", "\x7e"},
      {"IBM extension", "髙", "\xfb\xfc"},
      {"character with an NEC and an IBM code takes the IBM one", "纊", "\xfa\x5c"},
      {"not sign and its full-width twin", "\u00AC\uFFE2", "\x81\xca\x81\xca"},
      {"mixed text", "a\u00A5b髙ｱ", "a\x5c" "b\xfb\xfc\xb1"},
  };
  // The NEC-selected code and the IBM code of one character both read as that character, while
  // conversion the other way picks the IBM code, so these rows are not round trips.
  const Row toUtf8[] = {
      {"NEC-selected IBM extension", "\xed\x40", "纊"},
      {"IBM extension of the same character", "\xfa\x5c", "纊"},
      {"user-defined area", "\xf0\x40", "\uE000"},
      {"mixed text", "A\xed\x40\xb1", "A纊ｱ"},
  };
  for (int pass = 0; pass < 2; ++pass) {
    for (const Row& row : toSjis) {
      SCOPED_TRACE(row.name);
      EXPECT_EQ(utf8ToCp932(row.from), row.to);
      // Strict and lossy forms must agree on every row, since none of these inputs needs a
      // replacement.
      EXPECT_EQ(utf8ToCp932Lossy(row.from), row.to);
    }
    for (const Row& row : toUtf8) {
      SCOPED_TRACE(row.name);
      EXPECT_EQ(cp932ToUtf8(row.from), row.to);
      EXPECT_EQ(cp932ToUtf8Lossy(row.from), row.to);
    }
  }
}

TEST(Cp932, RefusesBrokenSequencesAnywhereInTheText) {
  struct Row {
    const char* name;
    std::string utf8;
    std::string lossy;
  };
  // The lossy column keeps the convertible text before the fault converted and turns each broken
  // sequence into one ?, wherever it falls in the text.
  const Row rows[] = {
      {"overlong two-byte form", "a\xc0\x80" "b", "a?b"},
      {"overlong three-byte form", "\xe0\x80\x80", "?"},
      {"surrogate", "株\xed\xa0\x80", "\x8a\x94?"},
      {"cut character at the end", "漢字\xe3\x81", "\x8a\xbf\x8e\x9a?"},
      {"stray byte after convertible text", "株式\xff", "\x8a\x94\x8e\xae?"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(utf8ToCp932(row.utf8), std::nullopt);
    EXPECT_EQ(utf8ToCp932Lossy(row.utf8), row.lossy);
  }
  // The strict reader refuses each of these: single bytes it does not accept alone, and a valid
  // character followed by a lone lead byte.
  for (const char* sjis : {"\x80", "\xa0", "\xfd", "\x8a\x94\x83"}) {
    SCOPED_TRACE(sjis);
    EXPECT_EQ(cp932ToUtf8(sjis), std::nullopt);
  }
}

TEST(Cp932, AppendAddsTheBytesOrLeavesTheOutputAsItWas) {
  struct Row {
    const char* name;
    std::string utf8;
    bool ok;
    std::string out;
  };
  const Row rows[] = {
      {"ascii", "123", true, "pre123"},
      {"kanji and kana", "株ｶ", true, "pre\x8a\x94\xb6"},
      {"JIS form", "\u301C", true, "pre\x81\x60"},
      {"unconvertible character after convertible ones", "株式😀", false, "pre"},
      {"invalid byte after convertible ones", "株\xff", false, "pre"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // out starts with a prefix so the test can see that a failed append leaves it as it was,
    // without the part converted before the failure.
    std::string out = "pre";
    EXPECT_EQ(appendCp932(out, row.utf8), row.ok);
    EXPECT_EQ(out, row.out);
  }
}

TEST(Cp932, WidthCountsBytes) {
  EXPECT_EQ(cp932Width("abc"), 3u);
  // Each kanji is two CP932 bytes and each half-width kana one, so these count 8 and 2, not their
  // UTF-8 lengths of 12 and 6.
  EXPECT_EQ(cp932Width("減価償却"), 8u);
  EXPECT_EQ(cp932Width("ｶﾅ"), 2u);
}

}  // namespace
}  // namespace zr
