/*
 * Reads and writes the data list tables: DATALIST, or DATALIST_EX for another data place, and
 * CHILD_DATALIST for the members of consolidated data. It also moves shared data sets between a
 * shared area folder and this computer's numbered slot folder. Most database methods open a
 * TransactionScope on m_dm.IBTransactionDEF, build SQL from the constant pieces plus the optional
 * columns that ensureVersionFlags finds, and bind values through bindRow. SetDataPlace chooses
 * m_table and m_place, which the later queries use. Execute rebuilds m_rows, m_children and
 * m_disp. FetchSharedData and StoreSharedData first refresh the list rows and then call download
 * or upload for the files. With m_sharedList set, most methods return at once without touching the
 * database.
 */
#include "selection/data_sentaku_list_ctl.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "data/acc_info.h"
#include "data/data_infomation.h"
#include "data/data_module.h"
#include "data/data_set_held.h"
#include "data/db_error.h"
#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "data/report_failure.h"
#include "platform/ascii_text.h"
#include "platform/ini_file.h"
#include "platform/path_text.h"
#include "platform/sjis_text.h"
#include "platform/text_format.h"
#include "platform/ui_port.h"
#include "selection/shared_area_files.h"

namespace zr {

namespace {

// The three tables that m_table and the member queries switch between. Their names also go into
// the "%s" texts through Format.
constexpr const char* kTableDataList = "DATALIST";
constexpr const char* kTableDataListEx = "DATALIST_EX";
constexpr const char* kTableChild = "CHILD_DATALIST";
// ensureVersionFlags compares these with the VERSION row to decide whether the CLOUD and READ_ONLY
// columns exist.
constexpr const char* kCloudListVersion = "11.0.1";
constexpr const char* kReadOnlyListVersion = "12.0.0";

constexpr const char* kSqlSystemVersion = "SELECT MAJOR,MINOR1,MINOR2 FROM VERSION\nWHERE REC=1";
// The parent head selects 0 AS ROWNO, so readRow can read ROWNO from parent and member rows alike.
constexpr const char* kSqlParentHead =
    "SELECT REC,0 AS ROWNO,ENTTEXT,SHOUGOU,PASNAME,NETDRIVE,DATATYPE,CODETYPE,NENDO,KISHU,KIMATU,DATALOCK,KYOYULOCK,"
    "TANTOU,\n";
constexpr const char* kSqlChildHead =
    "SELECT REC,ROWNO,ENTTEXT,SHOUGOU,PASNAME,NETDRIVE,DATATYPE,CODETYPE,NENDO,KISHU,KIMATU,DATALOCK,KYOYULOCK,"
    "TANTOU,\n";
// selectColumnsRest completes this list with CLOUD and READ_ONLY, or with 0 AS CLOUD and 0 AS
// READ_ONLY on older databases, so readRow always finds both columns.
constexpr const char* kSqlRestColumns =
    "VER_MAJOR,VER_MINOR1,VER_MINOR2,VER_TEXT,UPDATE_LOCK,GASSAN,DATACODE,DATA_STATUS,YOBI1,YOBI2,YOBI3";
constexpr const char* kSqlWhereParentByRec = "\nWHERE (REC=:REC) AND (GROUPID=:GROUPID)";
constexpr const char* kSqlWhereChildByRec = "\nWHERE (REC=:REC) AND (ROWNO=:ROWNO) AND (GROUPID=:GROUPID)";
// The caller binds PASNAME already upper-cased, so the folder matches without regard to case.
constexpr const char* kSqlWhereByFolder = "\nWHERE (GROUPID=:GROUPID) AND (UPPER(PASNAME)=:PASNAME)";
constexpr const char* kSqlPlaceFilter = "\nAND (DATAPLACEREC=:DATAPLACEREC)";
// setList appends CLOUD and READ_ONLY only when those columns exist.
constexpr const char* kSqlSetList =
    "SET PASNAME=:PASNAME,ENTTEXT=:ENTTEXT,SHOUGOU=:SHOUGOU,NETDRIVE=:NETDRIVE,\n"
    "DATATYPE=:DATATYPE,CODETYPE=:CODETYPE,NENDO=:NENDO,KISHU=:KISHU,KIMATU=:KIMATU,\n"
    "DATALOCK=:DATALOCK,KYOYULOCK=:KYOYULOCK,TANTOU=:TANTOU,\n"
    "VER_MAJOR=:VER_MAJOR,VER_MINOR1=:VER_MINOR1,VER_MINOR2=:VER_MINOR2,VER_TEXT=:VER_TEXT,\n"
    "UPDATE_LOCK=:UPDATE_LOCK,GASSAN=:GASSAN,DATACODE=:DATACODE,DATA_STATUS=:DATA_STATUS,YOBI1=:YOBI1,YOBI2=:YOBI2,"
    "YOBI3=:YOBI3";
// "%s" in these texts is the control's own table name (DATALIST, DATALIST_EX or CHILD_DATALIST),
// never a value from outside; values are parameters.
constexpr const char* kSqlPasNameOfRec = "SELECT PASNAME FROM %s\nWHERE (REC=:REC)";
// This deletes all members of a slot, while the next statement deletes one member identified by
// ROWNO.
constexpr const char* kSqlDeleteChildren = "DELETE FROM CHILD_DATALIST\nWHERE REC=:REC AND GROUPID=:GROUPID";
constexpr const char* kSqlDeleteChild = "DELETE FROM CHILD_DATALIST\nWHERE REC=:REC AND ROWNO=:ROWNO AND GROUPID=:GROUPID";
constexpr const char* kSqlChildCount =
    "SELECT COUNT(REC) AS RECCNT FROM CHILD_DATALIST\nWHERE REC=:REC AND ROWNO=:ROWNO AND GROUPID=:GROUPID";
// Looks in the schema for a DATAPLACEREC column in CHILD_DATALIST. The result sets
// m_hasChildPlace.
constexpr const char* kSqlChildPlaceColumn =
    "SELECT COUNT(*) AS RECCNT FROM RDB$RELATION_FIELDS\n"
    "WHERE RDB$RELATION_NAME='CHILD_DATALIST' AND RDB$FIELD_NAME='DATAPLACEREC'";
constexpr const char* kSqlChildPlaceFilter = " AND DATAPLACEREC=:DATAPLACEREC";
// Rows of the shared-area cache are keyed by group, mount point and path.
constexpr const char* kSqlDeleteServerChild =
    "DELETE FROM CHILD_SERVERDATALIST\nWHERE GROUPID=:GROUPID AND DRIVELETTER=:DRIVELETTER AND PASNAME=:PASNAME";
// The members of an area: PASNAME below the area's folder, matched as a prefix with the LIKE
// wildcards of the folder escaped.
constexpr const char* kSqlDeleteServerChildren =
    "DELETE FROM CHILD_SERVERDATALIST\nWHERE GROUPID=:GROUPID AND DRIVELETTER=:DRIVELETTER\n"
    "AND PASNAME LIKE :PASNAME ESCAPE '!'";
// Deletes every slot of the folder whose number is above :REC. DeleteDataListRecord binds
// DataListCnt there, so that the permanent slots stay.
constexpr const char* kSqlDeleteAddedSlot = "DELETE FROM %s\nWHERE (PASNAME=:PASNAME) AND (REC>:REC)";
// MAX gives NULL on an empty table. GetDataFolderName then counts from 0.
constexpr const char* kSqlMaxRec = "SELECT MAX(REC) AS RECMAX FROM %s\nWHERE (GROUPID=:GROUPID)";
constexpr const char* kSqlCountPath =
    "SELECT COUNT(REC) AS RECCNT FROM %s\nWHERE (GROUPID=:GROUPID) AND (UPPER(PASNAME)=:PASNAME)";
// Lists the added slots, those numbered above the permanent count, for RenumberDataList.
constexpr const char* kSqlAddedSlots = "SELECT REC FROM %s\nWHERE (REC>:REC)";
constexpr const char* kSqlRenumber = "UPDATE %s SET REC=:NEWREC\nWHERE (REC=:OLDREC)";
// The key columns of a new slot. InsertDataListRecord fills the rest through UpdateDataListRecord.
constexpr const char* kSqlInsertSlot =
    "INSERT INTO %s(REC,GROUPID,PASNAME,ENTTEXT,SHOUGOU,NETDRIVE,DATATYPE,CODETYPE,NENDO,KISHU,KIMATU)\n"
    "VALUES(:REC,:GROUPID,:PASNAME,:ENTTEXT,:SHOUGOU,:NETDRIVE,:DATATYPE,:CODETYPE,:NENDO,:KISHU,:KIMATU)";
constexpr const char* kSqlInsertSlotEx =
    "INSERT INTO %s(DATAPLACEREC,REC,GROUPID,PASNAME,ENTTEXT,SHOUGOU,NETDRIVE,DATATYPE,CODETYPE,NENDO,KISHU,KIMATU)\n"
    "VALUES(:DATAPLACEREC,:REC,:GROUPID,:PASNAME,:ENTTEXT,:SHOUGOU,:NETDRIVE,:DATATYPE,:CODETYPE,:NENDO,:KISHU,"
    ":KIMATU)";
// The column list and VALUES list stay open, so that UpdateDataListChildRecord can append the
// optional columns in the same order to both.
constexpr const char* kSqlChildInsertHead =
    "INSERT INTO CHILD_DATALIST(REC,ROWNO,GROUPID,ENTTEXT,SHOUGOU,PASNAME,NETDRIVE,DATATYPE,CODETYPE,NENDO,\n"
    "KISHU,KIMATU,DATALOCK,TANTOU,VER_MAJOR,VER_MINOR1,VER_MINOR2,VER_TEXT,KYOYULOCK,UPDATE_LOCK,GASSAN,DATACODE,"
    "DATA_STATUS,YOBI1,YOBI2,YOBI3";
constexpr const char* kSqlChildValuesHead =
    "VALUES(:REC,:ROWNO,:GROUPID,:ENTTEXT,:SHOUGOU,:PASNAME,:NETDRIVE,:DATATYPE,:CODETYPE,:NENDO,\n"
    ":KISHU,:KIMATU,:DATALOCK,:TANTOU,:VER_MAJOR,:VER_MINOR1,:VER_MINOR2,:VER_TEXT,:KYOYULOCK,:UPDATE_LOCK,:GASSAN,"
    ":DATACODE,:DATA_STATUS,:YOBI1,:YOBI2,:YOBI3";
// The WHERE clause in kSqlAreaEntryWhere comes after any optional CLOUD and READ_ONLY assignments.
constexpr const char* kSqlUpdateAreaEntry =
    "UPDATE SERVERDATALIST SET ENTTEXT=:ENTTEXT,SHOUGOU=:SHOUGOU,DATATYPE=:DATATYPE,CODETYPE=:CODETYPE,NENDO=:NENDO,\n"
    "KISHU=:KISHU,KIMATU=:KIMATU,TANTOU=:TANTOU,VER_MAJOR=:VER_MAJOR,VER_MINOR1=:VER_MINOR1,VER_MINOR2=:VER_MINOR2,\n"
    "VER_TEXT=:VER_TEXT,UPDATE_LOCK=:UPDATE_LOCK,GASSAN=:GASSAN,DATACODE=:DATACODE,DATA_STATUS=:DATA_STATUS";
constexpr const char* kSqlAreaEntryWhere = "\nWHERE GROUPID=:GROUPID AND DRIVELETTER=:DRIVELETTER AND PASNAME=:PASNAME";
// Always reads DATALIST: a working slot belongs to a parent row of this computer.
constexpr const char* kSqlSharedRowOfSlot = "SELECT REC,PASNAME,NETDRIVE,KYOYULOCK FROM DATALIST\nWHERE REC=:REC";
constexpr const char* kSqlRecOfPath = "SELECT REC FROM %s\nWHERE (PASNAME=:PASNAME)";
// Used by GetLocalPathToData and ConvLocalPathToSharePath, which bind PASNAME upper-cased.
constexpr const char* kSqlCountParentPath =
    "SELECT COUNT(REC) AS RECCNT FROM DATALIST\nWHERE (GROUPID=:GROUPID) AND (UPPER(PASNAME)=:PASNAME)";
constexpr const char* kSqlCountChildPath =
    "SELECT COUNT(REC) AS RECCNT FROM CHILD_DATALIST\nWHERE (GROUPID=:GROUPID) AND (UPPER(PASNAME)=:PASNAME)";

constexpr const char* kMsgListGetFailed = "データリストの取得に失敗しました。";
constexpr const char* kMsgListUpdateFailed = "データリストの更新に失敗しました。";
constexpr const char* kMsgChildUpdateFailed = "(子)データリストの更新に失敗しました。";
constexpr const char* kMsgListDeleteFailed = "データリストの削除に失敗しました。";
constexpr const char* kMsgChildGetFailed = "(子)データリストの取得に失敗しました。";
constexpr const char* kMsgChildDeleteFailed = "(子)データリストの削除に失敗しました。";
constexpr const char* kMsgMaxRecFailed = "最大のレコー番号の取得に失敗しました。";
constexpr const char* kMsgTorokuFailed = "データリストの登録チェックに失敗しました。";
// Where the text names no message: the working copy or the area is open, so its files stay.
constexpr const char* kMsgDataSetHeld = "データが使用中のため、共有データの受け渡しを中止しました。\r[%s]";
constexpr const char* kMsgStoreMemberFailed =
    "共有データの保管に失敗しました。\r共有サーバー上のデータと、このコンピュータのデータは変更されていません。\r[%s]";
constexpr const char* kMsgFetchMemberFailed = "共有データの取得に失敗しました。\r[%s]";
constexpr const char* kDetailHolder = "【使用者】";
constexpr const char* kDetailDataFolder = "【データフォルダ】";
// Indents the detail lines of the state box.
constexpr const char* kFullWidthSpace = "　";
// States written while a data set's files move between a working folder and its area.
constexpr int kDataStatusPasting = 7;

// These casts truncate. The database values are taken to fit the row's fields.
std::int32_t int32(std::int64_t v) { return static_cast<std::int32_t>(v); }
std::uint8_t byte(std::int64_t v) { return static_cast<std::uint8_t>(v); }

// Splits on '/' and drops empty elements, so "/srv//data/0007/" gives "srv", "data" and "0007".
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

// Gives an empty text for "" or "/".
std::string lastElement(const std::string& path) {
  const auto parts = pathElements(path);
  return parts.empty() ? std::string() : parts.back();
}

// Text that is not a number gives 0, which callers take as "no slot".
std::int32_t slotNumber(const std::string& text) {
  long long v = 0;
  return parseIntegerText(text, v) ? static_cast<std::int32_t>(v) : 0;
}

bool isBlankAreaName(const std::string& name) { return name == kBlankAreaName || name == kNewAreaName; }

// The order of the named rows for each key, ascending and descending (key 0 is the caller's).
struct OrderTexts {
  const char* ascending;
  const char* descending;
};
// Indexed by the DataListOrder value. Every key ends with REC, so rows with equal values keep a
// fixed order. Index 1 also serves a custom order that IsAllowedOrderText rejects.
constexpr std::array<OrderTexts, 8> kOrderTexts = {{
    {"ORDER BY REC", "ORDER BY REC DESC"},
    {"ORDER BY REC", "ORDER BY REC DESC"},
    {"ORDER BY ENTTEXT,NENDO DESC,REC", "ORDER BY ENTTEXT DESC,NENDO DESC,REC DESC"},
    {"ORDER BY NENDO,REC", "ORDER BY NENDO DESC,REC DESC"},
    {"ORDER BY KISHU,REC", "ORDER BY KISHU DESC,REC DESC"},
    {"ORDER BY UPPER(PASNAME),REC", "ORDER BY UPPER(PASNAME) DESC,REC DESC"},
    {"ORDER BY VER_MAJOR,VER_MINOR1,VER_MINOR2,REC", "ORDER BY VER_MAJOR DESC,VER_MINOR1 DESC,VER_MINOR2 DESC,REC DESC"},
    {"ORDER BY DATACODE,NENDO DESC,REC", "ORDER BY DATACODE DESC,NENDO DESC,REC DESC"},
}};

// The columns a custom order may name.
constexpr std::array<std::string_view, 18> kSortableColumns = {
    "REC",        "ENTTEXT",    "SHOUGOU",   "PASNAME",  "UPPER(PASNAME)", "NETDRIVE", "DATATYPE", "CODETYPE", "NENDO",
    "KISHU",      "KIMATU",     "DATALOCK",  "KYOYULOCK", "TANTOU",        "VER_MAJOR", "VER_MINOR1", "VER_MINOR2",
    "DATACODE"};

// Trims spaces only. A text of spaces alone gives an empty result.
std::string trimAscii(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

// The LIKE pattern of a text taken literally, followed by `tail` (escape character "!").
std::string likePrefix(const std::string& text, const std::string& tail) {
  std::string out;
  for (char c : text) {
    // Prefixes '!', '%' and '_' with the escape '!'. For example, "a_b" with tail "/%" becomes
    // "a!_b/%", which matches only below the folder "a_b".
    if (c == '!' || c == '%' || c == '_') out += '!';
    out += c;
  }
  return out + tail;
}

}  // namespace

// Accepts only "ORDER BY" followed by comma-separated items, each one a listed column with an
// optional ASC or DESC. The check ignores case, so "order by nendo desc, rec" passes. "ORDER BY
// NENDO;X" fails, and so does a trailing comma, because its empty item is not a column.
bool IsAllowedOrderText(const std::string& orderText) {
  constexpr std::string_view kHead = "ORDER BY ";
  const std::string upper = AsciiUpper(trimAscii(orderText));
  if (upper.rfind(kHead, 0) != 0) return false;
  std::string_view rest = std::string_view(upper).substr(kHead.size());
  while (true) {
    const auto comma = rest.find(',');
    std::string item = trimAscii(rest.substr(0, comma));
    for (std::string_view suffix : {std::string_view(" DESC"), std::string_view(" ASC")}) {
      // The item must be longer than the suffix. A bare "DESC" is therefore kept as it is and then
      // rejected as a column.
      if (item.size() > suffix.size() && item.compare(item.size() - suffix.size(), suffix.size(), suffix) == 0) {
        item = trimAscii(std::string_view(item).substr(0, item.size() - suffix.size()));
        break;
      }
    }
    if (std::find(kSortableColumns.begin(), kSortableColumns.end(), item) == kSortableColumns.end()) return false;
    if (comma == std::string_view::npos) return true;
    rest = rest.substr(comma + 1);
  }
}

TDataSentakuListCtl::TDataSentakuListCtl(TDM& dm, const Environment& env)
    : m_dm(dm), m_env(env), m_accInf(std::make_unique<TACCINF>()), m_network(env), m_eras(builtInEraTable()) {}

TDataSentakuListCtl::~TDataSentakuListCtl() = default;

// Members are filtered by data place only when CHILD_DATALIST has the column.
std::string TDataSentakuListCtl::childPlaceFilter() const { return m_hasChildPlace ? kSqlChildPlaceFilter : ""; }

// Only DATALIST_EX holds several data places, so the filter goes with that table alone.
std::string TDataSentakuListCtl::placeFilter() const { return m_table == kTableDataListEx ? kSqlPlaceFilter : ""; }

void TDataSentakuListCtl::SetDataPlace(std::int32_t placeRec) {
  m_place = placeRec;
  // Reads m_mode as it stands at the call. Stand-alone use, or place 0, always goes to DATALIST.
  m_table = (m_mode == ConnectMode::StandAlone || placeRec == 0) ? kTableDataList : kTableDataListEx;
}

// Called only from inside catch blocks. When report is false, the bare throw passes the exception
// being handled on to the caller. Otherwise the caller returns ReportFailure's answer.
bool TDataSentakuListCtl::fail(const std::exception& e, const char* operation, const char* message, bool report) {
  if (!report) throw;
  return ReportFailure(m_dm, e, operation, message);
}

// The flags are cached after the first success. An exception leaves m_flagsKnown false, so the
// next call reads them again.
void TDataSentakuListCtl::ensureVersionFlags() {
  if (m_flagsKnown) return;
  fb::TransactionScope scope(m_dm.IBTransactionDEF);
  // Without a VERSION row, "0.0.0" is below both thresholds, so neither optional column is used.
  std::string version = "0.0.0";
  {
    fb::Statement st(m_dm.IBTransactionDEF, kSqlSystemVersion);
    st.open();
    if (st.next()) version = Format("%d.%d.%d", {st.getInt("MAJOR"), st.getInt("MINOR1"), st.getInt("MINOR2")});
  }
  {
    fb::Statement st(m_dm.IBTransactionDEF, kSqlChildPlaceColumn);
    st.open();
    m_hasChildPlace = st.next() && st.getInt("RECCNT") > 0;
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

// Sets only the parameters the statement names, so one binder serves every statement here. GROUPID
// always comes from the system, never from the row, and DATAPLACEREC is 0 outside DATALIST_EX.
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
  setInt("DATAPLACEREC", m_table == kTableDataListEx ? m_place : 0);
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
  // Each column is read by name, which works for both the parent head and the member head.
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
  // A shared row whose folder is its own local path is treated as an own row. One example is a row
  // with GASSAN above 2, which LocalPathOf leaves on its area path.
  if (row.PasName == row.LocalPath) row.NetDrive = 0;
}

// Own rows keep their folder. Shared rows work in a slot below SysDir: with SysDir "/srv/data" and
// Rec 7, a parent with GASSAN up to 2 uses "/srv/data/0007", and member "m1" uses
// "/srv/data/0007/m1".
std::string TDataSentakuListCtl::LocalPathOf(const TDataListRec& row) const {
  const std::string pas = WithoutTrailingSeparator(row.PasName);
  if (row.NetDrive != 1 || row.PasName.empty()) return pas;
  const std::string slot =
      WithoutTrailingSeparator(m_dm.state().sys.SysDir) + "/" + Format("%.4d", {std::int64_t{row.Rec}});
  if (row.Gassan == kGassanMember) return slot + "/" + lastElement(pas);
  if (row.Gassan <= 2) return slot;
  return pas;
}

// Only folders that are not network paths can be working slots.
bool TDataSentakuListCtl::normalForm(const std::string& path) const { return !m_network.isNetworkPath(path); }

// Maps a folder back to the one the list stores. A folder no row names is treated as a working
// slot, and its slot row gives the shared area's path. In server modes, or with a shared list, the
// path is kept as it is.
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
        // The slot number is the last element for a parent and the second-to-last for a member.
        // For "/srv/data/0007/m1" as a member, the slot is "0007", so Rec is 7.
        const std::size_t slotIndex = member ? 2 : 1;
        if (parts.size() >= slotIndex) {
          const std::int32_t rec = slotNumber(parts[parts.size() - slotIndex]);
          const std::string table = member ? kTableChild : kTableDataList;
          fb::Statement st(m_dm.IBTransactionDEF, Format(kSqlPasNameOfRec, {table}));
          st.setInt("REC", rec);
          st.open();
          while (st.next()) {
            const std::string found = NativeSeparators(st.getString("PASNAME"));
            // A slot may have several members, so a member must also match the last element, "m1"
            // in the example.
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

// Reads one row, either by REC (and ROWNO for members) or by folder. By folder, a working folder
// is first resolved to its area, and the row is kept only if its computed LocalPath equals the
// folder asked for.
bool TDataSentakuListCtl::readRows(DataListReadBy by, TDataListRec& row) {
  const bool member = row.Gassan == kGassanMember;
  std::string sql = std::string(member ? kSqlChildHead : kSqlParentHead) + selectColumnsRest() + "\nFROM " +
                    (member ? kTableChild : m_table);
  std::string folder;
  if (by == DataListReadBy::Rec) {
    sql += member ? kSqlWhereChildByRec + childPlaceFilter() : std::string(kSqlWhereParentByRec);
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
  // Overrides the PASNAME that bindRow set, because the query compares UPPER(PASNAME).
  if (st.hasParam("PASNAME")) st.setString("PASNAME", AsciiUpper(WithoutTrailingSeparator(row.PasName)));
  st.open();
  while (st.next()) {
    TDataListRec read;
    readRow(st, read);
    // Several rows can match a folder without regard to case. The first whose local path equals
    // the folder wins.
    if (by == DataListReadBy::Rec || read.LocalPath == folder) {
      row = std::move(read);
      return true;
    }
  }
  return false;
}

// A shared list reports "not found" here. With report false, failures reach the caller as
// exceptions.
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

// m_lastUpdateWritten tells the caller whether a row was written. In server modes the call can
// return true without writing, when another folder now owns the slot. Rec 0 or a blank folder
// returns false without a write.
bool TDataSentakuListCtl::UpdateDataListRecord(TDataListRec& row, bool report) {
  m_lastUpdateWritten = false;
  if (m_sharedList) return true;
  if (row.Rec == 0 || TrimBlanks(row.PasName).empty()) return false;
  if (row.Gassan == kGassanMember) {
    m_lastUpdateWritten = UpdateDataListChildRecord(row, report);
    return m_lastUpdateWritten;
  }
  const std::string place = placeFilter();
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
      // Separators and case are made alike on both sides before the folders are compared.
      write = check.next() && AsciiUpper(NativeSeparators(check.getString("PASNAME"))) == AsciiUpper(row.PasName);
    }
    if (write) {
      fb::Statement update(tra, "UPDATE " + m_table + "\n" + setList() + "\nWHERE (REC=:REC)" + place);
      bindRow(update, row);
      update.execute();
      // A row without a trade name or dates is a cleared slot, so its members are removed with it.
      if (row.Shougou.empty() && row.Kishu.isZero() && row.Kimatu.isZero()) {
        fb::Statement del(tra, kSqlDeleteChildren + childPlaceFilter());
        bindRow(del, row);
        del.execute();
      }
    }
    scope.commit();
    m_lastUpdateWritten = write;
    return true;
  } catch (const std::exception& e) {
    return fail(e, "TDataSentakuListCtl.UpdateDataListRecord", kMsgListUpdateFailed, report);
  }
}

// Changes DATALOCK only if it still equals expected, then reads back the value now stored. For
// example, with expected 0 and lock 5, a row another operator already set to 3 is left alone and 3
// is returned. A missing row returns expected.
std::int32_t TDataSentakuListCtl::SetDataLock(TDataListRec& row, std::int32_t expected, std::int32_t lock) {
  constexpr std::int64_t kLockConflict = 335544345;
  constexpr std::int64_t kUpdateConflict = 335544336;
  const std::string place = placeFilter();
  try {
    fb::TransactionScope scope(m_dm.IBTransactionDEF);
    fb::Transaction& tra = m_dm.IBTransactionDEF;
    {
      fb::Statement update(tra, "UPDATE " + m_table + " SET DATALOCK=:NEWLOCK\nWHERE (REC=:REC) AND (DATALOCK=:OLDLOCK)" +
                                    place);
      update.setInt("NEWLOCK", lock);
      update.setInt("OLDLOCK", expected);
      update.setInt("REC", row.Rec);
      if (!place.empty()) update.setInt("DATAPLACEREC", m_place);
      update.execute();
    }
    fb::Statement read(tra, "SELECT DATALOCK FROM " + m_table + "\nWHERE (REC=:REC)" + place);
    read.setInt("REC", row.Rec);
    if (!place.empty()) read.setInt("DATAPLACEREC", m_place);
    read.open();
    // The read-back shows whether this call won: it returns lock on success or the other
    // operator's value otherwise.
    const std::int32_t now = read.next() ? static_cast<std::int32_t>(read.getInt("DATALOCK")) : expected;
    read.close();
    scope.commit();
    row.DataLock = now;
    return now;
  } catch (const DbError& e) {
    // Another operator's transaction holds the row right now: his change wins.
    if (e.iscCode == kLockConflict || e.iscCode == kUpdateConflict) return expected;
    // Other failures are reported, giving expected when ReportFailure returns true and -1
    // otherwise.
    return fail(e, "TDataSentakuListCtl.UpdateDataListRecord", kMsgListUpdateFailed, true) ? expected : -1;
  } catch (const std::exception& e) {
    return fail(e, "TDataSentakuListCtl.UpdateDataListRecord", kMsgListUpdateFailed, true) ? expected : -1;
  }
}

// Inserts the member when no row with its REC, ROWNO and group exists yet, and updates it
// otherwise.
bool TDataSentakuListCtl::UpdateDataListChildRecord(TDataListRec& row, bool report) {
  if (m_sharedList) return true;
  try {
    ensureVersionFlags();
    fb::TransactionScope scope(m_dm.IBTransactionDEF);
    fb::Transaction& tra = m_dm.IBTransactionDEF;
    std::int64_t count = 0;
    {
      // A member of another data place cannot be stored without the column, so the failure goes
      // through the report path.
      if (!m_hasChildPlace && m_table == kTableDataListEx)
        throw std::runtime_error("CHILD_DATALIST: no column DATAPLACEREC for the members of other data places");
      fb::Statement st(tra, kSqlChildCount + childPlaceFilter());
      bindRow(st, row);
      st.open();
      if (st.next()) count = st.getInt("RECCNT");
    }
    std::string sql;
    if (count == 0) {
      sql = std::string(kSqlChildInsertHead) + (m_hasCloud ? ",CLOUD" : "") + (m_hasReadOnly ? ",READ_ONLY" : "") +
            (m_hasChildPlace ? ",DATAPLACEREC" : "") + ")\n" + kSqlChildValuesHead + (m_hasCloud ? ",:CLOUD" : "") +
            (m_hasReadOnly ? ",:READ_ONLY" : "") + (m_hasChildPlace ? ",:DATAPLACEREC" : "") + ")";
    } else {
      sql = "UPDATE CHILD_DATALIST\n" + setList() + "\nWHERE REC=:REC AND ROWNO=:ROWNO AND GROUPID=:GROUPID" +
            childPlaceFilter();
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

// Copies the summary from a data set's info file into a list row and recomputes its period text
// and local path.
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
  // The lock holder is the operator number within the group. With GroupId 3 the base is 30000, so
  // OPCODE 30012 gives 12. Group 0 gives no lock.
  row.DataLock = info.STATUS == kDataStatusLocked && groupBase != 0 ? int32(info.OPCODE % groupBase) : 0;
  // Only ever sets the flag here. A share held by another operator leaves KyoyuLock as it was.
  if (info.SHARE_STATUS == kDataStatusInUse && info.SHARE_OPCODE == sys.OpCode) row.KyoyuLock = 1;
  row.Cloud = info.CLOUD_SHARE;
  row.ReadOnlyFlag = info.READ_ONLY;
  std::string name = info.DATALISTNAME;
  const bool blank = TrimBlanks(name).empty();
  // Shared rows fall back to the trade name also when the list name is a blank-area name. Own rows
  // fall back only when the name is blank.
  if (row.NetDrive == 1 ? (blank || isBlankAreaName(name)) : blank) name = info.SHOUGOU;
  row.EntText = name;
  row.DispName = name;
  row.LocalPath = LocalPathOf(row);
}

// ---- The whole list ----

std::string TDataSentakuListCtl::childSelect(const std::string& where, const std::string& order) const {
  return std::string(kSqlChildHead) + selectColumnsRest() + "\nFROM CHILD_DATALIST\n" + where + childPlaceFilter() +
         "\n" + order;
}

void TDataSentakuListCtl::readParents(const std::string& sql) {
  fb::Statement st(m_dm.IBTransactionDEF, sql);
  // An empty row binds GROUPID and DATAPLACEREC. NENDO and SHOUGOU come from the list's own
  // filters.
  bindRow(st, TDataListRec{});
  if (st.hasParam("NENDO")) st.setInt("NENDO", m_nendo);
  if (st.hasParam("SHOUGOU")) st.setString("SHOUGOU", m_shougou);
  st.open();
  // Rows are collected as they come: a row inserted by another computer meanwhile only adds one.
  while (st.next()) {
    TDataSentakuRec row;
    readRow(st, row);
    m_rows.push_back(std::move(row));
  }
}

// Expects Execute to have cleared the lists. Keys 2 to 7 sort by a column and read named rows
// only. In All mode the blank slots then follow, in REC or folder order. With the REC keys, All
// mode reads named and blank slots together in one query.
bool TDataSentakuListCtl::execute(bool excludeFetched, DataListOrder order, const std::string& customOrder,
                                  bool descending) {
  const int key = static_cast<int>(order);
  const bool byColumn = key >= 2 && key <= 7;
  std::string filters;
  // Fetched rows can be left out only in stand-alone mode, where KYOYULOCK marks them.
  if (excludeFetched && m_mode == ConnectMode::StandAlone) filters += "\nAND (KYOYULOCK<>1)";
  if (m_nendo > 0) filters += "\nAND (NENDO=:NENDO)";
  if (!m_shougou.empty()) filters += "\nAND (SHOUGOU=:SHOUGOU)";
  filters += placeFilter();
  const std::string from = selectColumnsRest() + "\nFROM " + m_table + "\nWHERE (GROUPID=:GROUPID)";

  if (m_listMode != DataListMode::Blank) {
    std::string sql = kSqlParentHead + from;
    if (m_listMode == DataListMode::Named || byColumn) sql += "\nAND (ENTTEXT<>'')";
    sql += filters + "\n";
    if (order == DataListOrder::Custom)
      sql += IsAllowedOrderText(customOrder) ? customOrder : kOrderTexts[1].ascending;
    else
      sql += descending ? kOrderTexts[static_cast<std::size_t>(key)].descending
                        : kOrderTexts[static_cast<std::size_t>(key)].ascending;
    readParents(sql);
  }
  // Sorted by a column, the blank slots follow the named rows. A list of blank slots only is
  // read here whatever the key, so that it is never empty for the keys without a column.
  if ((m_listMode == DataListMode::All && byColumn) || m_listMode == DataListMode::Blank) {
    std::string sql = kSqlParentHead + from + "\nAND (ENTTEXT='')" + filters + "\n";
    if (order == DataListOrder::PasName)
      sql += descending ? "ORDER BY PASNAME DESC,REC DESC" : "ORDER BY PASNAME,REC";
    else
      sql += descending ? "ORDER BY REC DESC" : "ORDER BY REC";
    readParents(sql);
  }
  m_disp.clear();
  // m_disp starts as the identity order of m_rows.
  for (std::size_t i = 0; i < m_rows.size(); ++i) m_disp.push_back(static_cast<std::int32_t>(i));

  // Every member of the group is read in one pass and kept in m_children, even without a parent in
  // m_rows. Those with a parent are also attached to it.
  fb::Statement st(m_dm.IBTransactionDEF, childSelect("WHERE (GROUPID=:GROUPID)", "ORDER BY REC,PASNAME"));
  bindRow(st, TDataListRec{});
  st.open();
  while (st.next()) {
    TDataListRec child;
    readRow(st, child);
    m_children.push_back(child);
    // A linear search per member, so a parent that appears twice in m_rows gets its members only
    // in its first copy.
    const auto parent = std::find_if(m_rows.begin(), m_rows.end(), [&](const TDataSentakuRec& r) { return r.Rec == child.Rec; });
    if (parent == m_rows.end()) continue;
    parent->Children.push_back(std::move(child));
    parent->ChildCount = static_cast<std::int32_t>(parent->Children.size());
  }
  return true;
}

bool TDataSentakuListCtl::Execute(bool excludeFetched, DataListOrder order, const std::string& customOrder,
                                  bool descending) {
  if (m_sharedList) return true;
  // Cleared before the query, so a failure leaves all three lists empty.
  m_rows.clear();
  m_children.clear();
  m_disp.clear();
  try {
    ensureVersionFlags();
    fb::TransactionScope scope(m_dm.IBTransactionDEF);
    execute(excludeFetched, order, customOrder, descending);
    scope.commit();
    return true;
  } catch (const std::exception& e) {
    return ReportFailure(m_dm, e, "TDataSentakuListCtl.Execute", kMsgListGetFailed);
  }
}

// ---- Rows ----

bool TDataSentakuListCtl::InsertDataListRecord(TDataListRec& row, bool report) {
  if (m_sharedList) return true;
  // Stand-alone lists get no new slots here. In server modes the new slot number is the highest
  // number plus 1.
  if (m_mode == ConnectMode::StandAlone) return false;
  const std::int32_t rec = GetDataFolderName(1);
  if (rec < 0) return false;
  try {
    ensureVersionFlags();
    fb::TransactionScope scope(m_dm.IBTransactionDEF);
    row.Rec = rec;
    {
      fb::Statement st(m_dm.IBTransactionDEF, Format(m_table == kTableDataListEx ? kSqlInsertSlotEx : kSqlInsertSlot, {m_table}));
      bindRow(st, row);
      st.execute();
    }
    scope.commit();
  } catch (const std::exception& e) {
    return fail(e, "TDataSentakuListCtl.InsertDataListRecord", kMsgListUpdateFailed, report);
  }
  return UpdateDataListRecord(row, report);
}

// In server modes, and for parent rows, this removes the added slots of the folder, leaving the
// permanent ones. It then removes the members, letting their failure reach this catch because
// report is false there.
bool TDataSentakuListCtl::DeleteDataListRecord(TDataListRec& row, bool report) {
  if (m_sharedList) return true;
  if (TrimBlanks(row.PasName).empty()) return false;
  try {
    ensureVersionFlags();
    fb::TransactionScope scope(m_dm.IBTransactionDEF);
    if (m_mode != ConnectMode::StandAlone || row.Gassan != kGassanMember) {
      fb::Statement st(m_dm.IBTransactionDEF, Format(kSqlDeleteAddedSlot, {m_table}) + placeFilter());
      bindRow(st, row);
      // Only the added slots go: the permanent slots up to DataListCnt stay.
      st.setInt("REC", m_dm.state().lib.DataListCnt);
      st.execute();
    }
    if (!DeleteDataListChildRecord(row, false)) return false;
    // When an outer caller started the transaction, it is committed with commitRetaining rather
    // than being ended by this scope.
    if (scope.startedHere()) scope.commit();
    else m_dm.IBTransactionDEF.commitRetaining();
    return true;
  } catch (const std::exception& e) {
    return fail(e, "TDataSentakuListCtl.DeleteDataListRecord", kMsgListDeleteFailed, report);
  }
}

bool TDataSentakuListCtl::GetDataListChildRecord(TDataSentakuRec& parent, bool report) {
  if (m_sharedList) return true;
  // Cleared first, so a failure leaves the parent without members.
  parent.Children.clear();
  parent.ChildCount = 0;
  try {
    ensureVersionFlags();
    fb::TransactionScope scope(m_dm.IBTransactionDEF);
    {
      fb::Statement st(m_dm.IBTransactionDEF, childSelect("WHERE (REC=:REC) AND (GROUPID=:GROUPID)", "ORDER BY PASNAME"));
      bindRow(st, parent);
      st.open();
      while (st.next()) {
        TDataListRec child;
        readRow(st, child);
        parent.Children.push_back(std::move(child));
      }
    }
    parent.ChildCount = static_cast<std::int32_t>(parent.Children.size());
    scope.commit();
    return true;
  } catch (const std::exception& e) {
    return fail(e, "TDataSentakuListCtl.GetDataListChildRecord", kMsgChildGetFailed, report);
  }
}

// Works only stand-alone. A member removes itself and a parent removes all its members. For a
// shared row, the area cache loses the same entries, matched by exact path or by the folder
// prefix.
bool TDataSentakuListCtl::DeleteDataListChildRecord(const TDataListRec& row, bool report) {
  if (m_sharedList || m_mode != ConnectMode::StandAlone) return true;
  const bool member = row.Gassan == kGassanMember;
  try {
    ensureVersionFlags();
    fb::TransactionScope scope(m_dm.IBTransactionDEF);
    fb::Transaction& tra = m_dm.IBTransactionDEF;
    {
      fb::Statement st(tra, (member ? kSqlDeleteChild : kSqlDeleteChildren) + childPlaceFilter());
      bindRow(st, row);
      st.execute();
    }
    if (row.NetDrive == 1) {
      // The cached list of the shared areas keys its rows by the mount point the area lies on.
      const std::string pas = WithoutTrailingSeparator(row.PasName);
      fb::Statement st(tra, member ? kSqlDeleteServerChild : kSqlDeleteServerChildren);
      st.setInt("GROUPID", m_dm.state().sys.GroupId);
      st.setString("DRIVELETTER", m_network.mountPointOf(pas));
      st.setString("PASNAME", member ? pas : likePrefix(pas, "/%"));
      st.execute();
    }
    scope.commit();
    return true;
  } catch (const std::exception& e) {
    return fail(e, "TDataSentakuListCtl.DeleteDataListChildRecord", kMsgChildDeleteFailed, report);
  }
}

// Returns the highest slot number plus increment. An empty table gives increment itself, a shared
// list gives 0, and a failure gives -1 after the report.
std::int32_t TDataSentakuListCtl::GetDataFolderName(std::int32_t increment) {
  if (m_sharedList) return 0;
  try {
    fb::TransactionScope scope(m_dm.IBTransactionDEF);
    std::int64_t max = 0;
    {
      fb::Statement st(m_dm.IBTransactionDEF, Format(kSqlMaxRec, {m_table}) + placeFilter());
      bindRow(st, TDataListRec{});
      st.open();
      if (st.next() && !st.isNull("RECMAX")) max = st.getInt("RECMAX");
    }
    scope.commit();
    return int32(max + increment);
  } catch (const std::exception& e) {
    ReportFailure(m_dm, e, "TDataSentakuListCtl.GetDataFolderName", kMsgMaxRecFailed);
    return -1;
  }
}

// Compares without regard to case. A shared list answers true.
bool TDataSentakuListCtl::IsDataPathToroku(const std::string& folder) {
  if (m_sharedList) return true;
  try {
    fb::TransactionScope scope(m_dm.IBTransactionDEF);
    bool found = false;
    {
      fb::Statement st(m_dm.IBTransactionDEF, Format(kSqlCountPath, {m_table}) + placeFilter());
      bindRow(st, TDataListRec{});
      st.setString("PASNAME", AsciiUpper(folder));
      st.open();
      found = st.next() && st.getInt("RECCNT") > 0;
    }
    scope.commit();
    return found;
  } catch (const std::exception& e) {
    return ReportFailure(m_dm, e, "TDataSentakuListCtl.IsDataPathToroku", kMsgTorokuFailed);
  }
}

// Closes the gaps among the added slots, keeping their ascending order. With 10 permanent slots
// and added slots 12 and 15, 12 becomes 11 and 15 becomes 12. The new number is never above the
// old one and is free by then, so no update collides.
bool TDataSentakuListCtl::RenumberDataList() {
  if (m_sharedList || m_mode == ConnectMode::StandAlone) return true;
  const std::int32_t permanent = m_dm.state().lib.DataListCnt;
  try {
    fb::TransactionScope scope(m_dm.IBTransactionDEF);
    fb::Transaction& tra = m_dm.IBTransactionDEF;
    std::vector<std::int32_t> added;
    {
      fb::Statement st(tra, Format(kSqlAddedSlots, {m_table}) + placeFilter() + "\nORDER BY REC");
      bindRow(st, TDataListRec{});
      st.setInt("REC", permanent);
      st.open();
      while (st.next()) added.push_back(int32(st.getInt("REC")));
    }
    std::int32_t next = permanent + 1;
    for (std::int32_t old : added) {
      if (old != next) {
        fb::Statement st(tra, Format(kSqlRenumber, {m_table}) + placeFilter());
        bindRow(st, TDataListRec{});
        st.setInt("NEWREC", next);
        st.setInt("OLDREC", old);
        st.execute();
      }
      ++next;
    }
    scope.commit();
    return true;
  } catch (const std::exception& e) {
    return ReportFailure(m_dm, e, "TDataSentakuListCtl.RenumberDataList", kMsgListUpdateFailed);
  }
}

void TDataSentakuListCtl::NumberChildNames(TDataSentakuRec& parent) const {
  std::int64_t n = 0;
  // Numbers the members in list order as "01 name", "02 name" and so on. Past 99 the number simply
  // gets longer.
  for (TDataListRec& child : parent.Children) child.DispName = Format("%.2d ", {++n}) + child.EntText;
  parent.ChildCount = static_cast<std::int32_t>(parent.Children.size());
}

// Resets every field. Only the year 1 and the folder are kept, and the local path is computed from
// them.
void TDataSentakuListCtl::ClearDataListRec(TDataListRec& row, const std::string& folder) const {
  row = TDataListRec{};
  row.Nendo = 1;
  row.PasName = folder;
  row.LocalPath = LocalPathOf(row);
}

// ---- Working folders and shared areas ----

namespace fs = std::filesystem;

// Finds the slot element of a working folder. Below SysDir, it is the element right after;
// elsewhere, it is the element after the first "DATA" or "CB_DATA", ignoring case. For
// "/srv/data/0007/m1" with SysDir "/srv/data", the result is 7 and member is "m1". SysDir itself
// is compared with case.
std::int32_t TDataSentakuListCtl::slotOfFolder(const std::string& folder, std::string* member) const {
  const auto parts = pathElements(folder);
  const auto dataParts = pathElements(m_dm.state().sys.SysDir);
  std::size_t at = 0;
  if (!dataParts.empty() && parts.size() > dataParts.size() &&
      std::equal(dataParts.begin(), dataParts.end(), parts.begin())) {
    at = dataParts.size();
  } else {
    // A folder outside this computer's data folder: the element after the first "DATA".
    const auto it = std::find_if(parts.begin(), parts.end(), [](const std::string& p) {
      const std::string upper = AsciiUpper(p);
      return upper == "DATA" || upper == "CB_DATA";
    });
    if (it == parts.end()) return 0;
    at = static_cast<std::size_t>(it - parts.begin()) + 1;
  }
  if (at >= parts.size()) return 0;
  if (member != nullptr) *member = at + 1 < parts.size() ? parts[at + 1] : std::string();
  return slotNumber(parts[at]);
}

// Returns false only for a blank folder. A working slot that matches no row keeps its own folder
// with both flags 0.
bool TDataSentakuListCtl::ConvLocalPathToSharePath(const std::string& folder, std::string& listPath,
                                                   std::int32_t& kyoyuLock, std::int32_t& netDrive) {
  listPath = folder;
  kyoyuLock = 0;
  netDrive = 0;
  if (TrimBlanks(folder).empty()) return false;
  if (m_sharedList || m_mode != ConnectMode::StandAlone) return true;
  const std::string path = WithoutTrailingSeparator(folder);
  try {
    fb::TransactionScope scope(m_dm.IBTransactionDEF);
    fb::Transaction& tra = m_dm.IBTransactionDEF;
    std::int64_t listed = 0;
    // The folder counts as listed if either the parent or the member table names it.
    for (const char* sql : {kSqlCountParentPath, kSqlCountChildPath}) {
      fb::Statement st(tra, sql);
      st.setInt("GROUPID", m_dm.state().sys.GroupId);
      st.setString("PASNAME", AsciiUpper(path));
      st.open();
      if (st.next()) listed += st.getInt("RECCNT");
    }
    // A folder no row names is the working copy of a shared row: its slot leads to the area.
    if (listed == 0 && normalForm(path)) {
      std::string member;
      const std::int32_t rec = slotOfFolder(path, &member);
      fb::Statement st(tra, kSqlSharedRowOfSlot);
      st.setInt("REC", rec);
      st.open();
      if (st.next()) {
        const std::string area = WithoutTrailingSeparator(NativeSeparators(st.getString("PASNAME")));
        listPath = member.empty() ? area : JoinPath(area, member);
        netDrive = int32(st.getInt("NETDRIVE"));
        kyoyuLock = int32(st.getInt("KYOYULOCK"));
      }
    }
    scope.commit();
    return true;
  } catch (const std::exception& e) {
    return ReportFailure(m_dm, e, "TDataSentakuListCtl.ConvLocalPathToSharePath", kMsgListGetFailed);
  }
}

// Returns 1 and fills the row with its members, or returns 0 with the row reset. Stand-alone slot
// folders give their number directly. Otherwise the number is looked up by the exact folder that
// the share-path conversion found.
int TDataSentakuListCtl::ReadFolderRecord(const std::string& folder, TDataSentakuRec& row) {
  row = TDataSentakuRec{};
  row.LocalPath = folder;
  ConvLocalPathToSharePath(folder, row.PasName, row.KyoyuLock, row.NetDrive);
  std::int32_t rec = m_mode == ConnectMode::StandAlone ? slotOfFolder(folder, nullptr) : 0;
  if (rec == 0 && !m_sharedList) {
    try {
      ensureVersionFlags();
      fb::TransactionScope scope(m_dm.IBTransactionDEF);
      {
        fb::Statement st(m_dm.IBTransactionDEF, Format(kSqlRecOfPath, {m_table}) + placeFilter());
        bindRow(st, row);
        st.open();
        if (st.next()) rec = int32(st.getInt("REC"));
      }
      scope.commit();
    } catch (const std::exception& e) {
      ReportFailure(m_dm, e, "TDataSentakuListCtl.ReadFolderRecord", kMsgListGetFailed);
      rec = 0;
    }
  }
  if (rec == 0) {
    row = TDataSentakuRec{};
    return 0;
  }
  row.Rec = rec;
  if (!GetDataListRecord(DataListReadBy::Rec, row, true)) {
    row = TDataSentakuRec{};
    return 0;
  }
  GetDataListChildRecord(row, true);
  return 1;
}

// ---- Shared transfers ----

std::string TDataSentakuListCtl::holderText(const TDataInfomationRec& info) const {
  // The holder's operator number within the group, computed the same way as DataLock in
  // SetRecFromInfo, followed by the holder's name.
  const std::int64_t base = std::int64_t{m_dm.state().sys.GroupId} * 10000;
  const std::int64_t number = base != 0 ? info.SHARE_OPCODE % base : info.SHARE_OPCODE;
  return Format("%d %s", {number, info.SHARE_OPERATOR});
}

void TDataSentakuListCtl::showStateBox(const std::string& message, const std::vector<std::string>& details) const {
  TMessageInfoRec box;
  FillMessageInfoRec(box);
  box.Kind = 1;
  box.Title = kTitleDataState;
  box.Message = message;
  box.Details = details;
  m_dm.ui().showMessage(box);
}

bool TDataSentakuListCtl::databaseHeld(const std::string& folder) { return DataSetHeld(m_dm, folder); }

// Shared area -> working folder. The area is claimed (share status 2, state 7) under its lock
// before a byte moves, so two computers never take it both; a failed copy gives the claim back.
int TDataSentakuListCtl::download(const std::string& area, const std::string& working, bool silent) {
  // Returns 1 when the area was claimed and copied, and -1 when it is damaged or another computer
  // holds it. Otherwise it returns 0. When not silent, a missing or unlockable area throws
  // SharedDataError instead of returning.
  if (TrimBlanks(area).empty() || TrimBlanks(working).empty()) return 0;
  UiPort& ui = m_dm.ui();
  // The working folder must exist before the held test and the copy.
  if (!m_dm.LocMkDir(working, 0)) {
    if (!silent) ui.warning(Format(kMsgFolderCreateFailed, {working}));
    return 0;
  }
  if (databaseHeld(working)) {
    if (!silent) ui.warning(Format(kMsgDataSetHeld, {working}));
    return 0;
  }
  std::error_code ec;
  if (!fs::is_directory(area, ec)) {
    if (!silent) throw SharedDataError(kMsgSharedServerDownStop);
    return 0;
  }
  TDataInfomation info(m_dm, *m_accInf, m_env);
  info.setConnectMode(ConnectMode::StandAlone);
  const std::string stem = fs::path(m_dm.state().lib.DataFile).stem().string();
  TDataInfomationRec rec;
  {
    ShareAreaLock lock(area);
    if (!lock.held()) {
      if (!silent) throw SharedDataError(kMsgSharedServerDownStop);
      return 0;
    }
    info.ReadIniFile(area, std::string(), rec);
    if (rec.STATUS == kDataStatusDamaged) {
      lock.release();
      if (silent) return -1;
      throw SharedDataError(kMsgSharedDamaged);
    }
    // A lock broken while this program stood still past the limit is another computer's now.
    if (!lock.stillHeld()) {
      if (!silent) throw SharedDataError(kMsgSharedServerDownStop);
      return 0;
    }
    // rec keeps the share status read before the claim, so the test after the block still tells
    // whether another computer held the area.
    if (rec.SHARE_STATUS != kDataStatusInUse) {
      info.SetDataStatus(area, kDataStatusPasting);
      info.SetShareStatus(area, kDataStatusInUse);
    }
  }
  if (rec.SHARE_STATUS == kDataStatusInUse) {
    // Taken by another computer: its files are copied for a look, the data set stays theirs.
    CopyDataFiles(area, working, stem);
    return -1;
  }
  // An area that is open in a database is not copied, and the claim is given back below.
  const bool copied = !databaseHeld(area) && CopyDataFiles(area, working, stem);
  if (!copied) {
    // The claim is this computer's and goes back, under the lock when it can be had; a lock
    // that was broken meanwhile leaves the area to the computer that broke it.
    ShareAreaLock lock(area);
    if (!lock.held() || lock.stillHeld()) {
      info.SetDataStatus(area, kDataStatusFree);
      info.SetShareStatus(area, kDataStatusFree);
    }
    return 0;
  }
  // After the copy, the working copy is marked as the one in use and both data states return to
  // free.
  info.SetDataStatus(working, kDataStatusFree);
  info.SetDataStatus(area, kDataStatusFree);
  info.SetShareStatus(working, kDataStatusInUse);
  return 1;
}

// Returns 1 when the data set was fetched and claimed, and -1 when it is damaged or held elsewhere
// (a look-only copy may have been made). Otherwise it returns 0. The list rows are rewritten from
// the area's info before any file is copied.
int TDataSentakuListCtl::FetchSharedData(TDataSentakuRec& row, bool silent) {
  if (TrimBlanks(row.PasName).empty() || TrimBlanks(row.LocalPath).empty()) return 0;
  const std::string area = WithoutTrailingSeparator(row.PasName);
  TDataInfomation info(m_dm, *m_accInf, m_env);
  info.setConnectMode(m_mode);
  TDataInfomationRec areaInfo;
  std::error_code ec;
  if (fs::is_directory(area, ec)) info.ReadIniFile(area, std::string(), areaInfo);
  else areaInfo.STATUS = kDataStatusUnreadable;
  // An empty area with a blank-area name has no readable info yet, but counts as free, so it can
  // be fetched.
  if (areaInfo.STATUS == kDataStatusUnreadable && isBlankAreaName(row.EntText) && fs::is_directory(area, ec))
    areaInfo.STATUS = kDataStatusFree;
  const std::vector<std::string> areaDetails = {kDetailSharedPath, kFullWidthSpace + area};
  if (areaInfo.STATUS == kDataStatusUnreadable) {
    if (!silent) showStateBox(kMsgSharedServerDown, areaDetails);
    return 0;
  }

  // The row takes the area's summary, its kind included (a consolidated area brings its
  // members); its members are read anew below.
  const std::string rowName = row.EntText;
  SetRecFromInfo(areaInfo, row);
  // Only a parent row takes the area's kind, and only the consolidated kinds 1 and 2.
  if (row.RowNo == 0 && (areaInfo.GASSANKBN == 1 || areaInfo.GASSANKBN == 2)) row.Gassan = areaInfo.GASSANKBN;
  row.EntText = !areaInfo.DATALISTNAME.empty() ? areaInfo.DATALISTNAME
                : !rowName.empty()              ? rowName
                                                : kBlankAreaName;
  row.DispName = row.EntText;
  row.KyoyuLock = 0;
  // The parent row is rewritten and its old members deleted, so the members found below replace
  // them.
  UpdateDataListRecord(row, true);
  DeleteDataListChildRecord(row, true);
  row.Children.clear();
  bool damaged = areaInfo.STATUS == kDataStatusDamaged;
  std::string damagedFolder = area;
  TDataInfomationRec damagedInfo = areaInfo;
  const bool consolidated = row.Gassan == 1 || row.Gassan == 2;
  if (consolidated && !damaged) {
    const std::vector<std::string> all = SubFolderNames(area);
    for (std::size_t i = 0; i < all.size(); ++i) {
      const std::string sub = JoinPath(area, all[i]);
      if (!fs::is_regular_file(JoinPath(sub, m_dm.state().lib.DataFile), ec)) continue;
      TDataInfomationRec memberInfo;
      info.ReadIniFile(sub, std::string(), memberInfo);
      TDataListRec member;
      member.Rec = row.Rec;
      // ROWNO follows the position in SubFolderNames, counting the folders skipped for lacking a
      // data file, so the numbers can have gaps.
      member.RowNo = static_cast<std::int32_t>(i + 1);
      member.NetDrive = row.NetDrive;
      member.UpdateLock = row.UpdateLock;
      member.ReadOnlyFlag = row.ReadOnlyFlag;
      member.Gassan = kGassanMember;
      member.PasName = sub;
      SetRecFromInfo(memberInfo, member);
      member.KyoyuLock = 0;
      UpdateDataListChildRecord(member, true);
      row.Children.push_back(member);
      // The first damaged folder found is the one shown in the message.
      if (memberInfo.STATUS == kDataStatusDamaged && !damaged) {
        damaged = true;
        damagedFolder = sub;
        damagedInfo = memberInfo;
      }
    }
    NumberChildNames(row);
  }
  if (damaged) {
    if (!silent)
      showStateBox(kMsgSharedDamaged, {kDetailDataFolder, kFullWidthSpace + damagedFolder, kDetailHolder,
                                       kFullWidthSpace + holderText(damagedInfo)});
    return -1;
  }

  const int result = download(area, row.LocalPath, silent);
  if (result == 0) return 0;
  if (result == -1 && !silent) {
    TDataInfomationRec now;
    info.ReadIniFile(area, std::string(), now);
    showStateBox(now.STATUS == kDataStatusDamaged ? kMsgSharedDamaged : kMsgSharedInUse,
                 {kDetailSharedPath, kFullWidthSpace + area, kDetailHolder, kFullWidthSpace + holderText(now)});
  }
  row.KyoyuLock = result == 1 ? 1 : 0;
  if (consolidated) {
    // Old member folders of the working copy go first, so that a member no longer in the area does
    // not remain.
    for (const std::string& sub : DataSubFolders(row.LocalPath, m_dm.state().lib.DataFile))
      m_dm.LocRmDir(JoinPath(row.LocalPath, sub), 0);
    for (TDataListRec& member : row.Children) {
      member.LocalPath = LocalPathOf(member);
      const int got = download(member.PasName, member.LocalPath, true);
      // A member failure undoes the claim only when this call made it. A look-only fetch simply
      // stops at the first failed member.
      if (got == 0 && result == 1) {
        // A data set is fetched whole or not at all: the area is given back as it was.
        ShareAreaLock lock(area);
        if (!lock.held() || lock.stillHeld()) info.SetShareStatus(area, kDataStatusFree);
        info.SetShareStatus(row.LocalPath, kDataStatusFree);
        lock.release();
        row.KyoyuLock = 0;
        UpdateDataListRecord(row, true);
        if (!silent) m_dm.ui().warning(Format(kMsgFetchMemberFailed, {member.PasName}));
        return 0;
      }
      if (got == 0) break;
      // Members share the parent's claim state in the list.
      member.KyoyuLock = row.KyoyuLock;
      UpdateDataListChildRecord(member, true);
    }
  }
  UpdateDataListRecord(row, true);
  return result;
}

// Working folder -> shared area. The data set (and every member) is copied into a new folder
// beside the area, which replaces the area only when every file arrived; until then the area
// stays as it was and taken, so no other computer fetches a half-stored data set.
int TDataSentakuListCtl::upload(TDataSentakuRec& row, bool silent) {
  const std::string area = WithoutTrailingSeparator(row.PasName);
  const std::string working = WithoutTrailingSeparator(row.LocalPath);
  if (TrimBlanks(area).empty() || TrimBlanks(working).empty()) return 0;
  UiPort& ui = m_dm.ui();
  const std::string dbFile = m_dm.state().lib.DataFile;
  const std::string stem = fs::path(dbFile).stem().string();
  const bool consolidated = row.Gassan == 1 || row.Gassan == 2;
  std::vector<TDataListRec*> members;
  // Only members whose working folder holds the data file are stored.
  if (consolidated)
    for (TDataListRec& m : row.Children)
      if (fs::is_regular_file(JoinPath(LocalPathOf(m), dbFile))) members.push_back(&m);
  std::vector<std::string> folders{working};
  for (TDataListRec* m : members) folders.push_back(LocalPathOf(*m));
  // Any working folder open in a database stops the store before any status changes.
  for (const std::string& folder : folders) {
    if (databaseHeld(folder)) {
      if (!silent) ui.warning(Format(kMsgDataSetHeld, {folder}));
      return 0;
    }
  }
  TDataInfomation info(m_dm, *m_accInf, m_env);
  info.setConnectMode(ConnectMode::StandAlone);
  std::error_code ec;
  if (!fs::is_directory(area, ec)) {
    if (!silent) ui.info(kMsgSharedAreaGone);
    if (!m_dm.LocMkDir(area, 0)) {
      if (!silent) ui.warning(Format(kMsgFolderCreateFailed, {area}));
      return 0;
    }
  }
  info.SetDataStatus(area, kDataStatusPasting);
  // The stored copy says "free": the working copy's share status is cleared first.
  info.SetShareStatus(working, kDataStatusFree);
  for (TDataListRec* m : members) info.SetShareStatus(LocalPathOf(*m), kDataStatusFree);

  const fs::path areaPath(area);
  // A hidden sibling of the area, ".name.store-XXXXXX". mkdtemp writes the unique name into
  // staging in place, so later calls use the folder it really created.
  std::string staging = (areaPath.parent_path() / ("." + areaPath.filename().string() + ".store-XXXXXX")).string();
  const bool staged = ::mkdtemp(staging.data()) != nullptr;
  std::string failed;
  if (staged) fs::permissions(staging, fs::status(area, ec).permissions(), ec);  // as readable as the area
  else failed = area;
  if (failed.empty() && !CopyDataFiles(working, staging, stem)) failed = working;
  for (TDataListRec* m : members) {
    if (!failed.empty()) break;
    const std::string target = JoinPath(staging, lastElement(m->PasName));
    // Each member goes into a folder named after the last element of its area path.
    if (!fs::create_directory(target, ec) || !CopyDataFiles(LocalPathOf(*m), target, stem)) failed = LocalPathOf(*m);
  }
  // Anything else the area held moves along unchanged, and back again when the new folder
  // cannot take the area's place: files that are not the data set's, and every member folder
  // that this store did not upload (a member this computer does not know is still a member).
  std::vector<std::string> uploaded;
  for (TDataListRec* m : members) uploaded.push_back(lastElement(m->PasName));
  std::vector<std::string> carried;
  if (failed.empty()) {
    for (const auto& entry : fs::directory_iterator(area, ec)) {
      const std::string name = entry.path().filename().string();
      // Skips the lock file and the files sharing the data file's stem, which the staging folder
      // already holds in their new form.
      if (name == ShareAreaLock::kLockName || fs::path(name).stem().string() == stem) continue;
      if (std::find(uploaded.begin(), uploaded.end(), name) != uploaded.end() && entry.is_directory(ec)) continue;
      carried.push_back(name);
    }
    for (const std::string& name : carried) fs::rename(areaPath / name, fs::path(staging) / name, ec);
  }
  if (failed.empty() && !ExchangeFolders(staging, area)) {
    failed = area;
    // If the exchange fails, the carried entries move back into the area.
    for (const std::string& name : carried) fs::rename(fs::path(staging) / name, areaPath / name, ec);
  }
  // The staging folder is removed whether or not the exchange happened.
  if (staged) fs::remove_all(staging, ec);
  // On failure the area's data state becomes free again, and the working copies are marked in use
  // again, so this computer still holds the data set.
  if (!failed.empty()) {
    info.SetDataStatus(area, kDataStatusFree);
    info.SetShareStatus(working, kDataStatusInUse);
    for (TDataListRec* m : members) info.SetShareStatus(LocalPathOf(*m), kDataStatusInUse);
    if (!silent) ui.warning(Format(kMsgStoreMemberFailed, {failed}));
    return 0;
  }
  info.SetDataStatus(working, kDataStatusFree);
  info.SetDataStatus(area, kDataStatusFree);
  return 1;
}

// Returns upload's result. Only on success are the row and each of its members, uploaded or not,
// marked as no longer fetched.
int TDataSentakuListCtl::StoreSharedData(TDataSentakuRec& row, bool silent) {
  if (TrimBlanks(row.PasName).empty() || TrimBlanks(row.LocalPath).empty()) return 0;
  const int result = upload(row, silent);
  if (result != 1) return result;
  row.KyoyuLock = 0;
  UpdateDataListRecord(row, true);
  for (TDataListRec& member : row.Children) {
    member.KyoyuLock = 0;
    UpdateDataListChildRecord(member, true);
  }
  return result;
}

// Only for shared rows. The cache row is updated first, and its errors are ignored. The area's own
// info file is then given the list name, update lock and read-only flag, and the result of saving
// it is not checked.
void TDataSentakuListCtl::UpdateSharedAreaEntry(const TDataListRec& row) {
  const std::string area = WithoutTrailingSeparator(row.PasName);
  if (row.NetDrive != 1 || TrimBlanks(area).empty()) return;
  try {
    ensureVersionFlags();
    fb::TransactionScope scope(m_dm.IBTransactionDEF);
    {
      fb::Statement st(m_dm.IBTransactionDEF, std::string(kSqlUpdateAreaEntry) + (m_hasCloud ? ",CLOUD=:CLOUD" : "") +
                                                   (m_hasReadOnly ? ",READ_ONLY=:READ_ONLY" : "") + kSqlAreaEntryWhere);
      TDataListRec entry = row;
      entry.PasName = area;
      bindRow(st, entry);
      st.setString("DRIVELETTER", m_network.mountPointOf(area));
      st.execute();
    }
    scope.commit();
  } catch (const std::exception&) {
    // The cache is a copy that any computer rebuilds from the areas; a stale entry does no harm.
  }
  std::error_code ec;
  if (!fs::is_directory(area, ec)) return;
  TDataInfomation info(m_dm, *m_accInf, m_env);
  IniFile ini(info.iniFilePath(area));
  ini.writeString(kSectionDataInfo, "DATALISTNAME", row.EntText);
  ini.writeInteger(kSectionDataSts, "UPDATE_LOCK", row.UpdateLock);
  ini.writeInteger(kSectionDataSts, "READ_ONLY", row.ReadOnlyFlag);
  [[maybe_unused]] const bool saved = ini.save();
}

}  // namespace zr
