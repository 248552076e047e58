// The standard account master of a new data set: the depreciable-asset accounts of the asset
// register, the accounts a depreciation schedule books to, and the system accounts the data set
// names in ACCDEF2 (現金, 諸口, ... and those of its data type). Static data; nothing fails.
#pragma once

#include <string>
#include <vector>

namespace zr::creation {

struct AccountRow {
  int kcode = 0;          ///< KAMOKUMST.KCODE, the internal code
  std::string userCode;   ///< KAMOKUMST.USERCODE, the code the user sees
  std::string name;       ///< KAMOKUMST.KNAME
};

/// Every account of the master of a data set of this type (1 corporation, 2 individual,
/// 3 medical corporation), in code order.
std::vector<AccountRow> standardAccounts(int dataType, int codeType);

/// The names of the system accounts that ACCDEF2 maps to their codes for this data type; each
/// is in standardAccounts() of the same type.
std::vector<std::string> systemAccountNames(int dataType, int codeType);

}  // namespace zr::creation
