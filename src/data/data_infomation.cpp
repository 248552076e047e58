/*
 * Builds the summary record of a data set (TDataInfomationRec) and keeps it in an .ini information
 * file beside the data file or reads it from the databases. ReadIniFile is the main entry point.
 * In stand-alone mode it reads the information file, first creating it for a local data set that
 * has none. In the server modes it queries the definition database's lock table and falls back to
 * the user database's own tables. Writers build an IniFile, change keys and store it through
 * saveReported. Each database connection opened by a method is also closed by that method.
 */
#include "data/data_infomation.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>
#include <variant>

#include "data/acc_helpers.h"
#include "data/acc_info.h"
#include "data/acc_info_reader.h"
#include "data/data_module.h"
#include "data/data_set_rights.h"
#include "data/db_error.h"
#include "data/failure_log.h"
#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "data/registry_tables.h"
#include "data/report_failure.h"
#include "platform/ascii_text.h"
#include "platform/ini_file.h"
#include "platform/path_text.h"
#include "platform/sjis_text.h"
#include "platform/text_format.h"
#include "platform/ui_port.h"

namespace zr {

namespace fs = std::filesystem;

namespace {

// isc_dsql_error: the dynamic SQL error of a statement the database cannot prepare or run.
constexpr std::int64_t kDynamicSqlError = 335544569;
// Shown when the store refuses to replace the file. kInfoFileFailedMessage below covers every
// other failed store.
constexpr const char* kInfoFileRefusedMessage =
    "データ情報ファイルがシンボリックリンクか通常のファイルではないため、書き込めません。\r"
    "データの保存場所を確認して下さい。";
constexpr const char* kInfoFileFailedMessage =
    "データ情報ファイルに書き込めませんでした。\r"
    "ディスクの空き容量と書き込み権限を確認して下さい。";

constexpr const char* kSqlInfoAccDef1 =
    "SELECT ENTTEXT,DATATYPE,CODETYPE,SCODE1,SKANA,SHOUGOU,TANTOU,NENDO,KISHU,KIMATU,SITEN,BUMON,DATALOCK\n"
    "FROM ACCDEF1\nWHERE REC=1";
// Only the first row of the result is read.
constexpr const char* kSqlInfoVersion = "SELECT MAJOR,MINOR1,MINOR2 FROM ACCVERSION\nWHERE REC=1\nORDER BY MAJOR,MINOR1,MINOR2";
constexpr const char* kSqlSitenCount = "SELECT COUNT(SCODE) AS RECCNT FROM SISETUMST\nWHERE SCODE <> ''";
constexpr const char* kSqlBumonCount = "SELECT COUNT(BCODE) AS RECCNT FROM BUMONMST\nWHERE BCODE <> ''";
// SIWAKE in the record is this sum of per-branch counts, while TOTALSIWAKE counts every row of the
// SIWAKE table.
constexpr const char* kSqlValidJournals = "SELECT SUM(SIWAKECOUNT) AS SIWAKECNT FROM SISETUMST";
constexpr const char* kSqlAllJournals = "SELECT COUNT(REC) AS RECCNT FROM SIWAKE";
constexpr const char* kSqlCloudLine = "SELECT CLOUD_LINE FROM ACCDEF1\nWHERE REC=1";
constexpr const char* kSqlReadOnly = "SELECT READ_ONLY FROM ACCDEF1\nWHERE REC=1";
constexpr const char* kSqlEntText = "SELECT ENTTEXT FROM ACCDEF1\nWHERE REC=1";
// Joined at UpdateDataInfomation with kSqlUpdateReadOnly, when the version has the column, and
// then with kSqlWhereRec1.
constexpr const char* kSqlUpdateAccDef1 = "UPDATE ACCDEF1 SET ENTTEXT=:ENTTEXT,DATALOCK=:DATALOCK";
constexpr const char* kSqlUpdateReadOnly = ",READ_ONLY=:READ_ONLY";
constexpr const char* kSqlWhereRec1 = "\nWHERE REC=1";
// The table name is one of two fixed names, never outside text.
constexpr const char* kSqlLockHead =
    "SELECT D.DATALOCK,O.OPCODE,O.OPNAME,\n"
    "D.ENTTEXT,D.DATACODE,D.DATATYPE,D.CODETYPE,D.SHOUGOU,D.NENDO,D.KISHU,D.KIMATU,D.TANTOU,D.UPDATE_LOCK,D.VER_TEXT\n"
    ",D.VER_MAJOR,D.VER_MINOR1,D.VER_MINOR2\n,D.CLOUD\n,D.READ_ONLY\nFROM ";
constexpr const char* kSqlLockTail =
    " D\nLEFT JOIN OPERATOR O ON(D.GROUPID=O.GROUPID AND D.DATALOCK=O.OPCODE)\n"
    "WHERE (D.DATALOCK<>0)AND(UPPER(D.PASNAME)=:PASNAME)AND(D.GROUPID=:GROUPID)";

// Cloud data is read for versions strictly above this one, and READ_ONLY for versions at or above
// kReadOnlyVersion.
constexpr const char* kCloudVersion = "11.0.0";
constexpr const char* kReadOnlyVersion = "12.0.0";
// The wait after each separate key save in setStatusKeys.
constexpr auto kKeyWritePause = std::chrono::milliseconds(10);

// Both helpers narrow by static_cast, so values out of range wrap. For example, byte(300) is 44.
std::int32_t int32(std::int64_t v) { return static_cast<std::int32_t>(v); }
std::uint8_t byte(std::int64_t v) { return static_cast<std::uint8_t>(v); }

std::string dateText(DateTime d) { return formatDateTime("yyyy/mm/dd", d); }

// Produces text such as "12.0.3", which splitVersion turns back into the three numbers.
std::string versionText(const TDataInfomationRec& rec) {
  return Format("%d.%d.%d", {std::int64_t{rec.VerMajor}, std::int64_t{rec.VerMinor1}, std::int64_t{rec.VerMinor2}});
}

std::int64_t countOf(fb::Transaction& tra, const char* sql, const char* column) {
  fb::Statement st(tra, sql);
  st.open();
  // A query that returns no row counts as 0.
  return st.next() ? st.getInt(column) : 0;
}

// A registry value that is not an integer reads as 0, and "0" is also the default when the key is
// absent.
std::int64_t regInteger(TDM& dm, const char* key) {
  const RegValue v = AccRegGet(dm, kRegGroupBasic, key, kRegInteger, "0");
  const auto* i = std::get_if<std::int64_t>(&v);
  return i != nullptr ? *i : 0;
}

void splitVersion(const std::string& text, TDataInfomationRec& rec) {
  std::int32_t* parts[] = {&rec.VerMajor, &rec.VerMinor1, &rec.VerMinor2};
  std::size_t start = 0;
  for (std::int32_t* part : parts) {
    const std::size_t dot = text.find('.', start);
    const std::string piece = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    long long v = 0;
    *part = parseIntegerText(piece, v) ? static_cast<std::int32_t>(v) : 0;
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
}

void pause() { std::this_thread::sleep_for(kKeyWritePause); }

}  // namespace

TDataInfomation::TDataInfomation(TDM& dm, TACCINF& accInf, const Environment& env)
    : m_dm(dm), m_accInf(accInf), m_env(env), m_network(env) {}

// The folder joined with the data file's name with its extension changed to .ini, so a data file
// X.db gives folder/X.ini.
std::string TDataInfomation::iniFilePath(const std::string& folder) const {
  return JoinPath(folder, fs::path(m_dm.state().lib.DataFile).replace_extension(".ini").string());
}

bool TDataInfomation::GetDataInfoRec(TDataInfomationRec& out) {
  // The record is filled locally and copied to out only on success, so out is untouched on
  // failure.
  TDataInfomationRec rec;
  bool connectedHere = false;
  if (!m_dm.IBDatabaseDAT.isConnected()) {
    // With no connection, the method connects using an empty host and folder.
    if (!m_dm.fnAccDatConnected(std::string(), std::string(), false)) return false;
    connectedHere = true;
  }
  fb::Transaction& tra = m_dm.IBTransactionDAT;
  try {
    // The scope is committed at the end of the try, and an exception leaves it uncommitted.
    fb::TransactionScope scope(tra);
    {
      fb::Statement st(tra, kSqlInfoAccDef1);
      st.open();
      if (st.next()) {
        rec.DATALISTNAME = st.getString("ENTTEXT");
        rec.DATAKBN = int32(st.getInt("DATATYPE"));
        rec.CODEKBN = int32(st.getInt("CODETYPE"));
        rec.CODE = st.getString("SCODE1");
        rec.KANA = st.getString("SKANA");
        rec.SHOUGOU = st.getString("SHOUGOU");
        rec.TANTO = int32(st.getInt("TANTOU"));
        rec.NENDO = int32(st.getInt("NENDO"));
        rec.KISHU = dateText(st.getDateTime("KISHU"));
        rec.KIMATU = dateText(st.getDateTime("KIMATU"));
        rec.SITEN = int32(st.getInt("SITEN"));
        rec.BUMON = int32(st.getInt("BUMON"));
        rec.UPDATE_LOCK = int32(st.getInt("DATALOCK"));
      }
    }
    try {
      rec.GASSANKBN = byte(regInteger(m_dm, kRegKeyGassanKbn));
    } catch (const DbError&) {
      rec.GASSANKBN = 0;  // an unreadable combination kind counts as a normal data set
    }
    {
      fb::Statement st(tra, kSqlInfoVersion);
      st.open();
      if (st.next()) {
        rec.VerMajor = int32(st.getInt("MAJOR"));
        rec.VerMinor1 = int32(st.getInt("MINOR1"));
        rec.VerMinor2 = int32(st.getInt("MINOR2"));
      }
    }
    // The branch and department counts are queried only when the matching SITEN or BUMON value is
    // positive, and otherwise stay at their defaults.
    if (rec.SITEN > 0) rec.SITENCNT = int32(countOf(tra, kSqlSitenCount, "RECCNT"));
    if (rec.BUMON > 0) rec.BUMONCNT = int32(countOf(tra, kSqlBumonCount, "RECCNT"));
    rec.SIWAKE = int32(countOf(tra, kSqlValidJournals, "SIWAKECNT"));
    rec.TOTALSIWAKE = int32(countOf(tra, kSqlAllJournals, "RECCNT"));
    rec.USEMYNUMBER = int32(regInteger(m_dm, kRegKeyUseMyNumber));
    const std::string version = versionText(rec);
    // Versions above 11.0.0 read the cloud line, except in ServerBased mode. Any positive
    // CLOUD_LINE becomes 1.
    if (m_dm.state().connectMode != ConnectMode::ServerBased && IsVersionAbove(version, kCloudVersion))
      rec.CLOUD_SHARE = countOf(tra, kSqlCloudLine, "CLOUD_LINE") > 0 ? 1 : 0;
    if (IsVersionAtLeast(version, kReadOnlyVersion)) rec.READ_ONLY = int32(countOf(tra, kSqlReadOnly, "READ_ONLY"));
    scope.commit();
  } catch (const std::exception& e) {
    // A statement the database cannot run (a table or column it lacks) is its caller's to
    // handle: the record of such a database is no record at all.
    const auto* db = dynamic_cast<const DbError*>(&e);
    // Dynamic SQL errors are not reported here. They are rethrown after any connection made here
    // is closed, and every other failure is reported and gives false.
    if (db == nullptr || db->iscCode != kDynamicSqlError)
      ReportFailure(m_dm, e, "TDataInfomation.GetDataInfoRec", kMsgInfoRecFailed);
    if (connectedHere) m_dm.AccDatDisconnect(std::string(), false, false);
    if (db != nullptr && db->iscCode == kDynamicSqlError) throw;
    return false;
  }
  out = std::move(rec);
  return true;
}

bool TDataInfomation::GetDataInfoRecReported(TDataInfomationRec& out, const char* operation) {
  try {
    // Turns a rethrown dynamic SQL error into a reported failure, and returns whatever
    // ReportFailure returns.
    return GetDataInfoRec(out);
  } catch (const DbError& e) {
    return ReportFailure(m_dm, e, operation, kMsgInfoRecFailed);
  }
}

bool TDataInfomation::ReadIniFile(const std::string& folder, const std::string& host, TDataInfomationRec& out) {
  TDataInfomationRec rec;
  bool ok = true;
  // A blank folder yields a default record and true.
  if (!TrimBlanks(folder).empty()) {
    if (m_mode == ConnectMode::StandAlone) {
      std::error_code ec;
      const bool dbPresent = fs::exists(JoinPath(folder, m_dm.state().lib.DataFile), ec);
      bool iniPresent = fs::exists(iniFilePath(folder), ec);
      // A data set seen for the first time gets its information file. On a network drive the
      // file belongs to whoever keeps the data set there, so nothing is written.
      if (dbPresent && !iniPresent && !m_network.isNetworkPath(folder)) {
        // Marking in use and then free writes a full information file from the database summary.
        // The existence check is repeated because that write may fail.
        if (m_dm.fnAccDatConnected(host, folder, false)) {
          markInUseNow(folder);
          MarkFree(folder, true);
          m_dm.AccDatDisconnect(folder, false, false);
          iniPresent = fs::exists(iniFilePath(folder), ec);
        } else {
          // A failed connection leaves ok true but marks the record unreadable, and no file is
          // read.
          rec.STATUS = kDataStatusUnreadable;
        }
      }
      if (iniPresent) rec = readFile(folder);
    } else if (m_mode == ConnectMode::ClientServer || m_mode == ConnectMode::ServerBased) {
      readServer(folder, host, rec, ok);
    }
  }
  // m_current receives the record on every path, including the unread default.
  m_current = rec;
  out = std::move(rec);
  return ok;
}

void TDataInfomation::readServer(const std::string& folder, const std::string& host, TDataInfomationRec& rec,
                                 bool& ok) {
  const std::string upperFolder = AsciiUpper(folder);
  // The path is upper-cased, so a folder containing "/data/" in any letter case selects DATALIST,
  // and any other selects DATALIST_EX.
  const std::string table = upperFolder.find("/DATA/") != std::string::npos ? "DATALIST" : "DATALIST_EX";
  const bool defHere = !m_dm.IBDatabaseDEF.isConnected();
  // The definition database is connected only if it is not already connected, and is then
  // disconnected at the end.
  if (defHere && !m_dm.fnAccDefConnected(host, true)) {
    rec.STATUS = kDataStatusUnreadable;
    ok = false;
    return;
  }
  bool locked = false;
  try {
    fb::TransactionScope scope(m_dm.IBTransactionDEF);
    {
      fb::Statement st(m_dm.IBTransactionDEF, std::string(kSqlLockHead) + table + kSqlLockTail);
      st.setString("PASNAME", upperFolder);
      st.setInt("GROUPID", m_dm.state().sys.GroupId);
      st.open();
      if (st.next()) {
        locked = true;
        rec.STATUS = kDataStatusLocked;
        // The group id and operator code are combined: group 3 with operator 12 gives 30012.
        rec.OPCODE = int32(std::int64_t{m_dm.state().sys.GroupId} * 10000 + st.getInt("OPCODE"));
        rec.OPERATOR = st.getString("OPNAME");
        rec.DATALISTNAME = st.getString("ENTTEXT");
        rec.CODE = st.getString("DATACODE");
        rec.DATAKBN = int32(st.getInt("DATATYPE"));
        rec.CODEKBN = int32(st.getInt("CODETYPE"));
        rec.SHOUGOU = st.getString("SHOUGOU");
        rec.NENDO = int32(st.getInt("NENDO"));
        rec.KISHU = dateText(st.getDateTime("KISHU"));
        rec.KIMATU = dateText(st.getDateTime("KIMATU"));
        rec.TANTO = int32(st.getInt("TANTOU"));
        rec.UPDATE_LOCK = int32(st.getInt("UPDATE_LOCK"));
        rec.VERSION2 = st.getString("VER_TEXT");
        rec.VerMajor = int32(st.getInt("VER_MAJOR"));
        rec.VerMinor1 = int32(st.getInt("VER_MINOR1"));
        rec.VerMinor2 = int32(st.getInt("VER_MINOR2"));
        rec.CLOUD_SHARE = byte(st.getInt("CLOUD"));
        rec.READ_ONLY = int32(st.getInt("READ_ONLY"));
      }
    }
    scope.commit();
  } catch (const std::exception& e) {
    ReportFailure(m_dm, e, "TDataInfomation.ReadIniFile", kMsgLockInfoFailed);
    ok = false;
  }
  // When no lock row was found, or the query failed, the record comes from the user database. Its
  // STATUS is then taken from AccDatInConnection after the disconnect.
  if (!locked) {
    if (!m_dm.fnAccDatConnected(host, folder, false)) {
      rec.STATUS = kDataStatusUnreadable;
    } else {
      TDataInfomationRec info;
      // A failed summary read keeps the earlier record, and STATUS is overwritten on the next line
      // either way.
      if (GetDataInfoRecReported(info, "TDataInfomation.ReadIniFile")) rec = std::move(info);
      m_dm.AccDatDisconnect(folder, false, false);
      rec.STATUS = m_dm.AccDatInConnection(1, host, false, folder) ? kDataStatusInUse : kDataStatusFree;
    }
  }
  if (defHere) m_dm.AccDefDisconnect();
}

TDataInfomationRec TDataInfomation::readFile(const std::string& folder) const {
  return InfoRecFromIni(IniFile(iniFilePath(folder)));
}

// Missing keys give defaults, so a missing STATUS or SHARE_STATUS means free and missing numbers
// mean 0. The status numbers wrap to one byte.
TDataInfomationRec InfoRecFromIni(const IniFile& ini) {
  TDataInfomationRec rec;
  const auto num = [&ini](const char* section, const char* key, int def) { return ini.readInteger(section, key, def); };
  const auto text = [&ini](const char* section, const char* key) { return ini.readString(section, key, ""); };
  rec.STATUS = byte(num(kSectionDataSts, "STATUS", kDataStatusFree));
  rec.OPCODE = num(kSectionDataSts, "OPCODE", 0);
  rec.OPERATOR = text(kSectionDataSts, "OPERATOR");
  rec.SHARE_STATUS = byte(num(kSectionDataSts, "SHARE_STATUS", kDataStatusFree));
  rec.SHARE_OPCODE = num(kSectionDataSts, "SHARE_OPCODE", 0);
  rec.SHARE_OPERATOR = text(kSectionDataSts, "SHARE_OPERATOR");
  rec.UPDATE_LOCK = num(kSectionDataSts, "UPDATE_LOCK", 0);
  rec.READ_ONLY = num(kSectionDataSts, "READ_ONLY", 0);
  rec.DATALISTNAME = text(kSectionDataInfo, "DATALISTNAME");
  rec.CODE = text(kSectionDataInfo, "CODE");
  rec.DATAKBN = num(kSectionDataInfo, "DATAKBN", 0);
  rec.CODEKBN = num(kSectionDataInfo, "CODEKBN", 0);
  rec.SHOUGOU = text(kSectionDataInfo, "SHOUGOU");
  rec.KANA = text(kSectionDataInfo, "KANA");
  rec.NENDO = num(kSectionDataInfo, "NENDO", 0);
  rec.KISHU = text(kSectionDataInfo, "KISHU");
  rec.KIMATU = text(kSectionDataInfo, "KIMATU");
  rec.TANTO = num(kSectionDataInfo, "TANTO", 0);
  rec.SITEN = num(kSectionDataInfo, "SITEN", 0);
  rec.SITENCNT = num(kSectionDataInfo, "SITENCNT", 0);
  rec.BUMON = num(kSectionDataInfo, "BUMON", 0);
  rec.BUMONCNT = num(kSectionDataInfo, "BUMONCNT", 0);
  rec.SIWAKE = num(kSectionDataInfo, "SIWAKE", 0);
  rec.TOTALSIWAKE = num(kSectionDataInfo, "TOTALSIWAKE", 0);
  splitVersion(text(kSectionDataInfo, "VERSION1"), rec);
  rec.VERSION2 = text(kSectionDataInfo, "VERSION2");
  rec.GASSANKBN = byte(num(kSectionDataInfo, "GASSANKBN", 0));
  rec.USEMYNUMBER = num(kSectionDataInfo, "USEMYNUMBER", 0);
  rec.CLOUD_SHARE = byte(num(kSectionDataInfo, "CLOUD_SHARE", 0));
  return rec;
}

bool TDataInfomation::writeFileAllowed() const {
  // True for StandAlone or any mode whose underlying value is above 2. Callers that find it false
  // return success without writing.
  return m_mode == ConnectMode::StandAlone || static_cast<int>(m_mode) > 2;
}

bool TDataInfomation::WriteIniFile(const std::string& folder, const std::string& section,
                                   const TDataInfomationRec& rec) {
  if (!writeFileAllowed()) return true;
  return writeFile(folder, section, rec);
}

bool TDataInfomation::writeFile(const std::string& folder, const std::string& section,
                                const TDataInfomationRec& rec) const {
  IniFile ini(iniFilePath(folder));
  // An empty section writes both sections. Otherwise the name is compared after ASCII
  // upper-casing, and an unmatched name changes nothing but still stores the file.
  const bool all = section.empty();
  if (all || AsciiUpper(section) == kSectionDataSts) {
    const char* s = kSectionDataSts;
    // Erasing the section first stops keys left out below, such as OPCODE when it is 0, from
    // surviving from an earlier write.
    ini.eraseSection(s);
    ini.writeInteger(s, "STATUS", rec.STATUS);
    // When the code is 0, OPCODE and OPERATOR are absent, and reading the file then gives 0 and an
    // empty name.
    if (rec.OPCODE != 0) {
      ini.writeInteger(s, "OPCODE", rec.OPCODE);
      ini.writeString(s, "OPERATOR", rec.OPERATOR);
    }
    ini.writeInteger(s, "SHARE_STATUS", rec.SHARE_STATUS);
    if (rec.SHARE_OPCODE != 0) {
      ini.writeInteger(s, "SHARE_OPCODE", rec.SHARE_OPCODE);
      ini.writeString(s, "SHARE_OPERATOR", rec.SHARE_OPERATOR);
    }
    ini.writeInteger(s, "UPDATE_LOCK", rec.UPDATE_LOCK);
    ini.writeInteger(s, "READ_ONLY", rec.READ_ONLY);
  }
  if (all || AsciiUpper(section) == kSectionDataInfo) {
    const char* s = kSectionDataInfo;
    ini.eraseSection(s);
    ini.writeString(s, "DATALISTNAME", rec.DATALISTNAME);
    ini.writeString(s, "CODE", rec.CODE);
    ini.writeInteger(s, "DATAKBN", rec.DATAKBN);
    ini.writeInteger(s, "CODEKBN", rec.CODEKBN);
    ini.writeString(s, "SHOUGOU", rec.SHOUGOU);
    ini.writeString(s, "KANA", rec.KANA);
    ini.writeInteger(s, "NENDO", rec.NENDO);
    ini.writeString(s, "KISHU", rec.KISHU);
    ini.writeString(s, "KIMATU", rec.KIMATU);
    ini.writeInteger(s, "TANTO", rec.TANTO);
    ini.writeInteger(s, "SITEN", rec.SITEN);
    ini.writeInteger(s, "SITENCNT", rec.SITENCNT);
    ini.writeInteger(s, "BUMON", rec.BUMON);
    ini.writeInteger(s, "BUMONCNT", rec.BUMONCNT);
    ini.writeInteger(s, "SIWAKE", rec.SIWAKE);
    ini.writeInteger(s, "TOTALSIWAKE", rec.TOTALSIWAKE);
    // Written as "major.minor1.minor2" so that splitVersion can read it back.
    ini.writeString(s, "VERSION1", versionText(rec));
    ini.writeString(s, "VERSION2", rec.VERSION2);
    ini.writeInteger(s, "GASSANKBN", rec.GASSANKBN);
    ini.writeInteger(s, "USEMYNUMBER", rec.USEMYNUMBER);
    ini.writeInteger(s, "CLOUD_SHARE", rec.CLOUD_SHARE);
  }
  return saveReported(ini);
}

bool TDataInfomation::saveReported(const IniFile& ini) const {
  const ReplaceOutcome outcome = ini.store();
  // Only Replaced counts as success. Any other outcome is logged with the current errno and its
  // own message.
  if (outcome == ReplaceOutcome::Replaced) return true;
  m_dm.failureLog().ReportFileError(ini.path(), errno, "WriteIniFile",
                                    outcome == ReplaceOutcome::Refused ? kInfoFileRefusedMessage : kInfoFileFailedMessage);
  return false;
}

bool TDataInfomation::setStatusKeys(const std::string& folder, const char* statusKey, const char* opCodeKey,
                                    const char* operatorKey, int status) {
  // Not writing counts as success, like WriteIniFile.
  if (!writeFileAllowed()) return true;
  const std::string path = iniFilePath(folder);
  const TSystemDef& sys = m_dm.state().sys;
  bool ok = true;
  // Each key is a save of its own, as other programs of the product read the file in between.
  const auto step = [&](const auto& change) {
    // After a failed save the next ones would fail the same way: one report is enough.
    if (!ok) return;
    IniFile ini(path);
    change(ini);
    ok = saveReported(ini);
    pause();
  };
  step([&](IniFile& ini) { ini.writeInteger(kSectionDataSts, statusKey, status); });
  // A free status deletes the operator keys. Any other status records the current operator's code
  // and name.
  if (status == kDataStatusFree) {
    step([&](IniFile& ini) { ini.deleteKey(kSectionDataSts, opCodeKey); });
    step([&](IniFile& ini) { ini.deleteKey(kSectionDataSts, operatorKey); });
  } else {
    step([&](IniFile& ini) { ini.writeInteger(kSectionDataSts, opCodeKey, sys.OpCode); });
    step([&](IniFile& ini) { ini.writeString(kSectionDataSts, operatorKey, sys.OpName); });
  }
  return ok;
}

bool TDataInfomation::SetDataStatus(const std::string& folder, int status) {
  return setStatusKeys(folder, "STATUS", "OPCODE", "OPERATOR", status);
}

bool TDataInfomation::SetShareStatus(const std::string& folder, int status) {
  return setStatusKeys(folder, "SHARE_STATUS", "SHARE_OPCODE", "SHARE_OPERATOR", status);
}

bool TDataInfomation::SetCloudShare(const std::string& folder, int value) {
  if (!writeFileAllowed()) return true;
  // Changes the one key and saves once, leaving the rest of the file as loaded.
  IniFile ini(iniFilePath(folder));
  ini.writeInteger(kSectionDataInfo, "CLOUD_SHARE", value);
  return saveReported(ini);
}

std::string FitDataListName(const std::string& name) {
  // The name is first cut to kDataListNameBytes bytes. The loop then counts UTF-8 lead bytes,
  // which are those not of the form 10xxxxxx, and cuts before the character after
  // kDataListNameChars. For example, with a limit of 2, "abc" becomes "ab".
  const std::string bytes = LeftFixed(name, kDataListNameBytes);
  std::size_t chars = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80 && chars++ == kDataListNameChars)
      return TrimBlanks(bytes.substr(0, i));
  }
  return TrimBlanks(bytes);
}

