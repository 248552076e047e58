// Whole files as raw bytes: reading a file into memory and replacing a file with new bytes.
// A file that cannot be opened, read or written completely is an expected miss: the read
// gives nullopt and the write false; neither throws. Text files in CP932 go through
// platform/cp932.h around these calls.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zr {

/// Every byte of the file at `path`; nullopt when it cannot be opened or read.
std::optional<std::string> ReadFileBytes(const std::string& path);

/// Creates or truncates the file at `path` and writes `bytes`; false when that fails (the file
/// may then hold part of the bytes).
[[nodiscard]] bool WriteFileBytes(const std::string& path, std::string_view bytes);

}  // namespace zr
