// Creating a data set in a slot of the data list, the data-set creation module's job: the user
// database in the slot's folder (or, for a member of a consolidated data set, in a member folder
// below it) with its basic settings, data version, standard account master, operator rights and
// optional data password, the information file beside it, and the slot's data-list row (or the
// member's row). Everything is checked before anything is written; a failure half-way removes
// what was made. Failures throw AdminError.
#pragma once

#include <string>
#include <vector>

#include "data/schema_installer.h"
#include "platform/date_time.h"

namespace zr::admin {

struct AdminContext;

/// Which operators may use the new data set (OPDEFSISETU and OPLICENSE rows).
enum class GrantMode {
  AllOperators,  ///< every operator of the system database at creation time
  None,          ///< administrators only (they need no rows)
  Listed,        ///< the login codes in DataSetShape::grantCodes
};

struct DataSetShape {
  int slot = 0;
  int member = 0;          ///< 0: the slot's own data set; n: member n of the slot's consolidated data set
  std::string name;        ///< ENTTEXT, the name in the data list
  std::string shougou;     ///< company name
  std::string kana;        ///< reading of the company name (SKANA)
  std::string dataCode;    ///< DATACODE / SCODE1, ASCII
  int dataType = 1;        ///< 1 corporation, 2 individual, 3 medical corporation
  int codeType = 1;        ///< individuals: 1 general, 2 real estate, 3 clinic, 4 agriculture; else 1
  int sime = 99;           ///< closing day 1..28, 99 month end
  int nendo = 1;           ///< fiscal year number
  int gassan = 0;          ///< slot data sets: 0 normal, 1 consolidated, 2 consolidated head office/branch
  DateTime kishu;
  DateTime kimatu;
  SchemaVersion version = kUserSchemaCurrent;
  std::string dataPassword;  ///< empty: none; else 1 to 8 letters and digits
  GrantMode grant = GrantMode::AllOperators;
  std::vector<int> grantCodes;
};

struct DataSetLocation {
  int slot = 0;
  int member = 0;
  std::string folder;  ///< the data set's folder
};

/// Checks the values without touching any file; AdminError names the first fault.
void validateDataSet(const DataSetShape& shape);

DataSetLocation createDataSet(const AdminContext& ctx, const DataSetShape& shape);

/// The folder of the existing data set in `slot` (member 0) or of its member; AdminError when
/// the data list has no such data set.
std::string dataSetFolder(const AdminContext& ctx, int slot, int member);

/// The name of member n's folder below its parent's folder ("01", "02", ...).
std::string memberFolderName(int member);

}  // namespace zr::admin
