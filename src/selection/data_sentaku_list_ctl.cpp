#include "selection/data_sentaku_list_ctl.h"

#include "data/data_infomation.h"
#include "data/data_module.h"
#include "data/db_error.h"
#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "data/report_failure.h"
#include "platform/ascii_text.h"
#include "platform/ini_file.h"
#include "platform/path_text.h"
#include "platform/sjis_text.h"
#include "platform/text_format.h"

namespace zr {

namespace {

constexpr const char* kTableDataList = "DATALIST";
constexpr const char* kTableDataListEx = "DATALIST_EX";
constexpr const char* kTableChild = "CHILD_DATALIST";
constexpr const char* kCloudListVersion = "11.0.1";
constexpr const char* kReadOnlyListVersion = "12.0.0";

constexpr const char* kSqlSystemVersion = "SELECT MAJOR,MINOR1,MINOR2 FROM VERSION\nWHERE REC=1";
constexpr const char* kSqlParentHead =
    "SELECT REC,0 AS ROWNO,ENTTEXT,SHOUGOU,PASNAME,NETDRIVE,DATATYPE,CODETYPE,NENDO,KISHU,KIMATU,DATALOCK,KYOYULOCK,"
    "TANTOU,\n";
constexpr const char* kSqlChildHead =
    "SELECT REC,ROWNO,ENTTEXT,SHOUGOU,PASNAME,NETDRIVE,DATATYPE,CODETYPE,NENDO,KISHU,KIMATU,DATALOCK,KYOYULOCK,"
    "TANTOU,\n";
constexpr const char* kSqlRestColumns =
    "VER_MAJOR,VER_MINOR1,VER_MINOR2,VER_TEXT,UPDATE_LOCK,GASSAN,DATACODE,DATA_STATUS,YOBI1,YOBI2,YOBI3";
constexpr const char* kSqlWhereParentByRec = "\nWHERE (REC=:REC) AND (GROUPID=:GROUPID)";
constexpr const char* kSqlWhereChildByRec = "\nWHERE (REC=:REC) AND (ROWNO=:ROWNO) AND (GROUPID=:GROUPID)";
constexpr const char* kSqlWhereByFolder = "\nWHERE (GROUPID=:GROUPID) AND (UPPER(PASNAME)=:PASNAME)";
constexpr const char* kSqlPlaceFilter = "\nAND (DATAPLACEREC=:DATAPLACEREC)";
constexpr const char* kSqlSetList =
    "SET PASNAME=:PASNAME,ENTTEXT=:ENTTEXT,SHOUGOU=:SHOUGOU,NETDRIVE=:NETDRIVE,\n"
    "DATATYPE=:DATATYPE,CODETYPE=:CODETYPE,NENDO=:NENDO,KISHU=:KISHU,KIMATU=:KIMATU,\n"
    "DATALOCK=:DATALOCK,KYOYULOCK=:KYOYULOCK,TANTOU=:TANTOU,\n"
    "VER_MAJOR=:VER_MAJOR,VER_MINOR1=:VER_MINOR1,VER_MINOR2=:VER_MINOR2,VER_TEXT=:VER_TEXT,\n"
    "UPDATE_LOCK=:UPDATE_LOCK,GASSAN=:GASSAN,DATACODE=:DATACODE,DATA_STATUS=:DATA_STATUS,YOBI1=:YOBI1,YOBI2=:YOBI2,"
    "YOBI3=:YOBI3";
constexpr const char* kSqlPasNameOfRec = "SELECT PASNAME FROM %s\nWHERE (REC=:REC)";
constexpr const char* kSqlDeleteChildren = "DELETE FROM CHILD_DATALIST\nWHERE REC=:REC AND GROUPID=:GROUPID";
constexpr const char* kSqlChildCount =
    "SELECT COUNT(REC) AS RECCNT FROM CHILD_DATALIST\nWHERE REC=:REC AND ROWNO=:ROWNO AND GROUPID=:GROUPID";
constexpr const char* kSqlChildInsertHead =
    "INSERT INTO CHILD_DATALIST(REC,ROWNO,GROUPID,ENTTEXT,SHOUGOU,PASNAME,NETDRIVE,DATATYPE,CODETYPE,NENDO,\n"
    "KISHU,KIMATU,DATALOCK,TANTOU,VER_MAJOR,VER_MINOR1,VER_MINOR2,VER_TEXT,KYOYULOCK,UPDATE_LOCK,GASSAN,DATACODE,"
    "DATA_STATUS,YOBI1,YOBI2,YOBI3";
constexpr const char* kSqlChildValuesHead =
    "VALUES(:REC,:ROWNO,:GROUPID,:ENTTEXT,:SHOUGOU,:PASNAME,:NETDRIVE,:DATATYPE,:CODETYPE,:NENDO,\n"
    ":KISHU,:KIMATU,:DATALOCK,:TANTOU,:VER_MAJOR,:VER_MINOR1,:VER_MINOR2,:VER_TEXT,:KYOYULOCK,:UPDATE_LOCK,:GASSAN,"
    ":DATACODE,:DATA_STATUS,:YOBI1,:YOBI2,:YOBI3";
constexpr const char* kSqlCountParentPath =
    "SELECT COUNT(REC) AS RECCNT FROM DATALIST\nWHERE (GROUPID=:GROUPID) AND (UPPER(PASNAME)=:PASNAME)";
constexpr const char* kSqlCountChildPath =
    "SELECT COUNT(REC) AS RECCNT FROM CHILD_DATALIST\nWHERE (GROUPID=:GROUPID) AND (UPPER(PASNAME)=:PASNAME)";

constexpr const char* kMsgListGetFailed = "データリストの取得に失敗しました。";
constexpr const char* kMsgListUpdateFailed = "データリストの更新に失敗しました。";
constexpr const char* kMsgChildUpdateFailed = "(子)データリストの更新に失敗しました。";

std::int32_t int32(std::int64_t v) { return static_cast<std::int32_t>(v); }
std::uint8_t byte(std::int64_t v) { return static_cast<std::uint8_t>(v); }

std::vector<std::string> pathElements(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '/') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

std::string lastElement(const std::string& path) {
  const auto parts = pathElements(path);
  return parts.empty() ? std::string() : parts.back();
}

std::int32_t slotNumber(const std::string& text) {
  long long v = 0;
  return parseIntegerText(text, v) ? static_cast<std::int32_t>(v) : 0;
}

bool isBlankAreaName(const std::string& name) { return name == kBlankAreaName || name == kNewAreaName; }

}  // namespace

TDataSentakuListCtl::TDataSentakuListCtl(TDM& dm, const Environment& env)
    : m_dm(dm), m_network(env), m_eras(builtInEraTable()) {}

void TDataSentakuListCtl::SetDataPlace(std::int32_t placeRec) {
  m_place = placeRec;
  m_table = (m_mode == ConnectMode::StandAlone || placeRec == 0) ? kTableDataList : kTableDataListEx;
}

bool TDataSentakuListCtl::fail(const std::exception& e, const char* operation, const char* message, bool report) {
  if (!report) throw;
  return ReportFailure(m_dm, e, operation, message);
}

void TDataSentakuListCtl::ensureVersionFlags() {
  if (m_flagsKnown) return;
  fb::TransactionScope scope(m_dm.IBTransactionDEF);
  std::string version = "0.0.0";
  {
    fb::Statement st(m_dm.IBTransactionDEF, kSqlSystemVersion);
    st.open();
    if (st.next()) version = Format("%d.%d.%d", {st.getInt("MAJOR"), st.getInt("MINOR1"), st.getInt("MINOR2")});
  }
  scope.commit();
  m_hasCloud = IsVersionAtLeast(version, kCloudListVersion);
  m_hasReadOnly = IsVersionAtLeast(version, kReadOnlyListVersion);
  m_flagsKnown = true;
}

std::string TDataSentakuListCtl::selectColumnsRest() const {
  return std::string(kSqlRestColumns) + (m_hasCloud ? ",CLOUD" : ",0 AS CLOUD") +
         (m_hasReadOnly ? ",READ_ONLY" : ",0 AS READ_ONLY");
}

std::string TDataSentakuListCtl::setList() const {
  return std::string(kSqlSetList) + (m_hasCloud ? ",CLOUD=:CLOUD" : "") +
         (m_hasReadOnly ? ",READ_ONLY=:READ_ONLY" : "");
}

void TDataSentakuListCtl::bindRow(fb::Statement& st, const TDataListRec& row) const {
  const auto setInt = [&st](const char* name, std::int64_t v) {
    if (st.hasParam(name)) st.setInt(name, v);
  };
  const auto setText = [&st](const char* name, const std::string& v) {
    if (st.hasParam(name)) st.setString(name, v);
  };
  const auto setDate = [&st](const char* name, DateTime v) {
    if (st.hasParam(name)) st.setDateTime(name, v);
  };
  setInt("REC", row.Rec);
  setInt("ROWNO", row.RowNo);
  setInt("GROUPID", m_dm.state().sys.GroupId);
  setInt("DATAPLACEREC", m_place);
  setText("PASNAME", row.PasName);
  setText("ENTTEXT", row.EntText);
  setText("SHOUGOU", row.Shougou);
  setInt("NETDRIVE", row.NetDrive);
  setInt("DATATYPE", row.DataTypeOfRow);
  setInt("CODETYPE", row.CodeTypeOfRow);
  setInt("NENDO", row.Nendo);
  setDate("KISHU", row.Kishu);
  setDate("KIMATU", row.Kimatu);
  setInt("DATALOCK", row.DataLock);
  setInt("KYOYULOCK", row.KyoyuLock);
  setInt("TANTOU", row.Tantou);
  setInt("VER_MAJOR", row.VerMajor);
  setInt("VER_MINOR1", row.VerMinor1);
  setInt("VER_MINOR2", row.VerMinor2);
  setText("VER_TEXT", row.VerText);
  setInt("UPDATE_LOCK", row.UpdateLock);
  setInt("GASSAN", row.Gassan);
  setText("DATACODE", row.DataCode);
  setInt("DATA_STATUS", row.DataStatus);
  setText("YOBI1", row.Yobi1);
  setText("YOBI2", row.Yobi2);
  setText("YOBI3", row.Yobi3);
  setInt("CLOUD", row.Cloud);
  setInt("READ_ONLY", row.ReadOnlyFlag);
}

void TDataSentakuListCtl::readRow(const fb::Statement& st, TDataListRec& row) const {
  const TSystemDef& sys = m_dm.state().sys;
  row.Rec = int32(st.getInt("REC"));
  row.RowNo = int32(st.getInt("ROWNO"));
  row.GroupIdOfRow = sys.GroupId;
  row.EntText = st.getString("ENTTEXT");
  row.Shougou = st.getString("SHOUGOU");
  // Data lists written by the Windows product keep "\"; every folder is read with the native separator.
  row.PasName = NativeSeparators(st.getString("PASNAME"));
  row.NetDrive = int32(st.getInt("NETDRIVE"));
  row.DataTypeOfRow = int32(st.getInt("DATATYPE"));
  row.CodeTypeOfRow = int32(st.getInt("CODETYPE"));
  row.Nendo = int32(st.getInt("NENDO"));
  row.Kishu = st.getDateTime("KISHU");
  row.Kimatu = st.getDateTime("KIMATU");
  row.KikanText = PeriodText(row.Kishu, row.Kimatu, sys.EraDisplay, m_eras);
  row.DataLock = int32(st.getInt("DATALOCK"));
  row.KyoyuLock = int32(st.getInt("KYOYULOCK"));
  row.Tantou = int32(st.getInt("TANTOU"));
  row.VerMajor = int32(st.getInt("VER_MAJOR"));
  row.VerMinor1 = int32(st.getInt("VER_MINOR1"));
  row.VerMinor2 = int32(st.getInt("VER_MINOR2"));
  row.VerText = st.getString("VER_TEXT");
  row.UpdateLock = int32(st.getInt("UPDATE_LOCK"));
  row.Gassan = byte(st.getInt("GASSAN"));
  row.DataCode = st.getString("DATACODE");
  row.DataStatus = byte(st.getInt("DATA_STATUS"));
  row.Yobi1 = st.getString("YOBI1");
  row.Yobi2 = st.getString("YOBI2");
  row.Yobi3 = st.getString("YOBI3");
  row.WorkInt = 0;
  row.WorkText.clear();
  row.Cloud = byte(st.getInt("CLOUD"));
  row.ReadOnlyFlag = int32(st.getInt("READ_ONLY"));
  row.DispName = row.EntText;
  row.LocalPath = LocalPathOf(row);
  if (row.PasName == row.LocalPath) row.NetDrive = 0;
}

std::string TDataSentakuListCtl::LocalPathOf(const TDataListRec& row) const {
  const std::string pas = WithoutTrailingSeparator(row.PasName);
  if (row.NetDrive != 1 || row.PasName.empty()) return pas;
  const std::string slot =
      WithoutTrailingSeparator(m_dm.state().sys.SysDir) + "/" + Format("%.4d", {std::int64_t{row.Rec}});
  if (row.Gassan == kGassanMember) return slot + "/" + lastElement(pas);
  if (row.Gassan <= 2) return slot;
  return pas;
}

bool TDataSentakuListCtl::normalForm(const std::string& path) const { return !m_network.isNetworkPath(path); }

bool TDataSentakuListCtl::GetLocalPathToData(const std::string& path, TDataListRec& row) {
  row.PasName = path;
  row.LocalPath = path;
  if (m_sharedList || m_mode != ConnectMode::StandAlone) return true;
  const bool member = row.Gassan == kGassanMember;
  try {
    fb::TransactionScope scope(m_dm.IBTransactionDEF);
    {
      fb::Statement count(m_dm.IBTransactionDEF, member ? kSqlCountChildPath : kSqlCountParentPath);
      count.setInt("GROUPID", m_dm.state().sys.GroupId);
      count.setString("PASNAME", AsciiUpper(path));
      count.open();
      const bool listed = count.next() && count.getInt("RECCNT") > 0;
      count.close();
      // A working folder that no row names is the working copy of a shared row: its slot number
      // leads to the row, whose folder is the shared area.
      if (!listed && normalForm(path)) {
        const auto parts = pathElements(path);
        const std::size_t slotIndex = member ? 2 : 1;
        if (parts.size() >= slotIndex) {
          const std::int32_t rec = slotNumber(parts[parts.size() - slotIndex]);
          const std::string table = member ? kTableChild : kTableDataList;
          fb::Statement st(m_dm.IBTransactionDEF, Format(kSqlPasNameOfRec, {table}));
          st.setInt("REC", rec);
          st.open();
          while (st.next()) {
            const std::string found = NativeSeparators(st.getString("PASNAME"));
            if (!member || lastElement(found) == parts.back()) {
              row.PasName = found;
              break;
            }
          }
        }
      }
    }
    scope.commit();
    return true;
  } catch (const std::exception& e) {
    return fail(e, "TDataSentakuListCtl.GetLocalPathToData", kMsgListGetFailed, true);
  }
}

bool TDataSentakuListCtl::readRows(DataListReadBy by, TDataListRec& row) {
  const bool member = row.Gassan == kGassanMember;
  std::string sql = std::string(member ? kSqlChildHead : kSqlParentHead) + selectColumnsRest() + "\nFROM " +
                    (member ? kTableChild : m_table);
  std::string folder;
  if (by == DataListReadBy::Rec) {
    sql += member ? kSqlWhereChildByRec : kSqlWhereParentByRec;
  } else {
    folder = WithoutTrailingSeparator(row.PasName);
    TDataListRec resolved;
    resolved.Gassan = row.Gassan;
    if (!GetLocalPathToData(folder, resolved)) return false;
    sql += kSqlWhereByFolder;
    row.PasName = resolved.PasName;
  }
  if (!member && m_table == kTableDataListEx) sql += kSqlPlaceFilter;
  fb::Statement st(m_dm.IBTransactionDEF, sql);
  bindRow(st, row);
  if (st.hasParam("PASNAME")) st.setString("PASNAME", AsciiUpper(WithoutTrailingSeparator(row.PasName)));
  st.open();
  while (st.next()) {
    TDataListRec read;
    readRow(st, read);
    if (by == DataListReadBy::Rec || read.LocalPath == folder) {
      row = std::move(read);
      return true;
    }
  }
  return false;
}

bool TDataSentakuListCtl::GetDataListRecord(DataListReadBy by, TDataListRec& row, bool report) {
  if (m_sharedList) return false;
  try {
    ensureVersionFlags();
    fb::TransactionScope scope(m_dm.IBTransactionDEF);
    const bool found = readRows(by, row);
    scope.commit();
    return found;
  } catch (const std::exception& e) {
    return fail(e, "TDataSentakuListCtl.GetDataListRecord", kMsgListGetFailed, report);
  }
}

bool TDataSentakuListCtl::UpdateDataListRecord(TDataListRec& row, bool report) {
  if (m_sharedList) return true;
  if (row.Rec == 0 || TrimBlanks(row.PasName).empty()) return false;
  if (row.Gassan == kGassanMember) return UpdateDataListChildRecord(row, report);
  const std::string place = m_table == kTableDataListEx ? kSqlPlaceFilter : "";
  try {
    ensureVersionFlags();
    fb::TransactionScope scope(m_dm.IBTransactionDEF);
    fb::Transaction& tra = m_dm.IBTransactionDEF;
    bool write = true;
    if (m_mode != ConnectMode::StandAlone) {
      // Another computer may have taken the slot for another folder since it was read.
      fb::Statement check(tra, Format(kSqlPasNameOfRec, {m_table}) + place);
      bindRow(check, row);
      check.open();
      write = check.next() && AsciiUpper(NativeSeparators(check.getString("PASNAME"))) == AsciiUpper(row.PasName);
    }
    if (write) {
      fb::Statement update(tra, "UPDATE " + m_table + "\n" + setList() + "\nWHERE (REC=:REC)" + place);
      bindRow(update, row);
      update.execute();
      if (row.Shougou.empty() && row.Kishu.isZero() && row.Kimatu.isZero()) {
        fb::Statement del(tra, kSqlDeleteChildren);
        bindRow(del, row);
        del.execute();
      }
    }
    scope.commit();
    return true;
  } catch (const std::exception& e) {
    return fail(e, "TDataSentakuListCtl.UpdateDataListRecord", kMsgListUpdateFailed, report);
  }
}

bool TDataSentakuListCtl::UpdateDataListChildRecord(TDataListRec& row, bool report) {
  if (m_sharedList) return true;
  try {
    ensureVersionFlags();
    fb::TransactionScope scope(m_dm.IBTransactionDEF);
    fb::Transaction& tra = m_dm.IBTransactionDEF;
    std::int64_t count = 0;
    {
      fb::Statement st(tra, kSqlChildCount);
      bindRow(st, row);
      st.open();
      if (st.next()) count = st.getInt("RECCNT");
    }
    std::string sql;
    if (count == 0) {
      sql = std::string(kSqlChildInsertHead) + (m_hasCloud ? ",CLOUD" : "") + (m_hasReadOnly ? ",READ_ONLY" : "") +
            ")\n" + kSqlChildValuesHead + (m_hasCloud ? ",:CLOUD" : "") + (m_hasReadOnly ? ",:READ_ONLY" : "") + ")";
    } else {
      sql = "UPDATE CHILD_DATALIST\n" + setList() + "\nWHERE REC=:REC AND ROWNO=:ROWNO AND GROUPID=:GROUPID";
    }
    {
      fb::Statement st(tra, sql);
      bindRow(st, row);
      st.execute();
    }
    scope.commit();
    return true;
  } catch (const std::exception& e) {
    return fail(e, "TDataSentakuListCtl.UpdateDataListChildRecord", kMsgChildUpdateFailed, report);
  }
}

void TDataSentakuListCtl::SetRecFromInfo(const TDataInfomationRec& info, TDataListRec& row) const {
  const TSystemDef& sys = m_dm.state().sys;
  row.DataCode = info.CODE;
  row.Shougou = info.SHOUGOU;
  row.Nendo = info.NENDO;
  row.Kishu = parseDate(info.KISHU).datePart();
  row.Kimatu = parseDate(info.KIMATU).datePart();
  row.KikanText = PeriodText(row.Kishu, row.Kimatu, sys.EraDisplay, m_eras);
  row.DataTypeOfRow = info.DATAKBN;
  row.CodeTypeOfRow = info.CODEKBN;
  row.Tantou = info.TANTO;
  row.VerMajor = info.VerMajor;
  row.VerMinor1 = info.VerMinor1;
  row.VerMinor2 = info.VerMinor2;
  row.VerText = info.VERSION2;
  row.UpdateLock = info.UPDATE_LOCK;
  if (row.RowNo > 0) row.Gassan = kGassanMember;
  const std::int64_t groupBase = std::int64_t{sys.GroupId} * 10000;
  row.DataLock = info.STATUS == kDataStatusLocked && groupBase != 0 ? int32(info.OPCODE % groupBase) : 0;
  if (info.SHARE_STATUS == kDataStatusInUse && info.SHARE_OPCODE == sys.OpCode) row.KyoyuLock = 1;
  row.Cloud = info.CLOUD_SHARE;
  row.ReadOnlyFlag = info.READ_ONLY;
  std::string name = info.DATALISTNAME;
  const bool blank = TrimBlanks(name).empty();
  if (row.NetDrive == 1 ? (blank || isBlankAreaName(name)) : blank) name = info.SHOUGOU;
  row.EntText = name;
  row.DispName = name;
  row.LocalPath = LocalPathOf(row);
}

}  // namespace zr
