#include "platform/sjis_text.h"

#include <algorithm>

#include "platform/cp932.h"

namespace zr {

namespace {

// The full-width space "　" (U+3000). Blanks are looked for in the UTF-8 form: there a byte
// up to 0x20 is always a character of its own, while in CP932 the bytes 0x81 0x40 of "　"
// can also be the trail byte of one character followed by "@".
constexpr std::string_view kWideSpace = "\u3000";
constexpr int kMaxBlankRun = 510;

bool isHalfBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

std::string_view trimLeft(std::string_view s) {
  while (!s.empty() && isHalfBlank(s.front())) s.remove_prefix(1);
  return s;
}

std::string_view trimRight(std::string_view s) {
  while (!s.empty() && isHalfBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool isLead(char c) { return isSjisLeadByte(static_cast<unsigned char>(c)); }

}  // namespace

std::string TrimBlanks(std::string_view text) {
  std::string_view s = trimRight(trimLeft(text));
  while (s.starts_with(kWideSpace)) s = trimLeft(s.substr(kWideSpace.size()));
  while (s.ends_with(kWideSpace)) s = trimRight(s.substr(0, s.size() - kWideSpace.size()));
  return std::string(s);
}

std::string StripBlanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
    } else if (text.substr(i).starts_with(kWideSpace)) {
      i += kWideSpace.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

std::string BlankRun(int n) {
  if (n <= 0 || n > kMaxBlankRun) return {};
  return std::string(static_cast<std::size_t>(n), ' ');
}

void repairSjisBytes(std::string& cp932) {
  std::size_t i = 0;
  while (i < cp932.size()) {
    if (!isLead(cp932[i])) {
      ++i;
    } else if (i + 1 == cp932.size()) {
      cp932[i] = ' ';
      ++i;
    } else {
      if (!isSjisTrailByte(static_cast<unsigned char>(cp932[i + 1]))) {
        cp932[i] = ' ';
        cp932[i + 1] = ' ';
      }
      i += 2;
    }
  }
}

std::string RepairSjis(std::string_view text) {
  std::string bytes = utf8ToCp932Lossy(text);
  repairSjisBytes(bytes);
  return cp932ToUtf8Lossy(bytes);
}

std::string LeftFixed(std::string_view text, std::size_t n) {
  std::string bytes = utf8ToCp932Lossy(text);
  bytes.resize(n, ' ');
  repairSjisBytes(bytes);
  return cp932ToUtf8Lossy(bytes);
}

std::string RightFixed(std::string_view text, std::size_t n) {
  std::string bytes = utf8ToCp932Lossy(text);
  if (bytes.size() <= n) return cp932ToUtf8Lossy(std::string(n - bytes.size(), ' ') + bytes);
  const std::size_t start = bytes.size() - n;
  std::size_t i = 0;
  while (i < start) i += isLead(bytes[i]) && i + 1 < bytes.size() ? 2 : 1;
  std::string tail = bytes.substr(start);
  // The walk stepped over `start`: the tail begins with the trail byte of a cut character.
  if (i > start) tail[0] = ' ';
  return cp932ToUtf8Lossy(tail);
}

std::vector<std::string> SplitByWidth(std::string_view text, std::size_t width) {
  if (width < 2) width = 2;
  const std::string bytes = utf8ToCp932Lossy(text);
  std::vector<std::string> pieces;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t take = std::min(width, bytes.size() - pos);
    if (take == width) {
      // Pieces always end on a character boundary, so the walk can start at `pos`.
      std::size_t i = pos;
      while (i < pos + width) i += isLead(bytes[i]) && i + 1 < bytes.size() ? 2 : 1;
      if (i > pos + width) take = width - 1;
    }
    pieces.push_back(cp932ToUtf8Lossy(std::string_view(bytes).substr(pos, take)));
    pos += take;
  }
  if (pieces.empty()) pieces.emplace_back();
  return pieces;
}

}  // namespace zr
