/*
 * Adds operators with addOperator on a freshly initialised system database. Each one is then tried
 * through the database procedure that the logon dialog calls, and the OPERATOR table is read. The
 * refusal test checks the message for each rejected OperatorSpec, and checks that only the
 * administrator from initialise is left. The last test shows that addOperator needs an existing
 * system database.
 */
#include "tools/admin/operator_admin.h"

#include <gtest/gtest.h>

#include "admin_test_env.h"
#include "data/fb_attachment.h"
#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "tools/admin/admin_error.h"

namespace zr::admin {
namespace {

using testing::AdminDbTest;
using testing::query;
using testing::Rows;

// "NUM|LOGINCODE|JOBLEVEL" of a logon through the system database's procedure, as the logon
// dialog calls it; the logon is removed again so each row starts from no one logged on.
std::string logon(const AdminContext& ctx, int code, const std::string& password) {
  // A fresh attachment for each call, so no logon depends on an earlier one.
  fb::Attachment att = fb::Attachment::connect(ctx.systemDbPath(), ctx.connectParams());
  std::string row;
  {
    fb::Transaction tra(att, fb::TransactionKind::ReadCommitted);
    tra.start();
    {
      fb::Statement st(tra, "SELECT NUM,LOGINCODE,JOBLEVEL FROM LOGONUSERTEST(:PCNAME,:GROUPID,:OPCODE,:APPVERSION,:PASWORD)");
      st.setString("PCNAME", "testhost");
      st.setInt("GROUPID", 10000);
      st.setInt("OPCODE", code);
      st.setInt("APPVERSION", 2);
      st.setString("PASWORD", password);
      st.open();
      // A procedure that returns no row gives "no row", which matches none of the expected
      // strings.
      row = st.next() ? st.getString("NUM") + "|" + st.getString("LOGINCODE") + "|" + st.getString("JOBLEVEL") : "no row";
    }
    {
      // Deleting in the same transaction means the commit removes the logon row together with the
      // read.
      fb::Statement del(tra, "DELETE FROM LOGONUSERLIST");
      del.execute();
    }
    tra.commit();
  }
  // Detached only after the transaction's scope has committed and closed.
  att.detach();
  return row;
}

class OperatorAdminTest : public AdminDbTest {};

TEST_F(OperatorAdminTest, AddedOperatorsLogOnWithTheirPasswordOnly) {
  const AdminContext ctx = initialise();
  addOperator(ctx, OperatorSpec{11, "経理 花子", 5, "ﾊﾅｺのパス"});
  addOperator(ctx, OperatorSpec{9999, "監査", 9, "a"});
  struct Row {
    const char* name;
    int code;
    const char* password;
    const char* expected;
  };
  // NUM is 1 for job level 9 and 0 for lower levels; a refused logon gives -1|0|0 whatever the
  // cause.
  const Row rows[] = {
      {"the administrator of init logs on as an administrator", 10, "kanri-pass", "1|10|9"},
      {"an operator logs on with NUM 0 and its job level", 11, "ﾊﾅｺのパス", "0|11|5"},
      {"job level 9 makes an administrator", 9999, "a", "1|9999|9"},
      {"a wrong password is refused", 11, "ﾊﾅｺのﾊﾟｽ", "-1|0|0"},
      {"passwords compare case-sensitively", 10, "KANRI-PASS", "-1|0|0"},
      {"an unknown code is refused", 12, "kanri-pass", "-1|0|0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(logon(ctx, row.code, row.password), row.expected);
  }
  // Stored passwords are checked only for the pbkdf2-sha256$ prefix, never as plain text.
  EXPECT_EQ(query(ctx.systemDbPath(),
                  "SELECT OPCODE,OPNAME,JOBLEVEL,IIF(PASSHASH LIKE 'pbkdf2-sha256$%',1,0) FROM OPERATOR ORDER BY OPCODE"),
            (Rows{"10|管理者|9|1", "11|経理 花子|5|1", "9999|監査|9|1"}));
}

TEST_F(OperatorAdminTest, RefusesWhatTheLogonCouldNotUse) {
  const AdminContext ctx = initialise();
  struct Row {
    const char* name;
    OperatorSpec shape;
    const char* message;
  };
  // The last password has 17 characters, one more than the 16 the message names.
  const Row rows[] = {
      {"a code taken already", {10, "二人目", 1, "pw"}, "operator 10 exists already"},
      {"a code below 10", {5, "五番", 1, "pw"}, "operator code 5 is outside 10..9999 (the logon refuses codes below 10)"},
      {"a code above 9999", {10000, "万番", 1, "pw"}, "operator code 10000 is outside 10..9999 (the logon refuses codes below 10)"},
      {"a job level above 9", {13, "十三番", 10, "pw"}, "job level 10 is outside 0..9"},
      {"no name", {13, "  ", 1, "pw"}, "operator name is empty"},
      {"a password longer than the logon takes", {13, "十三番", 1, "パスワードパスワードパスワード12"},
       "the operator password is longer than 16 characters, more than the logon accepts"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    try {
      addOperator(ctx, row.shape);
      ADD_FAILURE() << "no error";
    } catch (const AdminError& e) {
      EXPECT_STREQ(e.what(), row.message);
    }
  }
  // One row: none of the refused specs was stored, only the administrator created by initialise.
  EXPECT_EQ(query(ctx.systemDbPath(), "SELECT COUNT(*) FROM OPERATOR"), Rows{"1"});
}

TEST_F(OperatorAdminTest, NeedsASystemDatabase) {
  try {
    // context() rather than initialise(), so no system database exists yet.
    addOperator(context(), OperatorSpec{11, "経理", 1, "pw"});
    ADD_FAILURE() << "no error";
  } catch (const AdminError& e) {
    EXPECT_EQ(std::string(e.what()), "there is no system database at " + commonDir() +
                                         "/data/qxaccdef.fdb; run \"zeimon-admin init\" first");
  }
}

}  // namespace
}  // namespace zr::admin
