// Operator password hashes as stored in the system database:
// "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>" (PBKDF2-HMAC-SHA256, random 16-byte
// salt, 32-byte hash). hashPassword throws std::runtime_error when OpenSSL fails;
// verifyPassword never throws and treats any malformed stored value as a mismatch.
#pragma once

#include <string>
#include <string_view>

namespace zr::udr {

/// Iterations of a new hash (current guidance for PBKDF2-HMAC-SHA256).
inline constexpr int kPasswordIterations = 600000;
/// The most a stored value may name: a forged value must not tie up the server.
inline constexpr long kMaxPasswordIterations = 2'000'000;

/// A fresh hash of `password` (its UTF-8 bytes) with a new random salt.
std::string hashPassword(std::string_view password);

/// True when `password` gives `stored`; the hashes are compared in constant time. A stored
/// value that is malformed, names more than kMaxPasswordIterations or holds a hash of another
/// length than 32 bytes is a mismatch.
bool verifyPassword(std::string_view password, std::string_view stored) noexcept;
/// The same with a lower cap on the iterations a stored value may name (for the fuzzer).
bool verifyPassword(std::string_view password, std::string_view stored, long maxIterations) noexcept;

/// True when `stored` is a well-formed value made with fewer than kPasswordIterations: the
/// logon replaces it after a successful verify.
bool needsRehash(std::string_view stored) noexcept;

/// One check of a password: whether it matched, and the PBKDF2 iterations it ran.
struct PasswordCheck {
  bool matched = false;
  long iterations = 0;
};

/// The check of the logon: verifyPassword, then as many iterations of a dummy hash as make the
/// whole check cost at least `cost`. A stored value of an older, lower count, a malformed one
/// and none at all (empty) then take as long as a current one, so the time of a refusal does not
/// tell whether the operator exists or what their stored value looks like.
PasswordCheck checkPassword(std::string_view password, std::string_view stored,
                            long cost = kPasswordIterations) noexcept;

}  // namespace zr::udr
