/*
 * Table tests fix the ASCII helpers. Case changes and comparison touch only A–Z and a–z, and the
 * blank set passed to IsBlank and TrimAscii decides what is trimmed and what counts as blank.
 */
#include "platform/ascii_text.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(AsciiText, ChangesTheCaseOfLatinLettersOnly) {
  struct Row {
    const char* name;
    std::string text;
    std::string upper;
    std::string lower;
  };
  const Row rows[] = {
      {"latin letters", "Lumina1400", "LUMINA1400", "lumina1400"},
      {"full-width letters and kana stay", "ａｂ ﾃﾞｰﾀ ä", "ａｂ ﾃﾞｰﾀ ä", "ａｂ ﾃﾞｰﾀ ä"},
      {"signs next to the letter range stay", "@[`{", "@[`{", "@[`{"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(AsciiUpper(row.text), row.upper);
    EXPECT_EQ(AsciiLower(row.text), row.lower);
  }
}

TEST(AsciiText, ComparesWithoutRegardToLatinCase) {
  struct Row {
    const char* name;
    const char* a;
    const char* b;
    bool equal;
  };
  const Row rows[] = {
      {"same but for case", "SOFTWARE\\Corvel", "software\\CORVEL", true},
      {"a longer text is another text", "DATA", "DATA1", false},
      {"full-width letters are not folded", "ａ", "Ａ", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(EqualsIgnoringAsciiCase(row.a, row.b), row.equal);
  }
}

TEST(AsciiText, BlanksAndTrims) {
  struct Row {
    const char* name;
    std::string text;
    std::string_view blanks;
    bool blank;
    std::string trimmed;
  };
  const Row rows[] = {
      {"empty text is blank", "", kAsciiBlanks, true, ""},
      {"spaces, tabs and line ends", " \t\r\n", kAsciiBlanks, true, ""},
      {"line ends are not blanks within a line", " \r\n ", kLineBlanks, false, "\r\n"},
      {"inner blanks stay", "  /srv/zr data \r\n", kAsciiBlanks, false, "/srv/zr data"},
      {"a full-width space is not an ASCII blank", "　", kAsciiBlanks, false, "　"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(IsBlank(row.text, row.blanks), row.blank);
    EXPECT_EQ(TrimAscii(row.text, row.blanks), row.trimmed);
  }
}

}  // namespace
}  // namespace zr
