#include "data/fb_transaction.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "data/fb_api.h"
#include "data/fb_attachment.h"
#include "data/fb_error.h"

namespace zr::fb {

using detail::Status;
using detail::Xpb;

namespace {

void addKindParams(Status& status, Xpb& tpb, TransactionKind kind) {
  switch (kind) {
    case TransactionKind::ReadCommitted:
      tpb->insertTag(status.get(), isc_tpb_read_committed);
      tpb->insertTag(status.get(), isc_tpb_rec_version);
      tpb->insertTag(status.get(), isc_tpb_nowait);
      break;
    case TransactionKind::Concurrency:
      tpb->insertTag(status.get(), isc_tpb_concurrency);
      tpb->insertTag(status.get(), isc_tpb_nowait);
      break;
    case TransactionKind::Consistency:
      tpb->insertTag(status.get(), isc_tpb_write);
      tpb->insertTag(status.get(), isc_tpb_consistency);
      break;
  }
}

}  // namespace

Transaction::~Transaction() { forget(); }

void Transaction::start() {
  if (m_tra != nullptr) throw std::logic_error("the transaction is already active");
  Firebird::IAttachment* att = m_attachment->raw();
  if (att == nullptr) throw dbErrorFromCode(isc_bad_db_handle);
  try {
    Status status;
    Xpb tpb(status, Firebird::IXpbBuilder::TPB);
    addKindParams(status, tpb, m_kind);
    m_tra = att->startTransaction(status.get(), tpb.length(status), tpb.buffer(status));
  } catch (const Firebird::FbException& e) {
    throwDbError(e);
  }
  m_attachment->m_active.push_back(this);
}

void Transaction::commit() {
  if (m_tra == nullptr) throw dbErrorFromCode(isc_bad_trans_handle);
  try {
    Status status;
    m_tra->commit(status.get());  // releases the interface
  } catch (const Firebird::FbException& e) {
    // A failed commit leaves the transaction active; the caller rolls it back.
    throwDbError(e);
  }
  ended();
}

void Transaction::commitRetaining() {
  if (m_tra == nullptr) throw dbErrorFromCode(isc_bad_trans_handle);
  try {
    Status status;
    m_tra->commitRetaining(status.get());
  } catch (const Firebird::FbException& e) {
    throwDbError(e);
  }
}

void Transaction::rollback() {
  if (m_tra == nullptr) throw dbErrorFromCode(isc_bad_trans_handle);
  Firebird::ITransaction* tra = m_tra;
  try {
    Status status;
    tra->rollback(status.get());  // releases the interface
    ended();
  } catch (const Firebird::FbException& e) {
    // A transaction that cannot be rolled back (a lost connection) is of no further use.
    tra->release();
    ended();
    throwDbError(e);
  }
}

void Transaction::forget() noexcept {
  if (m_tra == nullptr) return;
  try {
    rollback();
  } catch (...) {
    // The connection is going away; its transaction goes with it.
  }
}

void Transaction::ended() noexcept {
  m_tra = nullptr;
  auto& active = m_attachment->m_active;
  active.erase(std::remove(active.begin(), active.end(), this), active.end());
}

TransactionScope::TransactionScope(Transaction& tra) : m_tra(tra) {
  if (!m_tra.isActive()) {
    m_tra.start();
    m_started = true;
  }
}

TransactionScope::~TransactionScope() {
  if (m_started && !m_done) m_tra.forget();
}

void TransactionScope::commit() {
  // Work inside the scope may have ended the transaction itself; there is nothing left to commit.
  if (m_started && !m_done && m_tra.isActive()) m_tra.commit();
  m_done = true;
}

void TransactionScope::rollback() {
  const bool own = m_started && !m_done && m_tra.isActive();
  m_done = true;
  if (own) m_tra.rollback();
}

}  // namespace zr::fb
