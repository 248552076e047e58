// ASCII-only text rules for names, keys and settings the program compares or stores in one
// case (registry keys, INI names, SQL words, user names, folder names in the data list). Only
// the Latin letters A-Z and a-z change case, whatever the process's locale; the text is UTF-8,
// whose multi-byte characters have no byte in the ASCII range, so they stay as they are (never
// pass CP932 bytes: a trail byte may be a Latin letter). Nothing here fails.
#pragma once

#include <string>
#include <string_view>

namespace zr {

/// Space, tab, CR and LF: the blanks of a value typed or read from a file.
inline constexpr std::string_view kAsciiBlanks = " \t\r\n";
/// Space and tab: the blanks within one line.
inline constexpr std::string_view kLineBlanks = " \t";

constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string AsciiUpper(std::string_view text);
std::string AsciiLower(std::string_view text);

/// True when both texts are the same but for the case of Latin letters.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

/// True when `text` holds nothing but characters of `blanks` (also when it is empty).
bool IsBlank(std::string_view text, std::string_view blanks = kAsciiBlanks);

/// `text` without the characters of `blanks` at either end; a view into `text`.
std::string_view TrimAscii(std::string_view text, std::string_view blanks = kAsciiBlanks);

}  // namespace zr
