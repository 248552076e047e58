/*
 * Pure checks for the input box: key filtering by field kind, amount formatting and its plain
 * value, the required-text refusal and the period limits. FormatAmountText is the one place that
 * normalises an amount, and AmountValue only strips its separators, so both agree on sign and
 * digits.
 */
#include "library/input_dlg_rules.h"

#include "library/library_messages.h"
#include "platform/sjis_text.h"

namespace zr {

namespace {

// ASCII only, so full-width digits and letters are refused by the numeric and letter filters.
bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool isLetter(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }

}  // namespace

bool KeyFilterAccepts(InputKeyFilter filter, char32_t ch) {
  if (ch == kKeyEnter) return true;
  switch (filter) {
    case InputKeyFilter::Numeric:
      return isDigit(ch) || ch == U'-' || ch == U'.' || ch == kKeyBackspace;
    case InputKeyFilter::Letters:
      return isLetter(ch) || ch == kKeyBackspace;
    case InputKeyFilter::Alphanumeric:
      return isLetter(ch) || isDigit(ch) || ch == kKeyBackspace;
    case InputKeyFilter::FileName:
      // Backspace and all other control characters pass the file-name filter, since only the
      // listed characters are refused.
      return std::u32string_view(U"\"*,/:;<>?\\|").find(ch) == std::u32string_view::npos;
    case InputKeyFilter::None:
      break;
  }
  return true;
}

bool AmountKeyAccepts(char32_t ch) { return isDigit(ch) || ch == U'-' || ch == kKeyBackspace || ch == kKeyEnter; }

std::string FormatAmountText(std::string_view text) {
  std::string digits;
  bool negative = false;
  bool seenDigit = false;
  for (char c : text) {
    // A '-' counts only before the first digit and only once: "1-2" gives "12" and "--5" gives
    // "-5".
    if (c == '-' && !seenDigit && !negative) {
      negative = true;
    } else if (c >= '0' && c <= '9') {
      digits += c;
      seenDigit = true;
    }
  }
  std::string out = negative ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before digit i when the number of digits from i to the end is a multiple of
    // three: for "1234567" commas fall before i=1 and i=4, giving "1,234,567".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string AmountValue(std::string_view shown) {
  std::string value;
  for (char c : FormatAmountText(shown))
    if (c != ',') value += c;
  // No digits at all gives "0"; leading zeros are kept, so "007" stays "007".
  if (value.empty() || value == "-") return "0";
  return value;
}

std::optional<std::string> RequiredRefusal(const InputRequest& request, std::string_view text) {
  // Secret input is required whatever the request's flag says.
  const bool required = request.required || request.kind == InputKind::Secret;
  if (!required || !TrimBlanks(text).empty()) return std::nullopt;
  return std::string(request.kind == InputKind::Choice ? libmsg::kRequiredChoice : libmsg::kRequiredInput);
}

bool PeriodAccepted(const InputRequest& request, DateTime from, DateTime to) {
  // Only the date parts are compared with the limits, so a time of day on either date never moves
  // it outside them.
  if (from.isZero() || to.isZero() || to < from) return false;
  if (!request.dateMin.isZero() && from.datePart() < request.dateMin.datePart()) return false;
  if (!request.dateMax.isZero() && to.datePart() > request.dateMax.datePart()) return false;
  return true;
}

}  // namespace zr
