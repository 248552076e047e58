#include "export/moji_bunkatu.h"

namespace zr {

namespace {

constexpr char kQuote = '"';

bool isBlank(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 1 && u <= 32;
}

// Number of bytes of the UTF-8 character that ends at `end` (at least 1), so that dropping the
// last character never splits a multi-byte character.
std::size_t lastCharLength(std::string_view text) {
  std::size_t n = 1;
  while (n < text.size() && n < 4 && (static_cast<unsigned char>(text[text.size() - n]) & 0xC0) == 0x80) ++n;
  return n;
}

// Reads the quoted piece that starts at text[pos] (a quote) and moves pos past its closing
// quote, or to the end when the quote is not closed.
std::string extractQuoted(std::string_view text, std::size_t& pos) {
  std::string piece;
  std::size_t p = pos + 1;
  while (true) {
    const std::size_t q = text.find(kQuote, p);
    if (q == std::string_view::npos) {
      // Unterminated: the string list drops the last character of what is left.
      std::string_view rest = text.substr(p);
      if (!rest.empty()) rest.remove_suffix(lastCharLength(rest));
      // A quote doubled earlier has already been collapsed into `piece`; when nothing
      // followed the opening quote but one character, the piece is empty.
      if (piece.empty() && text.size() - (pos + 1) <= 1) {
        pos = text.size();
        return {};
      }
      piece.append(rest);
      pos = text.size();
      return piece;
    }
    piece.append(text.substr(p, q - p));
    if (q + 1 < text.size() && text[q + 1] == kQuote) {
      piece.push_back(kQuote);
      p = q + 2;
      continue;
    }
    pos = q + 1;
    return piece;
  }
}

}  // namespace

void TMojiBunkatu::Clear() { m_items.clear(); }

void TMojiBunkatu::SetText(std::string_view s) {
  Clear();
  if (const std::size_t nul = s.find('\0'); nul != std::string_view::npos) s = s.substr(0, nul);
  const char delimiter = FDelimiter;
  std::size_t p = 0;
  const std::size_t n = s.size();
  while (p < n && isBlank(s[p])) ++p;
  while (p < n) {
    if (s[p] == kQuote) {
      m_items.push_back(extractQuoted(s, p));
    } else {
      const std::size_t start = p;
      while (p < n && !isBlank(s[p]) && s[p] != delimiter) ++p;
      m_items.emplace_back(s.substr(start, p - start));
    }
    while (p < n && isBlank(s[p])) ++p;
    if (p < n && s[p] == delimiter) {
      if (p + 1 == n) m_items.emplace_back();
      do {
        ++p;
      } while (p < n && isBlank(s[p]));
    }
  }
  if (m_items.empty()) m_items.emplace_back();
}

std::string TMojiBunkatu::GetItem(int index) const {
  if (index < 0 || index >= Count()) return {};
  return m_items[static_cast<std::size_t>(index)];
}

}  // namespace zr
