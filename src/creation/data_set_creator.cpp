/*
 * Checks a data set's values, then builds it. Within one system database transaction, it reads the
 * slot's data-list row, picks the folder, creates the user database and fills its basic settings,
 * account master, settings and operator rights, writes the information file, and updates the slot
 * row or inserts the member row. CreationUndo records at construction what already existed and,
 * unless done() is reached, drops the new database and removes the files and folder it made. The
 * system transaction is committed last, so a failure before it writes no data-list row.
 */
#include "creation/data_set_creator.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "creation/consolidation_control.h"
#include "creation/creation_error.h"
#include "creation/data_set_info_file.h"
#include "creation/standard_accounts.h"
#include "creation/text_rules.h"
#include "data/db_error.h"
#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "data/registry_tables.h"
#include "data/scramble.h"
#include "platform/file_bytes.h"
#include "platform/path_text.h"
#include "platform/sjis_text.h"

namespace fs = std::filesystem;

namespace zr::creation {

namespace {

// GASSAN of every member row and member user database; slot data sets use shape.gassan instead.
constexpr int kGassanMember = 10;
// ACCTOTALNAME gets one row with an empty PLUSNAME for each KGROUP from 1 to this count.
constexpr int kTotalGroups = 6;
constexpr int kPasswordLength = 8;  // the data password input takes 8 letters and digits
constexpr std::size_t kMaxListName = 20;    // DATALIST.ENTTEXT, ACCDEF1.ENTTEXT
constexpr std::size_t kMaxShougou = 20;     // SHOUGOU
constexpr std::size_t kMaxKana = 40;        // ACCDEF1.SKANA
constexpr std::size_t kMaxDataCode = 10;    // DATACODE

constexpr const char* kRegGassanKbn = "合算データ区分";
constexpr const char* kRegDataPasswordV2 = "データパスワードV2";

constexpr const char* kSelectSlot =
    "SELECT ENTTEXT,PASNAME,NETDRIVE,GASSAN FROM DATALIST WHERE (REC=:REC) AND (GROUPID=:GROUPID)";
constexpr const char* kSelectMember =
    "SELECT PASNAME FROM CHILD_DATALIST WHERE (REC=:REC) AND (ROWNO=:ROWNO) AND (GROUPID=:GROUPID)";
constexpr const char* kSelectOperatorCodes = "SELECT OPCODE FROM OPERATOR WHERE GROUPID=:GROUPID ORDER BY OPCODE";

// Fills the slot's existing row in place (readSlot has found it), setting DATALOCK, TANTOU,
// KYOYULOCK, UPDATE_LOCK and DATA_STATUS to 0 and VER_TEXT to empty.
constexpr const char* kUpdateSlot =
    "UPDATE DATALIST SET ENTTEXT=:ENTTEXT,SHOUGOU=:SHOUGOU,DATATYPE=:DATATYPE,CODETYPE=:CODETYPE,"
    "NENDO=:NENDO,KISHU=:KISHU,KIMATU=:KIMATU,DATALOCK=0,TANTOU=0,"
    "VER_MAJOR=:VER_MAJOR,VER_MINOR1=:VER_MINOR1,VER_MINOR2=:VER_MINOR2,VER_TEXT=:VER_TEXT,"
    "KYOYULOCK=0,UPDATE_LOCK=0,GASSAN=:GASSAN,DATACODE=:DATACODE,DATA_STATUS=0 "
    "WHERE (REC=:REC) AND (GROUPID=:GROUPID)";
// Member rows are inserted with NETDRIVE 0; ROWNO is the member number and PASNAME its folder.
constexpr const char* kInsertMember =
    "INSERT INTO CHILD_DATALIST (REC,ROWNO,GROUPID,ENTTEXT,SHOUGOU,PASNAME,NETDRIVE,DATATYPE,CODETYPE,NENDO,"
    "KISHU,KIMATU,DATALOCK,TANTOU,VER_MAJOR,VER_MINOR1,VER_MINOR2,VER_TEXT,KYOYULOCK,UPDATE_LOCK,GASSAN,DATACODE,"
    "DATA_STATUS) VALUES (:REC,:ROWNO,:GROUPID,:ENTTEXT,:SHOUGOU,:PASNAME,0,:DATATYPE,:CODETYPE,:NENDO,"
    ":KISHU,:KIMATU,0,0,:VER_MAJOR,:VER_MINOR1,:VER_MINOR2,:VER_TEXT,0,0,:GASSAN,:DATACODE,0)";

// REC is always 1, the row memberShape reads back from a consolidated parent; SERIAL is written
// empty and KAISINO as 1.
constexpr const char* kInsertAccDef1 =
    "INSERT INTO ACCDEF1 (REC,GROUPID,DATATYPE,CODETYPE,ENTTEXT,SERIAL,SHOUGOU,SKANA,NENDO,KISHU,KIMATU,KAISI,"
    "SIME,KAISINO,SDAI_HASUU1,SDAI_HASUU2,SITEN,BUMON,TANTOU,SCODE1,zzKISHU,zKISHU,YAKUMEI1,DATALOCK,FUMEI_KCODE) "
    "VALUES (1,:GROUPID,:DATATYPE,:CODETYPE,:ENTTEXT,'',:SHOUGOU,:SKANA,:NENDO,:KISHU,:KIMATU,:KAISI,"
    ":SIME,1,0,0,0,0,0,:SCODE1,:ZZKISHU,:ZKISHU,:YAKUMEI1,0,0)";
constexpr const char* kInsertTotalName = "INSERT INTO ACCTOTALNAME (KGROUP,PLUSNAME) VALUES (:KGROUP,'')";
constexpr const char* kInsertAccount = "INSERT INTO KAMOKUMST (KCODE,USERCODE,KNAME) VALUES (:KCODE,:USERCODE,:KNAME)";
constexpr const char* kInsertSystemAccount = "INSERT INTO ACCDEF2 (KNAME,KCODE) VALUES (:KNAME,:KCODE)";
// UPDATE OR INSERT ... MATCHING keeps one row per AGROUP/ACODE pair: writing the same key again
// replaces ATYPE and ATEXT.
constexpr const char* kPutAccReg =
    "UPDATE OR INSERT INTO ACCREG (AGROUP,ACODE,ATYPE,ATEXT) VALUES (:AGROUP,:ACODE,:ATYPE,:ATEXT) "
    "MATCHING (AGROUP,ACODE)";
constexpr const char* kInsertDefaultBranch = "INSERT INTO OPDEFSISETU (OPCODE,SCODE) VALUES (:OPCODE,'')";
constexpr const char* kInsertLicense = "INSERT INTO OPLICENSE (OPCODE,SCODE) VALUES (:OPCODE,'')";

// Individuals (2) take code types 1..4, data types 1 and 3 only 1, and any other data type fails;
// example: (2, 3) passes, (1, 2) fails.
bool codeTypeValid(int dataType, int codeType) {
  switch (dataType) {
    case 1:
    case 3:
      return codeType == 1;
    case 2:
      return codeType >= 1 && codeType <= 4;
    default:
      return false;
  }
}

// Goes into YAKUMEI1 of the new ACCDEF1 row; individuals (2) get an empty title.
const char* representativeTitle(int dataType) {
  switch (dataType) {
    case 1:
      return "代表取締役";
    case 3:
      return "理事長";
    default:
      return "";
  }
}

// The data-list columns creation needs: a blank ENTTEXT marks a free slot, PASNAME is its folder,
// NETDRIVE 1 a shared area, GASSAN 1 or 2 a consolidated data set.
struct SlotRow {
  std::string entText;
  std::string pasName;
  int netDrive = 0;
  int gassan = 0;
};

// nullopt when the group has no row with this REC.
std::optional<SlotRow> readSlot(fb::Transaction& tra, int groupId, int slot) {
  fb::Statement st(tra, kSelectSlot);
  st.setInt("REC", slot);
  st.setInt("GROUPID", groupId);
  st.open();
  if (!st.next()) return std::nullopt;
  return SlotRow{st.getString("ENTTEXT"), st.getString("PASNAME"), static_cast<int>(st.getInt("NETDRIVE")),
                 static_cast<int>(st.getInt("GASSAN"))};
}

// Example: (5, 0) gives "slot 5" and (5, 3) gives "member 3 of slot 5".
std::string slotText(int slot, int member) {
  return member == 0 ? "slot " + std::to_string(slot)
                     : "member " + std::to_string(member) + " of slot " + std::to_string(slot);
}


// The data password as the system reads it from a data set of data version 7 or later:
// scrambled over 8 positions with the scramble key setting, without padding, so it reads back
// as typed.
std::string scrambledPassword(const Environment& env, const std::string& password) {
  TEasyEncodeInfo info;
  info.Input = password;
  info.TargetLength = static_cast<int>(password.size());
  info.SourceLength = kPasswordLength;
  info.Key = scrambleKey(env);
  ScrambleText(info);
  return info.Output;
}

// Everything this creation made, removed again unless the creation finished.
class CreationUndo final {
 public:
  // Must be constructed before the folder or files are touched, since it decides from what exists
  // now which of them it may remove later.
  CreationUndo(std::string folder, std::string database, std::string databaseName, std::string infoFile,
               fb::ConnectParams params)
      : m_folder(std::move(folder)), m_database(std::move(database)), m_databaseName(std::move(databaseName)),
        m_infoFile(std::move(infoFile)), m_params(std::move(params)) {
    std::error_code ec;
    m_folderMade = !fs::exists(m_folder, ec);
    m_infoFileMade = !fs::exists(m_infoFile, ec);
    // An information file that was there (the data selection marks the folder as being
    // created) gets its bytes back.
    if (!m_infoFileMade) m_infoBytes = ReadFileBytes(m_infoFile);
  }
  // Runs while an exception leaves createDataSet, so it must not throw: the filesystem calls take
  // an error_code and the drop is inside try.
  ~CreationUndo() {
    if (m_done) return;
    std::error_code ec;
    // A database file found here is this creation's own, since createDataSet refuses a folder that
    // already holds one.
    if (fs::exists(m_database, ec)) {
      try {
        // Dropping through a connection lets the database server remove the file; when connecting
        // or dropping fails, the file is deleted directly.
        fb::Attachment att = fb::Attachment::connect(m_databaseName, m_params);
        att.dropDatabase();
      } catch (...) {
        fs::remove(m_database, ec);
      }
    }
    // A new information file is deleted; one that was there is rewritten with the bytes read at
    // construction.
    if (m_infoFileMade) fs::remove(m_infoFile, ec);
    else if (m_infoBytes) (void)ReplaceFileBytes(m_infoFile, *m_infoBytes);
    // Only a folder this creation made, and only when nothing else is in it.
    if (m_folderMade) fs::remove(m_folder, ec);
  }
  CreationUndo(const CreationUndo&) = delete;
  CreationUndo& operator=(const CreationUndo&) = delete;

