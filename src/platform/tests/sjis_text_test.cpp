/*
 * Tests the CP932 text helpers with tables: trimming and stripping half- and full-width blanks,
 * fixed-width cuts from the left and right, repairing broken lead bytes and splitting by width.
 * The shared rule is that a double-byte character is never split. Where a cut falls between its
 * two bytes, the half left behind becomes a blank, so the result is still exactly the asked width.
 * k15 is fifteen single-byte letters, so a double-byte character after it takes bytes 16 and 17.
 */
#include "platform/sjis_text.h"

#include <gtest/gtest.h>

#include "platform/cp932.h"

namespace zr {
namespace {

// CP932 bytes used below: "漢" 8A BF, "字" 8E 9A, "亜" 88 9F (its trail byte has the value
// of a lead byte), "＝" 81 81, "ｱ" B1 (half-width kana take one byte).
const std::string k15 = "ABCDEFGHIJKLMNO";

TEST(SjisText, TrimBlanks) {
  struct Row {
    const char* name;
    std::string in;
    std::string out;
  };
  // In the last row, "＝" is 81 81 and "@" follows. A pair read from the trail byte would look like
  // the full-width space 81 40, so trimming must walk whole characters from the start.
  const Row rows[] = {
      {"full-width spaces at both ends", "　　abc　 ", "abc"},
      {"control characters count as half-width blanks", " \t abc \r\n", "abc"},
      {"half-width blanks between full-width spaces", " 　 　x 　 ", "x"},
      {"inner blanks stay", "　a　b c　", "a　b c"},
      {"only blanks", " 　 ", ""},
      {"a trail byte 0x81 before @ is not a full-width space", "＝@", "＝@"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(TrimBlanks(row.in), row.out);
  }
}

TEST(SjisText, StripBlanksRemovesOnlySpaces) {
  EXPECT_EQ(StripBlanks(" a　b c　"), "abc");
  // Only half- and full-width spaces are removed; a tab stays here, though TrimBlanks treats it as
  // a blank.
  EXPECT_EQ(StripBlanks("a\tb"), "a\tb");
}

TEST(SjisText, BlankRun) {
  EXPECT_EQ(BlankRun(3), "   ");
  EXPECT_EQ(BlankRun(0), "");
  EXPECT_EQ(BlankRun(510), std::string(510, ' '));
  // Counts above 510, and negative counts, give an empty text rather than a long run.
  EXPECT_EQ(BlankRun(511), "");
  EXPECT_EQ(BlankRun(-1), "");
}

TEST(SjisText, LeftFixed) {
  struct Row {
    const char* name;
    std::string in;
    std::size_t n;
    std::string out;
  };
  // In "ab漢字" cut to 3, byte 3 is the lead of 漢, and alone it would be broken, so it becomes a
  // blank.
  const Row rows[] = {
      {"a kanji cut at byte 16 becomes a blank", k15 + "漢", 16, k15 + " "},
      {"third byte is a lead byte", "ab漢字", 3, "ab "},
      {"double-byte characters that fit stay", "漢字x", 4, "漢字"},
      {"short text is padded on the right", "abc", 5, "abc  "},
      {"half-width kana take one byte each", "ｱｲｳｴｵ", 3, "ｱｲｳ"},
      {"zero width", "abc", 0, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string got = LeftFixed(row.in, row.n);
    EXPECT_EQ(got, row.out);
    // Whatever the cut, each result is exactly n bytes wide.
    EXPECT_EQ(cp932Width(got), row.n);
  }
}

TEST(SjisText, RightFixed) {
  struct Row {
    const char* name;
    std::string in;
    std::size_t n;
    std::string out;
  };
  // RightFixed keeps the last n bytes, so it must find character boundaries by reading from the
  // start. In "亜亜" cut to 3, the first kept byte is the trail 9F of the first 亜. It has a lead
  // byte's value but still becomes a blank, and the second 亜 stays whole.
  const Row rows[] = {
      {"short text is padded on the left", "abc", 5, "  abc"},
      {"keeps the last bytes", "abcdef", 3, "def"},
      {"a kanji cut at the front becomes a blank", "漢字", 3, " 字"},
      {"whole characters stay", "a漢字", 4, "漢字"},
      {"a cut trail byte that looks like a lead byte", "亜亜", 3, " 亜"},
      {"half-width kana", "ｱｲｳ", 2, "ｲｳ"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string got = RightFixed(row.in, row.n);
    EXPECT_EQ(got, row.out);
    EXPECT_EQ(cp932Width(got), row.n);
  }
}

TEST(SjisText, RepairSjisBytes) {
  struct Row {
    const char* name;
    std::string in;
    std::string out;
  };
  // A lead byte followed by a blank, a control character or 0x7F has no valid trail, so both bytes
  // become blanks. A lead byte at the very end becomes one blank. Either way the length is kept.
  const Row rows[] = {
      {"lone lead byte at the end", "ab\x8A", "ab "},
      {"lead byte before a blank turns both into blanks", "\x8A x", "  x"},
      {"lead byte before a control character", "\x8A\x0Dx", "  x"},
      {"lead byte before 0x7F", "\x8A\x7F", "  "},
      {"valid pairs stay", "\x8A\xBF\x88\x9F", "\x8A\xBF\x88\x9F"},
      {"half-width kana are single bytes", "\xB1\xB2", "\xB1\xB2"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string bytes = row.in;
    repairSjisBytes(bytes);
    EXPECT_EQ(bytes, row.out);
  }
  // Valid text passes through RepairSjis unchanged.
  EXPECT_EQ(RepairSjis("漢字ｱ"), "漢字ｱ");
}

TEST(SjisText, SplitByWidth) {
  struct Row {
    const char* name;
    std::string in;
    std::vector<std::string> out;
  };
  // Pieces are at most 16 bytes, and a character that would straddle the cut starts the next
  // piece. In the lead-bytes row, "a" and seven kanji make 15 bytes; the eighth kanji would end on
  // byte 17, so it moves on. An empty text still gives one empty piece.
  const Row rows[] = {
      {"empty text gives one empty piece", "", {""}},
      {"20 single-byte characters", "ABCDEFGHIJKLMNOPQRST", {"ABCDEFGHIJKLMNOP", "QRST"}},
      {"kanji straddling byte 16 starts the next piece", k15 + "漢abc", {k15, "漢abc"}},
      {"kanji ending on byte 16 stays", "ABCDEFGHIJKLMN漢abc", {"ABCDEFGHIJKLMN漢", "abc"}},
      {"exactly 16 bytes is one piece", "ABCDEFGHIJKLMNOP", {"ABCDEFGHIJKLMNOP"}},
      {"lead bytes counted from the start of the text",
       "a漢漢漢漢漢漢漢漢",
       {"a漢漢漢漢漢漢漢", "漢"}},
      {"half-width kana are single bytes", "ｱｱｱｱｱｱｱｱｱｱｱｱｱｱｱｱｲ", {"ｱｱｱｱｱｱｱｱｱｱｱｱｱｱｱｱ", "ｲ"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(SplitByWidth(row.in, 16), row.out);
  }
}

}  // namespace
}  // namespace zr