bool TDataInfomation::UpdateDataInfomation(const std::string& host, const std::string& folder,
                                           const TDataInfomationRec& rec) {
  // The method always connects to the folder's database and always disconnects at the end, whether
  // or not it was connected before.
  if (!m_dm.fnAccDatConnected(host, folder, false)) return false;
  fb::Transaction& tra = m_dm.IBTransactionDAT;
  bool ok = true;
  try {
    fb::TransactionScope scope(tra);
    std::string name = rec.DATALISTNAME;
    // A blank name keeps the stored ENTTEXT rather than clearing it.
    if (TrimBlanks(name).empty()) {
      fb::Statement st(tra, kSqlEntText);
      st.open();
      if (st.next()) name = st.getString("ENTTEXT");
    }
    name = FitDataListName(name);
    std::string version = kNoDataBaseVersion;
    {
      fb::Statement st(tra, kSqlInfoVersion);
      st.open();
      if (st.next()) version = Format("%d.%d.%d", {st.getInt("MAJOR"), st.getInt("MINOR1"), st.getInt("MINOR2")});
    }
    // READ_ONLY is written only from version 12.0.0 on. If no version row is found,
    // kNoDataBaseVersion is compared instead.
    const bool readOnly = IsVersionAtLeast(version, kReadOnlyVersion);
    {
      fb::Statement st(tra, std::string(kSqlUpdateAccDef1) + (readOnly ? kSqlUpdateReadOnly : "") + kSqlWhereRec1);
      st.setString("ENTTEXT", name);
      st.setInt("DATALOCK", rec.UPDATE_LOCK);
      if (readOnly) st.setInt("READ_ONLY", rec.READ_ONLY);
      st.execute();
    }
    scope.commit();
  } catch (const std::exception& e) {
    // On failure the method returns what ReportFailure returns.
    ok = ReportFailure(m_dm, e, "TDM.UpdateDataInfomation", kMsgUpdateInfoFailed);
  }
  m_dm.AccDatDisconnect(folder, false, false);
  return ok;
}

