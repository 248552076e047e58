// The administrator's logon that zeimon-admin asks for before it changes anything of an
// existing system database (operators, data sets, the database itself), as the programs ask
// for an operator's logon: an operator code and its password, checked against OPERATOR with
// the database's own ZR_PASSWORD_VERIFY, and the job level of an administrator (9). Scripts give
// them in ZEIMON_ADMIN_CODE and ZEIMON_PASSWORD; else they are asked on the terminal. In
// stand-alone mode this keeps honest users apart, not the members of the product's group, who
// can write the database files: the server mode is the one that separates operators.
// Every refusal throws AdminError with a Japanese message; nothing is changed then.
#pragma once

#include <string>

namespace zr {
class Environment;
}

namespace zr::admin {

struct AdminContext;
class PasswordSource;

inline constexpr const char* kAdminCodeVariable = "ZEIMON_ADMIN_CODE";
inline constexpr const char* kLogonPasswordVariable = "ZEIMON_PASSWORD";

inline constexpr const char* kMsgAdminLogonNeeded =
    "管理者のログインが必要です。管理者のオペレータコードとパスワードを環境変数 ZEIMON_ADMIN_CODE と "
    "ZEIMON_PASSWORD に設定するか、端末から実行して下さい。";
inline constexpr const char* kMsgAdminLogonWrong = "管理者のコードまたはパスワードが違います。";
/// "%s" is the operator code.
inline constexpr const char* kMsgNotAdministrator =
    "オペレータ %s は管理者（処理レベル 9）ではありません。このコマンドは管理者だけが実行できます。";

/// Checks that `code` and `password` are those of an administrator of the system database.
void checkAdministrator(const AdminContext& ctx, const std::string& code, const std::string& password);

/// The administrator's code and password from the environment, else from `terminal`, then
/// checked; AdminError when they are missing or refused.
void logOnAdministrator(const AdminContext& ctx, const Environment& env, PasswordSource& terminal);

}  // namespace zr::admin
