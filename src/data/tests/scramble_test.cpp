/*
 * Tests the text scrambler through two helpers that fill a TEasyEncodeInfo, call ScrambleText or
 * DescrambleText and return its Output. The tests cover one known scrambled value, round trips
 * with padding and a shortened source length, input cut short at a character outside the alphabet,
 * the scramble key read from the environment, and the EncipherText/DecipherText pair, whose
 * failures all give the empty string.
 */
#include "data/scramble.h"

#include <gtest/gtest.h>

#include "platform/environment.h"

namespace zr {
namespace {

// The target length, the source length and the key are passed unchanged. The rows below show that
// the output is padded up to the target length and never runs past the source length.
std::string scramble(const std::string& input, int target, int source, const std::string& key = kDefaultScrambleKey) {
  TEasyEncodeInfo info;
  info.Input = input;
  info.TargetLength = target;
  info.SourceLength = source;
  info.Key = key;
  ScrambleText(info);
  return info.Output;
}

// Every descramble call passes a target length of 8. The expected results in these tests follow
// only from the input and the source length.
std::string descramble(const std::string& input, int source, const std::string& key = kDefaultScrambleKey) {
  TEasyEncodeInfo info;
  info.Input = input;
  info.TargetLength = 8;
  info.SourceLength = source;
  info.Key = key;
  DescrambleText(info);
  return info.Output;
}

TEST(Scramble, KnownScrambledText) {
  // Key bytes "q" 113, "u" 117, "o" 111: running sums 51, 44, 31 (mod 62); the padding
  // "A", "B", "C" (positions 0, 1, 2) move to positions 51, 45, 33.
  EXPECT_EQ(scramble("", 3, 8), "zth");
  // The padding comes back as text: descrambling cannot tell padding from what the caller typed,
  // so the round trip of an empty input gives "ABC".
  EXPECT_EQ(descramble("zth", 8), "ABC");
}

// Each row checks three things: the scrambled length, that every scrambled character lies in
// kScrambleAlphabet, and the descrambled text. The padding row shows the letters wrapping after Z:
// 28 = 26 + 2, so the text ends in "AB".
TEST(Scramble, RoundTrips) {
  struct Row {
    const char* name;
    std::string plain;
    int target;
    int source;
    std::string back;
  };
  const Row rows[] = {
      {"a full-length password comes back unchanged", "Pass1234", 8, 8, "Pass1234"},
      {"a short password comes back with its padding", "abc", 8, 8, "abcABCDE"},
      {"the padding runs on after Z", "", 28, 28, "ABCDEFGHIJKLMNOPQRSTUVWXYZAB"},
      {"the source length stops both directions", "abcdefgh", 8, 3, "abc"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string scrambled = scramble(row.plain, row.target, row.source);
    EXPECT_EQ(scrambled.size(), row.back.size());
    EXPECT_EQ(scrambled.find_first_not_of(kScrambleAlphabet), std::string::npos);
    EXPECT_EQ(descramble(scrambled, row.source), row.back);
  }
  // The key changes the output for the same password, and only the same key brings it back.
  EXPECT_NE(scramble("Pass1234", 8, 8, "other"), scramble("Pass1234", 8, 8));
  EXPECT_EQ(descramble(scramble("Pass1234", 8, 8, "other"), 8, "other"), "Pass1234");
}

TEST(Scramble, CharacterOutsideTheAlphabetEndsTheOutput) {
  const std::string scrambled = scramble("Pass1234", 8, 8);
  // Putting '-' in place of the fourth scrambled character ends the descrambled text after three
  // characters, "Pas".
  EXPECT_EQ(descramble(scrambled.substr(0, 3) + "-" + scrambled.substr(4), 8), "Pas");
  // On the scrambling side, everything from '#' onward is ignored, so "ab#cd" scrambles exactly
  // like "ab".
  EXPECT_EQ(scramble("ab#cd", 0, 8), scramble("ab", 0, 8));
}

TEST(Scramble, KeySetting) {
  FixedEnvironment env;
  // With the variable unset, the built-in key is used. ZEIMON_SCRAMBLE_KEY replaces it as it
  // stands.
  EXPECT_EQ(scrambleKey(env), "quosbex");
  env.variables["ZEIMON_SCRAMBLE_KEY"] = "site-key";
  EXPECT_EQ(scrambleKey(env), "site-key");
}

TEST(Scramble, EncipherAndDecipherText) {
  FixedEnvironment env;
  // A key of 64 characters works. The round trip keeps multi-byte UTF-8 text intact.
  env.variables["ZEIMON_CIPHER_KEY"] = std::string(64, 'a');
  const std::string enciphered = EncipherText(env, "＃KEYの値");
  ASSERT_FALSE(enciphered.empty());
  EXPECT_EQ(DecipherText(env, enciphered), "＃KEYの値");

  FixedEnvironment noKey;
  noKey.variables["ZEIMON_CIPHER_KEY"] = "short";
  struct Row {
    const char* name;
    const Environment* env;
    std::string text;
    bool encipher;
  };
  // Every case below returns "", so a caller cannot tell a failure from blank input: a blank text
  // (ASCII and full-width spaces), an empty ciphertext, a key too short to use, and a text that is
  // not ciphertext.
  const Row rows[] = {
      {"blank text is not enciphered", &env, " 　 ", true},
      {"empty text is not deciphered", &env, "", false},
      {"a failed call gives the empty text", &noKey, "secret", true},
      {"a text that is no ciphertext", &env, "plain text", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.encipher ? EncipherText(*row.env, row.text) : DecipherText(*row.env, row.text), "");
  }
}

}  // namespace
}  // namespace zr
