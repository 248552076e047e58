// The one codec between the program's UTF-8 text and Shift-JIS (Windows code page 932), used
// at every edge: INI files, the intermediate file, logs, backup trailers, the database wire.
// Conversions return nullopt for text that cannot be converted; the Lossy forms never fail.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zr {

/// UTF-8 to CP932. nullopt when the input is not valid UTF-8 or holds a character CP932 lacks.
/// The JIS forms of a few characters (WAVE DASH U+301C, MINUS SIGN U+2212, ...) are taken as
/// their CP932 twins, so text typed on other systems still converts.
std::optional<std::string> utf8ToCp932(std::string_view utf8);
/// As utf8ToCp932, appending the bytes to `out`; false, with `out` unchanged, where
/// utf8ToCp932 gives nullopt. For writers that build their output in one buffer.
bool appendCp932(std::string& out, std::string_view utf8);
/// CP932 to UTF-8. nullopt when the bytes are not valid CP932.
std::optional<std::string> cp932ToUtf8(std::string_view cp932);

/// As utf8ToCp932, with "?" for each character that cannot be converted.
std::string utf8ToCp932Lossy(std::string_view utf8);
/// As cp932ToUtf8, with "?" for each byte that cannot be converted.
std::string cp932ToUtf8Lossy(std::string_view cp932);

/// True for a CP932 lead byte (0x81-0x9F, 0xE0-0xFC).
constexpr bool isSjisLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
/// True for a CP932 trail byte (0x40-0x7E, 0x80-0xFC).
constexpr bool isSjisTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

/// Number of CP932 bytes of a UTF-8 text (unconvertible characters count as one byte).
std::size_t cp932Width(std::string_view utf8);

}  // namespace zr
