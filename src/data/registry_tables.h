// The registry tables: typed key/value settings in ACCREG and ACCREG_BLOB_BINARY of the user
// database, SYSREG per operator and the numbered SYSTEMINI rows of the system database. Values
// are stored as texts by their type name ("文字", "論理", "日付", "整数", "金額", "実数", "日時").
// ACCREG routines let database errors pass to the caller after rolling back what they started;
// the SYSREG and SYSTEMINI routines report them through the failure log and return false.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/currency.h"
#include "platform/date_time.h"

namespace zr {

class TDM;
class Clock;
namespace fb {
class Statement;
class Transaction;
}  // namespace fb

inline constexpr const char* kRegText = "文字";
inline constexpr const char* kRegBool = "論理";
inline constexpr const char* kRegDate = "日付";
inline constexpr const char* kRegInteger = "整数";
inline constexpr const char* kRegAmount = "金額";
inline constexpr const char* kRegReal = "実数";
inline constexpr const char* kRegDateTime = "日時";
inline constexpr const char* kRegPicture = "画像";
inline constexpr const char* kRegMemo = "メモ";
/// What a value of an unknown type name reads as.
inline constexpr const char* kRegTypeError = "Data Type Error";

/// A decoded registry value: the kind follows the type name it was read with.
using RegValue = std::variant<std::string, bool, DateTime, std::int64_t, Currency, double>;

enum class RegTable {
  AccReg,  ///< ACCREG: Booleans compare upper-cased; every type name
  SysReg,  ///< SYSREG: Booleans compare exactly; no "実数" and "日時"
};

/// The text a value is stored as. nullopt for a type name the table does not know (the value
/// is then left unset).
std::optional<std::string> EncodeRegValue(RegTable table, const std::string& typeName, const RegValue& value);
/// The value a stored text gives for a type name (an empty text is read as one blank first).
RegValue DecodeRegValue(RegTable table, const std::string& typeName, const std::string& stored);

/// Reads ACCREG group/key; a missing row is created with the default text and the default is
/// decoded. Runs in IBTransactionDAT (started and committed when not active).
RegValue AccRegGet(TDM& dm, const std::string& group, const std::string& key, const std::string& typeName,
                   const std::string& defaultText);
/// Inserts or updates ACCREG group/key (an existing row keeps its stored type name). Returns
/// false for a type name it cannot encode.
bool AccRegPut(TDM& dm, const std::string& group, const std::string& key, const std::string& typeName,
               const RegValue& value);
void AccRegDelete(TDM& dm, const std::string& group, const std::string& key);

/// ACCREG_BLOB_BINARY: for a picture the path of a file written with its bytes in the temporary
/// folder, for a memo its text; nullopt when there is no such row or the type is neither.
std::optional<std::string> AccRegBlobGet(TDM& dm, const std::string& group, const std::string& key, const Clock& clock);
/// `value` is the path of a picture file ("画像", "BMP", "JPG") or the memo text ("メモ").
/// False for any other type name (nothing is written).
bool AccRegBlobPut(TDM& dm, const std::string& group, const std::string& key, const std::string& typeName,
                   const std::string& value);

/// SYSREG of an operator code (GroupId × 10000 + 9999 for a group-wide value). A missing row is
/// created with the default. nullopt after a reported database error.
std::optional<RegValue> funcGetSysReg(TDM& dm, const std::string& key, const std::string& typeName,
                                      std::int32_t opCode, const std::string& defaultText);
bool funcPutSysReg(TDM& dm, const std::string& key, const std::string& typeName, const RegValue& value,
                   std::int32_t opCode);
/// The forms without an operator code: the logged-on operator's own value (`OpCode`).
std::optional<RegValue> funcGetSysReg(TDM& dm, const std::string& key, const std::string& typeName,
                                      const std::string& defaultText);
bool funcPutSysReg(TDM& dm, const std::string& key, const std::string& typeName, const RegValue& value);

struct SysIniRow {
  std::int32_t Reserve1 = 0;
  std::int32_t Reserve2 = 0;
  std::int32_t Reserve3 = 0;
  std::int32_t Reserve4 = 0;
  std::int32_t Reserve5 = 0;
  std::string Sstr;
};
/// The SYSTEMINI row `rec`; zeros and empty unless exactly one row exists. False after a
/// reported error; a caller's active transaction gets the error thrown instead.
bool GetSysIni(TDM& dm, std::int32_t rec, SysIniRow& row);
bool SetSysIni(TDM& dm, std::int32_t rec, const SysIniRow& row);

/// A query object of the data module: bound to the system database ("ACCDEF") or the user
/// database (anything else), in the snapshot transaction when asked; the caller owns it.
class TAccQuery final {
 public:
  explicit TAccQuery(fb::Transaction& transaction) : m_transaction(transaction) {}
  fb::Transaction& transaction() const { return m_transaction; }
  /// A statement of `sql` in this query's transaction, which must be active.
  std::unique_ptr<fb::Statement> prepare(const std::string& sql) const;

 private:
  fb::Transaction& m_transaction;
};
std::unique_ptr<TAccQuery> NewAccQuery(TDM& dm, const std::string& databaseName, bool snapshot);
/// The statement form; the same binding rules.
std::unique_ptr<TAccQuery> NewAccSQL(TDM& dm, const std::string& databaseName, bool snapshot);

}  // namespace zr
