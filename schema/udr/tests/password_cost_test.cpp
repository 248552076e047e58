// The cost of a logon's password check: every check runs at least the iterations of a current
// hash, whatever the stored value is, so the time of a refusal tells nothing; the result is
// that of the plain verify.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include <openssl/evp.h>

#include "password_hash.h"

namespace zr::udr {
namespace {

// A stored value of `password` with `iterations`, made here with OpenSSL directly.
std::string storedValue(const std::string& password, long iterations) {
  const std::string salt = "0123456789abcdef";
  std::array<unsigned char, 32> hash{};
  PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                    reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                    static_cast<int>(iterations), EVP_sha256(), static_cast<int>(hash.size()), hash.data());
  std::array<unsigned char, 64> saltB64{};
  std::array<unsigned char, 64> hashB64{};
  EVP_EncodeBlock(saltB64.data(), reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()));
  EVP_EncodeBlock(hashB64.data(), hash.data(), static_cast<int>(hash.size()));
  return "pbkdf2-sha256$" + std::to_string(iterations) + "$" + reinterpret_cast<const char*>(saltB64.data()) + "$" +
         reinterpret_cast<const char*>(hashB64.data());
}

struct CostRow {
  const char* name;
  std::string stored;
  const char* typed;
  long cost;  // the current count the check is padded to
  bool matched;
  long iterations;
};

TEST(PasswordCostTest, EveryCheckCostsAtLeastTheCurrentCount) {
  constexpr long kCost = 20000;  // a current count of the test, far below the logon's
  const CostRow rows[] = {
      {"a hash of the current count, right password", storedValue("tovmir", kCost), "tovmir", kCost, true, kCost},
      {"a hash of the current count, wrong password", storedValue("tovmir", kCost), "tovmis", kCost, false, kCost},
      {"a hash of an older, lower count, right password", storedValue("tovmir", 1000), "tovmir", kCost, true, kCost},
      {"a hash of an older, lower count, wrong password", storedValue("tovmir", 1000), "x", kCost, false, kCost},
      {"no stored value (no such operator)", "", "tovmir", kCost, false, kCost},
      {"a value that cannot be parsed", "pbkdf2-sha256$1000$@@@@$@@@@", "tovmir", kCost, false, kCost},
      {"plain text", "tovmir", "tovmir", kCost, false, kCost},
      {"a count above the current one runs its own count", storedValue("tovmir", 30000), "x", kCost, false, 30000},
      {"the logon's own count", "", "tovmir", kPasswordIterations, false, kPasswordIterations},
  };
  for (const CostRow& row : rows) {
    SCOPED_TRACE(row.name);
    const PasswordCheck check = checkPassword(row.typed, row.stored, row.cost);
    EXPECT_EQ(check.matched, row.matched);
    EXPECT_EQ(check.iterations, row.iterations);
  }
}

}  // namespace
}  // namespace zr::udr