bool TDataInfomation::userDbExists(const std::string& folder) {
  return m_dm.LocFileExists(JoinPath(folder, m_dm.state().lib.DataFile), static_cast<int>(m_mode));
}

void TDataInfomation::showRefusal(const char* message, const char* detail) {
  TMessageInfoRec box;
  FillMessageInfoRec(box);
  box.Kind = 1;
  box.Message = message;
  box.Details = {detail};
  m_dm.ui().showMessage(box);
}

bool TDataInfomation::IsDataPasswordAuth(const std::string& folder) {
  // When no user database file exists, nothing needs checking and the method returns true. A
  // failed connection gives false.
  if (!userDbExists(folder)) return true;
  if (!m_dm.fnAccDatConnected(std::string(), folder, false)) return false;
  bool result = false;
  // Failures are reported only when this call started the transaction, and the result is false
  // either way.
  const bool startedHere = !m_dm.IBTransactionDAT.isActive();
  try {
    fb::TransactionScope scope(m_dm.IBTransactionDAT);
    // When the basic information cannot be read, the result stays false and no refusal is shown
    // from here.
    if (fnGetAccInfo(m_dm, m_accInf, m_env)) {
      result = InputDataPassword(m_dm.ui(), m_accInf);
      if (!result) showRefusal(kMsgPasswordMismatch, kMsgChooseOtherData);
    }
    scope.commit();
  } catch (const std::exception& e) {
    if (startedHere) ReportFailure(m_dm, e, "TDataInfomation.IsDataPasswordAuth", kMsgPasswordAuthFailed);
    result = false;
  }
  m_dm.AccDatDisconnect(folder, false, false);
  return result;
}

