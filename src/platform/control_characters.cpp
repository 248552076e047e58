/*
 * Finds and escapes terminal control characters in UTF-8 text byte by byte. A C0 byte or DEL
 * counts on its own. A C1 control counts only as the pair 0xC2 followed by 0x80 to 0x9F, so a 0x85
 * byte without that lead passes through unchanged. Both functions apply the same two tests in the
 * same order.
 */
#include "platform/control_characters.h"

#include <cstdio>

namespace zr {

namespace {

bool isC0OrDel(unsigned char c) { return c < 0x20 || c == 0x7f; }

// The second byte of a C1 control after its lead byte 0xC2.
bool isC1Trail(unsigned char c) { return c >= 0x80 && c <= 0x9f; }

}  // namespace

bool HasControlCharacters(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (isC0OrDel(c)) return true;
    // The bound check keeps a 0xC2 at the very end of the text from reading past it; such a last
    // byte is not counted as a control.
    if (c == 0xc2 && i + 1 < utf8.size() && isC1Trail(static_cast<unsigned char>(utf8[i + 1]))) return true;
  }
  return false;
}

std::string EscapeControlCharacters(std::string_view utf8, std::string_view keep) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const char ch = utf8[i];
    const auto c = static_cast<unsigned char>(ch);
    if (isC0OrDel(c) && keep.find(ch) == std::string_view::npos) {
      switch (ch) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: {
          char buf[8];
          // Any other C0 byte or DEL becomes two hex digits, so ESC (0x1b) prints as \x1b.
          std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(c));
          out += buf;
        }
      }
    } else if (c == 0xc2 && i + 1 < utf8.size() && isC1Trail(static_cast<unsigned char>(utf8[i + 1]))) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(utf8[++i])));
      out += buf;
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace zr
