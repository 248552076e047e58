/*
 * Reads and writes the search conditions in KENSAKUJYOKEN and runs the search dialog. Each
 * database step runs in its own read-committed transaction through inOwnTransaction, and a failure
 * goes to ReportFailure instead of propagating. KensakuSelectRecord creates the operator's row
 * when it is missing, so the later UPDATE statements have a row to change. TDataListKensakuBox
 * fills its operator and version lists in load. execute then maps a record to dialog positions and
 * back, where position 0 of each list is kKindNone.
 */
#include "selection/data_list_kensaku_box.h"

#include <algorithm>
#include <exception>
#include <tuple>

#include "data/data_module.h"
#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "data/report_failure.h"
#include "platform/text_format.h"
#include "platform/ui_port.h"

namespace zr {

namespace {

// The select reads no version mode or DataVer2, so a record read back always keeps the Equal mode
// of the empty record.
constexpr const char* kSqlSelect =
    "SELECT JYOKENUSE,DATATYPE,CODETYPE,DATACODE,DATANAME,TANTO,DATAVER,SEIHINNAME,SORTCOL,SORTTYPE FROM KENSAKUJYOKEN\n"
    "WHERE (OPCODE=:OPCODE)AND(LISTTYPE=:LISTTYPE)";
constexpr const char* kSqlInsert =
    "INSERT INTO KENSAKUJYOKEN(OPCODE,LISTTYPE,JYOKENUSE,DATATYPE,CODETYPE,DATACODE,DATANAME,TANTO,DATAVER,SEIHINNAME,"
    "SORTCOL,SORTTYPE)\n"
    "VALUES(:OPCODE,:LISTTYPE,:JYOKENUSE,:DATATYPE,:CODETYPE,:DATACODE,:DATANAME,:TANTO,:DATAVER,:SEIHINNAME,:SORTCOL,"
    ":SORTTYPE)";
constexpr const char* kSqlUpdate =
    "UPDATE KENSAKUJYOKEN\n"
    "SET JYOKENUSE=:JYOKENUSE,DATATYPE=:DATATYPE,CODETYPE=:CODETYPE,DATACODE=:DATACODE,DATANAME=:DATANAME,TANTO=:TANTO,\n"
    "DATAVER=:DATAVER,SEIHINNAME=:SEIHINNAME,SORTCOL=:SORTCOL,SORTTYPE=:SORTTYPE\n"
    "WHERE (OPCODE=:OPCODE)AND(LISTTYPE=:LISTTYPE)";
constexpr const char* kSqlUpdateSort =
    "UPDATE KENSAKUJYOKEN\n"
    "SET SORTCOL=:SORTCOL,SORTTYPE=:SORTTYPE\n"
    "WHERE (OPCODE=:OPCODE)AND(LISTTYPE=:LISTTYPE)";
constexpr const char* kSqlOperators = "SELECT OPCODE,OPNAME FROM OPERATOR\nWHERE GROUPID=:GROUPID\nORDER BY OPCODE";

// The widths of the text columns of KENSAKUJYOKEN, in characters. The dialog keeps within
// the first two; a record filled elsewhere is cut to them rather than failing in the database.
constexpr std::size_t kCodeColumnChars = 10;
constexpr std::size_t kNameColumnChars = 40;
constexpr std::size_t kVersionColumnChars = 20;
constexpr std::size_t kSeihinColumnChars = 60;

// The first n characters of a UTF-8 text.
std::string leftChars(const std::string& text, std::size_t n) {
  // count reaches n at the lead byte of character n+1, where the text is cut: "abcd" with n 2
  // returns "ab".
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && count++ == n) return text.substr(0, i);
  }
  return text;
}

