// Currency: a signed 64-bit count of ten-thousandths of a yen (Firebird NUMERIC(18,4)).
// Amounts never pass through binary floating point. Arithmetic that overflows int64 is a
// programming fault and is not checked beyond what the multiplication helpers do.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace zr {

/// How an amount is brought to whole yen. The values are those stored in a data set's
/// rounding settings (SDAI_HASUU1..3); any value other than 0 and 2 means half away from zero.
enum class RoundingMode {
  Truncate = 0,          ///< cut the fraction towards zero
  HalfAwayFromZero = 1,  ///< add/subtract half a yen, then cut
  Up = 2,                ///< a value with a fraction moves one yen away from zero
};

RoundingMode roundingModeFromSetting(int setting);

class Currency final {
 public:
  static constexpr std::int64_t kScale = 10000;

  constexpr Currency() = default;
  static constexpr Currency fromRaw(std::int64_t tenThousandths) { return Currency(tenThousandths); }
  static constexpr Currency fromYen(std::int64_t yen) { return Currency(yen * kScale); }
  /// Parses "123", "-12.5", "1234.5678" (at most four decimals, no grouping). Returns false
  /// and leaves `out` untouched when the text is not such a number.
  static bool parse(const std::string& text, Currency& out);

  constexpr std::int64_t raw() const { return m_raw; }
  /// Whole-yen part, truncated towards zero.
  constexpr std::int64_t wholeYen() const { return m_raw / kScale; }
  constexpr bool isZero() const { return m_raw == 0; }
  constexpr bool hasFraction() const { return m_raw % kScale != 0; }

  /// Rounds to whole yen by `mode`; the result is a multiple of kScale.
  [[nodiscard]] Currency rounded(RoundingMode mode) const;

  /// this × (numerator / denominator), computed exactly in 128 bits and rounded to the
  /// nearest ten-thousandth, half away from zero. Rates written as decimals are passed as
  /// a scaled integer: 0.06552 is (6552, 100000).
  [[nodiscard]] Currency multipliedBy(std::int64_t numerator, std::int64_t denominator) const;
  /// this × other, both with four decimals; the product is rounded to four decimals.
  [[nodiscard]] Currency multipliedBy(Currency other) const;

  /// Text with four decimals, for example "-12.5000"; the form the database and the
  /// registry tables use for amounts.
  std::string toText() const;

  constexpr Currency operator+(Currency o) const { return Currency(m_raw + o.m_raw); }
  constexpr Currency operator-(Currency o) const { return Currency(m_raw - o.m_raw); }
  constexpr Currency operator-() const { return Currency(-m_raw); }
  constexpr Currency& operator+=(Currency o) { m_raw += o.m_raw; return *this; }
  constexpr Currency& operator-=(Currency o) { m_raw -= o.m_raw; return *this; }
  constexpr auto operator<=>(const Currency&) const = default;

 private:
  constexpr explicit Currency(std::int64_t raw) : m_raw(raw) {}
  std::int64_t m_raw = 0;
};

}  // namespace zr
