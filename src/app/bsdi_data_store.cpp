/*
 * Stores form sizes, screen key-values and processing history through the data module's two
 * transactions. Each operation opens a TransactionScope, runs its statements inside an inner block
 * that ends before the commit, and then commits. On an exception the scope is left without a
 * commit, and logFailure logs the error only when it is a DbError. The size and key-value
 * operations use the definition transaction and report failure as false; the history uses the data
 * transaction and throws again.
 */
#include "app/bsdi_data_store.h"

#include <stdexcept>

#include "data/data_module.h"
#include "data/db_error.h"
#include "data/failure_log.h"
#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "data/system_def.h"
#include "library/library_messages.h"
#include "platform/environment.h"

namespace zr {

namespace {

// Statements bind their parameters by name, and the names differ between statements (FNAME in the
// insert, FMNAME elsewhere), so each binding must use the name its own statement declares.
constexpr const char* kSqlGetFormSize =
    "SELECT FMTOP,FMLEFT,FMHEIGHT,FMWIDTH FROM FORMRSIZE\nWHERE FMNAME=:FMNAME AND OPCODE=:OPCODE";
constexpr const char* kSqlInsertFormSize =
    "INSERT INTO FORMRSIZE\nVALUES(:OPCODE ,:FNAME,:TOP,:LEFT,:HEIGHT,:WIDTH,:DEFHEIGHT,:DEFWIDTH)";
constexpr const char* kSqlPutFormSize =
    "UPDATE FORMRSIZE SET FMTOP=:FMTOP,FMLEFT=:FMLEFT,FMHEIGHT=:FMHEIGHT,FMWIDTH=:FMWIDTH\n"
    "WHERE OPCODE=:OPCODE AND FMNAME=:FMNAME";
constexpr const char* kSqlReadKeyValues =
    "SELECT KEYNAME,KEYVALUE FROM GAMENKEYVALUE\nWHERE OPCODE=:OPCODE AND FMNAME=:FMNAME\nORDER BY KEYNAME";
// UPDATE OR INSERT with MATCHING replaces the value of an existing key, so WriteKeyValue needs no
// lookup first.
constexpr const char* kSqlWriteKeyValue =
    "UPDATE OR INSERT INTO GAMENKEYVALUE(OPCODE,FMNAME,KEYNAME,KEYVALUE)\nVALUES(:OPCODE,:FMNAME,:KEYNAME,:KEYVALUE)\n"
    "MATCHING(OPCODE,FMNAME,KEYNAME)";
// The procedure runs both when a job opens and when it closes; the STATE text tells it which.
constexpr const char* kProcOpinfDelete = "EXECUTE PROCEDURE OPINF_DELETE(:OPCODE,:JOBNAME,:STATE)";
constexpr const char* kSqlInsertOpinf =
    "INSERT INTO OPINF(OPCODE,JOBNAME,PCNAME,OPENTIME)\nVALUES(:OPCODE,:JOBNAME,:PCNAME,:OPENTIME)";

// Operation names passed to the failure log, telling where a database error arose.
constexpr const char* kOpGetFormSize = "TBSDI.GetFormSize";
constexpr const char* kOpPutFormSize = "TBSDI.PutFormSize";
constexpr const char* kOpPutProcRireki = "TBSDI.PutProcRirekiInfo";
constexpr const char* kOpReadKeyValues = "TGamenKeyValue.Read";
constexpr const char* kOpWriteKeyValue = "TGamenKeyValue.Write";

// Logs a database error of the dialog's own work (the dialog shows nothing for it); other
// failures are left to the caller.
void logFailure(TDM& dm, const std::exception& e, const char* operation) {
  // Any other exception is still caught by the caller, which returns false or throws again; only a
  // DbError is logged.
  if (const auto* db = dynamic_cast<const DbError*>(&e)) dm.failureLog().ReportDbError(*db, operation, "");
}

}  // namespace

BsdiDataStore::BsdiDataStore(TDM& dm, const Environment& env, const Clock& clock)
    : m_dm(dm), m_env(env), m_clock(clock) {}

// Hands the stored rectangle to apply. When no row exists, apply gets the defaults and a row is
// inserted with them as both the current and the default size. apply always runs before the
// commit.
bool BsdiDataStore::GetFormSize(const std::string& formName, int opCode, const FormRect& defaults,
                                const std::function<void(const FormRect&)>& apply) {
  fb::Transaction& tra = m_dm.IBTransactionDEF;
  try {
    fb::TransactionScope scope(tra);
    // found is set inside the block, so the select statement is closed before the insert runs on
    // the same transaction.
    bool found = false;
    {
      fb::Statement st(tra, kSqlGetFormSize);
      st.setString("FMNAME", formName);
      st.setInt("OPCODE", opCode);
      st.open();
      if (st.next()) {
        found = true;
        // The columns are read as integers and narrowed to int for FormRect.
        apply({static_cast<int>(st.getInt("FMTOP")), static_cast<int>(st.getInt("FMLEFT")),
               static_cast<int>(st.getInt("FMHEIGHT")), static_cast<int>(st.getInt("FMWIDTH"))});
      }
    }
    if (!found) {
      apply(defaults);
      fb::Statement ins(tra, kSqlInsertFormSize);
      ins.setInt("OPCODE", opCode);
      ins.setString("FNAME", formName);
      ins.setInt("TOP", defaults.top);
      ins.setInt("LEFT", defaults.left);
      ins.setInt("HEIGHT", defaults.height);
      ins.setInt("WIDTH", defaults.width);
      ins.setInt("DEFHEIGHT", defaults.height);
      ins.setInt("DEFWIDTH", defaults.width);
      ins.execute();
    }
    scope.commit();
    return true;
  } catch (const std::exception& e) {
    // The scope has rolled back what it started.
    logFailure(m_dm, e, kOpGetFormSize);
    return false;
  }
}

// Only updates. With no row for this form and code, nothing changes and true is still returned;
// only GetFormSize creates the row.
bool BsdiDataStore::PutFormSize(const std::string& formName, int opCode, const FormRect& rect) {
  fb::Transaction& tra = m_dm.IBTransactionDEF;
  try {
    fb::TransactionScope scope(tra);
    {
      fb::Statement st(tra, kSqlPutFormSize);
      st.setInt("FMTOP", rect.top);
      st.setInt("FMLEFT", rect.left);
      st.setInt("FMHEIGHT", rect.height);
      st.setInt("FMWIDTH", rect.width);
      st.setInt("OPCODE", opCode);
      st.setString("FMNAME", formName);
      st.execute();
    }
    scope.commit();
    return true;
  } catch (const std::exception& e) {
    logFailure(m_dm, e, kOpPutFormSize);
    return false;
  }
}

// Each row becomes "KEYNAME=KEYVALUE" in key-name order: the row (Width, 10) gives "Width=10".
bool BsdiDataStore::ReadKeyValues(const std::string& formName, int opCode, std::vector<std::string>& lines) {
  lines.clear();
  fb::Transaction& tra = m_dm.IBTransactionDEF;
  try {
    fb::TransactionScope scope(tra);
    {
      fb::Statement st(tra, kSqlReadKeyValues);
      st.setInt("OPCODE", opCode);
      st.setString("FMNAME", formName);
      st.open();
      while (st.next()) lines.push_back(st.getString("KEYNAME") + "=" + st.getString("KEYVALUE"));
    }
    scope.commit();
    return true;
  } catch (const std::exception& e) {
    // Lines read before the failure are dropped, so the caller never gets a half-read list.
    lines.clear();
    logFailure(m_dm, e, kOpReadKeyValues);
    return false;
  }
}

bool BsdiDataStore::WriteKeyValue(const std::string& formName, int opCode, const std::string& name,
                                  const std::string& value) {
  fb::Transaction& tra = m_dm.IBTransactionDEF;
  try {
    fb::TransactionScope scope(tra);
    {
      fb::Statement st(tra, kSqlWriteKeyValue);
      st.setInt("OPCODE", opCode);
      st.setString("FMNAME", formName);
      st.setString("KEYNAME", name);
      st.setString("KEYVALUE", value);
      st.execute();
    }
    scope.commit();
    return true;
  } catch (const std::exception& e) {
    logFailure(m_dm, e, kOpWriteKeyValue);
    return false;
  }
}

// The delete procedure runs in both states. On opening, a new OPINF row also records the PC name
// and the clock's time. Errors are logged and thrown again as std::runtime_error with the same
// text, so callers must catch.
void BsdiDataStore::PutProcRirekiInfo(int opCode, const std::string& jobName, bool opening) {
  fb::Transaction& tra = m_dm.IBTransactionDAT;
  try {
    fb::TransactionScope scope(tra);
    {
      fb::Statement proc(tra, kProcOpinfDelete);
      proc.setInt("OPCODE", opCode);
      proc.setString("JOBNAME", jobName);
      proc.setString("STATE", opening ? libmsg::kHistoryOpen : libmsg::kHistoryClose);
      proc.execute();
    }
    if (opening) {
      const LibraryState& state = m_dm.state();
      fb::Statement ins(tra, kSqlInsertOpinf);
      ins.setInt("OPCODE", opCode);
      ins.setString("JOBNAME", jobName);
      ins.setString("PCNAME", PcName(m_env, state.connectMode, state.sys.WinUserName));
      ins.setDateTime("OPENTIME", m_clock.now());
      ins.execute();
    }
    scope.commit();
  } catch (const std::exception& e) {
    logFailure(m_dm, e, kOpPutProcRireki);
    throw std::runtime_error(e.what());
  }
}

}  // namespace zr
