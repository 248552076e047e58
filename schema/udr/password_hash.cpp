/*
 * Makes and checks the stored password strings. hashPassword draws a random salt, runs
 * PBKDF2-HMAC-SHA256 at kPasswordIterations and joins scheme, count, base64 salt and base64 hash
 * with '$'. The checking entries share parseStored, which splits the string and validates all four
 * fields; derive then recomputes the hash with the stored salt and count, and CRYPTO_memcmp
 * compares it. checkPassword also runs dummy iterations so that each call costs at least the
 * requested count. Only hashPassword throws; the others catch every std::exception.
 */
#include "password_hash.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace zr::udr {

namespace {

constexpr std::string_view kScheme = "pbkdf2-sha256";
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
constexpr std::size_t kMaxSaltBytes = 64;
constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each group of 3 bytes becomes 4 characters, and a short last group is padded with '='. For
// example, 16 salt bytes are five full groups plus one byte, giving 24 characters ending in "==".
// 32 hash bytes give 44 characters ending in one '='.
std::string base64Encode(const unsigned char* data, std::size_t size) {
  std::string out;
  for (std::size_t i = 0; i < size; i += 3) {
    const std::uint32_t b0 = data[i];
    const std::uint32_t b1 = i + 1 < size ? data[i + 1] : 0u;
    const std::uint32_t b2 = i + 2 < size ? data[i + 2] : 0u;
    const std::uint32_t triple = (b0 << 16) | (b1 << 8) | b2;
    out.push_back(kBase64Alphabet[(triple >> 18) & 0x3F]);
    out.push_back(kBase64Alphabet[(triple >> 12) & 0x3F]);
    out.push_back(i + 1 < size ? kBase64Alphabet[(triple >> 6) & 0x3F] : '=');
    out.push_back(i + 2 < size ? kBase64Alphabet[triple & 0x3F] : '=');
  }
  return out;
}

// Strict: padded groups of four, padding only at the end.
std::optional<std::vector<unsigned char>> base64Decode(std::string_view text) {
  // An empty field such as the salt in "x$1$$y" is refused here.
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  std::vector<unsigned char> out;
  for (std::size_t i = 0; i < text.size(); i += 4) {
    std::uint32_t triple = 0;
    int padding = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      std::uint32_t value = 0;
      if (c == '=') {
        // '=' is allowed only in the last group and only at positions 2 and 3. A letter after a
        // '=' is refused at the next check, so "A=B=" fails.
        if (i + 4 != text.size() || k < 2) return std::nullopt;
        ++padding;
      } else {
        const auto pos = kBase64Alphabet.find(c);
        if (pos == std::string_view::npos || padding > 0) return std::nullopt;
        value = static_cast<std::uint32_t>(pos);
      }
      // A '=' adds six zero bits, so the group still ends up 24 bits wide.
      triple = (triple << 6) | value;
    }
    out.push_back(static_cast<unsigned char>(triple >> 16));
    // Two '=' leave one decoded byte, one '=' leaves two, and none leaves three.
    if (padding < 2) out.push_back(static_cast<unsigned char>((triple >> 8) & 0xFF));
    if (padding < 1) out.push_back(static_cast<unsigned char>(triple & 0xFF));
  }
  return out;
}

bool derive(std::string_view password, const unsigned char* salt, std::size_t saltSize,
            long iterations, unsigned char* out, std::size_t outSize) {
  // PBKDF2_HMAC takes int lengths, so a longer password is refused rather than wrapped by the
  // cast.
  if (password.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return false;
  return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt,
                           static_cast<int>(saltSize), static_cast<int>(iterations), EVP_sha256(),
                           static_cast<int>(outSize), out) == 1;
}

// At most 8 digits with no leading zero, so "0", "007" and "+5" are refused and the value cannot
// overflow before the cap check. For example, "600000" gives 600000, while "2000001" exceeds the
// default cap.
std::optional<long> parseIterations(std::string_view text, long maxIterations) {
  if (text.empty() || text.size() > 8 || text.front() == '0') return std::nullopt;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > maxIterations) return std::nullopt;
  return value;
}

struct Stored {
  long iterations = 0;
  std::vector<unsigned char> salt;
  std::vector<unsigned char> hash;
};

