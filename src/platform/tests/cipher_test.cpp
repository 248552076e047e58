/*
 * Drives P_Check1 through run, with mode "160" to encipher and "161" to decipher. The key comes
 * from ZEIMON_CIPHER_KEY or from the file named by ZEIMON_CIPHER_KEY_FILE in a FixedEnvironment.
 * Success returns 1 with base64 text; each failure returns 0 with empty output.
 */
#include "platform/cipher.h"

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "platform/environment.h"
#include "testsupport/temp_dir.h"

namespace zr {
namespace {

// Two different keys in hexadecimal; kKeyA mixes lower- and upper-case digits.
const std::string kKeyA = "00112233445566778899aabbccddeeff00112233445566778899AABBCCDDEEFF";
const std::string kKeyB = "ffeeddccbbaa99887766554433221100ffeeddccbbaa99887766554433221100";

struct Call {
  int rc = 0;
  std::string out;
};

Call run(const Environment& env, const std::string& text, const char* mode) {
  std::array<char, kCipherBufferSize> output{};
  std::array<char, kCipherBufferSize> work{};
  // Filled with "x", so an empty result proves that the call wrote the terminating zero itself.
  output.fill('x');
  Call c;
  c.rc = P_Check1(env, text.c_str(), mode, output, work);
  // The output is read up to its first zero, so a result is checked as text.
  c.out = std::string(output.data());
  return c;
}

FixedEnvironment withKey(const std::string& key) {
  FixedEnvironment env;
  env.variables["ZEIMON_CIPHER_KEY"] = key;
  return env;
}

TEST(Cipher, DecipherUndoesEncipher) {
  const FixedEnvironment env = withKey(kKeyA);
  // The longest row has kCipherMaxPlainBytes, the most accepted; one byte more must fail below.
  const std::string rows[] = {"", "abc", "キー値　全角ｶﾅ", std::string(kCipherMaxPlainBytes, 'z')};
  for (const std::string& plain : rows) {
    SCOPED_TRACE(plain);
    const Call enc = run(env, plain, "160");
    ASSERT_EQ(enc.rc, 1);
    // base64 of nonce + text + tag
    EXPECT_EQ(enc.out.size(), 4 * ((12 + plain.size() + 16 + 2) / 3));
    EXPECT_EQ(enc.out.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    const Call dec = run(env, enc.out, "161");
    EXPECT_EQ(dec.rc, 1);
    EXPECT_EQ(dec.out, plain);
  }
  // A fresh nonce each time: the same text never gives the same ciphertext.
  EXPECT_NE(run(env, "abc", "160").out, run(env, "abc", "160").out);
}

TEST(Cipher, FailsWithEmptyOutput) {
  const FixedEnvironment env = withKey(kKeyA);
  const std::string good = run(env, "secret", "160").out;
  std::string tampered = good;
  // Choosing "B" or "A" guarantees the character changes, and the changed text must no longer
  // decipher.
  tampered[20] = tampered[20] == 'A' ? 'B' : 'A';
  struct Row {
    const char* name;
    FixedEnvironment env;
    std::string text;
    const char* mode;
  };
  testing::TempDir dir;
  FixedEnvironment noKey;
  // The key file is named but absent, and no key variable is set.
  noKey.variables["ZEIMON_CIPHER_KEY_FILE"] = dir.file("missing.key");
  const Row rows[] = {
      {"no key configured", noKey, "secret", "160"},
      {"key one digit short", withKey(kKeyA.substr(1)), "secret", "160"},
      {"key not hexadecimal", withKey("g" + kKeyA.substr(1)), "secret", "160"},
      {"tampered ciphertext", env, tampered, "161"},
      {"ciphertext of another key", withKey(kKeyB), good, "161"},
      {"not base64", env, "not a cipher text!", "161"},
      {"too short for nonce and tag", env, "QUJD", "161"},
      {"text too long for the buffer", env, std::string(kCipherMaxPlainBytes + 1, 'z'), "160"},
      {"unknown mode", env, "secret", "162"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Call c = run(row.env, row.text, row.mode);
    EXPECT_EQ(c.rc, 0);
    EXPECT_EQ(c.out, "");
  }
}

TEST(Cipher, ReadsTheKeyFile) {
  testing::TempDir dir;
  FixedEnvironment fromFile;
  fromFile.variables["ZEIMON_CIPHER_KEY_FILE"] = dir.write("cipher.key", kKeyA + "\n");
  const Call enc = run(fromFile, "secret", "160");
  ASSERT_EQ(enc.rc, 1);
  // The same key given in the variable reads it.
  EXPECT_EQ(run(withKey(kKeyA), enc.out, "161").out, "secret");

  // A set variable wins over the file.
  FixedEnvironment both = fromFile;
  both.variables["ZEIMON_CIPHER_KEY"] = kKeyB;
  // Deciphering fails, so kKeyB from the variable was used, not kKeyA from the file.
  EXPECT_EQ(run(both, enc.out, "161").rc, 0);

  FixedEnvironment badFile;
  // A file holding a short key is refused just as a short variable is.
  badFile.variables["ZEIMON_CIPHER_KEY_FILE"] = dir.write("bad.key", "0123\n");
  EXPECT_EQ(run(badFile, "secret", "160").rc, 0);
}

}  // namespace
}  // namespace zr
