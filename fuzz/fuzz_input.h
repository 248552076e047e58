// What every harness shares: the fuzzer's bytes as a text, and cuts of it into pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zr::fuzz {

inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

/// The input cut at NUL bytes into at most `count` pieces (the last takes the rest).
inline std::vector<std::string> piecesOf(std::string_view text, std::size_t count) {
  std::vector<std::string> pieces;
  while (pieces.size() + 1 < count) {
    const auto nul = text.find('\0');
    if (nul == std::string_view::npos) break;
    pieces.emplace_back(text.substr(0, nul));
    text.remove_prefix(nul + 1);
  }
  pieces.emplace_back(text);
  return pieces;
}

}  // namespace zr::fuzz
