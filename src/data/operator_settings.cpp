/*
 * Loads and saves the logged-on operator's SYSDEF row and related logon data in the system
 * database through IBTransactionDEF. One column table maps each SYSDEF column name to a text or
 * integer member of TSysDefRec. That table drives the row read, the UPDATE text, the parameter
 * binding on write-back and the exported name list, so a change to it reaches all four at once.
 * fnGetSysDef fills a copy of the caller's settings and replaces the original and the TSystemDef
 * fields only after its transaction commits. fnGetSysDef, fnPutSysDef and DeleteLogonInfo turn
 * exceptions into a reported failure and false, while ReadEraTable falls back to the built-in
 * eras.
 */
#include "data/operator_settings.h"

#include <stdexcept>
#include <variant>

#include "data/data_module.h"
#include "data/db_error.h"
#include "data/failure_log.h"
#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "data/registry_tables.h"
#include "data/system_def.h"

namespace zr {

namespace {

// Each statement uses named parameters such as ":OPCODE", and every call binds them by that name;
// the SYSDEF select uses * so that readRow can test for the optional shared columns.
constexpr const char* kSqlSysDefGet = "SELECT * FROM SYSDEF WHERE OPCODE=:OPCODE";
constexpr const char* kSqlSysDefInsert = "INSERT INTO SYSDEF (OPCODE) VALUES (:OPCODE)";
constexpr const char* kSqlVersion = "SELECT MAJOR,MINOR1,MINOR2 FROM VERSION WHERE REC=1";
constexpr const char* kSqlGengoCount = "SELECT COUNT(*) AS RECCNT FROM GENGO";
constexpr const char* kSqlGengo = "SELECT GNAME,GSIGN,STARTDATE,YEAROFFSET FROM GENGO\nORDER BY YEAROFFSET DESC";
constexpr const char* kSqlDeleteLogon = "DELETE FROM LOGONUSERLIST WHERE OPCODE=:OPCODE";
constexpr const char* kSqlHasSharedColumns =
    "SELECT COUNT(*) AS N FROM RDB$RELATION_FIELDS\n"
    "WHERE RDB$RELATION_NAME='SYSDEF' AND UPPER(RDB$FIELD_NAME)='SHAREDAUTOSYNC'";
constexpr const char* kSqlPutSharedColumns =
    "UPDATE SYSDEF SET SharedAutoSync=:SharedAutoSync,DataPlaceRec=:DataPlaceRec,"
    "ServerListAutoUpdate=:ServerListAutoUpdate\nWHERE OPCODE=:OPCODE";

// kMsgGetSysDef is passed by fnGetSysDef, kMsgPutSysDef by fnPutSysDef and kMsgDeleteLogon by
// DeleteLogonInfo, each as the text logged or shown when that function fails.
constexpr const char* kMsgGetSysDef = "システム情報の取得に失敗しました。\rアプリケーションを終了します。";
constexpr const char* kMsgPutSysDef = "システム情報の書き込みに失敗しました。\r現在のシステム設定は保存されません。";
constexpr const char* kMsgDeleteLogon = "ログイン情報の削除に失敗しました。";

// SYSTEMINI rows read at logon.
constexpr std::int32_t kSysIniOffice = 10;
// fnGetSysDef reads Reserve1 of this row; only the value 1 sets FullAccess to 1, and any other
// value gives 0.
constexpr std::int32_t kSysIniFullAccess = 20;
// Group-wide SYSREG values are kept under GroupId × 10000 + 9999.
constexpr std::int32_t kGroupWideCode = 9999;

using TextField = std::string TSysDefRec::*;
using IntField = std::int32_t TSysDefRec::*;
// Binds a SYSDEF column name to the TSysDefRec member holding it; the variant's alternative
// decides whether the column is read and bound as a string or as a 32-bit integer.
struct Column {
  const char* name;
  std::variant<TextField, IntField> field;
};

// Every column of SYSDEF except the key, in the order of the write-back.
const std::vector<Column>& columns() {
  // Built once, on first call, and shared by readRow, putSysDefSql, fnPutSysDef and
  // SysDefColumnNames. Names must match SYSDEF's columns exactly, because result columns and
  // statement parameters are looked up by them. The three shared data columns are absent here and
  // handled separately.
  static const std::vector<Column> kColumns = {
      {"DataDir", &TSysDefRec::DataDir},
      {"PrinterName", &TSysDefRec::PrinterName},
      {"MFTop", &TSysDefRec::MFTop},
      {"MFLeft", &TSysDefRec::MFLeft},
      {"MFWidth", &TSysDefRec::MFWidth},
      {"MFHeight", &TSysDefRec::MFHeight},
      {"LastMenu", &TSysDefRec::LastMenu},
      {"FontName", &TSysDefRec::FontName},
      {"FontSize", &TSysDefRec::FontSize},
      {"FontStyle", &TSysDefRec::FontStyle},
      {"FontCharset", &TSysDefRec::FontCharset},
      {"FontHeight", &TSysDefRec::FontHeight},
      {"GridResize", &TSysDefRec::GridResize},
      {"ShowHint", &TSysDefRec::ShowHint},
      {"GridMaxRow", &TSysDefRec::GridMaxRow},
      {"GridRsiz", &TSysDefRec::GridRsiz},
      {"ClientColor", &TSysDefRec::ClientColor},
      {"ClientColor1", &TSysDefRec::ClientColor1},
      {"ClientColor2", &TSysDefRec::ClientColor2},
      {"ClientColor3", &TSysDefRec::ClientColor3},
      {"ForeColor", &TSysDefRec::ForeColor},
      {"BorderColor", &TSysDefRec::BorderColor},
      {"ActiveColor", &TSysDefRec::ActiveColor},
      {"ThruBorderColor", &TSysDefRec::ThruBorderColor},
      {"ColHeaderColor", &TSysDefRec::ColHeaderColor},
      {"FixedTopColor", &TSysDefRec::FixedTopColor},
      {"RowHeaderColor", &TSysDefRec::RowHeaderColor},
      {"FixedLeftColor", &TSysDefRec::FixedLeftColor},
      {"TotalColor", &TSysDefRec::TotalColor},
      {"NetColor1", &TSysDefRec::NetColor1},
      {"NetColor2", &TSysDefRec::NetColor2},
      {"PLineColor1", &TSysDefRec::PLineColor1},
      {"PLineColor2", &TSysDefRec::PLineColor2},
      {"PreviewZOOM", &TSysDefRec::PreviewZOOM},
      {"PanelColor", &TSysDefRec::PanelColor},
      {"PanelBackColor", &TSysDefRec::PanelBackColor},
      {"MenuPrintSw", &TSysDefRec::MenuPrintSw},
      {"Shouhyou", &TSysDefRec::Shouhyou},
      {"HojWait", &TSysDefRec::HojWait},
      {"DicSwitch", &TSysDefRec::DicSwitch},
      {"DicTekAuto", &TSysDefRec::DicTekAuto},
      {"DicTorAuto", &TSysDefRec::DicTorAuto},
      {"DicUsednt", &TSysDefRec::DicUsednt},
      {"DicType", &TSysDefRec::DicType},
      {"DicNum1", &TSysDefRec::DicNum1},
      {"DicNum2", &TSysDefRec::DicNum2},
      {"DicSortType", &TSysDefRec::DicSortType},
      {"ColHeaderGradColor1", &TSysDefRec::ColHeaderGradColor1},
      {"ColHeaderGradColor2", &TSysDefRec::ColHeaderGradColor2},
      {"ShowDataSentaku", &TSysDefRec::ShowDataSentaku},
      {"ZenkaiDrive", &TSysDefRec::ZenkaiDrive},
      {"UserPrint", &TSysDefRec::UserPrint},
      {"SwkTotal", &TSysDefRec::SwkTotal},
      {"SwkLine", &TSysDefRec::SwkLine},
      {"KingakuPlus", &TSysDefRec::KingakuPlus},
      {"ZeroPrint", &TSysDefRec::ZeroPrint},
      {"SankakuPlus", &TSysDefRec::SankakuPlus},
      {"TEK_AUTOUP", &TSysDefRec::TEK_AUTOUP},
      {"TOR_AUTOUP", &TSysDefRec::TOR_AUTOUP},
      {"Reserve1", &TSysDefRec::Reserve1},
      {"Reserve2", &TSysDefRec::Reserve2},
      {"Reserve3", &TSysDefRec::Reserve3},
      {"Reserve4", &TSysDefRec::Reserve4},
      {"Reserve5", &TSysDefRec::Reserve5},
      {"SSTR", &TSysDefRec::SSTR},
  };
  return kColumns;
}

// "UPDATE SYSDEF SET DataDir=:DataDir,... WHERE OPCODE=:OPCODE": one assignment per column,
// each value a parameter of the column's own name.
std::string putSysDefSql() {
  std::string sql = "UPDATE SYSDEF SET ";
  // Keeps a comma from preceding the first assignment: the first two entries give
  // "DataDir=:DataDir,PrinterName=:PrinterName".
  bool first = true;
  for (const Column& c : columns()) {
    if (!first) sql += ",";
    first = false;
    sql += std::string(c.name) + "=:" + c.name;
  }
  return sql + "\nWHERE OPCODE=:OPCODE";
}

// Copies each listed column into its member by name, strings via getString and integers via getInt
// narrowed to 32 bits.
void readRow(const fb::Statement& st, TSysDefRec& row) {
  for (const Column& c : columns()) {
    if (const auto* text = std::get_if<TextField>(&c.field)) {
      row.*(*text) = st.getString(c.name);
    } else {
      row.*(std::get<IntField>(c.field)) = static_cast<std::int32_t>(st.getInt(c.name));
    }
  }
  // The shared data settings exist only in a system database with their layer.
  if (st.hasColumn("SharedAutoSync")) {
    // All three are read when SharedAutoSync alone is present; on an older database they keep the
    // defaults readSysDef reset them to.
    row.SharedAutoSync = static_cast<std::int32_t>(st.getInt("SharedAutoSync"));
    row.DataPlaceRec = static_cast<std::int32_t>(st.getInt("DataPlaceRec"));
    row.ServerListAutoUpdate = static_cast<std::int32_t>(st.getInt("ServerListAutoUpdate"));
  }
}

// Counts SYSDEF fields in the system catalog whose upper-cased name is SHAREDAUTOSYNC; true only
// for a positive count. fnPutSysDef uses it to decide whether the second UPDATE may run.
bool hasSharedColumns(TDM& dm) {
  fb::Statement st(dm.IBTransactionDEF, kSqlHasSharedColumns);
  st.open();
  return st.next() && st.getInt("N") > 0;
}

// Returns false when OpCode has no row, leaving `row` untouched; otherwise resets it to defaults
// first, so members that are not read do not keep earlier values.
bool readSysDef(TDM& dm, std::int32_t opCode, TSysDefRec& row) {
  fb::Statement st(dm.IBTransactionDEF, kSqlSysDefGet);
  st.setInt("OPCODE", opCode);
  st.open();
  if (!st.next()) return false;
  row = TSysDefRec{};
  readRow(st, row);
  return true;
}

// The office lines NAME=, JYUSHO= and TEL= of SYSTEMINI row 10.
void readOfficeLines(const std::string& text, TOperatorSettings& settings) {
  // Splits at CR or LF; a CRLF pair yields an empty line between them, which has no '=' and is
  // skipped. Only the first '=' splits, so "TEL=03=1" gives "03=1". Names are case-sensitive, and
  // a repeated name keeps its last value.
  std::size_t start = 0;
  // The <= lets the text after the last break be processed; text ending in a break gives one final
  // empty line, and start then reaches size + 1, ending the loop.
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    const auto eq = line.find('=');
    if (eq != std::string::npos) {
      const std::string name = line.substr(0, eq);
      const std::string value = line.substr(eq + 1);
      if (name == "NAME") settings.OfficeName = value;
      else if (name == "JYUSHO") settings.OfficeAddress = value;
      else if (name == "TEL") settings.OfficeTel = value;
    }
    start = end + 1;
  }
}

constexpr const char* kDataCheckUnreadable = "データ破損チェック区分を読み込めませんでした。";

// A DbError goes to the failure log with the operation name; any other exception shows the message
// with its what() text. Always false, so callers return its result directly.
bool reportFailure(TDM& dm, const std::exception& e, const char* operation, const char* message) {
  if (const auto* db = dynamic_cast<const DbError*>(&e)) {
    dm.failureLog().ReportDbError(*db, operation, message);
  } else {
    ShowErrorMessage(dm.ui(), message, e.what());
  }
  return false;
}

}  // namespace

