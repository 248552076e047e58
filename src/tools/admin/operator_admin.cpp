/*
 * Checks operator values against what the logon accepts and writes operators to the OPERATOR table
 * of the system database, or lists their codes. addOperator first runs validateOperator, so a bad
 * value fails before any connection is made. It then counts rows with the same code and inserts
 * inside one transaction. A DbError from either database function comes back as an AdminError that
 * names the step.
 */
#include "tools/admin/operator_admin.h"

#include "data/db_error.h"
#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "platform/cp932.h"
#include "tools/admin/admin_context.h"
#include "tools/admin/admin_error.h"
#include "tools/admin/text_rules.h"

namespace zr::admin {

namespace {

constexpr const char* kCountOperator = "SELECT COUNT(*) AS RECCNT FROM OPERATOR WHERE GROUPID=:GROUPID AND OPCODE=:OPCODE";
// The plain password goes in only as a bound parameter; ZR_PASSWORD_HASH turns it into the stored
// PASSHASH inside the statement. The flag columns all start at 0.
constexpr const char* kInsertOperator =
    "INSERT INTO OPERATOR (GROUPID,OPCODE,OPNAME,JOBLEVEL,JIMUSHO,OKINIIRI,MYNUMBER_ADM,SHONIN,PASSHASH) "
    "VALUES (:GROUPID,:OPCODE,:OPNAME,:JOBLEVEL,0,0,0,0,ZR_PASSWORD_HASH(:PASSWORD))";
constexpr const char* kSelectCodes = "SELECT OPCODE FROM OPERATOR WHERE GROUPID=:GROUPID ORDER BY OPCODE";

// The limit checkName is given for the name.
constexpr std::size_t kMaxOperatorName = 40;  // OPERATOR.OPNAME

}  // namespace

// Turns an ordinary code into a full one, e.g. code 25 becomes kGroupId × 10000 + 25. addOperator
// itself stores the ordinary code in OPCODE, not this value.
int fullOperatorCode(int code) { return kGroupId * 10000 + code; }

void validateOperator(const OperatorSpec& shape) {
  if (shape.code < kMinOperatorCode || shape.code > kMaxOperatorCode) {
    throw AdminError("operator code " + std::to_string(shape.code) + " is outside " + std::to_string(kMinOperatorCode) +
                     ".." + std::to_string(kMaxOperatorCode) + " (the logon refuses codes below 10)");
  }
  checkName("operator name", shape.name, kMaxOperatorName);
  if (shape.jobLevel < 0 || shape.jobLevel > 9) {
    throw AdminError("job level " + std::to_string(shape.jobLevel) + " is outside 0..9");
  }
  if (shape.password.empty()) throw AdminError("the operator password is empty");
  // The password must convert to Shift-JIS, and its length is counted in characters, not bytes.
  if (!utf8ToCp932(shape.password)) throw AdminError("the operator password has characters Shift-JIS lacks");
  if (characterCount(shape.password) > kMaxPasswordLength) {
    throw AdminError("the operator password is longer than " + std::to_string(kMaxPasswordLength) +
                     " characters, more than the logon accepts");
  }
}

void addOperator(const AdminContext& ctx, const OperatorSpec& shape) {
  validateOperator(shape);
  fb::Attachment att = connectSystemDatabase(ctx);
  try {
    // The count and the insert run in one consistency transaction, so both see the same table. The
    // count statement is scoped so it is closed before the insert.
    fb::Transaction tra(att, fb::TransactionKind::Consistency);
    tra.start();
    {
      fb::Statement count(tra, kCountOperator);
      count.setInt("GROUPID", kGroupId);
      count.setInt("OPCODE", shape.code);
      count.open();
      // No row, or a count of 0, lets the insert go ahead.
      if (count.next() && count.getInt("RECCNT") > 0) {
        throw AdminError("operator " + std::to_string(shape.code) + " exists already");
      }
    }
    fb::Statement insert(tra, kInsertOperator);
    insert.setInt("GROUPID", kGroupId);
    insert.setInt("OPCODE", shape.code);
    insert.setString("OPNAME", shape.name);
    insert.setInt("JOBLEVEL", shape.jobLevel);
    insert.setString("PASSWORD", shape.password);
    insert.execute();
    tra.commit();
    att.detach();
  } catch (const DbError& e) {
    throw AdminError("cannot add operator " + std::to_string(shape.code) + ": " + e.message);
  }
}

std::vector<int> operatorCodes(const AdminContext& ctx) {
  fb::Attachment att = connectSystemDatabase(ctx);
  try {
    // A read-committed transaction is enough for this read-only listing, and ORDER BY gives the
    // ascending order callers expect.
    fb::Transaction tra(att, fb::TransactionKind::ReadCommitted);
    tra.start();
    std::vector<int> codes;
    {
      fb::Statement st(tra, kSelectCodes);
      st.setInt("GROUPID", kGroupId);
      st.open();
      while (st.next()) codes.push_back(static_cast<int>(st.getInt("OPCODE")));
    }
    tra.commit();
    att.detach();
    return codes;
  } catch (const DbError& e) {
    throw AdminError("cannot read the operators: " + e.message);
  }
}

}  // namespace zr::admin
