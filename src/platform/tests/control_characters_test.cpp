#include "platform/control_characters.h"

#include <gtest/gtest.h>

#include <string>

namespace zr {
namespace {

TEST(ControlCharacters, AreFoundAndShownEscaped) {
  struct Row {
    const char* name;
    std::string text;
    bool has;
    std::string escaped;
  };
  const Row rows[] = {
      {"plain Japanese", "株式会社ｻｸﾗ（本店）", false, "株式会社ｻｸﾗ（本店）"},
      {"an escape sequence", "赤\x1b[31m", true, "赤\\x1b[31m"},
      {"tab and line breaks", "a\tb\r\nc", true, "a\\tb\\r\\nc"},
      {"NUL and DEL", std::string("x\0y\x7f", 4), true, "x\\x00y\\x7f"},
      {"a C1 control (CSI)", "\xc2\x9b" "2J", true, "\\u009b2J"},
      {"U+00A0 is no control", "a\xc2\xa0" "b", false, "a\xc2\xa0" "b"},
      {"a backslash stays as it is", "C:\\data", false, "C:\\data"},
      {"a lead byte at the end", "end\xc2", false, "end\xc2"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(HasControlCharacters(row.text), row.has);
    EXPECT_EQ(EscapeControlCharacters(row.text), row.escaped);
  }
  // The second argument lists characters to leave unescaped: the CR stays raw while the ESC after
  // it is still escaped.
  EXPECT_EQ(EscapeControlCharacters("一\r二\x1b", "\r"), "一\r二\\x1b") << "a kept character stays";
}

}  // namespace
}  // namespace zr