// "scheme$iterations$salt$hash", every field checked: the scheme, a count within the cap, a
// salt of at most 64 bytes and a hash of exactly 32.
std::optional<Stored> parseStored(std::string_view stored, long maxIterations = kMaxPasswordIterations) {
  // The first three fields must end at a '$' and the fourth must not, so exactly three '$' are
  // accepted. "a$b$c" fails at i=2, and "a$b$c$d$e" fails at i=3.
  std::array<std::string_view, 4> fields;
  std::string_view rest = stored;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const auto dollar = rest.find('$');
    if ((dollar == std::string_view::npos) != (i + 1 == fields.size())) return std::nullopt;
    fields[i] = rest.substr(0, dollar);
    if (dollar != std::string_view::npos) rest.remove_prefix(dollar + 1);
  }
  if (fields[0] != kScheme) return std::nullopt;
  const auto iterations = parseIterations(fields[1], maxIterations);
  auto salt = base64Decode(fields[2]);
  auto hash = base64Decode(fields[3]);
  // The salt may hold from 1 to 64 bytes, while the hash must be exactly 32 to match what derive
  // produces.
  if (!iterations || !salt || !hash || salt->size() > kMaxSaltBytes || hash->size() != kHashBytes) {
    return std::nullopt;
  }
  return Stored{*iterations, std::move(*salt), std::move(*hash)};
}

}  // namespace

std::string hashPassword(std::string_view password) {
  std::array<unsigned char, kSaltBytes> salt{};
  // A failed RAND_bytes throws rather than hashing with the zeroed salt.
  if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) {
    throw std::runtime_error("no random bytes for the password salt");
  }
  std::array<unsigned char, kHashBytes> hash{};
  if (!derive(password, salt.data(), salt.size(), kPasswordIterations, hash.data(), hash.size())) {
    throw std::runtime_error("password hashing failed");
  }
  std::string out(kScheme);
  out += '$';
  // The count is written from the constant, so needsRehash reads it back as current.
  out += std::to_string(kPasswordIterations);
  out += '$';
  out += base64Encode(salt.data(), salt.size());
  out += '$';
  out += base64Encode(hash.data(), hash.size());
  return out;
}

bool verifyPassword(std::string_view password, std::string_view stored) noexcept {
  return verifyPassword(password, stored, kMaxPasswordIterations);
}

// maxIterations replaces the default cap only inside parseStored. The derive and compare steps are
// the same as in the two-argument form.
bool verifyPassword(std::string_view password, std::string_view stored, long maxIterations) noexcept {
  try {
    const auto parsed = parseStored(stored, maxIterations);
    if (!parsed) return false;
    std::array<unsigned char, kHashBytes> actual{};
    if (!derive(password, parsed->salt.data(), parsed->salt.size(), parsed->iterations, actual.data(),
                actual.size())) {
      return false;
    }
    // All 32 bytes are compared in a time that does not depend on where they first differ.
    return CRYPTO_memcmp(actual.data(), parsed->hash.data(), kHashBytes) == 0;
  } catch (const std::exception&) {
    return false;
  }
}

bool needsRehash(std::string_view stored) noexcept {
  try {
    const auto parsed = parseStored(stored);
    // A malformed value gives false, as does a count at or above the current one.
    return parsed && parsed->iterations < kPasswordIterations;
  } catch (const std::exception&) {
    return false;
  }
}

// Unlike verifyPassword, a failed parse still goes on to the dummy step with iterations 0. With
// cost 600000, a stored count of 100000 runs 100000 real and 500000 dummy iterations. An empty or
// malformed value runs 600000 dummy, and a count at or above cost runs none.
PasswordCheck checkPassword(std::string_view password, std::string_view stored, long cost) noexcept {
  PasswordCheck check;
  try {
    const auto parsed = parseStored(stored);
    std::array<unsigned char, kHashBytes> actual{};
    if (parsed && derive(password, parsed->salt.data(), parsed->salt.size(), parsed->iterations, actual.data(),
                         actual.size())) {
      check.iterations = parsed->iterations;
      check.matched = CRYPTO_memcmp(actual.data(), parsed->hash.data(), kHashBytes) == 0;
    }
    // The rest of the cost on a salt of no one: a lower count, a value that cannot be read and
    // none at all take as long as a current hash.
    if (check.iterations < cost) {
      // The dummy result is discarded, so only the time it takes matters.
      static constexpr unsigned char kDummySalt[kSaltBytes] = {};
      std::array<unsigned char, kHashBytes> dummy{};
      // check.iterations reports the full cost only when the dummy derive succeeds.
      if (derive(password, kDummySalt, sizeof kDummySalt, cost - check.iterations, dummy.data(), dummy.size()))
        check.iterations = cost;
    }
  } catch (const std::exception&) {
    // An exception from any step leaves the check as a mismatch.
    check.matched = false;
  }
  return check;
}

}  // namespace zr::udr
