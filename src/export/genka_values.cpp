#include "export/genka_values.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "data/acc_info.h"
#include "platform/sjis_text.h"

namespace zr {

GenkaContext GenkaContext::from(const TACCINF& info, std::vector<TGengoRec> eras) {
  GenkaContext ctx;
  ctx.KISHU = info.KISHU;
  ctx.KIMATU = info.KIMATU;
  ctx.StartMonthOffset = info.StartMonthOffset;
  ctx.LastMonthOffset = info.LastMonthOffset;
  ctx.SDAI_HASUU1 = info.SDAI_HASUU1;
  ctx.Eras = std::move(eras);
  return ctx;
}

namespace {

std::int64_t pow10(int n) {
  std::int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// Divides with rounding half away from zero.
std::int64_t divideRounded(std::int64_t value, std::int64_t divisor) {
  const std::int64_t half = divisor / 2;
  return value >= 0 ? (value + half) / divisor : -((-value + half) / divisor);
}

}  // namespace

DateTime newMethodStart() { return DateTime::date(2007, 4, 1); }
DateTime declining200Start() { return DateTime::date(2012, 4, 1); }

std::string fixedWidthName(std::string_view text) { return LeftFixed(text, kScheduleNameWidth); }

std::vector<std::string> namePieces(std::string_view text) { return SplitByWidth(text, kScheduleNameWidth); }

TWarekiRec eraDate(const KsSisanRow& row, const GenkaContext& ctx) { return ToWareki(row.SYUTODATE, ctx.Eras); }

int depreciationMonths(const KsSisanRow& row) { return row.SYOUKIKANEND - row.SYOUKIKANSTR + 1; }

int periodMonths(const GenkaContext& ctx) { return ctx.LastMonthOffset - ctx.StartMonthOffset + 1; }

int usefulLifeMonths(const KsSisanRow& row) { return row.TAIYOUYY * 12; }

std::string amountText(Currency value) {
  const std::int64_t yen = value.rounded(RoundingMode::HalfAwayFromZero).wholeYen();
  if (yen == 0) return {};
  return std::to_string(yen);
}

std::string amountTextZero(Currency value) {
  std::string text = amountText(value);
  if (text.empty()) text = "0";
  return text;
}

namespace {

// floor(|rate| * 10^4) of the exact binary value, for rates below 10^9: the mantissa times
// 10^4 (at most 67 bits, kept in two words) shifted down by the binary exponent.
bool exactTenThousandths(double rate, std::uint64_t& out) {
  const double v = std::fabs(rate);
  if (!(v < 1e9)) return false;
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  const int exponent = static_cast<int>(bits >> 52);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  int shift = 1074;  // v = mantissa / 2^shift
  if (exponent != 0) {
    mantissa |= std::uint64_t{1} << 52;
    shift = 1075 - exponent;
  }
  if (shift <= 0) return false;
  if (shift >= 67) {
    out = 0;
    return true;
  }
  const std::uint64_t low32 = (mantissa & 0xFFFFFFFFu) * 10000;
  const std::uint64_t high32 = (mantissa >> 32) * 10000;
  const std::uint64_t low = low32 + (high32 << 32);
  const std::uint64_t high = (high32 >> 32) + (low < low32 ? 1 : 0);
  out = shift >= 64 ? high >> (shift - 64) : (low >> shift) | (high << (64 - shift));
  return true;
}

}  // namespace

std::string rateText3(double rate) {
  if (!std::isfinite(rate)) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%1.3f", rate);
    return buf;
  }
  // Three decimals rounded half away from zero from the exact value, as the system's number
  // format rounds: the digit after the third decides. Rates are small; the exact decimal
  // expansion below gives the same text for any double and serves the large ones.
  if (std::uint64_t q = 0; exactTenThousandths(rate, q)) {
    const std::uint64_t thousandths = q / 10 + (q % 10 >= 5 ? 1 : 0);
    std::string text = (rate < 0 && thousandths != 0) ? "-" : "";
    text += std::to_string(thousandths / 1000);
    const auto fraction = static_cast<unsigned>(thousandths % 1000);
    text += '.';
    text += static_cast<char>('0' + fraction / 100);
    text += static_cast<char>('0' + fraction / 10 % 10);
    text += static_cast<char>('0' + fraction % 10);
    return text;
  }
  // The exact decimal expansion of the double (every double at or above 2^-26 has at most 80
  // decimals; smaller ones show as 0.000 whatever their digits), then three decimals rounded
  // half away from zero, as the system's number format rounds: the digit after the third
  // decides.
  // The largest double has 309 integer digits: 309 + 1 + 80 fit the buffer.
  char expansion[512];
  std::snprintf(expansion, sizeof expansion, "%.80f", std::fabs(rate));
  const std::string exact(expansion);
  const std::size_t point = exact.find('.');
  std::string digits = exact.substr(0, point) + exact.substr(point + 1, 3);
  if (exact[point + 4] >= '5') {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits.insert(digits.begin(), '1');
    } else {
      ++digits[i - 1];
    }
  }
  const bool zero = digits.find_first_not_of('0') == std::string::npos;
  std::string text = (rate < 0 && !zero) ? "-" : "";
  text += digits.substr(0, digits.size() - 3);
  text += '.';
  text += digits.substr(digits.size() - 3);
  return text;
}

