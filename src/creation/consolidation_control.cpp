/*
 * Counts, adds and recounts the members of a consolidated data set. Member rows are counted in the
 * system database's CHILD_DATALIST by REC and GROUPID. To add a member, the code picks a free
 * member number, reads the parent's basic settings from ACCDEF1 row REC 1 of the parent's user
 * database, and hands the resulting shape to createDataSet. createDataSet writes the member's data
 * set, its row and the parent's new count. updateMemberCount writes the counted rows into the
 * parent's ACCREG through putAccReg, and database errors become CreationError naming the row or
 * folder.
 */
#include "creation/consolidation_control.h"

#include <filesystem>

#include "creation/creation_error.h"
#include "data/db_error.h"
#include "data/fb_statement.h"
#include "platform/path_text.h"
#include "platform/sjis_text.h"

namespace fs = std::filesystem;

namespace zr::creation {

namespace {

constexpr const char* kCountMembers =
    "SELECT COUNT(*) AS RECCNT FROM CHILD_DATALIST WHERE (REC=:REC) AND (GROUPID=:GROUPID)";
constexpr const char* kMemberExists =
    "SELECT COUNT(*) AS RECCNT FROM CHILD_DATALIST WHERE (REC=:REC) AND (ROWNO=:ROWNO) AND (GROUPID=:GROUPID)";
constexpr const char* kParentSettings =
    "SELECT ENTTEXT,SHOUGOU,SKANA,DATATYPE,CODETYPE,NENDO,KISHU,KIMATU,SIME,SCODE1 FROM ACCDEF1 WHERE REC=1";

// Counts through the caller's transaction, so rows that transaction has written but not committed
// are included; a result without a row gives 0.
int countMembers(fb::Transaction& sysTra, int groupId, int rec) {
  fb::Statement st(sysTra, kCountMembers);
  st.setInt("REC", rec);
  st.setInt("GROUPID", groupId);
  st.open();
  return st.next() ? static_cast<int>(st.getInt("RECCNT")) : 0;
}

// True when CHILD_DATALIST already has row number `member` under `rec`, whether or not its folder
// still exists.
bool memberRowExists(fb::Transaction& sysTra, int groupId, int rec, int member) {
  fb::Statement st(sysTra, kMemberExists);
  st.setInt("REC", rec);
  st.setInt("ROWNO", member);
  st.setInt("GROUPID", groupId);
  st.open();
  return st.next() && st.getInt("RECCNT") > 0;
}

// The member's basic settings: those of its consolidated data set.
DataSetShape memberShape(const CreationSite& site, const std::string& parentFolder) {
  // Opens the parent's user database on a connection of its own, apart from the system database,
  // and reads only ACCDEF1 row REC 1; the member copies these values, so its data type, code type
  // and fiscal year are the parent's.
  fb::Attachment parent = fb::Attachment::connect(userDatabaseName(site, parentFolder), site.params);
  fb::Transaction tra(parent, fb::TransactionKind::ReadCommitted);
  tra.start();
  fb::Statement st(tra, kParentSettings);
  st.open();
  if (!st.next()) throw CreationError("the consolidated data set in " + parentFolder + " has no basic settings");
  DataSetShape shape;
  shape.name = TrimBlanks(st.getString("ENTTEXT"));
  shape.shougou = TrimBlanks(st.getString("SHOUGOU"));
  shape.kana = TrimBlanks(st.getString("SKANA"));
  shape.dataType = static_cast<int>(st.getInt("DATATYPE"));
  shape.codeType = static_cast<int>(st.getInt("CODETYPE"));
  shape.nendo = static_cast<int>(st.getInt("NENDO"));
  shape.kishu = st.getDateTime("KISHU");
  shape.kimatu = st.getDateTime("KIMATU");
  shape.sime = static_cast<int>(st.getInt("SIME"));
  shape.dataCode = TrimBlanks(st.getString("SCODE1"));
  st.close();
  tra.commit();
  parent.detach();
  // A parent with a blank list name gives the member its company name instead, so the member is
  // not left with a blank name.
  if (shape.name.empty()) shape.name = shape.shougou;
  return shape;
}

}  // namespace

int memberCount(const CreationSite& site, int rec) {
  fb::Attachment sys = connectSystemDatabase(site);
  try {
    fb::Transaction tra(sys, fb::TransactionKind::ReadCommitted);
    tra.start();
    const int count = countMembers(tra, site.groupId, rec);
    tra.commit();
    sys.detach();
    return count;
  } catch (const DbError& e) {
    throw CreationError("cannot count the members of row " + std::to_string(rec) + ": " + e.message);
  }
}

DataSetLocation addDistributedMember(const CreationSite& site, int rec, const std::string& parentFolder) {
  int member = 0;
  try {
    fb::Attachment sys = connectSystemDatabase(site);
    fb::Transaction tra(sys, fb::TransactionKind::ReadCommitted);
    tra.start();
    const int count = countMembers(tra, site.groupId, rec);
    // A parent with kMaxMembers rows cannot take another, however many numbers are free.
    if (count >= kMaxMembers) throw CreationError(kMemberLimitReached);
    // Normally count + 1. After a member in the middle was deleted that number may still be
    // taken; the next free one is used then, never a folder or row that exists.
    for (int n = count + 1; n <= kMaxMembers && member == 0; ++n) {
      // When exists() fails it sets `ec` and returns false, so the folder then counts as free and
      // only the row check decides.
      std::error_code ec;
      const bool folderTaken = fs::exists(JoinPath(parentFolder, memberFolderName(n)), ec);
      // Example: members 1, 2 and 3 were made and 2 deleted, so count is 2 and n starts at 3; row
      // 3 exists, so n = 4 is taken if neither its folder "04" nor its row exists.
      if (!folderTaken && !memberRowExists(tra, site.groupId, rec, n)) member = n;
    }
    tra.commit();
    sys.detach();
  } catch (const DbError& e) {
    throw CreationError("cannot read the members of row " + std::to_string(rec) + ": " + e.message);
  }
  // member stays 0 when every number from count + 1 to kMaxMembers is taken by a folder or a row.
  if (member == 0) throw CreationError(kMemberLimitReached);
  DataSetShape shape;
  try {
    // Read only after the system transaction is committed and detached, so no system connection is
    // held while the parent database is open.
    shape = memberShape(site, parentFolder);
  } catch (const DbError& e) {
    throw CreationError("cannot read the consolidated data set in " + parentFolder + ": " + e.message);
  }
  // slot and a non-zero member make createDataSet insert a CHILD_DATALIST row; folder is the
  // parent's folder, below which createDataSet joins memberFolderName(member).
  shape.slot = rec;
  shape.member = member;
  shape.folder = parentFolder;
  // createDataSet checks the shape again, refuses the number if its row or database appeared since
  // the scan, and writes the member row and the parent's count in one system transaction.
  return createDataSet(site, shape);
}

void updateMemberCount(const CreationSite& site, fb::Transaction& sysTra, int rec, const std::string& parentFolder) {
  // Counted in `sysTra`, so a member row inserted there and not yet committed is included; the
  // parent database is written in a transaction of its own.
  const std::int64_t count = countMembers(sysTra, site.groupId, rec);
  fb::Attachment parent = fb::Attachment::connect(userDatabaseName(site, parentFolder), site.params);
  fb::Transaction tra(parent, fb::TransactionKind::Consistency);
  tra.start();
  // putAccReg inserts or replaces the setting, so repeated calls leave a single value.
  putAccReg(tra, kRegBasic, kRegMemberCount, kRegInteger, count);
  tra.commit();
  parent.detach();
}

// Opens its own system connection and transaction, committed only after the parent's count has
// been written.
void updateMemberCount(const CreationSite& site, int rec, const std::string& parentFolder) {
  fb::Attachment sys = connectSystemDatabase(site);
  try {
    fb::Transaction tra(sys, fb::TransactionKind::ReadCommitted);
    tra.start();
    updateMemberCount(site, tra, rec, parentFolder);
    tra.commit();
    sys.detach();
  } catch (const DbError& e) {
    throw CreationError("cannot write the member count of " + parentFolder + ": " + e.message);
  }
}

}  // namespace zr::creation