// The versions of the user database layers the accounting product ships, newest first, with
// the names under which the product sold them.
struct KnownVersion {
  const char* text;
  const char* name;
};
// Listed newest first; Build puts these before any version found only in the rows.
constexpr KnownVersion kKnownVersions[] = {
    {"14.0", "ルミナ財務 Ver.14.0"}, {"13.0", "ルミナ財務 Ver.13.0"}, {"12.0", "ルミナ財務 Ver.12.0"},
    {"11.0", "ルミナ財務 Ver.11.0"}, {"10.1", "ルミナ財務 Ver.10.1"}, {"10.0", "ルミナ財務 Ver.10.0"},
};

void bindKey(fb::Statement& st, const TDataKensakuRec& rec) {
  st.setInt("OPCODE", rec.OpCode);
  st.setInt("LISTTYPE", rec.ListType);
}

void bindSort(fb::Statement& st, const TDataKensakuRec& rec) {
  // The grid column is stored as its sort code: column 3 is written as 1.
  st.setInt("SORTCOL", SortCodeOfColumn(rec.SortCol));
  st.setInt("SORTTYPE", rec.SortDesc);
}

void bindAll(fb::Statement& st, const TDataKensakuRec& rec) {
  bindKey(st, rec);
  st.setInt("JYOKENUSE", rec.JyokenUse);
  st.setInt("DATATYPE", rec.DataType);
  st.setInt("CODETYPE", rec.CodeType);
  st.setString("DATACODE", leftChars(rec.DataCode, kCodeColumnChars));
  st.setString("DATANAME", leftChars(rec.DataName, kNameColumnChars));
  st.setInt("TANTO", rec.Tanto);
  st.setString("DATAVER", leftChars(rec.DataVer, kVersionColumnChars));
  st.setString("SEIHINNAME", leftChars(rec.SeihinName, kSeihinColumnChars));
  bindSort(st, rec);
}

// Runs one statement of the box in its own read-committed transaction.
template <typename Work>
void inOwnTransaction(TDM& dm, Work work) {
  // commit is reached only when work returns; an exception leaves this frame before it.
  fb::Transaction tra(dm.IBDatabaseDEF, fb::TransactionKind::ReadCommitted);
  tra.start();
  work(tra);
  tra.commit();
}

}  // namespace

void TUserList::Read(TDM& dm, std::int32_t groupId) {
  // The list is cleared first, so a failed read leaves only the operators read before the failure.
  m_items.clear();
  inOwnTransaction(dm, [&](fb::Transaction& tra) {
    fb::Statement st(tra, kSqlOperators);
    st.setInt("GROUPID", groupId);
    st.open();
    // Operators come in OPCODE order, which becomes the order of the dialog's person list.
    while (st.next())
      m_items.push_back({static_cast<std::int32_t>(st.getInt("OPCODE")), st.getString("OPNAME")});
  });
}

std::string TSeihinVersionList::NameOf(const std::string& verText) {
  for (const KnownVersion& v : kKnownVersions)
    if (verText == v.text) return v.name;
  // An unknown text gets a generic name: "9.5" becomes "Ver.9.5".
  return "Ver." + verText;
}

void TSeihinVersionList::Build(const TDataSentakuRecArray& rows) {
  m_items.clear();
  for (const KnownVersion& v : kKnownVersions) m_items.push_back({v.text, v.name});
  std::vector<std::pair<std::int32_t, std::int32_t>> others;
  for (const TDataSentakuRec& row : rows) {
    // Rows whose major version is not above 0 add nothing.
    if (row.VerMajor <= 0) continue;
    const std::string text = Format("%d.%d", {row.VerMajor, row.VerMinor1});
    const bool known = std::any_of(m_items.begin(), m_items.end(), [&](const auto& v) { return v.VerText == text; });
    if (!known) others.emplace_back(row.VerMajor, row.VerMinor1);
  }
  std::sort(others.begin(), others.end());
  // The list is sorted and then made unique, so a version found on many rows is listed once.
  others.erase(std::unique(others.begin(), others.end()), others.end());
  for (const auto& [major, minor] : others) {
    const std::string text = Format("%d.%d", {major, minor});
    m_items.push_back({text, NameOf(text)});
  }
  std::stable_sort(m_items.begin(), m_items.end(), [](const TSeihinVersionRec& a, const TSeihinVersionRec& b) {
    const auto key = [](const std::string& t) {
      const std::size_t dot = t.find('.');
      // The key is numeric, so 10.1 sorts above 9.5, where text order would reverse them; every
      // text here has the "%d.%d" form that stoi can read.
      return std::make_tuple(std::stoi(t.substr(0, dot)), std::stoi(t.substr(dot + 1)));
    };
    return key(a.VerText) > key(b.VerText);
  });
}