std::string rateText(std::int64_t scaledRate, int decimals) {
  // kRateScale has five decimals; fewer decimals round the exact value half away from zero.
  constexpr int kScaleDigits = 5;
  if (decimals < 0) decimals = 0;
  std::int64_t value = scaledRate;
  if (decimals < kScaleDigits) {
    value = divideRounded(value, pow10(kScaleDigits - decimals));
  } else {
    value *= pow10(decimals - kScaleDigits);
  }
  const bool negative = value < 0;
  const std::int64_t magnitude = negative ? -value : value;
  const std::int64_t unit = pow10(decimals);
  std::string text = negative ? "-" : "";
  text += std::to_string(magnitude / unit);
  if (decimals > 0) {
    std::string fraction = std::to_string(magnitude % unit);
    text += '.';
    text.append(static_cast<std::size_t>(decimals) - fraction.size(), '0');
    text += fraction;
  }
  return text;
}

std::int64_t syourituExact(double rate) {
  const double scaled = rate * static_cast<double>(kSyourituScale);
  if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.0e18) return 0;
  return std::llround(scaled);
}

bool isOldMethod(const KsSisanRow& row) { return row.SYUTODATE < newMethodStart(); }

Currency residualValue(const KsSisanRow& row) { return RoundAmount(0, row.SYUTOKIN.multipliedBy(1, 10)); }

Currency fivePercentAmount(const KsSisanRow& row) { return RoundAmount(0, row.SYUTOKIN.multipliedBy(5, 100)); }

bool fivePercentReached(const KsSisanRow& row, const GenkaContext& ctx) {
  return ctx.KISHU >= newMethodStart() && ctx.KIMATU >= newMethodStart() &&
         fivePercentAmount(row) >= row.MATUMISYOUKIN + row.SYOUKINKEI;
}

Currency oldDepreciationBase(const KsSisanRow& row) { return row.SYUTOKIN - residualValue(row); }

int rateClass(const KsSisanRow& row, const GenkaContext& ctx) {
  if (ctx.KIMATU >= newMethodStart() && row.SYUTODATE >= declining200Start()) {
    return (row.TEIRITU250 == 1 && row.TEIRITU200 != 1) ? 1 : 2;
  }
  if (ctx.KIMATU < newMethodStart() || row.SYUTODATE < newMethodStart()) return 0;
  return row.TEIRITU200 == 1 ? 2 : 1;
}

RateTableKind rateTableOfClass(int rateClass) {
  return rateClass == 2 ? RateTableKind::Declining200 : RateTableKind::Declining250;
}

DecliningFigures decliningFigures(const KsSisanRow& row, const GenkaContext& ctx) {
  DecliningFigures f;
  f.RateClass = rateClass(row, ctx);
  if (const DepreciationRateEntry* entry = FindRateEntry(rateTableOfClass(f.RateClass), row.TAIYOUYY)) {
    f.RevisedRate = entry->Revised;
    f.GuaranteeRate = entry->Guarantee;
  }
  if (row.TEIRITU200 == 1) {
    f.GuaranteeAmount = RoundAmount(0, row.SYUTOKUKAGAKUCHOSEI.multipliedBy(f.GuaranteeRate, kRateScale));
  } else {
    f.GuaranteeAmount = row.SYUTOKIN.multipliedBy(f.GuaranteeRate, kRateScale);
  }
  f.AdjustedDepreciation = row.KISOKIN.multipliedBy(syourituExact(row.SYOURITU), kSyourituScale);
  f.RevisedMethodApplies = f.GuaranteeAmount > f.AdjustedDepreciation;
  f.RevisedAcquisitionCost =
      row.ISINPKAITEISYUTOKUKAGAKU == 1 ? row.KAITEISYUTOKUKAGAKU_INPUT : row.KAITEISYUTOKUKAGAKU;
  f.AcquisitionCostDifference = row.SYUTOKIN - row.SYUTOKUKAGAKUCHOSEI;
  return f;
}

Currency leaseNetCost(const KsSisanRow& row) { return row.SYUTOKIN - row.ZANKAHOSYOUGAKU; }

Currency ikkatuOneThird(Currency totalBase, int mode) { return RoundAmount(mode, totalBase.multipliedBy(1, 3)); }

}  // namespace zr
