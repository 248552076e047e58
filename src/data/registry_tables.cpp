/*
 * Reads and writes typed registry values in ACCREG and its blob table through IBTransactionDAT,
 * and in SYSREG and SYSTEMINI through IBTransactionDEF. Values are stored as text: EncodeRegValue
 * turns a RegValue of a named type into that text, and DecodeRegValue turns it back, with ACCREG
 * accepting real and date-time types that SYSREG does not. Reads insert a missing key with its
 * default before decoding. Writes count the key's rows and then choose UPDATE or INSERT, all in
 * one transaction scope. Query objects are also built here, bound to the transaction a database
 * name selects.
 */
#include "data/registry_tables.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "data/acc_helpers.h"
#include "data/data_module.h"
#include "data/db_error.h"
#include "data/failure_log.h"
#include "data/fb_statement.h"
#include "data/system_def.h"
#include "platform/ascii_text.h"
#include "platform/cp932.h"
#include "platform/environment.h"
#include "platform/file_bytes.h"
#include "platform/ini_file.h"
#include "platform/known_folders.h"

namespace zr {

namespace {

// ACCREG rows are keyed by AGROUP and ACODE, blob rows by FGROUP and FKEY, SYSREG rows by OPCODE
// and SCODE, and SYSTEMINI rows by REC.
constexpr const char* kSqlAccRegGet = "SELECT ATYPE,ATEXT FROM ACCREG WHERE AGROUP=:AGROUP AND ACODE=:ACODE ";
constexpr const char* kSqlAccRegInsert =
    "INSERT INTO ACCREG(AGROUP,ACODE,ATYPE,ATEXT) VALUES(:AGROUP,:ACODE,:ATYPE,:ATEXT)";
constexpr const char* kSqlAccRegCount =
    "SELECT COUNT(AGROUP) AS RECCNT FROM ACCREG\nWHERE (AGROUP=:AGROUP) AND (ACODE=:ACODE)";
constexpr const char* kSqlAccRegUpdate = "UPDATE ACCREG SET ATEXT=:ATEXT\nWHERE AGROUP=:AGROUP AND ACODE=:ACODE";
constexpr const char* kSqlAccRegDelete = "DELETE FROM ACCREG\nWHERE (AGROUP=:AGROUP) AND (ACODE=:ACODE)";
constexpr const char* kSqlBlobGet =
    "SELECT FGROUP,FKEY,FTYPE,FVALUE FROM ACCREG_BLOB_BINARY\nWHERE FGROUP=:FGROUP AND FKEY=:FKEY";
constexpr const char* kSqlBlobCount =
    "SELECT COUNT(FGROUP) AS RECCNT FROM ACCREG_BLOB_BINARY\nWHERE (FGROUP=:FGROUP) AND (FKEY=:FKEY)";
constexpr const char* kSqlBlobUpdate =
    "UPDATE ACCREG_BLOB_BINARY SET FTYPE=:FTYPE,FVALUE=:FVALUE\nWHERE FGROUP=:FGROUP AND FKEY=:FKEY";
constexpr const char* kSqlBlobInsert =
    "INSERT INTO ACCREG_BLOB_BINARY(FGROUP,FKEY,FTYPE,FVALUE)\nVALUES(:FGROUP,:FKEY,:FTYPE,:FVALUE)";
constexpr const char* kSqlSysRegGet = "SELECT STEXT FROM SYSREG WHERE OPCODE=:OPCODE AND SCODE=:SCODE ";
constexpr const char* kSqlSysRegInsert =
    "INSERT INTO SYSREG(OPCODE,SCODE,STYPE,STEXT) VALUES(:OPCODE,:SCODE,:STYPE,:STEXT )";
constexpr const char* kSqlSysRegCount =
    "SELECT COUNT(OPCODE) AS RECCNT FROM SYSREG WHERE OPCODE=:OPCODE AND SCODE=:SCODE";
constexpr const char* kSqlSysRegUpdate = "UPDATE SYSREG SET STEXT=:STEXT WHERE OPCODE=:OPCODE AND SCODE=:SCODE ";
constexpr const char* kSqlSysIniGet =
    "SELECT RESERVE1,RESERVE2,RESERVE3,RESERVE4,RESERVE5,SSTR FROM SYSTEMINI\nWHERE REC=:REC";
constexpr const char* kSqlSysIniCount = "SELECT COUNT(REC) AS RECCNT FROM SYSTEMINI\nWHERE REC=:REC";
constexpr const char* kSqlSysIniUpdate =
    "UPDATE SYSTEMINI SET RESERVE1=:RESERVE1,RESERVE2=:RESERVE2,RESERVE3=:RESERVE3,RESERVE4=:RESERVE4,"
    "RESERVE5=:RESERVE5,SSTR=:SSTR\nWHERE REC=:REC";
constexpr const char* kSqlSysIniInsert =
    "INSERT INTO SYSTEMINI(REC,RESERVE1,RESERVE2,RESERVE3,RESERVE4,RESERVE5,SSTR)\n"
    "VALUES(:REC,:RESERVE1,:RESERVE2,:RESERVE3,:RESERVE4,:RESERVE5,:SSTR)";

constexpr const char* kMsgSysRegGet = "システム共通変数の取得に失敗しました。";
constexpr const char* kMsgSysRegPut = "システム共通変数の保存に失敗しました。";
constexpr const char* kMsgSysIniGet = "システム情報の取得に失敗しました。\rアプリケーションを終了します。";
constexpr const char* kMsgSysIniPut = "システム情報の書き込みに失敗しました。\r現在のシステム設定は保存されません。";

// Drops trailing zeros and then a bare point: "12.5000" gives "12.5" and "3.0000" gives "3".
std::string currencyText(Currency c) {
  std::string t = c.toText();  // four decimals
  while (!t.empty() && t.back() == '0') t.pop_back();
  if (!t.empty() && t.back() == '.') t.pop_back();
  return t;
}

// %.15g keeps up to 15 significant digits without trailing zeros, so 0.1 is written "0.1" and 1e20
// "1e+20".
std::string realText(double d) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", d);
  return buf;
}

// Three type names count as pictures: kRegPicture and the literals "BMP" and "JPG".
bool isPicture(const std::string& typeName) { return typeName == kRegPicture || typeName == "BMP" || typeName == "JPG"; }

}  // namespace

