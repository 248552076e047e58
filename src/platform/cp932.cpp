#include "platform/cp932.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <iconv.h>

namespace zr {

namespace {

// One converter per direction and thread; iconv_open is far too slow for every value of a
// large export.
class Converter final {
 public:
  Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
  ~Converter() {
    if (m_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(m_cd);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts `in`; on an invalid or unconvertible sequence either fails or, with
  // `replacement`, writes it and skips `skip(in)` bytes.
  std::optional<std::string> run(std::string_view in, const char* replacement,
                                 std::size_t (*skip)(std::string_view)) {
    if (m_cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    out.resize(in.size() * 2 + 16);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    std::size_t used = 0;
    while (true) {
      char* dst = out.data() + used;
      std::size_t dstLeft = out.size() - used;
      const std::size_t rc = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
      used = out.size() - dstLeft;
      if (rc != static_cast<std::size_t>(-1)) {
        if (srcLeft == 0) break;
        continue;
      }
      if (errno == E2BIG) {
        out.resize(out.size() * 2);
        continue;
      }
      if (replacement == nullptr) return std::nullopt;
      out.resize(used);
      out += replacement;
      used = out.size();
      out.resize(used + srcLeft * 2 + 16);
      const std::size_t n = std::max<std::size_t>(1, skip(std::string_view(src, srcLeft)));
      src += std::min(n, srcLeft);
      srcLeft -= std::min(n, srcLeft);
      iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
      if (srcLeft == 0) break;
    }
    out.resize(used);
    return out;
  }

 private:
  iconv_t m_cd;
};

Converter& toSjis() {
  thread_local Converter c("CP932", "UTF-8");
  return c;
}

Converter& fromSjis() {
  thread_local Converter c("UTF-8", "CP932");
  return c;
}

bool isAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

std::size_t utf8SequenceLength(std::string_view s) {
  const auto c = static_cast<unsigned char>(s.front());
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  return std::min(n, s.size());
}

std::size_t sjisSequenceLength(std::string_view s) {
  return s.size() >= 2 && isSjisLeadByte(static_cast<unsigned char>(s[0])) ? 2 : 1;
}

// JIS-form characters that CP932 spells with other code points.
std::string normaliseForCp932(std::string_view utf8) {
  struct Pair {
    std::string_view from;
    std::string_view to;
  };
  static constexpr Pair kPairs[] = {
      {"\u301C", "\uFF5E"},  // WAVE DASH -> FULLWIDTH TILDE
      {"\u2212", "\uFF0D"},  // MINUS SIGN -> FULLWIDTH HYPHEN-MINUS
      {"\u2016", "\u2225"},  // DOUBLE VERTICAL LINE -> PARALLEL TO
      {"\u2014", "\u2015"},  // EM DASH -> HORIZONTAL BAR
      {"\u00A2", "\uFFE0"},  // CENT SIGN
      {"\u00A3", "\uFFE1"},  // POUND SIGN
      {"\u00AC", "\uFFE2"},  // NOT SIGN
  };
  std::string out(utf8);
  for (const auto& p : kPairs) {
    for (std::size_t pos = out.find(p.from); pos != std::string::npos; pos = out.find(p.from, pos + p.to.size()))
      out.replace(pos, p.from.size(), p.to);
  }
  return out;
}

bool needsNormalising(std::string_view utf8) {
  // Every mapped character starts with 0xE3 0x80, 0xE2 0x88/0x80 or 0xC2.
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c == 0xC2 || c == 0xE2 || c == 0xE3) return true;
  }
  return false;
}

// Per-character caches in front of the converter. A character is looked up in the converter
// once, on its first use, and its bytes are kept; a text then converts by table look-ups.
// Both encodings are stateless, so a character converts alone exactly as it does inside a
// text. Anything the tables do not answer (invalid or overlong sequences, characters without
// a form, incomplete lead bytes) sends the whole text to the converter, which keeps the exact
// result and the failure rules of the converter. The entries are filled by whichever thread
// comes first; every thread computes the same value, so relaxed atomics suffice.
constexpr std::uint16_t kSjisUnknown = 0;
constexpr std::uint16_t kSjisNoForm = 0xFFFF;  // 0xFF is never a lead byte
constexpr std::uint32_t kUtf8Unknown = 0;
constexpr std::uint32_t kUtf8NoForm = 0xFFFFFFFF;

// UTF-8 code point (0x80-0xFFFF) -> CP932: one byte as itself, two bytes as lead << 8 | trail.
std::atomic<std::uint16_t> g_sjisOf[0x10000];
// CP932 character (single byte, or lead << 8 | trail) -> UTF-8 bytes, low byte first, with
// the length in the top byte.
std::atomic<std::uint32_t> g_utf8Of[0x10000];

std::optional<std::string> slowUtf8ToCp932(std::string_view utf8) {
  if (needsNormalising(utf8)) return toSjis().run(normaliseForCp932(utf8), nullptr, nullptr);
  return toSjis().run(utf8, nullptr, nullptr);
}

std::uint16_t sjisEntry(std::string_view oneCharacter) {
  const auto bytes = slowUtf8ToCp932(oneCharacter);
  if (!bytes) return kSjisNoForm;
  const auto b0 = bytes->empty() ? 0u : static_cast<unsigned char>((*bytes)[0]);
  if (bytes->size() == 1 && b0 != 0) return static_cast<std::uint16_t>(b0);
  if (bytes->size() == 2 && b0 >= 0x81 && b0 != 0xFF) {
    return static_cast<std::uint16_t>(b0 << 8 | static_cast<unsigned char>((*bytes)[1]));
  }
  return kSjisNoForm;
}

// Appends the CP932 form of `utf8`; false when a character needs the converter (`out` then
// holds a part of the result). CP932 never takes more bytes than UTF-8.
bool appendSjisByTable(std::string& out, std::string_view utf8) {
  const std::size_t mark = out.size();
  out.resize(mark + utf8.size());
  char* d = out.data() + mark;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* const end = p + utf8.size();
  while (p < end) {
    const unsigned char c = *p;
    if (c < 0x80) {
      *d++ = static_cast<char>(c);
      ++p;
      continue;
    }
    std::uint32_t cp = 0;
    std::size_t len = 0;
    if (c >= 0xE0 && c <= 0xEF) {
      if (end - p < 3 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80) return false;
      cp = (c & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
      if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) return false;  // overlong, surrogate
      len = 3;
    } else if (c >= 0xC2 && c <= 0xDF) {
      if (end - p < 2 || (p[1] & 0xC0) != 0x80) return false;
      cp = (c & 0x1Fu) << 6 | (p[1] & 0x3Fu);
      len = 2;
    } else {
      return false;  // four-byte characters (none in CP932), stray or invalid bytes
    }
    std::uint16_t e = g_sjisOf[cp].load(std::memory_order_relaxed);
    if (e == kSjisUnknown) {
      e = sjisEntry(std::string_view(reinterpret_cast<const char*>(p), len));
      g_sjisOf[cp].store(e, std::memory_order_relaxed);
    }
    if (e == kSjisNoForm) return false;
    if (e > 0xFF) *d++ = static_cast<char>(e >> 8);
    *d++ = static_cast<char>(e & 0xFF);
    p += len;
  }
  out.resize(static_cast<std::size_t>(d - out.data()));
  return true;
}

std::uint32_t utf8Entry(std::string_view oneCharacter) {
  const auto text = fromSjis().run(oneCharacter, nullptr, nullptr);
  if (!text || text->empty() || text->size() > 3 || utf8SequenceLength(*text) != text->size()) return kUtf8NoForm;
  std::uint32_t e = static_cast<std::uint32_t>(text->size()) << 24;
  for (std::size_t i = 0; i < text->size(); ++i) e |= static_cast<std::uint32_t>(static_cast<unsigned char>((*text)[i])) << (8 * i);
  return e;
}

// Appends the UTF-8 form of `cp932`; false when a character needs the converter.
bool appendUtf8ByTable(std::string& out, std::string_view cp932) {
  const auto* p = reinterpret_cast<const unsigned char*>(cp932.data());
  const auto* const end = p + cp932.size();
  while (p < end) {
    const unsigned char c = *p;
    if (c < 0x80) {
      const auto* run = p;
      while (p < end && *p < 0x80) ++p;
      out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
      continue;
    }
    std::size_t len = 1;
    std::uint32_t index = c;
    if (isSjisLeadByte(c)) {
      if (end - p < 2) return false;
      index = static_cast<std::uint32_t>(c) << 8 | p[1];
      len = 2;
    }
    std::uint32_t e = g_utf8Of[index].load(std::memory_order_relaxed);
    if (e == kUtf8Unknown) {
      e = utf8Entry(std::string_view(reinterpret_cast<const char*>(p), len));
      g_utf8Of[index].store(e, std::memory_order_relaxed);
    }
    if (e == kUtf8NoForm) return false;
    const char bytes[3] = {static_cast<char>(e & 0xFF), static_cast<char>(e >> 8 & 0xFF),
                           static_cast<char>(e >> 16 & 0xFF)};
    out.append(bytes, e >> 24);
    p += len;
  }
  return true;
}

}  // namespace

bool appendCp932(std::string& out, std::string_view utf8) {
  const std::size_t mark = out.size();
  if (appendSjisByTable(out, utf8)) return true;
  out.resize(mark);
  const auto converted = slowUtf8ToCp932(utf8);
  if (!converted) return false;
  out += *converted;
  return true;
}

std::optional<std::string> utf8ToCp932(std::string_view utf8) {
  if (isAscii(utf8)) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  if (appendSjisByTable(out, utf8)) return out;
  return slowUtf8ToCp932(utf8);
}

std::optional<std::string> cp932ToUtf8(std::string_view cp932) {
  if (isAscii(cp932)) return std::string(cp932);
  std::string out;
  out.reserve(cp932.size() * 2);
  if (appendUtf8ByTable(out, cp932)) return out;
  return fromSjis().run(cp932, nullptr, nullptr);
}

std::string utf8ToCp932Lossy(std::string_view utf8) {
  if (isAscii(utf8)) return std::string(utf8);
  {
    std::string out;
    out.reserve(utf8.size());
    if (appendSjisByTable(out, utf8)) return out;
  }
  const std::string normalised = needsNormalising(utf8) ? normaliseForCp932(utf8) : std::string(utf8);
  return toSjis().run(normalised, "?", utf8SequenceLength).value_or(std::string());
}

std::string cp932ToUtf8Lossy(std::string_view cp932) {
  if (isAscii(cp932)) return std::string(cp932);
  {
    std::string out;
    out.reserve(cp932.size() * 2);
    if (appendUtf8ByTable(out, cp932)) return out;
  }
  return fromSjis().run(cp932, "?", sjisSequenceLength).value_or(std::string());
}

std::size_t cp932Width(std::string_view utf8) {
  if (isAscii(utf8)) return utf8.size();
  return utf8ToCp932Lossy(utf8).size();
}

}  // namespace zr
