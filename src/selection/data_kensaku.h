// The search conditions of the data list (KENSAKUJYOKEN, one row per operator and list type):
// the record, the data kinds offered for them, the stored sort code of the grid column, and
// the filter that decides which parent rows the list shows. Pure functions; the table's reads
// and writes are in data_list_kensaku_box.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "selection/data_sentaku_list_ctl.h"

namespace zr {

/// Data type of the conditions that stands for data type 1 or 3 (a corporation of any kind).
inline constexpr std::int32_t kDataTypeCorporations = -13;

enum class KensakuVersionMode : std::int32_t {
  Equal = 0,      ///< "%d.%d" of the row's version equals the text
  SameMajor = 1,  ///< the major version equals
  OrLater = 2,    ///< the row's (major, minor) is not below the text's
};

/// The list a row of conditions belongs to.
enum class KensakuListType : std::int32_t {
  DataList = 0,
  SharedAreaList = 1,
};

struct TDataKensakuRec {
  std::int32_t OpCode = 0;
  std::int32_t ListType = 0;
  std::int32_t JyokenUse = 0;  ///< 1 = the conditions are applied every time the list opens
  std::int32_t DataType = 0;   ///< kDataTypeCorporations = 1 or 3
  std::int32_t CodeType = 0;
  std::string DataCode;  ///< code prefix
  std::string DataName;  ///< text contained in the name
  std::int32_t Tanto = 0;
  std::string DataVer;
  std::string DataVer2;
  KensakuVersionMode VerMode = KensakuVersionMode::Equal;
  std::string SeihinName;
  std::int32_t SortCol = 0;   ///< grid column
  std::int32_t SortDesc = 0;  ///< 1 = descending
  std::string Work1;
  std::string Work2;
  bool operator==(const TDataKensakuRec&) const = default;
};

/// The empty record: the operator and list type, everything else 0 or empty.
TDataKensakuRec EmptyKensakuRec(std::int32_t opCode, KensakuListType listType);

/// One data kind (DATATYPE, CODETYPE) with its text.
struct DataKind {
  std::int32_t dataType;
  std::int32_t codeType;
  const char* text;
};
/// The six kinds in the order the search dialog offers them after kKindNone.
inline constexpr DataKind kDataKinds[] = {
    {1, 1, "法人"},     {2, 1, "個人(一般)"},       {2, 2, "個人(不動産)"},
    {3, 1, "医療法人"}, {2, 3, "個人(クリニック)"}, {2, 4, "個人(農業)"},
};
inline constexpr const char* kKindNone = "選択なし";

/// The position of a kind in the search dialog's list: 1 to 6, 0 ("選択なし") for any other.
int DataKindIndex(std::int32_t dataType, std::int32_t codeType);
/// The text of a kind; empty for an unknown one.
std::string DataKindText(std::int32_t dataType, std::int32_t codeType);

/// Stored sort code -> grid column: 0 REC (0), 1 name (3), 2 fiscal year (4), 3 period (5),
/// 4 folder (6), 5 version (7), 6 code (1); any other code gives column 0.
std::int32_t SortColumnOfCode(std::int32_t code);
/// Grid column -> stored sort code; a column without a code gives 0.
std::int32_t SortCodeOfColumn(std::int32_t column);
/// The order of the data list's Execute for a grid column (REC for a column without one).
DataListOrder ListOrderOfColumn(std::int32_t column);

/// The text in full-width characters (ASCII signs, letters and digits, the space and the
/// half-width kana with their voicing marks) with the Latin letters in upper case: the form in
/// which a name condition and a row's name are compared.
std::string FullWidthUpper(std::string_view text);

/// True when the parent row passes every condition of `rec` (data kind, name, person in
/// charge, version, code prefix). The conditions-in-force flag is the caller's business.
bool KensakuMatches(const TDataKensakuRec& rec, const TDataListRec& row);

/// The indexes of the rows that pass, in their order.
TDataSentakuRecDispArray ApplyKensaku(const TDataKensakuRec& rec, const TDataSentakuRecArray& rows);

}  // namespace zr