// Gives no value for an unknown type name, for a variant not holding the alternative the type
// needs, and for real or date-time with SYSREG. Booleans become "TRUE" or "FALSE", and a zero date
// becomes the empty string.
std::optional<std::string> EncodeRegValue(RegTable table, const std::string& typeName, const RegValue& value) {
  const bool accReg = table == RegTable::AccReg;
  if (typeName == kRegText) {
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
  } else if (typeName == kRegBool) {
    if (const auto* b = std::get_if<bool>(&value)) return std::string(*b ? "TRUE" : "FALSE");
  } else if (typeName == kRegDate) {
    if (const auto* d = std::get_if<DateTime>(&value)) return d->isZero() ? std::string() : formatDateTime("yyyy/mm/dd", *d);
  } else if (typeName == kRegInteger) {
    if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
  } else if (typeName == kRegAmount) {
    if (const auto* c = std::get_if<Currency>(&value)) return currencyText(*c);
  } else if (typeName == kRegReal && accReg) {
    if (const auto* r = std::get_if<double>(&value)) return realText(*r);
  } else if (typeName == kRegDateTime && accReg) {
    if (const auto* d = std::get_if<DateTime>(&value)) return formatDateTime("yyyy/mm/dd hh:nn:ss", *d);
  }
  return std::nullopt;
}

RegValue DecodeRegValue(RegTable table, const std::string& typeName, const std::string& storedText) {
  const bool accReg = table == RegTable::AccReg;
  // Empty stored text becomes one space before decoding, so an empty text value comes back as " ",
  // and numeric types fail to parse and fall to zero.
  const std::string stored = storedText.empty() ? std::string(" ") : storedText;
  if (typeName == kRegText) return stored;
  // ACCREG compares without case, so "true" is true; SYSREG accepts only the exact "TRUE".
  if (typeName == kRegBool) return accReg ? AsciiUpper(stored) == "TRUE" : stored == "TRUE";
  if (typeName == kRegDate) return parseDate(stored).datePart();
  if (typeName == kRegInteger) {
    long long v = 0;
    // Text that does not parse gives 0 rather than an error.
    return static_cast<std::int64_t>(parseIntegerText(stored, v) ? v : 0);
  }
  if (typeName == kRegAmount) {
    Currency c;
    return Currency::parse(stored, c) ? c : Currency();
  }
  if (typeName == kRegReal && accReg) {
    char* end = nullptr;
    const double d = std::strtod(stored.c_str(), &end);
    // Accepted only when strtod consumed at least one character and stopped at the end: "1.5"
    // gives 1.5, while "1.5x" and " " give 0.0.
    return end != nullptr && end != stored.c_str() && *end == '\0' ? d : 0.0;
  }
  if (typeName == kRegDateTime && accReg) return parseDate(stored);
  // Unknown types, and real or date-time for SYSREG, decode to the kRegTypeError text instead of
  // throwing.
  return std::string(kRegTypeError);
}

