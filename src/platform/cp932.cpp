#include "platform/cp932.h"

#include <cerrno>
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

}  // namespace

std::optional<std::string> utf8ToCp932(std::string_view utf8) {
  if (isAscii(utf8)) return std::string(utf8);
  if (needsNormalising(utf8)) return toSjis().run(normaliseForCp932(utf8), nullptr, nullptr);
  return toSjis().run(utf8, nullptr, nullptr);
}

std::optional<std::string> cp932ToUtf8(std::string_view cp932) {
  if (isAscii(cp932)) return std::string(cp932);
  return fromSjis().run(cp932, nullptr, nullptr);
}

std::string utf8ToCp932Lossy(std::string_view utf8) {
  if (isAscii(utf8)) return std::string(utf8);
  const std::string normalised = needsNormalising(utf8) ? normaliseForCp932(utf8) : std::string(utf8);
  return toSjis().run(normalised, "?", utf8SequenceLength).value_or(std::string());
}

std::string cp932ToUtf8Lossy(std::string_view cp932) {
  if (isAscii(cp932)) return std::string(cp932);
  return fromSjis().run(cp932, "?", sjisSequenceLength).value_or(std::string());
}

std::size_t cp932Width(std::string_view utf8) {
  if (isAscii(utf8)) return utf8.size();
  return utf8ToCp932Lossy(utf8).size();
}

}  // namespace zr
