// TDataKensakuRec: the conditions that filter the data list (data kind, code prefix, name text,
// person in charge, data version with its mode) together with the list's sort column and
// direction, and the test of one list row against them. Pure values; nothing here fails.
#pragma once

#include <cstdint>
#include <string>

namespace zr {

struct TDataListRec;

/// The data type condition that admits data types 1 and 3 (corporations and medical
/// corporations).
inline constexpr std::int32_t kDataTypeCorporations = -13;

enum class VersionMode : std::int32_t {
  Equal = 0,      ///< "%d.%d" of major and minor equals the text
  SameMajor = 1,  ///< the major version equals
  OrLater = 2,    ///< this version or later
};

struct TDataKensakuRec {
  std::int32_t OpCode = 0;
  std::int32_t ListType = 0;  ///< 0 the data list, 1 the shared area list
  std::int32_t JyokenUse = 0;
  std::int32_t DataType = 0;
  std::int32_t CodeType = 0;
  std::string DataCode;  ///< code prefix
  std::string DataName;  ///< contained in the list name
  std::int32_t Tanto = 0;
  std::string DataVer;
  std::string DataVer2;
  VersionMode VerMode = VersionMode::Equal;
  std::string SeihinName;
  std::int32_t SortCol = 0;  ///< grid column
  std::int32_t SortDesc = 0;
  std::string Work1;
  std::string Work2;

  /// The empty record of an operator and list type.
  static TDataKensakuRec Empty(std::int32_t opCode, std::int32_t listType);
  /// True when any condition would filter.
  bool HasConditions() const;
  /// Clears every condition; the operator, list type and sort stay.
  void ClearConditions();
};

/// True when the parent row `row` passes every condition of `c`.
bool PassesConditions(const TDataKensakuRec& c, const TDataListRec& row);

/// Half-width ASCII letters, digits, signs and the space as full-width characters, then
/// letters upper-cased, for the name search.
std::string FullWidthUpper(const std::string& utf8);

}  // namespace zr
