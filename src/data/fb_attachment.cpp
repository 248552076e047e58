/*
 * Opens, creates, drops and closes Firebird connections through the dispatcher and rethrows every
 * client failure as DbError. connect and create fill one DPB through addConnectParams; create adds
 * its creation parameters. Each Attachment keeps the transactions it has started: detach and
 * dropDatabase forget them first, and moves repoint them at the new owner, so a Transaction always
 * reaches its connection through a current pointer.
 */
#include "data/fb_attachment.h"

#include <utility>

#include "data/fb_api.h"
#include "data/fb_error.h"
#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "data/sql_scan.h"
#include "platform/cp932.h"

namespace zr::fb {

using detail::Dispatcher;
using detail::Status;
using detail::Xpb;

namespace {

// The one place that builds the connection parameters: user name, password and the wire
// character set, in this order. File names go as they are: UTF-8, the file system's own form.
void addConnectParams(Status& status, Xpb& dpb, const ConnectParams& params) {
  // Both connect and create send these entries; isc_dpb_utf8_filename marks the database name
  // passed with them as UTF-8.
  dpb->insertString(status.get(), isc_dpb_user_name, params.user.c_str());
  dpb->insertString(status.get(), isc_dpb_password, params.password.c_str());
  dpb->insertString(status.get(), isc_dpb_lc_ctype, params.charset.c_str());
  dpb->insertTag(status.get(), isc_dpb_utf8_filename);
}

}  // namespace

Attachment::~Attachment() {
  if (m_att == nullptr) return;
  try {
    detach();
  } catch (...) {
    // A connection that cannot be closed cleanly is gone for this program either way.
  }
}

Attachment::Attachment(Attachment&& other) noexcept
    : m_att(std::exchange(other.m_att, nullptr)),
      m_name(std::move(other.m_name)),
      m_active(std::exchange(other.m_active, {})) {
  adoptActive();
}

// The current connection is detached before taking over the other one, so its handle is not
// dropped without a detach.
Attachment& Attachment::operator=(Attachment&& other) noexcept {
  if (this != &other) {
    if (m_att != nullptr) {
      try {
        detach();
      } catch (...) {
        // As in the destructor.
      }
    }
    m_att = std::exchange(other.m_att, nullptr);
    m_name = std::move(other.m_name);
    m_active = std::exchange(other.m_active, {});
    adoptActive();
  }
  return *this;
}

void Attachment::adoptActive() noexcept {
  // Active transactions run on the connection, so they move with it.
  for (Transaction* t : m_active) t->m_attachment = this;
}

// The Status, DPB builder and dispatcher are freed on leaving this scope, also when attachDatabase
// throws.
Attachment Attachment::connect(const std::string& databaseName, const ConnectParams& params) {
  try {
    Status status;
    Xpb dpb(status, Firebird::IXpbBuilder::DPB);
    addConnectParams(status, dpb, params);
    Dispatcher dispatcher;
    Firebird::IAttachment* att =
        dispatcher->attachDatabase(status.get(), databaseName.c_str(), dpb.length(status), dpb.buffer(status));
    return Attachment(att, databaseName);
  } catch (const Firebird::FbException& e) {
    throwDbError(e);
  }
}

Attachment Attachment::create(const std::string& databaseName, const ConnectParams& params,
                              const std::string& defaultCharset, int pageSize) {
  try {
    Status status;
    Xpb dpb(status, Firebird::IXpbBuilder::DPB);
    addConnectParams(status, dpb, params);
    // Dialect, page size and database character set matter only at creation, so connect does not
    // send them.
    dpb->insertInt(status.get(), isc_dpb_sql_dialect, static_cast<int>(detail::kDialect));
    dpb->insertInt(status.get(), isc_dpb_page_size, pageSize);
    dpb->insertString(status.get(), isc_dpb_set_db_charset, defaultCharset.c_str());
    Dispatcher dispatcher;
    Firebird::IAttachment* att =
        dispatcher->createDatabase(status.get(), databaseName.c_str(), dpb.length(status), dpb.buffer(status));
    return Attachment(att, databaseName);
  } catch (const Firebird::FbException& e) {
    throwDbError(e);
  }
}

void Attachment::forgetTransactions() noexcept {
  // The loop runs over a copy, so it stays valid even if forgetting a transaction changes
  // m_active.
  const std::vector<Transaction*> active = m_active;
  for (Transaction* t : active) t->forget();
  m_active.clear();
}

void Attachment::detach() {
  if (m_att == nullptr) return;
  forgetTransactions();
  // m_att is cleared before the call, so the object counts as detached even when detach fails; on
  // failure the interface is released here instead.
  Firebird::IAttachment* att = std::exchange(m_att, nullptr);
  try {
    Status status;
    att->detach(status.get());  // releases the interface
  } catch (const Firebird::FbException& e) {
    att->release();
    throwDbError(e);
  }
}

void Attachment::dropDatabase() {
  if (m_att == nullptr) throw dbErrorFromCode(isc_bad_db_handle);
  forgetTransactions();
  try {
    Status status;
    m_att->dropDatabase(status.get());  // releases the interface
    // Cleared only after a successful drop: when the drop throws, the attachment stays connected,
    // with its transactions already forgotten.
    m_att = nullptr;
  } catch (const Firebird::FbException& e) {
    throwDbError(e);
  }
}

void Attachment::cancelOperation() noexcept {
  Firebird::IAttachment* att = m_att;
  if (att == nullptr) return;
  try {
    Status status;
    // fb_cancel_raise makes the running request fail with the cancel error instead of ending the
    // attachment.
    att->cancelOperation(status.get(), fb_cancel_raise);
  } catch (const Firebird::FbException&) {
    // Nothing is running, or cancelling is disabled: nothing to stop.
  }
}

void Attachment::executeScript(std::string_view script) {
  if (m_att == nullptr) throw dbErrorFromCode(isc_bad_db_handle);
  // Each statement commits before the next starts, so a failure leaves the earlier statements of
  // the script applied.
  for (const std::string& statement : splitSqlScript(script)) {
    Transaction tra(*this, TransactionKind::ReadCommitted);
    try {
      tra.start();
      const std::string wire = utf8ToCp932Lossy(statement);
      Status status;
      m_att->execute(status.get(), tra.raw(), static_cast<unsigned>(wire.size()), wire.c_str(), detail::kDialect,
                     nullptr, nullptr, nullptr, nullptr);
      tra.commit();
    } catch (const Firebird::FbException& e) {
      // Errors from execute arrive as FbException, those of the wrapper calls as DbError; both are
      // rethrown with the failing statement appended after a newline.
      DbError error = dbErrorFromStatus(e.getStatus());
      throw DbError(error.iscCode, error.sqlCode, error.message + "\n" + statement);
    } catch (const DbError& e) {
      throw DbError(e.iscCode, e.sqlCode, e.message + "\n" + statement);
    }
  }
}

bool Attachment::hasColumn(const std::string& table, const std::string& column) {
  Transaction tra(*this, TransactionKind::ReadCommitted);
  tra.start();
  // The names are bound as parameters and compared as given, so case matters.
  Statement st(tra,
               "SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :TABLE_NAME AND "
               "RDB$FIELD_NAME = :COLUMN_NAME");
  st.setString("TABLE_NAME", table);
  st.setString("COLUMN_NAME", column);
  st.open();
  const bool found = st.next();
  st.close();
  tra.commit();
  return found;
}

}  // namespace zr::fb
