/*
 * Runs the checks a data set passes before use: the password dialog loop, the administrator test
 * from the system settings, and two queries in IBTransactionDAT, one for the operator's default
 * branch and one comparing branch counts.
 */
#include "data/data_set_rights.h"

#include <string>

#include "data/acc_info.h"
#include "data/data_module.h"
#include "data/db_error.h"
#include "data/failure_log.h"
#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "data/report_failure.h"
#include "data/system_def.h"
#include "platform/sjis_text.h"
#include "platform/ui_port.h"

namespace zr {

namespace {

constexpr const char* kSqlOpeDefSisetu =
    "SELECT OD.OPCODE,OD.SCODE FROM OPDEFSISETU OD\nINNER JOIN OPLICENSE OL ON (OD.OPCODE=OL.OPCODE)\n"
    "WHERE OD.OPCODE=:OPCODE";
constexpr const char* kSqlAllSiten = "SELECT SCODE FROM SISETUMST\nWHERE SCODE<>''\nORDER BY SCODE";
constexpr const char* kSqlOperatorSiten =
    "SELECT S.SCODE FROM SISETUMST S\nINNER JOIN OPLICENSE L ON (S.SCODE=L.SCODE)\n"
    "WHERE (S.SCODE<>'') AND (L.OPCODE=:OPCODE)\nORDER BY S.SCODE";
constexpr int kAdminJobLevel = 9;

// Counts a statement's rows by reading to the end; the close lets the same statement be opened and
// counted again.
int countRows(fb::Statement& st) {
  st.open();
  int n = 0;
  while (st.next()) ++n;
  st.close();
  return n;
}

}  // namespace

bool InputDataPassword(UiPort& ui, const TACCINF& info) {
  if (info.DataPassword.empty()) return true;
  InputRequest request;
  request.kind = InputKind::Secret;
  request.title = kPasswordCaption;
  request.message = kPasswordPrompt;
  request.messageColor = kColorWindowText;
  request.maxLength = kPasswordMaxLength;
  request.hint = kPasswordHint;
  request.required = true;
  request.centerOnScreen = true;
  for (int attempt = 1; attempt <= kPasswordTries; ++attempt) {
    if (attempt > 1) {
      request.message = kPasswordRetryPrompt;
      request.messageColor = kColorRed;
      request.value.clear();
    }
    // The input box writes the entered text back into request.value, which the comparison below
    // reads.
    if (ui.inputBox(request) != ModalResult::Ok) return false;
    if (TrimBlanks(request.value) == info.DataPassword) return true;
  }
  return false;
}

bool IsOperatorAdmin(TDM& dm) {
  const TSystemDef& sys = dm.state().sys;
  // FullAccess must be exactly 1; any other value grants nothing by itself.
  return sys.FullAccess == 1 || sys.OfficeStaff || sys.JobLevel == kAdminJobLevel;
}

bool fnGetExistsOpeDefSisetu(TDM& dm) {
  if (IsOperatorAdmin(dm)) return true;
  try {
    fb::TransactionScope scope(dm.IBTransactionDAT);
    bool found = false;
    {
      // Scoped so the statement is released before the commit.
      fb::Statement st(dm.IBTransactionDAT, kSqlOpeDefSisetu);
      st.setInt("OPCODE", dm.state().sys.OpCode);
      st.open();
      found = st.next();
    }
    scope.commit();
    return found;
  } catch (const DbError& e) {
    // The refusal message that follows tells the user; the cause goes to the log.
    dm.failureLog().ReportDbError(e, "TDM.fnGetExistsOpeDefSisetu", "");
    return false;
  }
}

bool HasAllSitenRights(TDM& dm, const TACCINF& info, std::int32_t opCode) {
  if (info.SITEN == 0) return true;
  const bool admin = IsOperatorAdmin(dm);
  fb::Transaction& tra = dm.IBTransactionDAT;
  try {
    fb::TransactionScope scope(tra);
    int all = 0;
    int own = 0;
    {
      fb::Statement allList(tra, kSqlAllSiten);
      all = countRows(allList);
      if (admin) {
        // An administrator's own count is the full list counted a second time, so the two counts
        // always match.
        own = countRows(allList);
      } else {
        fb::Statement ownList(tra, kSqlOperatorSiten);
        ownList.setInt("OPCODE", opCode);
        own = countRows(ownList);
      }
    }
    scope.commit();
    // Example: five coded branches with four licensed to the operator gives 5 against 4, a
    // refusal.
    return all == own;
  } catch (const std::exception& e) {
    ReportFailure(dm, e, "TSitenList.Execute", kMsgSitenListFailed);
    // If the failure left the transaction active, it is committed, and when that commit fails too
    // it is forgotten, so the shared transaction is not left open.
    if (tra.isActive()) {
      try {
        tra.commit();
      } catch (const DbError&) {
        tra.forget();
      }
    }
    return false;
  }
}

}  // namespace zr
