// Operator password hashes as stored in the system database:
// "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>" (PBKDF2-HMAC-SHA256, random 16-byte
// salt, 32-byte hash). hashPassword throws std::runtime_error when OpenSSL fails;
// verifyPassword never throws and treats any malformed stored value as a mismatch.
#pragma once

#include <string>
#include <string_view>

namespace zr::udr {

inline constexpr int kPasswordIterations = 200000;

/// A fresh hash of `password` (its UTF-8 bytes) with a new random salt.
std::string hashPassword(std::string_view password);

/// True when `password` gives `stored`; the hashes are compared in constant time.
bool verifyPassword(std::string_view password, std::string_view stored) noexcept;

}  // namespace zr::udr
