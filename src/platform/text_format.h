// Format: fills a format text of the accounting product ("%s", "%d", "%.2d", "%4d", "%1.3f",
// "%%") from a list of arguments, without passing the text to printf, so a format that comes
// from a file can never read beyond its arguments. A directive without an argument, or with an
// argument of the wrong kind, is written as it stands; so is one whose width or precision is
// above kMaxFormatWidth (a format from a file cannot make a huge text or overflow a count).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace zr {

inline constexpr int kMaxFormatWidth = 1024;

using FormatArg = std::variant<std::int64_t, double, std::string>;

std::string Format(std::string_view format, std::initializer_list<FormatArg> args);

}  // namespace zr
