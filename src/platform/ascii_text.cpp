/*
 * Whole-string forms of the ASCII case and blank helpers, working character by character on a copy
 * or on a view of the input.
 */
#include "platform/ascii_text.h"

#include <algorithm>

namespace zr {

std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  // Sizes are compared first, so std::equal never reads past the end of b.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

bool IsBlank(std::string_view text, std::string_view blanks) {
  // An empty text has no non-blank character, so it counts as blank.
  return text.find_first_not_of(blanks) == std::string_view::npos;
}

std::string_view TrimAscii(std::string_view text, std::string_view blanks) {
  const auto first = text.find_first_not_of(blanks);
  // Empty or all-blank text trims to an empty view; otherwise the view runs from the first to the
  // last non-blank character, both included.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace zr
