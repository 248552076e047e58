/*
 * Checks and parses the texts a subcommand is given before anything is written. The name checks
 * throw CreationError quoting the label and value, and the three parsers return nullopt on any
 * deviation. checkName adds a blank test in front of checkOptionalText, which tests control
 * characters first, then Shift-JIS convertibility, then the length counted in UTF-8 characters.
 */
#include "creation/text_rules.h"

#include <charconv>

#include "platform/control_characters.h"
#include "platform/cp932.h"
#include "platform/sjis_text.h"
#include "creation/creation_error.h"

namespace zr::creation {

// Counts each byte that is not a continuation byte (10xxxxxx), so every ASCII or lead byte starts
// a character: the six bytes of two kanji count 2.
std::size_t characterCount(const std::string& utf8) {
  std::size_t count = 0;
  for (const char c : utf8) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

void checkOptionalText(const std::string& label, const std::string& text, std::size_t maxChars) {
  // Names reach terminals and the intermediate file, where a control character does harm.
  if (HasControlCharacters(text)) {
    // The message quotes the escaped form, so the refusal itself carries no control character.
    throw CreationError("「" + EscapeControlCharacters(text) + "」" + kMsgControlCharacters);
  }
  if (!utf8ToCp932(text)) throw CreationError(label + " \"" + text + "\" has characters Shift-JIS lacks");
  if (characterCount(text) > maxChars) {
    throw CreationError(label + " \"" + text + "\" is longer than " + std::to_string(maxChars) + " characters");
  }
}

void checkName(const std::string& label, const std::string& text, std::size_t maxChars) {
  // The blank test looks at the trimmed text, but the later checks and the length count use the
  // untrimmed text, blanks included.
  if (TrimBlanks(text).empty()) throw CreationError(label + " is empty");
  checkOptionalText(label, text, maxChars);
}

std::optional<long long> parseWholeNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // One leading '+' is skipped here. A '+' alone leaves first == last and is refused, and an
  // overflow sets ec and also gives nullopt.
  if (*first == '+') ++first;
  long long value = 0;
  const auto [ptr, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || ptr != last || first == last) return std::nullopt;
  return value;
}

std::optional<DateTime> parseIsoDate(const std::string& text) {
  // Only the shape and the digits are tested here; whether the date exists is left to
  // DateTime::fromYmd, whose result is returned as is.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto part = [&](std::size_t pos, std::size_t len) -> std::optional<int> {
    int value = 0;
    for (std::size_t i = pos; i < pos + len; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  const auto y = part(0, 4);
  const auto m = part(5, 2);
  const auto d = part(8, 2);
  if (!y || !m || !d) return std::nullopt;
  return DateTime::fromYmd(*y, *m, *d);
}

std::optional<SchemaVersion> parseVersion(const std::string& text) {
  SchemaVersion version;
  int* parts[] = {&version.major, &version.minor1, &version.minor2};
  std::size_t pos = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t end = i < 2 ? text.find('.', pos) : text.size();
    if (end == std::string::npos || end == pos) return std::nullopt;
    const auto [ptr, ec] = std::from_chars(text.data() + pos, text.data() + end, *parts[i]);
    if (ec != std::errc() || ptr != text.data() + end || *parts[i] < 0) return std::nullopt;
    pos = end + 1;
  }
  return version;
}

}  // namespace zr::creation
