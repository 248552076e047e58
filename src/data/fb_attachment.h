// fb::Attachment: one connection to a Firebird database through the OO API of libfbclient.
// A plain path attaches through the embedded engine; "host:path" or "host/port:path" through
// a server. Move-only; the destructor detaches and never throws. Every failure of the client
// is thrown as DbError (code, SQL code, message); strings cross the wire in CP932
// (lc_ctype SJIS_0208) and are UTF-8 inside the program. Transactions are bound to this
// object: assigning a new connection to it keeps them bound, and detaching rolls back the
// transactions still active on it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Firebird {
class IAttachment;
}

namespace zr::fb {

class Transaction;

/// The connection parameter list of the data module: "user_name", "password", "lc_ctype".
struct ConnectParams {
  std::string user;
  std::string password;
  std::string charset = "SJIS_0208";
};

class Attachment final {
 public:
  Attachment() = default;
  ~Attachment();
  Attachment(Attachment&& other) noexcept;
  Attachment& operator=(Attachment&& other) noexcept;
  Attachment(const Attachment&) = delete;
  Attachment& operator=(const Attachment&) = delete;

  static Attachment connect(const std::string& databaseName, const ConnectParams& params);
  /// Creates a database (dialect 3, default character set `defaultCharset`, page size) and
  /// returns the attachment to it. An existing file is an error.
  static Attachment create(const std::string& databaseName, const ConnectParams& params,
                           const std::string& defaultCharset = "SJIS_0208", int pageSize = 16384);

  bool isConnected() const { return m_att != nullptr; }
  const std::string& databaseName() const { return m_name; }
  /// Detaches; a no-op when not connected. Throws DbError; the attachment is gone afterwards
  /// in any case.
  void detach();
  /// Drops the database of this attachment (the attachment ends).
  void dropDatabase();
  /// Asks the engine to stop the request running on this attachment (it then fails with the
  /// "operation was cancelled" error). The one call that may come from another thread, while
  /// the owning thread waits in the engine; it never throws and does nothing when not connected.
  void cancelOperation() noexcept;
  /// Runs a script of DDL and DML statements, each in its own committed transaction.
  /// Statements end with ";" or with the terminator set by "SET TERM x ;" (isql form);
  /// comments are skipped. Throws DbError naming the statement on the first failure.
  void executeScript(std::string_view script);
  /// True when `table` (upper-case name) has the column `column`.
  bool hasColumn(const std::string& table, const std::string& column);

  Firebird::IAttachment* raw() const { return m_att; }

 private:
  friend class Transaction;

  Attachment(Firebird::IAttachment* att, std::string name) : m_att(att), m_name(std::move(name)) {}
  /// Rolls back every transaction still active on this attachment, ignoring errors.
  void forgetTransactions() noexcept;
  /// Points the active transactions taken over from a moved attachment at this one.
  void adoptActive() noexcept;

  Firebird::IAttachment* m_att = nullptr;
  std::string m_name;
  std::vector<Transaction*> m_active;  ///< started and not yet ended
};

}  // namespace zr::fb
