/*
 * Holds the pure logic of the data list's search conditions: the lookup of data kinds, the mapping
 * between stored sort codes and grid columns, and the filter of parent rows. ApplyKensaku runs
 * KensakuMatches on each row. KensakuMatches checks kind, name, person in charge, version and code
 * prefix in that order and stops at the first failure. Names are compared after FullWidthUpper
 * decodes both sides from UTF-8, widens and upper-cases them, and encodes them back.
 */
#include "selection/data_kensaku.h"

#include <vector>

#include "platform/ascii_text.h"
#include "platform/sjis_text.h"
#include "platform/text_format.h"

namespace zr {

namespace {

// Full-width forms of the half-width kana U+FF61 to U+FF9F, in that order.
constexpr char32_t kFullKana[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30E3, 0x30E5,
    0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3,
    0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1, 0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC,
    0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4,
    0x30E6, 0x30E8, 0x30E9, 0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C,
};
constexpr char32_t kHalfVoiced = 0xFF9E;
constexpr char32_t kHalfSemiVoiced = 0xFF9F;

// These are the kana that take the semi-voiced mark; in FullWidthUpper the marked form is the code
// point two above.
bool takesSemiVoicedMark(char32_t kana) {
  return kana == 0x30CF || kana == 0x30D2 || kana == 0x30D5 || kana == 0x30D8 || kana == 0x30DB;
}
// A kana in this range, or one taking the semi-voiced mark, also takes the voiced mark, whose form
// is the next code point.
bool takesVoicedMark(char32_t kana) { return (kana >= 0x30AB && kana <= 0x30C8) || takesSemiVoicedMark(kana); }

// Reads each code point by the length its lead byte gives; any other lead byte is kept as one code
// point of its own value, and a sequence cut short at the end uses only the bytes present.
std::vector<char32_t> decode(std::string_view text) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len && i + static_cast<std::size_t>(k) < text.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
    out.push_back(cp);
    i += static_cast<std::size_t>(len);
  }
  return out;
}

void encode(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Two numbers as one text with no separator: pair(2, 3) is "23".
std::string pair(std::int32_t a, std::int32_t b) { return Format("%d%d", {a, b}); }

// The leading whole number of a version part ("14" of "14", 0 for none).
std::int32_t leadingNumber(std::string_view part) {
  std::int32_t n = 0;
  for (char c : part) {
    // The n > 100000 test stops the loop before the value grows past int32; "12a" gives 12 and
    // "abc" gives 0.
    if (c < '0' || c > '9' || n > 100000) break;
    n = n * 10 + (c - '0');
  }
  return n;
}

bool kindMatches(const TDataKensakuRec& rec, const TDataListRec& row) {
  // The corporations condition admits rows of data type 1 or 3, whatever their code type.
  if (rec.DataType == kDataTypeCorporations)
    return pair(row.DataTypeOfRow, 0) == pair(1, 0) || pair(row.DataTypeOfRow, 0) == pair(3, 0);
  // Zero or any other negative data type sets no kind condition.
  if (rec.DataType <= 0) return true;
  // With a code type set, both numbers must match, e.g. (2, 3) gives "23" against the row's text;
  // without one, only the data type counts.
  if (rec.CodeType != 0) return pair(rec.DataType, rec.CodeType) == pair(row.DataTypeOfRow, row.CodeTypeOfRow);
  return pair(rec.DataType, 0) == pair(row.DataTypeOfRow, 0);
}

bool versionMatches(const TDataKensakuRec& rec, const TDataListRec& row) {
  if (rec.DataVer.empty()) return true;
  // "10.1" splits at the dot into major 10 and minor 1; without a dot the minor is 0.
  const std::size_t dot = rec.DataVer.find('.');
  const std::int32_t major = leadingNumber(std::string_view(rec.DataVer).substr(0, dot));
  const std::int32_t minor = dot == std::string::npos ? 0 : leadingNumber(std::string_view(rec.DataVer).substr(dot + 1));
  switch (rec.VerMode) {
    case KensakuVersionMode::SameMajor:
      return row.VerMajor == major;
    case KensakuVersionMode::OrLater:
      return row.VerMajor > major || (row.VerMajor == major && row.VerMinor1 >= minor);
    case KensakuVersionMode::Equal:
      break;
  }
  // Equal compares text, so a row of 10.1 matches "10.1" but not "10.01".
  return Format("%d.%d", {row.VerMajor, row.VerMinor1}) == rec.DataVer;
}

bool codeMatches(const TDataKensakuRec& rec, const TDataListRec& row) {
  const std::string code = AsciiUpper(TrimBlanks(rec.DataCode));
  if (code.empty()) return true;
  // The blank-trimmed condition, upper-cased, must begin the upper-cased row code: "ab" matches
  // "AB12" but not "A".
  return AsciiUpper(row.DataCode).compare(0, code.size(), code) == 0 && row.DataCode.size() >= code.size();
}

}  // namespace

