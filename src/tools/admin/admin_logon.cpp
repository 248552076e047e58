/*
 * Checks an administrator logon against the system database. The code and password come from the
 * environment or the terminal, and one query returns both whether the password matches the
 * operator's stored hash and the operator's job level. Bad input is still sent to the database in
 * a neutral form, so a refusal takes as long as a wrong password, and only afterwards is the
 * request refused.
 */
#include "tools/admin/admin_logon.h"

#include <optional>

#include "data/db_error.h"
#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "platform/environment.h"
#include "platform/text_format.h"
#include "tools/admin/admin_context.h"
#include "tools/admin/admin_error.h"
#include "tools/admin/operator_admin.h"
#include "tools/admin/password_prompt.h"
#include "tools/admin/text_rules.h"

namespace zr::admin {

namespace {

// One row for any code: an operator that does not exist is checked against no hash, which the
// routine makes cost as much as a real one, so the answer takes as long either way.
constexpr const char* kSqlCheckAdministrator =
    "SELECT ZR_PASSWORD_VERIFY(:PASSWORD,"
    " (SELECT PASSHASH FROM OPERATOR WHERE GROUPID=:GROUPID AND OPCODE=:OPCODE)) AS MATCHED,"
    " (SELECT JOBLEVEL FROM OPERATOR WHERE GROUPID=:GROUPID AND OPCODE=:OPCODE) AS JOBLEVEL"
    " FROM RDB$DATABASE";

// The routine takes passwords of up to 64 characters; a longer one is no operator's.
constexpr std::size_t kMaxCheckedPassword = 64;

// An empty variable counts as unset, so the terminal is asked instead.
std::optional<std::string> given(const Environment& env, const char* name) {
  auto value = env.variable(name);
  if (!value || value->empty()) return std::nullopt;
  return value;
}

}  // namespace

void checkAdministrator(const AdminContext& ctx, const std::string& code, const std::string& password) {
  const auto number = parseWholeNumber(code);
  const bool validCode = number && *number >= kMinOperatorCode && *number <= kMaxOperatorCode;
  const bool validPassword = characterCount(password) <= kMaxCheckedPassword;
  fb::Attachment att = connectSystemDatabase(ctx);
  bool matched = false;
  std::optional<std::int64_t> level;
  try {
    fb::Transaction tra(att, fb::TransactionKind::ReadCommitted);
    tra.start();
    {
      fb::Statement st(tra, kSqlCheckAdministrator);
      // Out-of-range inputs are sent as an empty password and code 0 rather than skipped, which
      // keeps the query the same for every refusal.
      st.setString("PASSWORD", validPassword ? password : std::string());
      st.setInt("GROUPID", kGroupId);
      st.setInt("OPCODE", validCode ? *number : 0);
      st.open();
      if (st.next()) {
        matched = st.getInt("MATCHED") == 1;
        if (!st.isNull("JOBLEVEL")) level = st.getInt("JOBLEVEL");
      }
    }
    tra.commit();
    att.detach();
  } catch (const DbError& e) {
    throw AdminError("管理者のログインを確かめられませんでした: " + e.message);
  }
  // All three conditions share one message, so the answer does not tell which part was wrong.
  // Reaching the next check means number holds a value.
  if (!matched || !validCode || !validPassword) throw AdminError(kMsgAdminLogonWrong);
  if (level != kAdminJobLevel) throw AdminError(Format(kMsgNotAdministrator, {std::to_string(*number)}));
}

void logOnAdministrator(const AdminContext& ctx, const Environment& env, PasswordSource& terminal) {
  std::optional<std::string> code = given(env, kAdminCodeVariable);
  if (!code) code = terminal.askText("管理者のオペレータコード");
  // A value missing from both the environment and the terminal gives the same logon-needed
  // message, for the code and for the password.
  if (!code) throw AdminError(kMsgAdminLogonNeeded);
  std::optional<std::string> password = given(env, kLogonPasswordVariable);
  if (!password) password = terminal.ask("管理者のパスワード", false);
  if (!password) throw AdminError(kMsgAdminLogonNeeded);
  checkAdministrator(ctx, *code, *password);
}

}  // namespace zr::admin
