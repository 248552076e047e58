/*
 * Keeps a database list of the shared areas found on one mounted share, keyed by group and mount.
 * Areas go in SERVERDATALIST and their members in CHILD_SERVERDATALIST, where each member carries
 * its area's REC plus a ROWNO. A rebuild rescans the folders into both tables, reading each data
 * set's info file. Reading loads the areas back in the chosen order, attaches members by REC and
 * formats their periods. Adding, checking and emptying an area work on the folder and on its row.
 * Each database step runs in a TransactionScope on IBTransactionDEF, committed only at its end,
 * and failures go through ReportFailure.
 */
#include "selection/server_data_list.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "data/acc_info.h"
#include "data/data_infomation.h"
#include "data/data_module.h"
#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "data/operator_settings.h"
#include "data/report_failure.h"
#include "platform/ini_file.h"
#include "platform/path_text.h"
#include "platform/sjis_text.h"
#include "platform/text_format.h"
#include "selection/data_place_list.h"
#include "selection/shared_area_files.h"

namespace zr {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSqlDeleteAreas = "DELETE FROM SERVERDATALIST\nWHERE (DRIVELETTER=:DRIVELETTER) AND (GROUPID=:GROUPID)";
constexpr const char* kSqlDeleteMembers =
    "DELETE FROM CHILD_SERVERDATALIST\nWHERE (GROUPID=:GROUPID) AND (DRIVELETTER=:DRIVELETTER)";
constexpr const char* kSqlCount =
    "SELECT COUNT(REC) AS RECCNT FROM SERVERDATALIST\nWHERE (DRIVELETTER=:DRIVELETTER) AND (GROUPID=:GROUPID)";
constexpr const char* kSqlColumns =
    "SELECT REC,ENTTEXT,SHOUGOU,PASNAME,DATATYPE,CODETYPE,NENDO,KISHU,KIMATU,DATALOCK,TANTOU,\n"
    "VER_MAJOR,VER_MINOR1,VER_MINOR2,VER_TEXT,UPDATE_LOCK,GASSAN,DATACODE,DATA_STATUS,CLOUD,READ_ONLY\n";
constexpr const char* kSqlWhere = "FROM SERVERDATALIST\nWHERE (DRIVELETTER=:DRIVELETTER) AND (GROUPID=:GROUPID)";
// Named areas are read in the chosen order; blank and new areas then follow in a second query
// ordered by folder.
constexpr const char* kSqlNamedOnly = "\nAND (ENTTEXT<>'' AND ENTTEXT<>:BLANKNAME AND ENTTEXT<>:NEWNAME)";
constexpr const char* kSqlBlankOnly =
    "\nAND (ENTTEXT='' OR ENTTEXT=:BLANKNAME OR ENTTEXT=:NEWNAME)\nORDER BY PASNAME";
constexpr const char* kSqlMembers =
    "SELECT REC,ROWNO,ENTTEXT,SHOUGOU,PASNAME,DATATYPE,CODETYPE,NENDO,KISHU,KIMATU,DATALOCK,TANTOU,\n"
    "VER_MAJOR,VER_MINOR1,VER_MINOR2,VER_TEXT,UPDATE_LOCK,GASSAN,DATACODE,DATA_STATUS,CLOUD,READ_ONLY\n"
    "FROM CHILD_SERVERDATALIST\nWHERE (GROUPID=:GROUPID) AND (DRIVELETTER=:DRIVELETTER)\nORDER BY REC,PASNAME";
constexpr const char* kSqlAreaNames =
    "SELECT PASNAME FROM SERVERDATALIST\nWHERE (DRIVELETTER=:DRIVELETTER) AND (GROUPID=:GROUPID)";
constexpr const char* kSqlMaxRec =
    "SELECT MAX(REC) AS RECMAX FROM SERVERDATALIST\nWHERE (DRIVELETTER=:DRIVELETTER) AND (GROUPID=:GROUPID)";
constexpr const char* kSqlPutArea =
    "UPDATE OR INSERT INTO SERVERDATALIST(GROUPID,DRIVELETTER,REC,ENTTEXT,SHOUGOU,PASNAME,DATATYPE,CODETYPE,NENDO,\n"
    "KISHU,KIMATU,DATALOCK,TANTOU,VER_MAJOR,VER_MINOR1,VER_MINOR2,VER_TEXT,UPDATE_LOCK,GASSAN,DATACODE,DATA_STATUS,\n"
    "CLOUD,READ_ONLY)\n"
    "VALUES(:GROUPID,:DRIVELETTER,:REC,:ENTTEXT,:SHOUGOU,:PASNAME,:DATATYPE,:CODETYPE,:NENDO,:KISHU,:KIMATU,:DATALOCK,\n"
    ":TANTOU,:VER_MAJOR,:VER_MINOR1,:VER_MINOR2,:VER_TEXT,:UPDATE_LOCK,:GASSAN,:DATACODE,:DATA_STATUS,:CLOUD,"
    ":READ_ONLY)\nMATCHING (GROUPID,DRIVELETTER,REC)";
constexpr const char* kSqlPutMember =
    "UPDATE OR INSERT INTO CHILD_SERVERDATALIST(GROUPID,DRIVELETTER,REC,ROWNO,ENTTEXT,SHOUGOU,PASNAME,DATATYPE,\n"
    "CODETYPE,NENDO,KISHU,KIMATU,DATALOCK,TANTOU,VER_MAJOR,VER_MINOR1,VER_MINOR2,VER_TEXT,UPDATE_LOCK,GASSAN,\n"
    "DATACODE,DATA_STATUS,CLOUD,READ_ONLY)\n"
    "VALUES(:GROUPID,:DRIVELETTER,:REC,:ROWNO,:ENTTEXT,:SHOUGOU,:PASNAME,:DATATYPE,:CODETYPE,:NENDO,:KISHU,:KIMATU,\n"
    ":DATALOCK,:TANTOU,:VER_MAJOR,:VER_MINOR1,:VER_MINOR2,:VER_TEXT,:UPDATE_LOCK,:GASSAN,:DATACODE,:DATA_STATUS,"
    ":CLOUD,:READ_ONLY)\nMATCHING (GROUPID,DRIVELETTER,REC,ROWNO)";
constexpr const char* kSqlDeleteAreaMembers =
    "DELETE FROM CHILD_SERVERDATALIST\nWHERE (GROUPID=:GROUPID) AND (DRIVELETTER=:DRIVELETTER) AND (REC=:REC)";
// Gassan value put on every member row built or read here, replacing whatever the member table
// holds.
constexpr std::int32_t kGassanArea = 10;

// DESC applies to every key. Example: Nendo descending gives "ORDER BY NENDO DESC,PASNAME DESC".
// An unknown order ignores desc and sorts by folder ascending.
std::string orderText(DataListOrder order, bool desc) {
  const std::string d = desc ? " DESC" : "";
  switch (order) {
    case DataListOrder::Name: return "ORDER BY ENTTEXT" + d + ",PASNAME" + d;
    case DataListOrder::Nendo: return "ORDER BY NENDO" + d + ",PASNAME" + d;
    case DataListOrder::Kishu: return "ORDER BY KISHU" + d + ",PASNAME" + d;
    case DataListOrder::Version: return "ORDER BY VER_MAJOR" + d + ",VER_MINOR1" + d + ",VER_MINOR2" + d + ",REC" + d;
    case DataListOrder::DataCode: return "ORDER BY DATACODE" + d + ",REC" + d;
    case DataListOrder::PasName: return "ORDER BY PASNAME" + d;
    default: return "ORDER BY PASNAME";
  }
}

// For these orders Read runs two queries, so blank and new areas come after the named ones; folder
// order runs a single query.
bool namedFirst(DataListOrder order) {
  return order == DataListOrder::Name || order == DataListOrder::Nendo || order == DataListOrder::Kishu ||
         order == DataListOrder::Version || order == DataListOrder::DataCode;
}

// ROWNO exists only in the member query, so the same reader serves areas and members. Display name
// and local path start as copies of the stored name and folder.
void readRow(const fb::Statement& st, TDataListRec& row) {
  row.Rec = static_cast<std::int32_t>(st.getInt("REC"));
  if (st.hasColumn("ROWNO")) row.RowNo = static_cast<std::int32_t>(st.getInt("ROWNO"));
  row.EntText = st.getString("ENTTEXT");
  row.DispName = row.EntText;
  row.Shougou = st.getString("SHOUGOU");
  row.PasName = st.getString("PASNAME");
  row.LocalPath = row.PasName;
  row.NetDrive = 1;
  row.DataTypeOfRow = static_cast<std::int32_t>(st.getInt("DATATYPE"));
  row.CodeTypeOfRow = static_cast<std::int32_t>(st.getInt("CODETYPE"));
  row.Nendo = static_cast<std::int32_t>(st.getInt("NENDO"));
  row.Kishu = st.getDateTime("KISHU");
  row.Kimatu = st.getDateTime("KIMATU");
  row.DataLock = static_cast<std::int32_t>(st.getInt("DATALOCK"));
  row.Tantou = static_cast<std::int32_t>(st.getInt("TANTOU"));
  row.VerMajor = static_cast<std::int32_t>(st.getInt("VER_MAJOR"));
  row.VerMinor1 = static_cast<std::int32_t>(st.getInt("VER_MINOR1"));
  row.VerMinor2 = static_cast<std::int32_t>(st.getInt("VER_MINOR2"));
  row.VerText = st.getString("VER_TEXT");
  row.UpdateLock = static_cast<std::int32_t>(st.getInt("UPDATE_LOCK"));
  row.Gassan = static_cast<std::uint8_t>(st.getInt("GASSAN"));
  row.DataCode = st.getString("DATACODE");
  row.DataStatus = static_cast<std::uint8_t>(st.getInt("DATA_STATUS"));
  row.Cloud = static_cast<std::uint8_t>(st.getInt("CLOUD"));
  row.ReadOnlyFlag = static_cast<std::int32_t>(st.getInt("READ_ONLY"));
}

// ROWNO is bound only when the statement takes it, so the area and member upserts share this
// binder.
void bindRow(fb::Statement& st, const std::string& mount, std::int32_t groupId, const TDataListRec& row) {
  st.setInt("GROUPID", groupId);
  st.setString("DRIVELETTER", mount);
  st.setInt("REC", row.Rec);
  if (st.hasParam("ROWNO")) st.setInt("ROWNO", row.RowNo);
  st.setString("ENTTEXT", row.EntText);
  st.setString("SHOUGOU", row.Shougou);
  st.setString("PASNAME", row.PasName);
  st.setInt("DATATYPE", row.DataTypeOfRow);
  st.setInt("CODETYPE", row.CodeTypeOfRow);
  st.setInt("NENDO", row.Nendo);
  st.setDateTime("KISHU", row.Kishu);
  st.setDateTime("KIMATU", row.Kimatu);
  st.setInt("DATALOCK", row.DataLock);
  st.setInt("TANTOU", row.Tantou);
  st.setInt("VER_MAJOR", row.VerMajor);
  st.setInt("VER_MINOR1", row.VerMinor1);
  st.setInt("VER_MINOR2", row.VerMinor2);
  st.setString("VER_TEXT", row.VerText);
  st.setInt("UPDATE_LOCK", row.UpdateLock);
  st.setInt("GASSAN", row.Gassan);
  st.setString("DATACODE", row.DataCode);
  st.setInt("DATA_STATUS", row.DataStatus);
  st.setInt("CLOUD", row.Cloud);
  st.setInt("READ_ONLY", row.ReadOnlyFlag);
}

// Text after the last '/', or the whole path when it has none.
std::string lastComponent(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Rejects empty or too long names, ".", any "..", control characters and DEL, separators,
// wildcards, brackets, percent signs, quotes and colons. Example: "sv0001" passes and "a..b"
// fails.
bool IsValidAreaName(const std::string& name) {
  if (name.empty() || CharacterCount(name) > kAreaNameMaxChars) return false;
  if (name == "." || name.find("..") != std::string::npos) return false;
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) return false;
    switch (ch) {
      case '/':
      case '\\':
      case '*':
      case '?':
      case '[':
      case ']':
      case '%':
      case '\'':
      case '"':
      case ':':
        return false;
      default:
        break;
    }
  }
  return true;
}