bool KensakuSelectRecord(TDM& dm, std::int32_t opCode, KensakuListType listType, TDataKensakuRec& rec) {
  // The record is emptied first, so a failure leaves the caller with the empty conditions of this
  // operator and list type.
  rec = EmptyKensakuRec(opCode, listType);
  try {
    // Reading into a copy keeps values read before a failure from reaching rec.
    TDataKensakuRec read = rec;
    inOwnTransaction(dm, [&](fb::Transaction& tra) {
      fb::Statement st(tra, kSqlSelect);
      bindKey(st, read);
      st.open();
      if (st.next()) {
        read.JyokenUse = static_cast<std::int32_t>(st.getInt("JYOKENUSE"));
        read.DataType = static_cast<std::int32_t>(st.getInt("DATATYPE"));
        read.CodeType = static_cast<std::int32_t>(st.getInt("CODETYPE"));
        read.DataCode = st.getString("DATACODE");
        read.DataName = st.getString("DATANAME");
        read.Tanto = static_cast<std::int32_t>(st.getInt("TANTO"));
        read.DataVer = st.getString("DATAVER");
        read.SeihinName = st.getString("SEIHINNAME");
        // The stored sort code is turned back into a grid column: code 1 gives column 3.
        read.SortCol = SortColumnOfCode(static_cast<std::int32_t>(st.getInt("SORTCOL")));
        read.SortDesc = static_cast<std::int32_t>(st.getInt("SORTTYPE"));
        return;
      }
      // With no row yet, the cursor is closed and the empty record is inserted in the same
      // transaction, so later updates find a row.
      st.close();
      fb::Statement insert(tra, kSqlInsert);
      bindAll(insert, read);
      insert.execute();
    });
    rec = read;
    return true;
  } catch (const std::exception& e) {
    // The result is whatever ReportFailure returns for this failure.
    return ReportFailure(dm, e, kOperationKensakuSelect, kMsgKensakuSelectFailed);
  }
}

bool KensakuUpdateRecord(TDM& dm, const TDataKensakuRec& rec) {
  try {
    inOwnTransaction(dm, [&](fb::Transaction& tra) {
      // The UPDATE changes only an existing row, the one KensakuSelectRecord inserts when it is
      // missing.
      fb::Statement st(tra, kSqlUpdate);
      bindAll(st, rec);
      st.execute();
    });
    return true;
  } catch (const std::exception& e) {
    return ReportFailure(dm, e, kOperationKensakuUpdate, kMsgKensakuUpdateFailed);
  }
}

bool KensakuUpdateRecordSortField(TDM& dm, const TDataKensakuRec& rec) {
  try {
    inOwnTransaction(dm, [&](fb::Transaction& tra) {
      // Writes only SORTCOL and SORTTYPE and leaves the stored conditions as they are.
      fb::Statement st(tra, kSqlUpdateSort);
      bindKey(st, rec);
      bindSort(st, rec);
      st.execute();
    });
    return true;
  } catch (const std::exception& e) {
    return ReportFailure(dm, e, kOperationKensakuSort, kMsgKensakuUpdateFailed);
  }
}