  // Called only after the system transaction commits; from then on the destructor leaves
  // everything in place.
  void done() { m_done = true; }

 private:
  std::string m_folder;
  std::string m_database;
  std::string m_databaseName;
  std::string m_infoFile;
  fb::ConnectParams m_params;
  bool m_folderMade = false;
  bool m_infoFileMade = false;
  std::optional<std::string> m_infoBytes;
  bool m_done = false;
};

// All initial rows go into one Consistency transaction on the new database, committed only at the
// end.
void fillUserDatabase(fb::Attachment& att, const CreationSite& site, const DataSetShape& shape, int gassan,
                      const std::vector<int>& grantCodes) {
  fb::Transaction tra(att, fb::TransactionKind::Consistency);
  tra.start();
  {
    fb::Statement st(tra, kInsertAccDef1);
    st.setInt("GROUPID", site.groupId);
    st.setInt("DATATYPE", shape.dataType);
    st.setInt("CODETYPE", shape.codeType);
    st.setString("ENTTEXT", shape.name);
    st.setString("SHOUGOU", shape.shougou);
    st.setString("SKANA", shape.kana);
    st.setInt("NENDO", shape.nendo);
    st.setDateTime("KISHU", shape.kishu);
    st.setDateTime("KIMATU", shape.kimatu);
    // KAISI takes the fiscal year's first day as well.
    st.setDateTime("KAISI", shape.kishu);
    st.setInt("SIME", shape.sime);
    st.setString("SCODE1", shape.dataCode);
    // ZKISHU and ZZKISHU are KISHU moved back twelve and twenty-four months.
    st.setDateTime("ZKISHU", addMonths(shape.kishu, -12));
    st.setDateTime("ZZKISHU", addMonths(shape.kishu, -24));
    st.setString("YAKUMEI1", representativeTitle(shape.dataType));
    st.execute();
  }
  {
    // One prepared statement executed once per group, KGROUP 1 to kTotalGroups.
    fb::Statement st(tra, kInsertTotalName);
    for (int group = 1; group <= kTotalGroups; ++group) {
      st.setInt("KGROUP", group);
      st.execute();
    }
  }
  {
    fb::Statement account(tra, kInsertAccount);
    fb::Statement system(tra, kInsertSystemAccount);
    const auto accounts = standardAccounts(shape.dataType, shape.codeType);
    const auto systemNames = systemAccountNames(shape.dataType, shape.codeType);
    for (const AccountRow& row : accounts) {
      account.setInt("KCODE", row.kcode);
      account.setString("USERCODE", row.userCode);
      account.setString("KNAME", row.name);
      account.execute();
      // An account also gets one ACCDEF2 row for each system account name equal to its own; a
      // system name matching no standard account gets no row.
      for (const std::string& name : systemNames) {
        if (name != row.name) continue;
        system.setString("KNAME", row.name);
        system.setInt("KCODE", row.kcode);
        system.execute();
      }
    }
  }
  // The consolidation kind, kGassanMember for a member, and a member count of 0; a parent's count
  // is raised later by updateMemberCount.
  putAccReg(tra, kRegBasic, kRegGassanKbn, kRegInteger, static_cast<std::int64_t>(gassan));
  putAccReg(tra, kRegBasic, kRegMemberCount, kRegInteger, std::int64_t{0});
  if (!shape.dataPassword.empty()) {
    // site.env is dereferenced here, so a site that creates password-protected data sets needs an
    // Environment.
    putAccReg(tra, kRegBasic, kRegDataPasswordV2, kRegText, scrambledPassword(*site.env, shape.dataPassword));
  }
  {
    fb::Statement branch(tra, kInsertDefaultBranch);
    fb::Statement license(tra, kInsertLicense);
    // Each code gets one OPDEFSISETU and one OPLICENSE row under its full OPCODE; an empty list,
    // as with GrantMode::None, writes neither.
    for (const int code : grantCodes) {
      branch.setInt("OPCODE", fullOperatorCode(site, code));
      branch.execute();
      license.setInt("OPCODE", fullOperatorCode(site, code));
      license.execute();
    }
  }
  tra.commit();
}

// A slot data set updates its DATALIST row; a member inserts a CHILD_DATALIST row, and ROWNO and
// PASNAME are bound only then because only the insert has them.
void bindDataListRow(fb::Transaction& tra, const CreationSite& site, const DataSetShape& shape, int gassan,
                     const std::string& folder) {
  fb::Statement st(tra, shape.member == 0 ? kUpdateSlot : kInsertMember);
  st.setInt("REC", shape.slot);
  st.setInt("GROUPID", site.groupId);
  st.setString("ENTTEXT", shape.name);
  st.setString("SHOUGOU", shape.shougou);
  st.setInt("DATATYPE", shape.dataType);
  st.setInt("CODETYPE", shape.codeType);
  st.setInt("NENDO", shape.nendo);
  st.setDateTime("KISHU", shape.kishu);
  st.setDateTime("KIMATU", shape.kimatu);
  st.setInt("VER_MAJOR", shape.version.major);
  st.setInt("VER_MINOR1", shape.version.minor1);
  st.setInt("VER_MINOR2", shape.version.minor2);
  st.setString("VER_TEXT", "");
  st.setInt("GASSAN", gassan);
  st.setString("DATACODE", shape.dataCode);
  if (shape.member != 0) {
    st.setInt("ROWNO", shape.member);
    st.setString("PASNAME", folder);
  }
  // execute() gives the rows affected; anything but 1 throws, and the caller's CreationUndo then
  // removes the new database and files.
  if (st.execute() != 1) throw CreationError("the data list row of " + slotText(shape.slot, shape.member) + " was not written");
}

// AllOperators returns the group's OPCODE values as read; Listed returns the given codes unchanged
// after each is found among them. An unknown code throws before anything is written.
std::vector<int> grantedCodes(fb::Transaction& tra, const CreationSite& site, const DataSetShape& shape) {
  if (shape.grant == GrantMode::None) return {};
  std::vector<int> existing;
  {
    fb::Statement st(tra, kSelectOperatorCodes);
    st.setInt("GROUPID", site.groupId);
    st.open();
    while (st.next()) existing.push_back(static_cast<int>(st.getInt("OPCODE")));
  }
  if (shape.grant == GrantMode::AllOperators) return existing;
  for (const int code : shape.grantCodes) {
    if (std::find(existing.begin(), existing.end(), code) == existing.end()) {
      throw CreationError("operator " + std::to_string(code) + " does not exist");
    }
  }
  return shape.grantCodes;
}

}  // namespace

// The value is encoded for the ACCREG table under `type`; when the encoding gives no text, ATEXT
// is written empty.
void putAccReg(fb::Transaction& tra, const char* group, const char* key, const char* type, const RegValue& value) {
  const auto text = EncodeRegValue(RegTable::AccReg, type, value);
  fb::Statement st(tra, kPutAccReg);
  st.setString("AGROUP", group);
  st.setString("ACODE", key);
  st.setString("ATYPE", type);
  st.setString("ATEXT", text.value_or(std::string()));
  st.execute();
}

std::string userDatabaseName(const CreationSite& site, const std::string& folder) {
  // Without a databaseName function, the connection name is the local path folder/userDbFile.
  return site.databaseName ? site.databaseName(folder, site.userDbFile) : JoinPath(folder, site.userDbFile);
}

// Example: group 10000 and login code 5 give 100000005.
int fullOperatorCode(const CreationSite& site, int loginCode) { return site.groupId * 10000 + loginCode; }

fb::Attachment connectSystemDatabase(const CreationSite& site) {
  try {
    return fb::Attachment::connect(site.systemDatabase, site.params);
  } catch (const DbError& e) {
    throw CreationError("cannot open the system database " + site.systemDatabase + ": " + e.message);
  }
}

// Two digits up to 99: 7 gives "07", 12 gives "12".
std::string memberFolderName(int member) {
  return (member < 10 ? "0" : "") + std::to_string(member);
}

void validateDataSet(const DataSetShape& shape) {
  // The checks run in this order and the first that fails throws, so one fault is reported at a
  // time.
  if (shape.slot < 1) throw CreationError("slot " + std::to_string(shape.slot) + " is not a slot number");
  if (shape.member < 0 || shape.member > kMaxMembers) {
    throw CreationError("member " + std::to_string(shape.member) + " is outside 1.." + std::to_string(kMaxMembers));
  }
  checkName("the data set name", shape.name, kMaxListName);
  checkName("the company name", shape.shougou, kMaxShougou);
  checkOptionalText("the company name reading", shape.kana, kMaxKana);
  // Only printable ASCII 0x20..0x7E, at most 10 bytes; an empty code passes.
  if (shape.dataCode.size() > kMaxDataCode ||
      std::any_of(shape.dataCode.begin(), shape.dataCode.end(), [](char c) { return c < 0x20 || c > 0x7E; })) {
    throw CreationError("the data code \"" + shape.dataCode + "\" is not up to 10 ASCII characters");
  }
  if (shape.dataType < 1 || shape.dataType > 3) {
    throw CreationError("data type " + std::to_string(shape.dataType) + " is not 1 (corporation), 2 (individual) or 3 (medical corporation)");
  }
  if (!codeTypeValid(shape.dataType, shape.codeType)) {
    throw CreationError("code type " + std::to_string(shape.codeType) + " does not go with data type " +
                     std::to_string(shape.dataType) + " (individuals 1..4, the others 1)");
  }
  // Example: 25 and 99 pass; 0 and 29..31 fail.
  if (!(shape.sime >= 1 && shape.sime <= 28) && shape.sime != 99) {
    throw CreationError("closing day " + std::to_string(shape.sime) + " is not 1..28 or 99 (month end)");
  }
  if (shape.nendo < 1) throw CreationError("fiscal year number " + std::to_string(shape.nendo) + " is below 1");
  // Members get kGassanMember from createDataSet, so their shape must leave gassan at 0.
  if (shape.member != 0 && shape.gassan != 0) throw CreationError("a member of a consolidated data set has no consolidation kind of its own");
  if (shape.gassan < 0 || shape.gassan > 2) {
    throw CreationError("consolidation kind " + std::to_string(shape.gassan) + " is not 0, 1 or 2");
  }
  if (shape.kishu.isZero() || shape.kimatu.isZero()) throw CreationError("the fiscal year needs its first and last day");
  if (shape.kimatu < shape.kishu) throw CreationError("the fiscal year ends before it begins");
  // The last day must come before the day twelve months after the first, so a year ending exactly
  // twelve months on fails.
  if (shape.kimatu >= addMonths(shape.kishu, 12)) throw CreationError("the fiscal year is longer than twelve months");
  if (shape.version < kUserSchemaBase) {
    throw CreationError("data version " + shape.version.text() + " is older than " + kUserSchemaBase.text() +
                     ", the oldest this program can build");
  }
  // Every character must appear in kScrambleAlphabet, and more than kPasswordLength characters
  // fail.
  if (!shape.dataPassword.empty()) {
    const std::string alphabet = kScrambleAlphabet;
    if (shape.dataPassword.size() > static_cast<std::size_t>(kPasswordLength) ||
        shape.dataPassword.find_first_not_of(alphabet) != std::string::npos) {
      throw CreationError("the data password must be 1 to 8 letters and digits");
    }
  }
}

DataSetLocation createDataSet(const CreationSite& site, const DataSetShape& shape) {
  validateDataSet(shape);
  // Members always get kGassanMember, and slot data sets get the kind they were given.
  const int gassan = shape.member == 0 ? shape.gassan : kGassanMember;
  fb::Attachment sys = connectSystemDatabase(site);
  try {
    // One Consistency transaction covers the slot read, the member check, the operator read and
    // the final row writes. It is committed only after the user database and information file are
    // complete.
    fb::Transaction sysTra(sys, fb::TransactionKind::Consistency);
    sysTra.start();

    const auto row = readSlot(sysTra, site.groupId, shape.slot);
    if (!row) {
      throw CreationError("the data list has no slot " + std::to_string(shape.slot) + " (it has 1.." +
                       std::to_string(site.dataListCount) + ")");
    }
    // A slot bound to a shared data area is created in the working folder the data selection
    // fetched it to, which the module is given; without a folder its area is not reachable here.
    if (row->netDrive == 1 && shape.folder.empty()) {
      throw CreationError("slot " + std::to_string(shape.slot) + " is bound to a shared data area");
    }
    const bool blank = TrimBlanks(row->entText).empty();
    // shape.folder replaces the data list's PASNAME; for a member it is the parent folder, below
    // which the member folder is joined.
    const std::string parentFolder = shape.folder.empty() ? row->pasName : shape.folder;
    std::string folder = parentFolder;
    if (shape.member == 0) {
      if (!blank) throw CreationError("slot " + std::to_string(shape.slot) + " holds \"" + row->entText + "\" already");
    } else {
      // A member needs a named slot whose GASSAN is 1 or 2.
      if (blank || (row->gassan != 1 && row->gassan != 2)) {
        throw CreationError("slot " + std::to_string(shape.slot) + " holds no consolidated data set");
      }
      fb::Statement member(sysTra, kSelectMember);
      member.setInt("REC", shape.slot);
      member.setInt("ROWNO", shape.member);
      member.setInt("GROUPID", site.groupId);
      member.open();
      if (member.next()) throw CreationError(slotText(shape.slot, shape.member) + " exists already");
      folder = JoinPath(parentFolder, memberFolderName(shape.member));
    }
    // Only a path beginning with '/' is accepted; an empty PASNAME fails here too.
    if (folder.empty() || folder.front() != '/') {
      throw CreationError("the data list names no folder for " + slotText(shape.slot, shape.member));
    }
    const std::string database = JoinPath(folder, site.userDbFile);
    std::error_code ec;
    // An existing database is never overwritten; this check also lets CreationUndo treat any
    // database it finds as its own.
    if (fs::exists(database, ec)) throw CreationError(database + " exists already");
    // Operators are checked before CreationUndo exists, so an unknown code leaves no folder
    // behind.
    const std::vector<int> codes = grantedCodes(sysTra, site, shape);

    // Constructed before create_directories, so it records whether the folder and information file
    // already existed.
    CreationUndo undo(folder, database, userDatabaseName(site, folder), JoinPath(folder, site.infoFileName), site.params);
    fs::create_directories(folder, ec);
    if (ec) throw CreationError("cannot create the folder " + folder + ": " + ec.message());
    // A failure reported in `made` throws here, and CreationUndo then removes what was made.
    const SchemaResult made = createUserDatabase(userDatabaseName(site, folder), site.params, shape.version);
    if (!made.ok) throw CreationError("cannot create the user database " + database + ": " + made.error);
    {
      fb::Attachment user = fb::Attachment::connect(userDatabaseName(site, folder), site.params);
      fillUserDatabase(user, site, shape, gassan, codes);
      user.detach();
    }
    writeDataSetInfoFile(JoinPath(folder, site.infoFileName),
                         DataSetSummary{shape.name, shape.dataCode, shape.dataType, shape.codeType, shape.shougou, shape.kana,
                                        shape.nendo, shape.kishu, shape.kimatu, shape.version, gassan});
    bindDataListRow(sysTra, site, shape, gassan, folder);
    // For a member, the parent's count is taken in sysTra, so the row just inserted is included.
    if (shape.member != 0) updateMemberCount(site, sysTra, shape.slot, parentFolder);
    // Commit comes before done(), so if it throws the undo still removes the new database and
    // files.
    sysTra.commit();
    undo.done();
    sys.detach();
    return DataSetLocation{shape.slot, shape.member, folder};
  } catch (const DbError& e) {
    throw CreationError("cannot create the data set of " + slotText(shape.slot, shape.member) + ": " + e.message);
  }
}

// A slot or member counts only when its data-list row exists, the slot's ENTTEXT is not blank, and
// its folder holds the user database file; every other case gives the same CreationError.
std::string dataSetFolder(const CreationSite& site, int slot, int member) {
  fb::Attachment sys = connectSystemDatabase(site);
  try {
    fb::Transaction tra(sys, fb::TransactionKind::ReadCommitted);
    tra.start();
    std::string folder;
    const auto row = readSlot(tra, site.groupId, slot);
    if (row && !TrimBlanks(row->entText).empty()) {
      if (member == 0) {
        folder = row->pasName;
      } else {
        fb::Statement st(tra, kSelectMember);
        st.setInt("REC", slot);
        st.setInt("ROWNO", member);
        st.setInt("GROUPID", site.groupId);
        st.open();
        if (st.next()) folder = st.getString("PASNAME");
      }
    }
    tra.commit();
    sys.detach();
    std::error_code ec;
    if (folder.empty() || !fs::exists(JoinPath(folder, site.userDbFile), ec)) {
      throw CreationError("the data list has no data set in " + slotText(slot, member));
    }
    return folder;
  } catch (const DbError& e) {
    throw CreationError("cannot read the data list: " + e.message);
  }
}

}  // namespace zr::creation
