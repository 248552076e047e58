// Operators of the system database: adding one with its password kept only as the salted hash
// that the database's ZR_PASSWORD_HASH makes (the UDR plugin), so LOGONUSERTEST can check it.
// The rules are those of the logon: a code the logon dialog accepts (10 to 9999 here, the code
// becoming GroupId × 10000 + code) and a password it can type (1 to 16 characters). Failures
// throw AdminError; nothing is written then.
#pragma once

#include <string>
#include <vector>

namespace zr::admin {

struct AdminContext;

inline constexpr int kMinOperatorCode = 10;
inline constexpr int kMaxOperatorCode = 9999;
inline constexpr int kAdminJobLevel = 9;
inline constexpr int kMaxPasswordLength = 16;

struct OperatorSpec {
  int code = 0;
  std::string name;
  int jobLevel = 0;  ///< 0 to 9; 9 is an administrator
  std::string password;
};

/// Checks the values without touching the database; AdminError names the first fault.
void validateOperator(const OperatorSpec& shape);

/// Adds the operator to group 10000. An existing code is an error.
void addOperator(const AdminContext& ctx, const OperatorSpec& shape);

/// The login codes of the operators of group 10000, ascending.
std::vector<int> operatorCodes(const AdminContext& ctx);

/// GroupId × 10000 + code: the operator code of per-operator rows (rights, settings, logons).
int fullOperatorCode(int code);

}  // namespace zr::admin