RegValue AccRegGet(TDM& dm, const std::string& group, const std::string& key, const std::string& typeName,
                   const std::string& defaultText) {
  // There is no catch here, so database errors reach the caller.
  fb::TransactionScope scope(dm.IBTransactionDAT);
  std::string text;
  {
    fb::Statement st(dm.IBTransactionDAT, kSqlAccRegGet);
    st.setString("AGROUP", group);
    st.setString("ACODE", key);
    st.open();
    // A missing key is inserted with typeName and defaultText, and the default is decoded as if it
    // had been stored; the insert commits with the read.
    if (st.next()) {
      text = st.getString("ATEXT");
    } else {
      fb::Statement ins(dm.IBTransactionDAT, kSqlAccRegInsert);
      ins.setString("AGROUP", group);
      ins.setString("ACODE", key);
      ins.setString("ATYPE", typeName);
      ins.setString("ATEXT", defaultText);
      ins.execute();
      text = defaultText;
    }
  }
  scope.commit();
  return DecodeRegValue(RegTable::AccReg, typeName, text);
}

bool AccRegPut(TDM& dm, const std::string& group, const std::string& key, const std::string& typeName,
               const RegValue& value) {
  // Encoding first makes a type mismatch return false before any transaction opens.
  const auto text = EncodeRegValue(RegTable::AccReg, typeName, value);
  if (!text) return false;
  fb::TransactionScope scope(dm.IBTransactionDAT);
  std::int64_t count = 0;
  {
    fb::Statement st(dm.IBTransactionDAT, kSqlAccRegCount);
    st.setString("AGROUP", group);
    st.setString("ACODE", key);
    st.open();
    if (st.next()) count = st.getInt("RECCNT");
  }
  // The count and the write share one scope; an update keeps the row's ATYPE, because ATYPE is
  // bound only for an insert.
  fb::Statement w(dm.IBTransactionDAT, count != 0 ? kSqlAccRegUpdate : kSqlAccRegInsert);
  w.setString("AGROUP", group);
  w.setString("ACODE", key);
  if (count == 0) w.setString("ATYPE", typeName);
  w.setString("ATEXT", *text);
  w.execute();
  scope.commit();
  return true;
}

void AccRegDelete(TDM& dm, const std::string& group, const std::string& key) {
  fb::TransactionScope scope(dm.IBTransactionDAT);
  // Deleting an absent key affects no rows; exceptions are not caught here.
  fb::Statement st(dm.IBTransactionDAT, kSqlAccRegDelete);
  st.setString("AGROUP", group);
  st.setString("ACODE", key);
  st.execute();
  scope.commit();
}

std::optional<std::string> AccRegBlobGet(TDM& dm, const std::string& group, const std::string& key, const Clock& clock) {
  fb::TransactionScope scope(dm.IBTransactionDAT);
  std::optional<std::string> result;
  std::string type;
  std::string bytes;
  bool found = false;
  {
    fb::Statement st(dm.IBTransactionDAT, kSqlBlobGet);
    st.setString("FGROUP", group);
    st.setString("FKEY", key);
    st.open();
    if (st.next()) {
      found = true;
      type = st.getString("FTYPE");
      bytes = st.getBlob("FVALUE");
    }
  }
  // The commit comes before any file is written, so file errors cannot touch the transaction.
  scope.commit();
  if (!found) return std::nullopt;
  // Picture bytes go to a new file in WinTempDir, or in /tmp when that is empty, and the path is
  // returned instead of the bytes. The name is "accreg-", the clock's 14-digit time and a dash,
  // ending ".jpg" only for type "JPG" and ".bmp" otherwise.
  if (isPicture(type)) {
    const std::string& winTemp = dm.state().sys.WinTempDir;
    const std::string folder = winTemp.empty() ? std::string("/tmp") : winTemp;
    // A name of its own, never an existing file nor a link planted in the shared folder.
    const std::string prefix = "accreg-" + formatDateTime("yyyymmddhhnnss", clock.now()) + "-";
    const auto path = WriteNewTempFile(folder, prefix, type == "JPG" ? ".jpg" : ".bmp", bytes);
    if (!path) throw std::runtime_error("cannot write a file in " + folder);
    return *path;
  }
  // Memo bytes are converted from Shift-JIS to UTF-8; any other stored type yields no value.
  if (type == kRegMemo) return cp932ToUtf8Lossy(bytes);
  return result;
}

