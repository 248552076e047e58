/*
 * Gives TDataKensakuRec its helpers and the row filter. PassesConditions tests one list row
 * against data kind, name, person in charge, version and code prefix in turn, and stops at the
 * first that fails. Names are compared after FullWidthUpper, which converts only ASCII. Empty,
 * zero or blank conditions filter nothing.
 */
#include "selection/data_kensaku_rec.h"

#include <cstdlib>

#include "platform/ascii_text.h"
#include "platform/text_format.h"
#include "selection/data_sentaku_list_ctl.h"

namespace zr {

namespace {

// Encodes at most three bytes; its callers here pass only code points below U+10000.
std::string utf8Of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// "major.minor" of a version text; a missing part is 0.
void splitVersion(const std::string& text, std::int32_t& major, std::int32_t& minor) {
  const auto dot = text.find('.');
  // atoi reads the leading digits, so "10.1" gives 10 and 1, "10" gives 10 and 0, and text without
  // digits gives 0.
  major = std::atoi(text.substr(0, dot).c_str());
  minor = 0;
  if (dot != std::string::npos) minor = std::atoi(text.substr(dot + 1).c_str());
}

std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

TDataKensakuRec TDataKensakuRec::Empty(std::int32_t opCode, std::int32_t listType) {
  TDataKensakuRec r;
  r.OpCode = opCode;
  r.ListType = listType;
  return r;
}

bool TDataKensakuRec::HasConditions() const {
  // A code made only of spaces counts as no condition; the version mode and DataVer2 never count
  // on their own.
  return DataType != 0 || !trimmed(DataCode).empty() || !DataName.empty() || Tanto != 0 || !DataVer.empty();
}

void TDataKensakuRec::ClearConditions() {
  DataType = 0;
  CodeType = 0;
  DataCode.clear();
  DataName.clear();
  Tanto = 0;
  DataVer.clear();
  DataVer2.clear();
}

std::string FullWidthUpper(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      char32_t ch = c;
      // Lower case is raised before the shift, so 'a' ends as U+FF21, the same as 'A'.
      if (ch >= 'a' && ch <= 'z') ch -= 0x20;
      if (ch == ' ') out += utf8Of(0x3000);
      else if (ch > 0x20 && ch < 0x7F) out += utf8Of(ch - 0x21 + 0xFF01);
      else out += static_cast<char>(ch);
      ++i;
      continue;
    }
    // Non-ASCII sequences are copied whole by the length their lead byte gives, so half-width kana
    // stay as they are.
    std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    std::string seq = utf8.substr(i, len);
    // Full-width small letters (U+FF41..FF5A) become capitals.
    if (len == 3 && c == 0xEF && i + 2 < utf8.size()) {
      const auto b1 = static_cast<unsigned char>(utf8[i + 1]);
      const auto b2 = static_cast<unsigned char>(utf8[i + 2]);
      const char32_t cp = ((c & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
      if (cp >= 0xFF41 && cp <= 0xFF5A) seq = utf8Of(cp - 0x20);
    }
    out += seq;
    i += len;
  }
  return out;
}

bool PassesConditions(const TDataKensakuRec& c, const TDataListRec& row) {
  // 1. Data kind, compared as the text of data type and code type.
  if (c.DataType == kDataTypeCorporations) {
    if (row.DataTypeOfRow != 1 && row.DataTypeOfRow != 3) return false;
  } else if (c.DataType > 0) {
    // Without a code type both sides use 0, so DataType 2 compares "20" with the row's data type
    // followed by 0.
    const std::int64_t code = c.CodeType != 0 ? c.CodeType : 0;
    const std::int64_t rowCode = c.CodeType != 0 ? row.CodeTypeOfRow : 0;
    if (Format("%d%d", {std::int64_t{c.DataType}, code}) != Format("%d%d", {std::int64_t{row.DataTypeOfRow}, rowCode}))
      return false;
  }
  // 2. Name text, in full width and upper case.
  if (!c.DataName.empty() && FullWidthUpper(row.EntText).find(FullWidthUpper(c.DataName)) == std::string::npos)
    return false;
  // 3. Person in charge.
  if (c.Tanto != 0 && c.Tanto != row.Tantou) return false;
  // 4. Data version by its mode.
  if (!c.DataVer.empty()) {
    std::int32_t major = 0;
    std::int32_t minor = 0;
    splitVersion(c.DataVer, major, minor);
    switch (c.VerMode) {
      case VersionMode::SameMajor:
        if (row.VerMajor != major) return false;
        break;
      case VersionMode::OrLater:
        // OrLater fails below the major, or at the same major below the minor: "10.1" rejects 10.0
        // but admits 10.1 and 11.0.
        if (row.VerMajor < major || (row.VerMajor == major && row.VerMinor1 < minor)) return false;
        break;
      case VersionMode::Equal:
        if (Format("%d.%d", {std::int64_t{row.VerMajor}, std::int64_t{row.VerMinor1}}) != c.DataVer) return false;
        break;
    }
  }
  // 5. Code prefix.
  const std::string code = trimmed(c.DataCode);
  // The prefix length is cut from the row code before comparing, so a row code shorter than the
  // prefix cannot match.
  if (!code.empty() && AsciiUpper(row.DataCode.substr(0, code.size())) != AsciiUpper(code)) return false;
  return true;
}

}  // namespace zr
