// Creating a data set in a slot of the data list, the job of the data-set creation module
// ("QvKihonWiz") and of zeimon-admin: the user database in the slot's folder (or, for a member
// of a consolidated data set, in a member folder below it) with its basic settings, data
// version, standard account master, operator rights and optional data password, the
// information file beside it, and the slot's data-list row (or the member's row, with the
// parent's member count). Everything is checked before anything is written; a failure half-way
// removes what this creation made and nothing else (a folder or information file that was there
// before stays). Failures throw CreationError.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/fb_attachment.h"
#include "data/fb_transaction.h"
#include "data/registry_tables.h"
#include "data/schema_installer.h"
#include "platform/date_time.h"

namespace zr {
class Environment;
}

namespace zr::creation {

/// Where data sets are created: the system database with its data list, and the names of a
/// data set's files.
struct CreationSite {
  const Environment* env = nullptr;  ///< the scramble key of the data password
  std::string systemDatabase;        ///< connection name of the system database
  /// The connection name of a file in a folder (on a data server "host:folder/file"); empty:
  /// the file's path on this computer.
  std::function<std::string(const std::string& folder, const std::string& file)> databaseName;
  fb::ConnectParams params;
  std::string userDbFile = "qxacc.fdb";
  std::string infoFileName = "qxacc.ini";
  int dataListCount = 120;  ///< only named in the message about a missing slot
  int groupId = 10000;      ///< the operator group of the data list rows
};

/// Which operators may use the new data set (OPDEFSISETU and OPLICENSE rows).
enum class GrantMode {
  AllOperators,  ///< every operator of the system database at creation time
  None,          ///< administrators only (they need no rows)
  Listed,        ///< the login codes in DataSetShape::grantCodes
};

struct DataSetShape {
  int slot = 0;  ///< the data list row's REC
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
  /// The folder to create in instead of the one the data list names (the data-set creation
  /// module is given its folder); empty: the data list's folder.
  std::string folder;
};

struct DataSetLocation {
  int slot = 0;
  int member = 0;
  std::string folder;  ///< the data set's folder
};

/// Checks the values without touching any file; CreationError names the first fault.
void validateDataSet(const DataSetShape& shape);

DataSetLocation createDataSet(const CreationSite& site, const DataSetShape& shape);

/// The folder of the existing data set in `slot` (member 0) or of its member; CreationError when
/// the data list has no such data set.
std::string dataSetFolder(const CreationSite& site, int slot, int member);

/// The system database of `site`; CreationError when it cannot be opened.
fb::Attachment connectSystemDatabase(const CreationSite& site);

/// The connection name of the user database in `folder`.
std::string userDatabaseName(const CreationSite& site, const std::string& folder);

/// The group of the basic settings in a user database's ACCREG.
inline constexpr const char* kRegBasic = "基本設定";

/// Writes one setting of a user database's ACCREG in `tra` (inserted or replaced).
void putAccReg(fb::Transaction& tra, const char* group, const char* key, const char* type, const RegValue& value);

/// OPCODE of an operator's login code in the site's group.
int fullOperatorCode(const CreationSite& site, int loginCode);

/// The name of member n's folder below its parent's folder ("01", "02", ...).
std::string memberFolderName(int member);

}  // namespace zr::creation