bool TDataInfomation::IsDataSiyouKengen(const std::string& folder) {
  // A missing database or an administrator operator always passes.
  if (!userDbExists(folder) || IsOperatorAdmin(m_dm)) return true;
  if (!m_dm.fnAccDatConnected(std::string(), folder, false)) return false;
  bool result = false;
  try {
    fb::TransactionScope scope(m_dm.IBTransactionDAT);
    // Refused when fnGetExistsOpeDefSisetu fails, or when the operator lacks rights to all
    // branches.
    bool refused = !fnGetExistsOpeDefSisetu(m_dm);
    if (!refused) {
      // A basic information that cannot be read has shown its own message.
      if (fnGetAccInfo(m_dm, m_accInf, m_env)) {
        refused = !HasAllSitenRights(m_dm, m_accInf, m_dm.state().sys.OpCode);
        result = !refused;
      }
    }
    if (refused) showRefusal(kMsgNoRightsChooseOther, kMsgHowToGrantRights);
    scope.commit();
  } catch (const std::exception& e) {
    ReportFailure(m_dm, e, "TDataInfomation.IsDataSiyouKengen", kMsgSiyouKengenFailed);
    result = false;
  }
  m_dm.AccDatDisconnect(folder, false, false);
  return result;
}

void TDataInfomation::MarkInUse(const std::string& folder) {
  // Only stand-alone mode marks here, while ReadIniFile calls markInUseNow directly for a new
  // information file.
  if (m_dm.state().connectMode != ConnectMode::StandAlone) return;
  markInUseNow(folder);
}

