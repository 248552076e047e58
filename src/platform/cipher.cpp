/*
 * Enciphers and deciphers short texts with AES-256-GCM for a caller that passes C strings and a
 * fixed buffer. The 32-byte key is read as 64 hex digits from an environment variable, or else
 * from the first line of a file whose path another variable may set. The key is wiped after each
 * call. An enciphered text is the base64 of a random 12-byte nonce, the ciphertext and the 16-byte
 * tag, and deciphering checks the tag before any result is handed back. P_Check1 reports 1 or 0
 * and leaves the output buffer empty on every failure.
 */
#include "platform/cipher.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "platform/ascii_text.h"
#include "platform/environment.h"

namespace zr {

namespace {

constexpr const char* kKeyVariable = "ZEIMON_CIPHER_KEY";
constexpr const char* kKeyFileVariable = "ZEIMON_CIPHER_KEY_FILE";
constexpr const char* kDefaultKeyFile = "/etc/zeimon/cipher.key";

constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kNonceBytes = 12;
constexpr std::size_t kTagBytes = 16;

using Key = std::array<unsigned char, kKeyBytes>;

// Wipes the key material when it goes out of scope.
struct KeyGuard {
  Key key{};
  ~KeyGuard() { OPENSSL_cleanse(key.data(), key.size()); }
};

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool parseKey(std::string_view text, Key& key) {
  text = TrimAscii(text);
  // Blanks around the digits are allowed, but exactly 64 hex digits must remain, in either case.
  if (text.size() != kKeyBytes * 2) return false;
  for (std::size_t i = 0; i < kKeyBytes; ++i) {
    const int hi = hexValue(text[2 * i]);
    const int lo = hexValue(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    key[i] = static_cast<unsigned char>(hi * 16 + lo);
  }
  return true;
}

bool loadKey(const Environment& env, Key& key) {
  // A set, non-empty variable decides alone: a bad value fails without the file being tried.
  if (const auto value = env.variable(kKeyVariable); value && !value->empty()) return parseKey(*value, key);
  const auto fileSetting = env.variable(kKeyFileVariable);
  const std::string path = fileSetting && !fileSetting->empty() ? *fileSetting : kDefaultKeyFile;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  // Only the first line counts; a missing or empty file fails.
  if (!in || !std::getline(in, line)) return false;
  const bool ok = parseKey(line, key);
  OPENSSL_cleanse(line.data(), line.size());
  return ok;
}

struct CtxDeleter {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter>;

std::optional<std::string> encipher(const Key& key, std::string_view plain) {
  // Laid out as nonce, then ciphertext as long as the plain text, then tag; GCM adds no padding,
  // so a 5-byte text gives 12 + 5 + 16 = 33 bytes.
  std::string raw(kNonceBytes + plain.size() + kTagBytes, '\0');
  auto* bytes = reinterpret_cast<unsigned char*>(raw.data());
  if (RAND_bytes(bytes, static_cast<int>(kNonceBytes)) != 1) return std::nullopt;
  CtxPtr ctx(EVP_CIPHER_CTX_new());
  int len = 0;
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), bytes) != 1) return std::nullopt;
  // An empty text skips the update and leaves len at 0, so the final step writes at the
  // ciphertext's start.
  if (!plain.empty() &&
      EVP_EncryptUpdate(ctx.get(), bytes + kNonceBytes, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                        static_cast<int>(plain.size())) != 1)
    return std::nullopt;
  if (EVP_EncryptFinal_ex(ctx.get(), bytes + kNonceBytes + len, &len) != 1) return std::nullopt;
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagBytes),
                          bytes + kNonceBytes + plain.size()) != 1)
    return std::nullopt;
  // Room for the base64 text plus the zero EVP_EncodeBlock writes after it: 33 bytes need 4 × 11 =
  // 44 characters, and one more.
  std::string text(4 * ((raw.size() + 2) / 3) + 1, '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes, static_cast<int>(raw.size()));
  text.resize(static_cast<std::size_t>(written));
  return text;
}

bool isBase64Char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Strict base64: length a multiple of four, "=" only as the last one or two characters.
std::optional<std::string> decodeBase64(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  if (text.back() == '=') ++padding;
  if (padding == 1 && text[text.size() - 2] == '=') ++padding;
  if (!std::all_of(text.begin(), text.end() - static_cast<std::ptrdiff_t>(padding), isBase64Char)) return std::nullopt;
  std::string raw(text.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(raw.data()),
                                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  // EVP_DecodeBlock counts padded positions as output bytes, so the padding is taken off: 48
  // characters ending in "==" decode to 36, of which 34 are real.
  raw.resize(static_cast<std::size_t>(n) - padding);
  return raw;
}

std::optional<std::string> decipher(const Key& key, std::string_view text) {
  auto raw = decodeBase64(text);
  // Anything shorter than a nonce and a tag together, 28 bytes, is refused.
  if (!raw || raw->size() < kNonceBytes + kTagBytes) return std::nullopt;
  auto* bytes = reinterpret_cast<unsigned char*>(raw->data());
  const std::size_t length = raw->size() - kNonceBytes - kTagBytes;
  std::string plain(length, '\0');
  auto* out = reinterpret_cast<unsigned char*>(plain.data());
  CtxPtr ctx(EVP_CIPHER_CTX_new());
  int len = 0;
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), bytes) != 1) return std::nullopt;
  if (length > 0 && EVP_DecryptUpdate(ctx.get(), out, &len, bytes + kNonceBytes, static_cast<int>(length)) != 1)
    return std::nullopt;
  // The expected tag must be set before the final step, which checks it.
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagBytes), bytes + kNonceBytes + length) != 1)
    return std::nullopt;
  // The tag check: a changed nonce, ciphertext or tag fails here.
  if (EVP_DecryptFinal_ex(ctx.get(), out + len, &len) != 1) {
    OPENSSL_cleanse(plain.data(), plain.size());
    return std::nullopt;
  }
  return plain;
}

}  // namespace

int P_Check1(const Environment& env, const char* text, const char* mode, std::span<char, kCipherBufferSize> output,
             std::span<char, kCipherBufferSize> /*work*/) {
  // The output is cleared first, so every failure below leaves an empty string for the caller.
  std::fill(output.begin(), output.end(), '\0');
  if (text == nullptr || mode == nullptr) return 0;
  const std::string_view input(text);
  const std::string_view which(mode);
  const bool enciphering = which == kCipherModeEncipher;
  if (!enciphering && which != kCipherModeDecipher) return 0;
  // Plain text that is too long is refused before the key is read.
  if (enciphering && input.size() > kCipherMaxPlainBytes) return 0;

  // The key lives only in this guard and is wiped when the call returns.
  KeyGuard guard;
  if (!loadKey(env, guard.key)) return 0;
  std::optional<std::string> result = enciphering ? encipher(guard.key, input) : decipher(guard.key, input);
  // A deciphered text ends at its first zero byte, as the caller reads it; it must fit with
  // its terminating zero.
  if (!result) return 0;
  const std::size_t length = std::min(result->find('\0'), result->size());
  // The comparison is strict so that the zero ending the string still fits in the cleared buffer;
  // a result exactly kCipherBufferSize bytes long is refused.
  const bool fits = length < kCipherBufferSize;
  if (fits) std::copy_n(result->data(), length, output.begin());
  // The result is wiped whether or not it fit.
  OPENSSL_cleanse(result->data(), result->size());
  return fits ? 1 : 0;
}

}  // namespace zr