// Built once: one name per columns() entry, then the three shared names.
const std::vector<std::string>& SysDefColumnNames() {
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> names;
    for (const Column& c : columns()) names.emplace_back(c.name);
    // Written by their own statement where the system database has them.
    for (const char* shared : {"SharedAutoSync", "DataPlaceRec", "ServerListAutoUpdate"}) names.emplace_back(shared);
    return names;
  }();
  return kNames;
}

bool fnGetSysDef(TDM& dm, TOperatorSettings& settings) {
  LibraryState& state = dm.state();
  TSystemDef& sys = state.sys;
  try {
    fb::TransactionScope scope(dm.IBTransactionDEF);
    // Works on a copy, so a failure part way leaves the caller's settings unchanged; the copy is
    // moved in only after the commit.
    TOperatorSettings read = settings;
    // With no row, one holding only OPCODE is inserted, so the other columns take the table's
    // defaults, and then it is read again; a second miss throws into the report path.
    if (!readSysDef(dm, sys.OpCode, read.SysDef)) {
      // A new operator gets the row with the column defaults first.
      fb::Statement ins(dm.IBTransactionDEF, kSqlSysDefInsert);
      ins.setInt("OPCODE", sys.OpCode);
      ins.execute();
      if (!readSysDef(dm, sys.OpCode, read.SysDef)) throw std::runtime_error("SYSDEF: no row after the insert");
    }

    // A group-wide SYSREG entry at GroupId × 10000 + 9999, so GroupId 3 reads code 39999; a
    // missing entry is created with "1". funcGetSysReg reports its own DbErrors and then gives no
    // value.
    const auto check = funcGetSysReg(dm, kDataCheckKey, kRegInteger, sys.GroupId * 10000 + kGroupWideCode, "1");
    // The SYSREG read has reported its own failure; the logon still ends with this one's
    // message, which tells the operator that the program stops.
    if (!check) throw std::runtime_error(kDataCheckUnreadable);

    SysIniRow office;
    SysIniRow access;
    if (!GetSysIni(dm, kSysIniOffice, office) || !GetSysIni(dm, kSysIniFullAccess, access)) return false;
    // Cleared first, so lines missing from row 10 leave these empty rather than holding values
    // copied from the caller's settings.
    read.OfficeName.clear();
    read.OfficeAddress.clear();
    read.OfficeTel.clear();
    readOfficeLines(office.Sstr, read);

    {
      fb::Statement st(dm.IBTransactionDEF, kSqlVersion);
      st.open();
      // MAJOR 2, MINOR1 1 and MINOR2 0 give "2.1.0"; with no REC=1 row the version is empty.
      read.SysDbVersion = st.next() ? std::to_string(st.getInt("MAJOR")) + "." + std::to_string(st.getInt("MINOR1")) +
                                          "." + std::to_string(st.getInt("MINOR2"))
                                    : std::string();
    }
    scope.commit();

    settings = std::move(read);
    // DecodeRegValue returns an int64 for the integer type, and text that does not parse decodes
    // as 0; the value is narrowed to 32 bits here.
    sys.DataCheckKbn = static_cast<std::int32_t>(std::get<std::int64_t>(*check));
    sys.FullAccess = access.Reserve1 == 1 ? 1 : 0;
    // Reserve4 of 513 includes bit 512, so EraDisplay becomes true.
    sys.EraDisplay = (settings.SysDef.Reserve4 & kEraDisplayBit) != 0;
    // Only the stored value 1 counts as on.
    sys.SharedAutoSync = settings.SysDef.SharedAutoSync == 1;
    sys.DataPlaceRec = settings.SysDef.DataPlaceRec;
    sys.ZenkaiDrive = settings.SysDef.ZenkaiDrive;
    return true;
  } catch (const std::exception& e) {
    return reportFailure(dm, e, "TDM.fnGetSysDef", kMsgGetSysDef);
  }
}