bool TDataListKensakuBox::load(std::int32_t groupId, const TDataSentakuRecArray& rows) {
  // The version list is built from the rows before the database is read, so it is filled even when
  // the operator read fails.
  m_versions.Build(rows);
  try {
    m_users.Read(m_dm, groupId);
    return true;
  } catch (const std::exception& e) {
    // A failed read leaves an empty person list rather than a partial one.
    m_users = {};
    return ReportFailure(m_dm, e, kOperationKensakuSelect, kMsgKensakuSelectFailed);
  }
}

KensakuFields TDataListKensakuBox::fieldsOf(const TDataKensakuRec& rec) const {
  KensakuFields f;
  f.kind = DataKindIndex(rec.DataType, rec.CodeType);
  f.code = rec.DataCode;
  f.name = rec.DataName;
  // A person or version no longer in the lists shows the first entry ("選択なし").
  const auto& users = m_users.items();
  for (std::size_t i = 0; i < users.size(); ++i)
    if (rec.Tanto != 0 && users[i].OpCode == rec.Tanto) f.person = static_cast<int>(i) + 1;
  const auto& versions = m_versions.items();
  for (std::size_t i = 0; i < versions.size(); ++i)
    if (!rec.DataVer.empty() && versions[i].VerText == rec.DataVer) f.version = static_cast<int>(i) + 1;
  f.always = rec.JyokenUse == 1;
  return f;
}

void TDataListKensakuBox::applyFields(const KensakuFields& f, TDataKensakuRec& rec) const {
  // A position outside 1 to 6 clears the kind condition.
  if (f.kind >= 1 && f.kind <= static_cast<int>(std::size(kDataKinds))) {
    rec.DataType = kDataKinds[f.kind - 1].dataType;
    rec.CodeType = kDataKinds[f.kind - 1].codeType;
  } else {
    rec.DataType = 0;
    rec.CodeType = 0;
  }
  rec.DataCode = leftChars(f.code, kKensakuCodeChars);
  rec.DataName = leftChars(f.name, kKensakuNameChars);
  const auto& users = m_users.items();
  // Position 0, or any position past the end of the list, gives Tanto 0, which sets no person
  // condition.
  rec.Tanto = f.person >= 1 && f.person <= static_cast<int>(users.size()) ? users[f.person - 1].OpCode : 0;
  const auto& versions = m_versions.items();
  if (f.version >= 1 && f.version <= static_cast<int>(versions.size())) {
    rec.DataVer = versions[f.version - 1].VerText;
    // The product name travels with the version text and is stored in SEIHINNAME.
    rec.SeihinName = versions[f.version - 1].SeihinName;
  } else {
    rec.DataVer.clear();
    rec.SeihinName.clear();
  }
  // The dialog offers single listed versions only, so the mode is reset to Equal and DataVer2 is
  // cleared.
  rec.VerMode = KensakuVersionMode::Equal;
  rec.DataVer2.clear();
  rec.JyokenUse = f.always ? 1 : 0;
}

ModalResult TDataListKensakuBox::execute(TDataListKensakuBoxView& view, TDataKensakuRec& rec) {
  std::vector<std::string> kinds{kKindNone};
  for (const DataKind& k : kDataKinds) kinds.emplace_back(k.text);
  std::vector<std::string> persons{kKindNone};
  // A person shows as "code:name"; for example, code 12 gives "12:" followed by the name.
  for (const TUserRec& u : m_users.items()) persons.push_back(Format("%d:%s", {u.OpCode, u.OpName}));
  std::vector<std::string> versions{kKindNone};
  for (const TSeihinVersionRec& v : m_versions.items()) versions.push_back(v.SeihinName);
  // Each choice list starts with kKindNone, so the view's positions match those used by fieldsOf
  // and applyFields.
  view.setChoices(kinds, persons, versions);
  view.setFields(fieldsOf(rec));
  const ModalResult result = view.showModal();
  // Only Ok writes the fields back; any other result leaves rec unchanged.
  if (result == ModalResult::Ok) applyFields(view.fields(), rec);
  return result;
}

}  // namespace zr