bool AccRegBlobPut(TDM& dm, const std::string& group, const std::string& key, const std::string& typeName,
                   const std::string& value) {
  // Only picture and memo types are accepted: for a picture, value is a path whose file bytes are
  // stored, and for a memo it is the text itself.
  if (!isPicture(typeName) && typeName != kRegMemo) return false;
  // A memo is kept as Shift-JIS text, the form every program of the product reads.
  const std::optional<std::string> bytes = isPicture(typeName) ? ReadFileBytes(value) : utf8ToCp932Lossy(value);
  // Unreadable input throws before any transaction opens.
  if (!bytes) throw std::runtime_error("cannot read " + value);
  fb::TransactionScope scope(dm.IBTransactionDAT);
  std::int64_t count = 0;
  {
    fb::Statement st(dm.IBTransactionDAT, kSqlBlobCount);
    st.setString("FGROUP", group);
    st.setString("FKEY", key);
    st.open();
    if (st.next()) count = st.getInt("RECCNT");
  }
  // Unlike AccRegPut, the update here also rewrites FTYPE.
  fb::Statement w(dm.IBTransactionDAT, count != 0 ? kSqlBlobUpdate : kSqlBlobInsert);
  w.setString("FGROUP", group);
  w.setString("FKEY", key);
  w.setString("FTYPE", typeName);
  w.setBlob("FVALUE", *bytes);
  w.execute();
  scope.commit();
  return true;
}

std::optional<RegValue> funcGetSysReg(TDM& dm, const std::string& key, const std::string& typeName,
                                      std::int32_t opCode, const std::string& defaultText) {
  // Only DbError is caught, reported to the failure log and turned into no value; other exceptions
  // pass through.
  try {
    fb::TransactionScope scope(dm.IBTransactionDEF);
    std::string text;
    {
      fb::Statement st(dm.IBTransactionDEF, kSqlSysRegGet);
      st.setInt("OPCODE", opCode);
      st.setString("SCODE", key);
      st.open();
      if (st.next()) {
        text = st.getString("STEXT");
      } else {
        fb::Statement ins(dm.IBTransactionDEF, kSqlSysRegInsert);
        ins.setInt("OPCODE", opCode);
        ins.setString("SCODE", key);
        ins.setString("STYPE", typeName);
        ins.setString("STEXT", defaultText);
        ins.execute();
        text = defaultText;
      }
    }
    scope.commit();
    return DecodeRegValue(RegTable::SysReg, typeName, text);
  } catch (const DbError& e) {
    dm.failureLog().ReportDbError(e, "TDM.funcGetSysReg", kMsgSysRegGet);
    return std::nullopt;
  }
}

bool funcPutSysReg(TDM& dm, const std::string& key, const std::string& typeName, const RegValue& value,
                   std::int32_t opCode) {
  const auto text = EncodeRegValue(RegTable::SysReg, typeName, value);
  if (!text) return false;
  try {
    fb::TransactionScope scope(dm.IBTransactionDEF);
    std::int64_t count = 0;
    {
      fb::Statement st(dm.IBTransactionDEF, kSqlSysRegCount);
      st.setInt("OPCODE", opCode);
      st.setString("SCODE", key);
      st.open();
      if (st.next()) count = st.getInt("RECCNT");
    }
    fb::Statement w(dm.IBTransactionDEF, count != 0 ? kSqlSysRegUpdate : kSqlSysRegInsert);
    w.setInt("OPCODE", opCode);
    w.setString("SCODE", key);
    // As in AccRegPut, STYPE is bound only for an insert, so an existing row keeps its type.
    if (count == 0) w.setString("STYPE", typeName);
    w.setString("STEXT", *text);
    w.execute();
    scope.commit();
    return true;
  } catch (const DbError& e) {
    dm.failureLog().ReportDbError(e, "TDM.funcPutSysReg", kMsgSysRegPut);
    return false;
  }
}

