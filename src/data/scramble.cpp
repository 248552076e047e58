/*
 * Shifts each character of a text through the 62-character alphabet by a running sum of key bytes,
 * forwards to scramble and backwards to descramble, and passes settings texts to the platform
 * cipher in its encipher or decipher mode.
 */
#include "data/scramble.h"

#include <array>
#include <string_view>

#include "platform/cipher.h"
#include "platform/environment.h"
#include "platform/sjis_text.h"

namespace zr {

namespace {

constexpr std::string_view kAlphabet = kScrambleAlphabet;
constexpr int kAlphabetSize = 62;
static_assert(kAlphabet.size() == kAlphabetSize);

constexpr const char* kScrambleKeyVariable = "ZEIMON_SCRAMBLE_KEY";

// Shifts each character by the running key sum, backwards (-1) or forwards (+1).
std::string shiftText(const std::string& input, int sourceLength, const std::string& key, int direction) {
  std::string out;
  int sum = 0;  // kept modulo the alphabet size
  // The loop stops at the end of the input or at index SourceLength: a SourceLength of 0 gives an
  // empty output, and a negative one converts the whole input.
  for (std::size_t i = 0; i < input.size() && static_cast<long long>(i) != sourceLength; ++i) {
    if (!key.empty()) sum = (sum + static_cast<unsigned char>(key[i % key.size()])) % kAlphabetSize;
    const std::size_t p = kAlphabet.find(input[i]);
    if (p == std::string_view::npos) break;
    // The double modulo keeps the index non-negative, e.g. p 1 with sum 5 backwards gives -4, then
    // 58.
    const int shifted = ((static_cast<int>(p) + direction * sum) % kAlphabetSize + kAlphabetSize) % kAlphabetSize;
    out += kAlphabet[static_cast<std::size_t>(shifted)];
  }
  return out;
}

std::string callCipher(const Environment& env, const std::string& text, const char* mode) {
  // A blank text returns empty without calling the cipher.
  if (TrimBlanks(text).empty()) return {};
  std::array<char, kCipherBufferSize> output{};
  std::array<char, kCipherBufferSize> work{};
  // Any result other than 1 counts as a failure and gives an empty text.
  if (P_Check1(env, text.c_str(), mode, output, work) != 1) return {};
  return std::string(output.data());
}

}  // namespace

std::string scrambleKey(const Environment& env) {
  if (auto value = env.variable(kScrambleKeyVariable); value && !value->empty()) return *value;
  return kDefaultScrambleKey;
}

void DescrambleText(TEasyEncodeInfo& info) { info.Output = shiftText(info.Input, info.SourceLength, info.Key, -1); }

void ScrambleText(TEasyEncodeInfo& info) {
  std::string padded = info.Input;
  // Padding example: input "ab" with TargetLength 5 becomes "abABC" before shifting.
  for (int k = 0; static_cast<int>(padded.size()) < info.TargetLength; ++k) padded += static_cast<char>('A' + k % 26);
  info.Output = shiftText(padded, info.SourceLength, info.Key, +1);
}

std::string EncipherText(const Environment& env, const std::string& text) {
  return callCipher(env, text, kCipherModeEncipher);
}

std::string DecipherText(const Environment& env, const std::string& text) {
  return callCipher(env, text, kCipherModeDecipher);
}

}  // namespace zr