bool fnPutSysDef(TDM& dm, TOperatorSettings& settings) {
  const TSystemDef& sys = dm.state().sys;
  TSysDefRec& row = settings.SysDef;
  // Copies the session's current values from TSystemDef into the row before writing, so the
  // caller's settings also hold them afterwards; an empty DataDir keeps the row's earlier folder.
  if (!sys.DataDir.empty()) row.DataDir = sys.DataDir;
  // Clears bit 512 and sets it again from EraDisplay, leaving the other flags alone: 513 with
  // EraDisplay false becomes 1.
  row.Reserve4 = (row.Reserve4 & ~kEraDisplayBit) | (sys.EraDisplay ? kEraDisplayBit : 0);
  row.SharedAutoSync = sys.SharedAutoSync ? 1 : 0;
  row.DataPlaceRec = sys.DataPlaceRec;
  row.ZenkaiDrive = sys.ZenkaiDrive;
  try {
    fb::TransactionScope scope(dm.IBTransactionDEF);
    {
      fb::Statement st(dm.IBTransactionDEF, putSysDefSql());
      // Binds every listed column under its own name, one to one with the parameters putSysDefSql
      // generated.
      for (const Column& c : columns()) {
        if (const auto* text = std::get_if<TextField>(&c.field)) {
          st.setString(c.name, row.*(*text));
        } else {
          st.setInt(c.name, row.*(std::get<IntField>(c.field)));
        }
      }
      st.setInt("OPCODE", sys.OpCode);
      st.execute();
    }
    // Shared settings get a second UPDATE only where their columns exist; both statements share
    // one transaction and commit together.
    if (hasSharedColumns(dm)) {
      fb::Statement st(dm.IBTransactionDEF, kSqlPutSharedColumns);
      st.setInt("SharedAutoSync", row.SharedAutoSync);
      st.setInt("DataPlaceRec", row.DataPlaceRec);
      st.setInt("ServerListAutoUpdate", row.ServerListAutoUpdate);
      st.setInt("OPCODE", sys.OpCode);
      st.execute();
    }
    scope.commit();
    return true;
  } catch (const std::exception& e) {
    return reportFailure(dm, e, "TDM.fnPutSysDef", kMsgPutSysDef);
  }
}

