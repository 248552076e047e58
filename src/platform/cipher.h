// The text cipher of the accounting product, in the call shape of the closed library's
// `P_Check1`: mode "160" enciphers, "161" deciphers, the result goes into a 256-byte buffer
// and 1 means success. Every failure (no key, bad key, unknown mode, a text too long for the
// buffer, a tampered or foreign ciphertext) returns 0 and leaves an empty output text.
//
// Cipher: AES-256-GCM (OpenSSL). A ciphertext is the standard base64 form (with "=" padding)
// of nonce (12 random bytes) + enciphered bytes + tag (16 bytes), so it is printable ASCII
// and "161" undoes "160". Texts are enciphered byte for byte as given; at most
// kCipherMaxPlainBytes bytes fit the buffer.
//
// Key: a setting, never part of the program. 64 hexadecimal digits (32 bytes) taken from the
// environment variable ZEIMON_CIPHER_KEY when it is set, else from the first line of the file
// named by ZEIMON_CIPHER_KEY_FILE (default /etc/zeimon/cipher.key). A set but malformed
// variable does not fall back to the file. Texts enciphered under one key read only under it.
#pragma once

#include <cstddef>
#include <span>

namespace zr {

class Environment;

inline constexpr std::size_t kCipherBufferSize = 256;
/// Longest plain text (in bytes) whose ciphertext and terminating zero fit the buffer.
inline constexpr std::size_t kCipherMaxPlainBytes = 161;

inline constexpr const char* kCipherModeEncipher = "160";
inline constexpr const char* kCipherModeDecipher = "161";

/// Enciphers or deciphers the zero-terminated `text` by `mode` into `output` (zero-terminated;
/// all zero on failure). `work` is the second buffer of the call shape; it is not used.
/// Returns 1 on success, 0 on any failure.
[[nodiscard]] int P_Check1(const Environment& env, const char* text, const char* mode,
                           std::span<char, kCipherBufferSize> output, std::span<char, kCipherBufferSize> work);

}  // namespace zr
