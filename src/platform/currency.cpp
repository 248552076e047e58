/*
 * Implements the fixed-point amount arithmetic on the raw count of ten-thousandths. It parses
 * decimal text, rounds to whole yen, scales by ratios through a 128-bit intermediate and prints
 * with four decimals, so every step stays in integers.
 */
#include "platform/currency.h"

#include <cstdlib>

namespace zr {

RoundingMode roundingModeFromSetting(int setting) {
  switch (setting) {
    case 0: return RoundingMode::Truncate;
    case 2: return RoundingMode::Up;
    default: return RoundingMode::HalfAwayFromZero;
  }
}

namespace {

__extension__ using Int128 = __int128;

// Divides with rounding half away from zero.
Int128 divideRounded(Int128 value, Int128 divisor) {
  // Moving the sign onto the value keeps `half` non-negative, and the magnitude is rounded. For
  // example, -15 / 10 gives -((15 + 5) / 10) = -2.
  if (divisor < 0) {
    value = -value;
    divisor = -divisor;
  }
  const Int128 half = divisor / 2;
  if (value >= 0) return (value + half) / divisor;
  return -((-value + half) / divisor);
}

}  // namespace

bool Currency::parse(const std::string& text, Currency& out) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  std::int64_t whole = 0;
  std::size_t digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    if (whole > (INT64_MAX / kScale) / 10) return false;
    whole = whole * 10 + (text[i] - '0');
  }
  std::int64_t fraction = 0;
  std::size_t fractionDigits = 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++fractionDigits) {
      if (fractionDigits >= 4) return false;
      fraction = fraction * 10 + (text[i] - '0');
    }
  }
  // Rejects trailing characters and text with no digits at all, such as "-" or "."; "5." and ".5"
  // both pass.
  if (i != text.size() || digits + fractionDigits == 0) return false;
  // Pads the fraction to four digits. "12.5" has fraction 5 with one digit, which becomes 5000, so
  // raw is 12 * 10000 + 5000 = 125000.
  for (std::size_t k = fractionDigits; k < 4; ++k) fraction *= 10;
  const std::int64_t raw = whole * kScale + fraction;
  out = Currency(negative ? -raw : raw);
  return true;
}

Currency Currency::rounded(RoundingMode mode) const {
  const std::int64_t whole = m_raw / kScale;  // truncated towards zero
  const std::int64_t rest = m_raw % kScale;   // same sign as m_raw
  switch (mode) {
    case RoundingMode::Truncate:
      return fromYen(whole);
    case RoundingMode::Up:
      if (rest == 0) return *this;
      // -12.3000 has whole -12 and rest -3000, so Up gives -13.
      return fromYen(m_raw > 0 ? whole + 1 : whole - 1);
    case RoundingMode::HalfAwayFromZero:
      break;
  }
  // Half a yen is added or subtracted before the truncating division. 12.4999 gives 129999 / 10000
  // = 12, and -12.5000 gives -130000 / 10000 = -13.
  const std::int64_t shifted = m_raw >= 0 ? m_raw + kScale / 2 : m_raw - kScale / 2;
  return fromYen(shifted / kScale);
}

Currency Currency::multipliedBy(std::int64_t numerator, std::int64_t denominator) const {
  // The 128-bit product keeps raw × numerator in range before dividing. 100 yen × (6552, 100000)
  // is 1000000 × 6552 / 100000 = 65520, that is 6.5520.
  const Int128 product = static_cast<Int128>(m_raw) * numerator;
  return Currency(static_cast<std::int64_t>(divideRounded(product, denominator)));
}

Currency Currency::multipliedBy(Currency other) const {
  // Both operands carry four decimals, so the product is divided by kScale. 2.0000 × 1.5000 is
  // 20000 × 15000 / 10000 = 30000.
  return multipliedBy(other.m_raw, kScale);
}

std::string Currency::toText() const {
  const bool negative = m_raw < 0;
  const std::uint64_t magnitude =
      negative ? static_cast<std::uint64_t>(-(m_raw + 1)) + 1 : static_cast<std::uint64_t>(m_raw);
  std::string fraction = std::to_string(magnitude % kScale);
  // Left-pads the fraction, so raw -5 prints as "-0.0005".
  fraction.insert(0, 4 - fraction.size(), '0');
  return (negative ? "-" : "") + std::to_string(magnitude / kScale) + "." + fraction;
}

}  // namespace zr
