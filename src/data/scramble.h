// Stored secret texts: the scrambled data password of newer data sets (DescrambleText and
// its twin ScrambleText over a 62-character alphabet) and the enciphered settings texts
// (EncipherText / DecipherText over the platform cipher). Nothing here throws or reports:
// a text that cannot be handled gives a shortened or empty result as stated.
#pragma once

#include <string>

namespace zr {

class Environment;

/// The scramble alphabet, in this order: "A"-"Z", "a"-"z", "0"-"9". Passwords scrambled by
/// other programs of the accounting product read only with the same order.
inline constexpr const char* kScrambleAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

/// The product's default scramble key. It is only a default: ZEIMON_SCRAMBLE_KEY overrides it
/// (see scrambleKey).
inline constexpr const char* kDefaultScrambleKey = "quosbex";

/// The scramble key setting: ZEIMON_SCRAMBLE_KEY when set and not empty, else kDefaultScrambleKey.
std::string scrambleKey(const Environment& env);

struct TEasyEncodeInfo {
  int TargetLength = 0;   ///< ScrambleText pads the input to this length
  int SourceLength = 0;   ///< the conversion stops at this position (when below the input length)
  std::string Key = kDefaultScrambleKey;
  std::string Input;
  std::string Output;
};

/// Output = the descrambled Input. For each position i below the input length and other than
/// SourceLength, the next key byte (cycling) is added to a running sum s and the character at
/// alphabet position (p - s) mod 62 is written, p being the input character's position; a
/// character outside the alphabet ends the output.
void DescrambleText(TEasyEncodeInfo& info);

/// Output = the scrambled Input: the input is first padded to TargetLength with "A", "B", ...
/// "Z", "A", ...; then as DescrambleText with (p + s) mod 62.
void ScrambleText(TEasyEncodeInfo& info);

/// The enciphered form of a settings text (mode "160"); empty for a blank text or on failure.
std::string EncipherText(const Environment& env, const std::string& text);
/// The plain form of an enciphered settings text (mode "161"); empty for a blank text or on
/// failure (no key, another key, a changed text).
std::string DecipherText(const Environment& env, const std::string& text);

}  // namespace zr
