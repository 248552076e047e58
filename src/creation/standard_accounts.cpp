/*
 * Filters one constant table of accounts by data type to give a new data set's account master and
 * the names of its system accounts. Each entry carries a bit set of the data types it belongs to,
 * and scopeOf turns a data type into one of those bits. Both public functions keep the table's
 * order, which is ascending by internal code. codeType affects only the system names, through
 * isSystemFor.
 */
#include "creation/standard_accounts.h"

namespace zr::creation {

namespace {

// The bits start at 1 << 1, so bit 0 is unused. kAll marks the accounts shared by all three data
// types.
enum Scope : unsigned {
  kCorporation = 1U << 1,
  kIndividual = 1U << 2,
  kMedical = 1U << 3,
  kAll = kCorporation | kIndividual | kMedical,
};

struct Entry {
  int kcode;
  const char* userCode;
  const char* name;
  unsigned scope;
  bool system;  // named in ACCDEF2
};

// Codes: 1xxx current assets, 2xxx fixed and deferred assets, 3xxx liabilities, 4xxx capital,
// 5xxx-6xxx costs and expenses, 9xxx bookkeeping accounts.
constexpr Entry kAccounts[] = {
    {1110, "111", "現金", kAll, true},
    {1120, "112", "普通預金", kAll, false},
    {1210, "121", "受取手形", kCorporation, true},
    {1215, "125", "割引手形", kCorporation, true},
    {1216, "126", "裏書手形", kCorporation, true},
    {1220, "131", "売掛金", kCorporation | kIndividual, false},
    {1225, "132", "医業未収金", kMedical, false},
    {1510, "151", "仮払消費税", kAll, true},
    {2110, "211", "建物", kAll, false},
    {2120, "212", "建物附属設備", kAll, false},
    {2130, "213", "構築物", kAll, false},
    {2140, "214", "機械装置", kAll, false},
    {2150, "215", "車両運搬具", kAll, false},
    {2160, "216", "工具器具備品", kAll, false},
    {2165, "217", "医療用器械備品", kMedical, false},
    {2170, "218", "一括償却資産", kAll, false},
    {2180, "219", "リース資産", kAll, false},
    {2190, "221", "土地", kAll, false},
    {2210, "231", "ソフトウェア", kAll, false},
    {2310, "251", "繰延資産", kAll, false},
    {3110, "311", "買掛金", kAll, false},
    {3210, "321", "仮受消費税", kAll, true},
    {3220, "322", "リース債務", kAll, false},
    {3230, "323", "賞与引当金", kMedical, false},
    {4110, "411", "資本金", kCorporation, false},
    {4120, "412", "出資金", kMedical, false},
    {4130, "421", "繰越利益剰余金", kCorporation, true},
    {4135, "422", "前期繰越利益", kMedical, true},
    {4210, "431", "元入金", kIndividual, true},
    {4220, "432", "事業主貸", kIndividual, true},
    {4230, "433", "事業主借", kIndividual, true},
    {5110, "511", "売上高", kCorporation | kIndividual, false},
    {5120, "512", "医業収益", kMedical, false},
    {6110, "611", "給料", kAll, false},
    {6115, "612", "賞与", kCorporation | kMedical, false},
    {6120, "613", "賞与引当金繰入額", kMedical, false},
    {6125, "614", "退職給付費用", kMedical, false},
    {6210, "621", "減価償却費", kAll, false},
    {6220, "622", "消耗品費", kAll, false},
    {6230, "623", "支払リース料", kAll, false},
    {6240, "624", "繰延資産償却", kAll, false},
    {9990, "999", "諸口", kAll, true},
};

// Any type other than 2 or 3, including 0 or an unknown value, is treated as a corporation.
unsigned scopeOf(int dataType) {
  switch (dataType) {
    case 2:
      return kIndividual;
    case 3:
      return kMedical;
    default:
      return kCorporation;
  }
}

// The system accounts a data set of this type resolves by name; the medical corporation's
// own ones (給料, 賞与, ...) only with its code type 1.
bool isSystemFor(const Entry& entry, int dataType, int codeType) {
  // A flagged account counts only if it belongs to this data type. An unflagged account counts
  // only for a medical corporation (type 3) with code type 1, and then only under these four
  // names.
  if (entry.system) return (entry.scope & scopeOf(dataType)) != 0;
  if (dataType != 3 || codeType != 1) return false;
  const std::string name = entry.name;
  return name == "給料" || name == "賞与" || name == "賞与引当金繰入額" || name == "退職給付費用";
}

}  // namespace

// codeType is ignored, because the master depends on the data type alone. For type 2, 現金 (kAll) is
// included but 受取手形 (corporation only) is not.
std::vector<AccountRow> standardAccounts(int dataType, int /*codeType*/) {
  std::vector<AccountRow> rows;
  for (const Entry& entry : kAccounts) {
    if ((entry.scope & scopeOf(dataType)) != 0) rows.push_back({entry.kcode, entry.userCode, entry.name});
  }
  return rows;
}

std::vector<std::string> systemAccountNames(int dataType, int codeType) {
  std::vector<std::string> names;
  for (const Entry& entry : kAccounts) {
    // The scope test keeps every returned name inside standardAccounts of the same type. For type
    // 1 the names are 現金, 受取手形, 割引手形, 裏書手形, 仮払消費税, 仮受消費税, 繰越利益剰余金 and 諸口.
    if ((entry.scope & scopeOf(dataType)) != 0 && isSystemFor(entry, dataType, codeType)) names.emplace_back(entry.name);
  }
  return names;
}

}  // namespace zr::creation
