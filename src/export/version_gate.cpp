/*
 * Turns a dotted version of up to three parts into one number with two digits per part, and checks
 * an installed version against a minimum by that number.
 */
#include "export/version_gate.h"

#include <array>
#include <cstdio>
#include <limits>
#include <string>

#include "export/moji_bunkatu.h"
#include "platform/ini_file.h"

namespace zr {

namespace {

// The product's integer conversion with a default, limited to 32 bits as its Integer is.
int toIntDef(const std::string& text, int defaultValue) {
  long long value = 0;
  if (!parseIntegerText(text, value)) return defaultValue;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return defaultValue;
  return static_cast<int>(value);
}

}  // namespace

int versionNumber(std::string_view version) {
  TMojiBunkatu splitter;
  splitter.FDelimiter = '.';
  splitter.SetText(version);
  std::array<int, 3> parts{0, 0, 0};
  if (splitter.Count() >= 1 && splitter.Count() <= 3) {
    for (int i = 0; i < splitter.Count(); ++i) parts[static_cast<std::size_t>(i)] = toIntDef(splitter.GetItem(i), 0);
  }
  std::array<char, 48> digits{};
  std::snprintf(digits.data(), digits.size(), "%.2d%.2d%.2d", parts[0], parts[1], parts[2]);
  return toIntDef(digits.data(), 0);
}

bool IsVersionSupported(std::string_view installed, std::string_view minimum) {
  const int have = versionNumber(installed);
  // An installed version that yields 0 is never supported, whatever the minimum.
  return have > 0 && have >= versionNumber(minimum);
}

}  // namespace zr