bool GetSysIni(TDM& dm, std::int32_t rec, SysIniRow& row) {
  row = SysIniRow{};
  // Records whether IBTransactionDEF was active before this call: if it was, a database error is
  // rethrown to the caller's handler, and otherwise it is reported here with false.
  const bool callerActive = dm.IBTransactionDEF.isActive();
  try {
    fb::TransactionScope scope(dm.IBTransactionDEF);
    {
      fb::Statement st(dm.IBTransactionDEF, kSqlSysIniGet);
      st.setInt("REC", rec);
      st.open();
      std::vector<SysIniRow> rows;
      while (st.next()) {
        rows.push_back({static_cast<std::int32_t>(st.getInt("RESERVE1")), static_cast<std::int32_t>(st.getInt("RESERVE2")),
                        static_cast<std::int32_t>(st.getInt("RESERVE3")), static_cast<std::int32_t>(st.getInt("RESERVE4")),
                        static_cast<std::int32_t>(st.getInt("RESERVE5")), st.getString("SSTR")});
        // Stops after a second row; only exactly one row is copied, so a missing or duplicated REC
        // leaves the default row and still returns true.
        if (rows.size() > 1) break;
      }
      if (rows.size() == 1) row = rows.front();
    }
    scope.commit();
    return true;
  } catch (const DbError& e) {
    if (callerActive) throw;
    dm.failureLog().ReportDbError(e, "TDM.GetSysIni", kMsgSysIniGet);
    return false;
  }
}

bool SetSysIni(TDM& dm, std::int32_t rec, const SysIniRow& row) {
  const bool callerActive = dm.IBTransactionDEF.isActive();
  try {
    fb::TransactionScope scope(dm.IBTransactionDEF);
    std::int64_t count = 0;
    {
      fb::Statement st(dm.IBTransactionDEF, kSqlSysIniCount);
      st.setInt("REC", rec);
      st.open();
      if (st.next()) count = st.getInt("RECCNT");
    }
    // Update when REC exists, insert otherwise; all six values are written either way.
    fb::Statement w(dm.IBTransactionDEF, count != 0 ? kSqlSysIniUpdate : kSqlSysIniInsert);
    w.setInt("REC", rec);
    w.setInt("RESERVE1", row.Reserve1);
    w.setInt("RESERVE2", row.Reserve2);
    w.setInt("RESERVE3", row.Reserve3);
    w.setInt("RESERVE4", row.Reserve4);
    w.setInt("RESERVE5", row.Reserve5);
    w.setString("SSTR", row.Sstr);
    w.execute();
    scope.commit();
    return true;
  } catch (const DbError& e) {
    if (callerActive) throw;
    dm.failureLog().ReportDbError(e, "TDM.SetSysIni", kMsgSysIniPut);
    return false;
  }
}

std::unique_ptr<fb::Statement> TAccQuery::prepare(const std::string& sql) const {
  // The statement is bound to the query's own transaction.
  return std::make_unique<fb::Statement>(m_transaction, sql);
}

std::unique_ptr<TAccQuery> NewAccQuery(TDM& dm, const std::string& databaseName, bool snapshot) {
  // Only the exact name "ACCDEF" selects the system transaction; any other name uses the data
  // transaction, or its snapshot variant when snapshot is set.
  if (databaseName == "ACCDEF") return std::make_unique<TAccQuery>(dm.IBTransactionDEF);
  return std::make_unique<TAccQuery>(snapshot ? dm.IBTransactionDATSS : dm.IBTransactionDAT);
}

std::unique_ptr<TAccQuery> NewAccSQL(TDM& dm, const std::string& databaseName, bool snapshot) {
  // Behaves exactly as NewAccQuery.
  return NewAccQuery(dm, databaseName, snapshot);
}

std::optional<RegValue> funcGetSysReg(TDM& dm, const std::string& key, const std::string& typeName,
                                      const std::string& defaultText) {
  // These overloads use the logged-on operator's OpCode.
  return funcGetSysReg(dm, key, typeName, dm.state().sys.OpCode, defaultText);
}

bool funcPutSysReg(TDM& dm, const std::string& key, const std::string& typeName, const RegValue& value) {
  return funcPutSysReg(dm, key, typeName, value, dm.state().sys.OpCode);
}

}  // namespace zr