TDataKensakuRec EmptyKensakuRec(std::int32_t opCode, KensakuListType listType) {
  TDataKensakuRec rec;
  rec.OpCode = opCode;
  rec.ListType = static_cast<std::int32_t>(listType);
  return rec;
}

// Positions are 1-based because the dialog lists kKindNone first; 0 means the kind is not in the
// table.
int DataKindIndex(std::int32_t dataType, std::int32_t codeType) {
  for (int i = 0; i < static_cast<int>(std::size(kDataKinds)); ++i)
    if (kDataKinds[i].dataType == dataType && kDataKinds[i].codeType == codeType) return i + 1;
  return 0;
}

std::string DataKindText(std::int32_t dataType, std::int32_t codeType) {
  const int i = DataKindIndex(dataType, codeType);
  return i == 0 ? std::string() : kDataKinds[i - 1].text;
}

namespace {
// Stored sort code -> grid column.
constexpr std::int32_t kSortColumns[] = {0, 3, 4, 5, 6, 7, 1};
}  // namespace

std::int32_t SortColumnOfCode(std::int32_t code) {
  return code >= 0 && code < static_cast<std::int32_t>(std::size(kSortColumns)) ? kSortColumns[code] : 0;
}

std::int32_t SortCodeOfColumn(std::int32_t column) {
  for (std::int32_t code = 0; code < static_cast<std::int32_t>(std::size(kSortColumns)); ++code)
    if (kSortColumns[code] == column) return code;
  return 0;
}

DataListOrder ListOrderOfColumn(std::int32_t column) {
  switch (column) {
    case 1:
      return DataListOrder::DataCode;
    case 3:
      return DataListOrder::Name;
    case 4:
      return DataListOrder::Nendo;
    case 5:
      return DataListOrder::Kishu;
    case 6:
      return DataListOrder::PasName;
    case 7:
      return DataListOrder::Version;
    default:
      return DataListOrder::Rec;
  }
}

std::string FullWidthUpper(std::string_view text) {
  const std::vector<char32_t> in = decode(text);
  std::string out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    char32_t cp = in[i];
    // The space becomes U+3000, and printable ASCII moves to the full-width block at the same
    // offset, so 'a' (0x61) becomes U+FF41 before the capital step below.
    if (cp == 0x20) {
      cp = 0x3000;
    } else if (cp >= 0x21 && cp <= 0x7E) {
      cp = cp - 0x21 + 0xFF01;
    } else if (cp >= 0xFF61 && cp <= 0xFF9F) {
      cp = kFullKana[cp - 0xFF61];
      // A voicing mark after its kana joins it (ｶﾞ -> ガ, ﾊﾟ -> パ, ｳﾞ -> ヴ).
      const char32_t next = i + 1 < in.size() ? in[i + 1] : 0;
      if (next == kHalfVoiced && (takesVoicedMark(cp) || cp == 0x30A6)) {
        // ｳ with the mark becomes ヴ, which does not lie one above; incrementing i consumes the
        // mark.
        cp = cp == 0x30A6 ? 0x30F4 : cp + 1;
        ++i;
      } else if (next == kHalfSemiVoiced && takesSemiVoicedMark(cp)) {
        cp += 2;
        ++i;
      }
    }
    // Full-width small Latin letters, whether converted above or already in the input, move to the
    // capitals: U+FF41 becomes U+FF21.
    if (cp >= 0xFF41 && cp <= 0xFF5A) cp = cp - 0xFF41 + 0xFF21;
    encode(cp, out);
  }
  return out;
}

bool KensakuMatches(const TDataKensakuRec& rec, const TDataListRec& row) {
  if (!kindMatches(rec, row)) return false;
  // Both sides go through FullWidthUpper, so "abc" in the condition finds "ＡＢＣ" or "ABC" in the
  // name.
  if (!rec.DataName.empty() && FullWidthUpper(row.EntText).find(FullWidthUpper(rec.DataName)) == std::string::npos)
    return false;
  if (rec.Tanto != 0 && rec.Tanto != row.Tantou) return false;
  if (!versionMatches(rec, row)) return false;
  return codeMatches(rec, row);
}

// The result holds indexes into rows, not the rows themselves, in their original order.
TDataSentakuRecDispArray ApplyKensaku(const TDataKensakuRec& rec, const TDataSentakuRecArray& rows) {
  TDataSentakuRecDispArray shown;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (KensakuMatches(rec, rows[i])) shown.push_back(static_cast<std::int32_t>(i));
  return shown;
}

}  // namespace zr