void TDataInfomation::markInUseNow(const std::string& folder) {
  std::error_code ec;
  TDataInfomationRec rec;
  bool haveInfo = true;
  // An existing information file is the source of the record. Otherwise the database summary is
  // used.
  if (fs::exists(iniFilePath(folder), ec)) rec = readFile(folder);
  else haveInfo = GetDataInfoRecReported(rec, "TDataInfomation.MarkInUse");
  rec.STATUS = kDataStatusInUse;
  rec.OPCODE = m_dm.state().sys.OpCode;
  rec.OPERATOR = m_dm.state().sys.OpName;
  // Without the summary only the state is recorded.
  writeFile(folder, haveInfo ? std::string() : std::string(kSectionDataSts), rec);
}

TDataInfomationRec TDataInfomation::MarkFree(const std::string& folder, bool toFile) {
  std::error_code ec;
  TDataInfomationRec rec;
  bool known = false;
  // The information file is used only in stand-alone mode. Otherwise the summary is read only when
  // a user database is already connected, and it is never connected here.
  if (m_dm.state().connectMode == ConnectMode::StandAlone && fs::exists(iniFilePath(folder), ec)) {
    rec = readFile(folder);
    known = true;
  } else if (m_dm.IBDatabaseDAT.isConnected()) {
    known = GetDataInfoRecReported(rec, "TDataInfomation.MarkFree");
  }
  rec.STATUS = kDataStatusFree;
  rec.OPCODE = 0;
  rec.OPERATOR.clear();
  // A data set with neither a file nor a readable database was never marked: nothing to free.
  if (toFile && known) writeFile(folder, std::string(), rec);
  // The freed record is returned even when nothing was written.
  return rec;
}

}  // namespace zr