// Only names of exactly "sv" plus four digits count. Example: {"sv0003","sv0010","data"} gives
// "sv0011", and an empty list gives "sv0001".
std::string NextAreaName(const std::vector<std::string>& folderNames) {
  int largest = 0;
  for (const std::string& name : folderNames) {
    if (name.size() != 6 || name.compare(0, 2, "sv") != 0) continue;
    if (!std::all_of(name.begin() + 2, name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
      continue;
    largest = std::max(largest, std::stoi(name.substr(2)));
  }
  return Format("sv%.4d", {std::int64_t{largest + 1}});
}

ServerDataList::ServerDataList(TDM& dm, const Environment& env)
    : m_dm(dm), m_env(env), m_accInf(std::make_unique<TACCINF>()), m_list(std::make_unique<TDataSentakuListCtl>(dm, env)) {
  m_list->setSharedList(true);
}

ServerDataList::~ServerDataList() = default;

// The row is left as built unless the database file exists in the folder and its info file reads.
// A damaged status becomes DataStatus 1, and GASSANKBN replaces Gassan only when it is 1 or 2, so
// a member keeps its preset value otherwise.
void ServerDataList::readInfo(const std::string& folder, TDataListRec& row) {
  TDataInfomation info(m_dm, *m_accInf, m_env);
  TDataInfomationRec rec;
  std::error_code ec;
  if (!fs::exists(folder + "/" + m_dm.state().lib.DataFile, ec)) return;
  if (!info.ReadIniFile(folder, std::string(), rec)) return;
  m_list->SetRecFromInfo(rec, row);
  row.LocalPath = row.PasName;
  if (rec.STATUS == kDataStatusDamaged) row.DataStatus = 1;
  if (rec.GASSANKBN == 1 || rec.GASSANKBN == 2) row.Gassan = rec.GASSANKBN;
}

// Members are deleted before areas, all inside one transaction, so a failure anywhere rolls back
// to the previous list. Areas get REC 1, 2, ... in the order SubFolderNames returns. Members share
// their area's REC and number their ROWNO from 1.
bool ServerDataList::Rebuild(const std::string& mount, const std::string& shareRoot) {
  const std::int32_t group = m_dm.state().sys.GroupId;
  const std::string& dbFile = m_dm.state().lib.DataFile;
  try {
    fb::TransactionScope scope(m_dm.IBTransactionDEF);
    for (const char* sql : {kSqlDeleteMembers, kSqlDeleteAreas}) {
      fb::Statement st(m_dm.IBTransactionDEF, sql);
      st.setInt("GROUPID", group);
      st.setString("DRIVELETTER", mount);
      st.execute();
    }
    const std::vector<std::string> areas = SubFolderNames(shareRoot);
    for (std::size_t i = 0; i < areas.size(); ++i) {
      TDataListRec area;
      area.Rec = static_cast<std::int32_t>(i + 1);
      // Every area starts blank; readInfo overwrites this only when the folder holds a data set.
      area.EntText = kBlankAreaName;
      area.NetDrive = 1;
      area.PasName = shareRoot + "/" + areas[i];
      readInfo(area.PasName, area);
      fb::Statement put(m_dm.IBTransactionDEF, kSqlPutArea);
      bindRow(put, mount, group, area);
      put.execute();
      const std::vector<std::string> members = DataSubFolders(area.PasName, dbFile);
      for (std::size_t k = 0; k < members.size(); ++k) {
        TDataListRec member;
        member.Rec = area.Rec;
        member.RowNo = static_cast<std::int32_t>(k + 1);
        member.EntText = kBlankAreaName;
        member.NetDrive = 1;
        member.Gassan = kGassanArea;
        member.PasName = area.PasName + "/" + members[k];
        readInfo(member.PasName, member);
        fb::Statement putMember(m_dm.IBTransactionDEF, kSqlPutMember);
        bindRow(putMember, mount, group, member);
        putMember.execute();
      }
    }
    scope.commit();
    return true;
  } catch (const std::exception& e) {
    ReportFailure(m_dm, e, kOpServerExecute, kMsgServerListGetFailed);
    return false;
  }
}

// rows is cleared on entry and again on failure, so the caller never sees a partial list.
bool ServerDataList::Read(const std::string& mount, DataListOrder order, bool descending, TDataSentakuRecArray& rows) {
  rows.clear();
  const std::int32_t group = m_dm.state().sys.GroupId;
  try {
    fb::TransactionScope scope(m_dm.IBTransactionDEF);
    std::vector<std::string> queries;
    if (namedFirst(order)) {
      queries.push_back(std::string(kSqlColumns) + kSqlWhere + kSqlNamedOnly + "\n" + orderText(order, descending));
      queries.push_back(std::string(kSqlColumns) + kSqlWhere + kSqlBlankOnly);
    } else {
      queries.push_back(std::string(kSqlColumns) + kSqlWhere + "\n" + orderText(order, descending));
    }
    for (const std::string& sql : queries) {
      fb::Statement st(m_dm.IBTransactionDEF, sql);
      st.setInt("GROUPID", group);
      st.setString("DRIVELETTER", mount);
      if (st.hasParam("BLANKNAME")) {
        st.setString("BLANKNAME", kBlankAreaName);
        st.setString("NEWNAME", kNewAreaName);
      }
      st.open();
      while (st.next()) {
        TDataSentakuRec row;
        readRow(st, row);
        rows.push_back(std::move(row));
      }
    }
    fb::Statement members(m_dm.IBTransactionDEF, kSqlMembers);
    members.setInt("GROUPID", group);
    members.setString("DRIVELETTER", mount);
    members.open();
    while (members.next()) {
      TDataListRec member;
      readRow(members, member);
      member.Gassan = kGassanArea;
      // A member goes under every parent with its REC, and ChildCount is kept equal to the number
      // of children.
      for (TDataSentakuRec& parent : rows) {
        if (parent.Rec != member.Rec) continue;
        parent.Children.push_back(member);
        parent.ChildCount = static_cast<std::int32_t>(parent.Children.size());
      }
    }
    scope.commit();
    // The era table is read after the commit; the periods are formatted in memory and each
    // parent's member names are numbered.
    const std::vector<TGengoRec> eras = ReadEraTable(m_dm);
    const bool eraDisplay = m_dm.state().sys.EraDisplay;
    for (TDataSentakuRec& parent : rows) {
      parent.KikanText = PeriodText(parent.Kishu, parent.Kimatu, eraDisplay, eras);
      for (TDataListRec& member : parent.Children)
        member.KikanText = PeriodText(member.Kishu, member.Kimatu, eraDisplay, eras);
      m_list->NumberChildNames(parent);
    }
    return true;
  } catch (const std::exception& e) {
    rows.clear();
    ReportFailure(m_dm, e, kOpServerExecute, kMsgServerListGetFailed);
    return false;
  }
}

// Returns -1 on failure so callers can tell it from an empty list.
int ServerDataList::Count(const std::string& mount) {
  try {
    fb::TransactionScope scope(m_dm.IBTransactionDEF);
    fb::Statement st(m_dm.IBTransactionDEF, kSqlCount);
    st.setInt("GROUPID", m_dm.state().sys.GroupId);
    st.setString("DRIVELETTER", mount);
    st.open();
    const int n = st.next() ? static_cast<int>(st.getInt("RECCNT")) : 0;
    st.close();
    scope.commit();
    return n;
  } catch (const std::exception& e) {
    ReportFailure(m_dm, e, kOpServerExecute, kMsgServerListGetFailed);
    return -1;
  }
}

std::string ServerDataList::NextName(const std::string& mount, const std::string& shareRoot) {
  std::vector<std::string> names;
  try {
    fb::TransactionScope scope(m_dm.IBTransactionDEF);
    fb::Statement st(m_dm.IBTransactionDEF, kSqlAreaNames);
    st.setInt("GROUPID", m_dm.state().sys.GroupId);
    st.setString("DRIVELETTER", mount);
    st.open();
    // Example: with root "/mnt/s", "/mnt/s/sv0002" counts but "/mnt/s/sv0002/x" does not.
    const std::string prefix = shareRoot + "/";
    while (st.next()) {
      const std::string pas = st.getString("PASNAME");
      // Only the areas directly below this share root count.
      if (pas.compare(0, prefix.size(), prefix) == 0 && pas.find('/', prefix.size()) == std::string::npos)
        names.push_back(lastComponent(pas));
    }
    st.close();
    scope.commit();
  } catch (const std::exception&) {
    // The proposal is only a proposal: the first name is offered.
    names.clear();
  }
  return NextAreaName(names);
}

AddAreaResult ServerDataList::AddArea(const std::string& mount, const std::string& shareRoot, const std::string& name,
                                      std::string& pasName) {
  // The checks run in order: failed count, too many areas, bad name, existing path, folder
  // creation. The folder is created before the row is written.
  const int count = Count(mount);
  if (count < 0) return AddAreaResult::Failed;
  if (count >= kMaxSharedAreas) return AddAreaResult::TooMany;
  if (!IsValidAreaName(name)) return AddAreaResult::InvalidName;
  // The name holds no separator and no "..": the folder lies directly below the share root.
  pasName = shareRoot + "/" + name;
  std::error_code ec;
  // symlink_status makes even a dangling link count as taken.
  if (fs::exists(fs::symlink_status(pasName, ec))) return AddAreaResult::Exists;
  if (!fs::create_directory(pasName, ec) || ec) return AddAreaResult::CreateFailed;
  std::int32_t rec = 0;
  try {
    fb::TransactionScope scope(m_dm.IBTransactionDEF);
    {
      fb::Statement st(m_dm.IBTransactionDEF, kSqlMaxRec);
      st.setInt("GROUPID", m_dm.state().sys.GroupId);
      st.setString("DRIVELETTER", mount);
      st.open();
      // The new REC is one above the largest, for example 5 when REC values 1 to 4 exist.
      rec = st.next() ? static_cast<std::int32_t>(st.getInt("RECMAX")) + 1 : 1;
    }
    TDataListRec row;
    row.Rec = rec;
    // The new-area name makes Read treat this row as blank and list it after the named areas.
    row.EntText = kNewAreaName;
    row.PasName = pasName;
    row.NetDrive = 1;
    fb::Statement put(m_dm.IBTransactionDEF, kSqlPutArea);
    bindRow(put, mount, m_dm.state().sys.GroupId, row);
    put.execute();
    scope.commit();
    return AddAreaResult::Added;
  } catch (const std::exception& e) {
    ReportFailure(m_dm, e, kOpUpdateServerRecord, kMsgServerListUpdateFailed);
    return AddAreaResult::Failed;
  }
}

// The in-use check runs first and only for blank or new areas; a missing SHARE_STATUS reads as
// free. Next the folder must still exist. For a consolidated area (Gassan 1 or 2) the first
// damaged member is reported through damagedMember.
AreaChoice ServerDataList::CheckChoice(const TDataSentakuRec& area, std::string& damagedMember) {
  TDataInfomation info(m_dm, *m_accInf, m_env);
  const bool blank = area.EntText == kBlankAreaName || area.EntText == kNewAreaName;
  if (blank) {
    IniFile ini(info.iniFilePath(area.PasName));
    if (ini.readInteger(kSectionDataSts, "SHARE_STATUS", kDataStatusFree) == kDataStatusInUse)
      return AreaChoice::MaybeBeingCreated;
  }
  std::error_code ec;
  if (!fs::is_directory(area.PasName, ec)) return AreaChoice::Gone;
  if (area.Gassan == 1 || area.Gassan == 2) {
    for (const TDataListRec& member : area.Children) {
      if (member.DataStatus == 1) {
        damagedMember = member.PasName;
        return AreaChoice::MemberDamaged;
      }
    }
  }
  return AreaChoice::Allowed;
}

// On failure the result is whatever ReportFailure returns.
bool ServerDataList::UpdateRecord(const std::string& mount, const TDataListRec& row) {
  try {
    fb::TransactionScope scope(m_dm.IBTransactionDEF);
    fb::Statement put(m_dm.IBTransactionDEF, kSqlPutArea);
    bindRow(put, mount, m_dm.state().sys.GroupId, row);
    put.execute();
    scope.commit();
    return true;
  } catch (const std::exception& e) {
    return ReportFailure(m_dm, e, kOpUpdateServerRecord, kMsgServerListUpdateFailed);
  }
}

bool ServerDataList::UpdateChildRecord(const std::string& mount, const TDataListRec& row) {
  try {
    fb::TransactionScope scope(m_dm.IBTransactionDEF);
    fb::Statement put(m_dm.IBTransactionDEF, kSqlPutMember);
    bindRow(put, mount, m_dm.state().sys.GroupId, row);
    put.execute();
    scope.commit();
    return true;
  } catch (const std::exception& e) {
    return ReportFailure(m_dm, e, kOpUpdateServerChild, kMsgServerChildUpdateFailed);
  }
}

// Removes every member row of area REC on this mount in one statement.
bool ServerDataList::DeleteChildRecords(const std::string& mount, std::int32_t rec) {
  try {
    fb::TransactionScope scope(m_dm.IBTransactionDEF);
    fb::Statement st(m_dm.IBTransactionDEF, kSqlDeleteAreaMembers);
    st.setInt("GROUPID", m_dm.state().sys.GroupId);
    st.setString("DRIVELETTER", mount);
    st.setInt("REC", rec);
    st.execute();
    scope.commit();
    return true;
  } catch (const std::exception& e) {
    return ReportFailure(m_dm, e, kOpDeleteServerChild, kMsgServerChildDeleteFailed);
  }
}

// symlink_status means a link, even one to a directory, is refused rather than followed. Any
// failed delete returns false at once and leaves the remaining files in place.
bool ServerDataList::DeleteAreaData(const std::string& mount, const TDataSentakuRec& area) {
  const std::string folder = WithoutTrailingSeparator(area.PasName);
  const std::string dbFile = m_dm.state().lib.DataFile;
  const std::string stem = fs::path(dbFile).stem().string();
  std::error_code ec;
  if (TrimBlanks(folder).empty() || !fs::is_directory(fs::symlink_status(folder, ec))) return false;
  // Members first: a consolidated data set whose members are gone is no data set any more.
  for (const std::string& member : DataSubFolders(folder, dbFile))
    if (!m_dm.LocRmDir(JoinPath(folder, member), 0)) return false;
  // Files are collected first and deleted afterwards, so the directory is not changed while it is
  // being iterated. Only files whose stem matches the database file's stem go; for "x.db" that
  // includes "x.log".
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const fs::path name = entry.path().filename();
    if (name.stem().string() == stem && !entry.is_directory(ec)) files.push_back(entry.path().string());
  }
  if (ec) return false;
  for (const std::string& file : files)
    if (!m_dm.LocFileDelete(file, 0)) return false;
  // The area row is reset to blank while keeping its REC and folder; the update runs only if the
  // member rows were deleted.
  TDataListRec blank;
  blank.Rec = area.Rec;
  blank.EntText = kBlankAreaName;
  blank.NetDrive = 1;
  blank.PasName = area.PasName;
  return DeleteChildRecords(mount, area.Rec) && UpdateRecord(mount, blank);
}

}  // namespace zr
