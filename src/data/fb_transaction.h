// fb::Transaction: a transaction component bound to one attachment, started and ended on
// demand like the data module's transactions. The kind fixes its parameters. The destructor
// rolls back an active transaction and never throws; commit/rollback throw DbError.
#pragma once

namespace Firebird {
class ITransaction;
}

namespace zr::fb {

class Attachment;

enum class TransactionKind {
  ReadCommitted,  ///< read_committed, rec_version, nowait
  Concurrency,    ///< concurrency, nowait (snapshot reads)
  Consistency,    ///< write, consistency
};

class Transaction final {
 public:
  Transaction(Attachment& attachment, TransactionKind kind) : m_attachment(&attachment), m_kind(kind) {}
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  bool isActive() const { return m_tra != nullptr; }
  TransactionKind kind() const { return m_kind; }
  Attachment& attachment() const { return *m_attachment; }
  /// Starts the transaction; it must not be active (std::logic_error) and the attachment must
  /// be connected.
  void start();
  /// A failed commit leaves the transaction active for the caller to roll back.
  void commit();
  /// Commits and keeps the transaction context (the transaction stays active).
  void commitRetaining();
  void rollback();
  /// Rolls back when active, swallowing errors (for a connection that is going away).
  void forget() noexcept;

  Firebird::ITransaction* raw() const { return m_tra; }

 private:
  friend class Attachment;

  /// The transaction is over: forget the interface and leave the attachment's active list.
  void ended() noexcept;

  Attachment* m_attachment;
  TransactionKind m_kind;
  Firebird::ITransaction* m_tra = nullptr;
};

/// The rule "start only when not active": starts the transaction when it is not active and
/// then owns it; commit() commits only what this scope started; a scope destroyed without
/// commit rolls back only what it started. A caller's active transaction is left untouched, and
/// so is a transaction that the work inside the scope has already ended.
class TransactionScope final {
 public:
  explicit TransactionScope(Transaction& tra);
  ~TransactionScope();
  TransactionScope(const TransactionScope&) = delete;
  TransactionScope& operator=(const TransactionScope&) = delete;

  bool startedHere() const { return m_started; }
  void commit();
  void rollback();

 private:
  Transaction& m_tra;
  bool m_started = false;
  bool m_done = false;
};

}  // namespace zr::fb