std::vector<TGengoRec> ReadEraTable(TDM& dm) {
  try {
    fb::TransactionScope scope(dm.IBTransactionDEF);
    std::vector<TGengoRec> eras;
    {
      // The count decides whether the ordered select runs at all; when no count row comes back,
      // the count is zero.
      fb::Statement count(dm.IBTransactionDEF, kSqlGengoCount);
      count.open();
      const std::int64_t n = count.next() ? count.getInt("RECCNT") : 0;
      count.close();
      if (n > 0) {
        fb::Statement st(dm.IBTransactionDEF, kSqlGengo);
        st.open();
        while (st.next()) {
          eras.push_back({st.getString("GNAME"), st.getString("GSIGN"), st.getDateTime("STARTDATE"),
                          static_cast<int>(st.getInt("YEAROFFSET"))});
        }
      }
    }
    scope.commit();
    // An empty GENGO falls through to the built-in table, as does any exception.
    if (!eras.empty()) return eras;
  } catch (const std::exception&) {
    // An era table that cannot be read is replaced by the built-in one.
  }
  return builtInEraTable();
}

bool DeleteLogonInfo(TDM& dm) {
  try {
    fb::TransactionScope scope(dm.IBTransactionDEF);
    {
      fb::Statement st(dm.IBTransactionDEF, kSqlDeleteLogon);
      // Only the logged-on operator's row is deleted.
      st.setInt("OPCODE", dm.state().sys.OpCode);
      st.execute();
    }
    scope.commit();
    return true;
  } catch (const std::exception& e) {
    return reportFailure(dm, e, "TDM.DeleteLogonInfo", kMsgDeleteLogon);
  }
}

}  // namespace zr
