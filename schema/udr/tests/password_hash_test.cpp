// ZR_PASSWORD_HASH and ZR_PASSWORD_VERIFY through SQL over the SJIS_0208 connection the
// programs use.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <regex>
#include <string>

#include <openssl/evp.h>

#include "udr_fixture.h"

namespace zr::testing {
namespace {

// A stored value made here with OpenSSL directly: PBKDF2-HMAC-SHA256, 1000 iterations.
std::string storedWithOpenSsl(const std::string& password, const std::string& salt) {
  // 32 bytes is the SHA-256 output size, which base64-encodes to 43 characters plus one "=", the
  // shape the stored-form regex below expects of the hash field.
  std::array<unsigned char, 32> hash{};
  PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                    reinterpret_cast<const unsigned char*>(salt.data()),
                    static_cast<int>(salt.size()), 1000, EVP_sha256(),
                    static_cast<int>(hash.size()), hash.data());
  // EVP_EncodeBlock writes the base64 text and a terminating NUL, so 64 bytes leave room for both:
  // 24+1 for the 16-byte salt below and 44+1 for the hash.
  std::array<unsigned char, 64> saltB64{};
  std::array<unsigned char, 64> hashB64{};
  EVP_EncodeBlock(saltB64.data(), reinterpret_cast<const unsigned char*>(salt.data()),
                  static_cast<int>(salt.size()));
  EVP_EncodeBlock(hashB64.data(), hash.data(), static_cast<int>(hash.size()));
  // The iteration count 1000 appears both in the PBKDF2 call and in this text, so the two must
  // change together or the value will never verify.
  return "pbkdf2-sha256$1000$" + std::string(reinterpret_cast<const char*>(saltB64.data())) +
         "$" + std::string(reinterpret_cast<const char*>(hashB64.data()));
}

using PasswordHashTest = UdrTest;

// The 600000 in the regex is the count ZR_PASSWORD_HASH writes, and the salt field's 22 characters
// plus "==" mean 16 bytes.
TEST_F(PasswordHashTest, HashHasTheStoredFormAndAFreshSaltEachTime) {
  const auto first = passwordHash("tovmir");
  const auto second = passwordHash("tovmir");
  ASSERT_TRUE(first && second);
  const std::regex form(R"(pbkdf2-sha256\$600000\$[A-Za-z0-9+/]{22}==\$[A-Za-z0-9+/]{43}=)");
  EXPECT_TRUE(std::regex_match(*first, form)) << *first;
  EXPECT_TRUE(std::regex_match(*second, form)) << *second;
  // Both values hash the same password with the same count, so they can differ only through their
  // salts; comparing the optionals compares the strings inside them.
  EXPECT_NE(first, second);
  EXPECT_EQ(passwordVerify("tovmir", first), 1);
  EXPECT_EQ(passwordVerify("tovmir", second), 1);
  EXPECT_EQ(passwordHash(std::nullopt), std::nullopt);
}

// Each row hashes `hashed` through ZR_PASSWORD_HASH and then verifies `typed` against that stored
// value.
struct VerifyRow {
  const char* name;
  std::optional<std::string> hashed;  // the password the stored value is made from
  std::optional<std::string> typed;
  int result;
};

TEST_F(PasswordHashTest, VerifyMatchesOnlyTheSamePassword) {
  const VerifyRow rows[] = {
      {"the right password", "tovmir", "tovmir", 1},
      {"a wrong password", "tovmir", "tovmis", 0},
      {"another case is another password", "tovmir", "TOVMIR", 0},
      {"a prefix of the password", "tovmir", "tovmi", 0},
      {"an empty password", "", "", 1},
      {"a Japanese password", "パスワード１", "パスワード１", 1},
      {"a Japanese password with one character changed", "パスワード１", "パスワード２", 0},
      {"no password typed", "tovmir", std::nullopt, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh stored value per row, so each row has its own salt; ASSERT_TRUE ends only this row's
    // iteration when the hash comes back NULL.
    const auto stored = passwordHash(row.hashed);
    ASSERT_TRUE(stored);
    EXPECT_EQ(passwordVerify(row.typed, stored), row.result);
  }
}

struct StoredRow {
  const char* name;
  std::optional<std::string> stored;
  int result;
};

TEST_F(PasswordHashTest, VerifyReadsTheStoredValueStrictly) {
  const std::string good = storedWithOpenSsl("secret", "0123456789abcdef");
  std::string tampered = good;
  // The last character is the "=" padding, so this changes the one before it, the hash's last
  // base64 digit: 'A' becomes 'B' and any other character becomes 'A'.
  tampered[tampered.size() - 2] = tampered[tampered.size() - 2] == 'A' ? 'B' : 'A';
  // 24 base64 characters ending in "==" decode to 16 bytes, the salt length the stored form uses.
  const std::string salt = "MDEyMzQ1Njc4OWFiY2RlZg==";
  // `tail` is "$" followed by the good hash, so the rows built from it differ from `good` only in
  // the scheme, count or salt field.
  const std::string tail = good.substr(good.rfind('$'));
  // 1000 iterations verify, while 0, 2000001 and 99999999 do not, so a count is accepted only from
  // 1 up to some limit below 2000001.
  const StoredRow rows[] = {
      {"a value made elsewhere with its own iteration count", good, 1},
      {"one character of the hash changed", tampered, 0},
      {"no stored value", std::nullopt, 0},
      {"an empty stored value", "", 0},
      {"plain text", "secret", 0},
      {"another scheme", "pbkdf2-sha1$1000$" + salt + tail, 0},
      {"an iteration count of zero", "pbkdf2-sha256$0$" + salt + tail, 0},
      {"an iteration count over the limit", "pbkdf2-sha256$99999999$" + salt + tail, 0},
      {"one iteration more than the limit", "pbkdf2-sha256$2000001$" + salt + tail, 0},
      {"a hash of 16 bytes instead of 32", "pbkdf2-sha256$1000$" + salt + "$" + salt, 0},
      {"an iteration count that is not a number", "pbkdf2-sha256$1e3$" + salt + tail, 0},
      {"a salt that is not base64", "pbkdf2-sha256$1000$@@@@" + tail, 0},
      {"a hash cut short", good.substr(0, good.size() - 4), 0},
      {"an extra field", good + "$", 0},
  };
  // Every row verifies the same password, "secret", so the result depends on the stored value
  // alone.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(passwordVerify("secret", row.stored), row.result);
  }
}

}  // namespace
}  // namespace zr::testing
