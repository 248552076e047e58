// fb::Statement: one prepared SQL statement with the named parameters of the system's SQL
// texts (":REC"), bound by name, and the result set it opens. Values cross as UTF-8 text,
// integers, Currency (NUMERIC of any scale, exactly), DateTime (DATE and TIMESTAMP) and
// bytes (blobs). A NULL column reads as the zero value of its kind; isNull() tells it apart.
// Prepare, execute and fetch failures are thrown as DbError.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/currency.h"
#include "platform/date_time.h"

namespace zr::fb {

class Attachment;
class Transaction;

/// An SQL text with its ":NAME" parameters turned into "?" positions; `names[i]` is the
/// upper-case name of position i. String literals, quoted identifiers and comments are left
/// alone.
struct NamedSql {
  std::string sql;
  std::vector<std::string> names;
};
NamedSql convertNamedParams(std::string_view sql);

class Statement final {
 public:
  /// Prepares `sql` on the attachment of `transaction`, which must be active.
  Statement(Transaction& transaction, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Parameters, by name (case-insensitive). A name that occurs several times gets the value
  // at every position; an unknown name is a std::invalid_argument. Values keep until set again;
  // a parameter never set is NULL. Each value is sent in the type the statement gives its
  // position when it fits; otherwise as it is, for the engine to convert or refuse.
  bool hasParam(std::string_view name) const;
  void setNull(std::string_view name);
  void setInt(std::string_view name, std::int64_t value);
  void setDouble(std::string_view name, double value);
  void setString(std::string_view name, std::string_view utf8);
  void setCurrency(std::string_view name, Currency value);
  void setDateTime(std::string_view name, DateTime value);
  /// Binary bytes for a BLOB SUB_TYPE 0 parameter; for a text blob the bytes are UTF-8 text.
  void setBlob(std::string_view name, std::string_view bytes);

  /// Runs a statement that returns no rows (or one row of output values, readable afterwards
  /// as the current row). Returns the number of rows it changed.
  std::uint64_t execute();
  /// Runs a query; next() moves to its first row.
  void open();
  /// The next row; false at the end of the result set.
  bool next();
  void close();
  bool isOpen() const;

  // Columns of the current row, by name (case-insensitive; the alias when there is one; the
  // first of equal names wins).
  int columnCount() const;
  std::string columnName(int index) const;
  bool hasColumn(std::string_view name) const;
  bool isNull(std::string_view name) const;
  std::int64_t getInt(std::string_view name) const;    ///< scaled numbers are truncated
  double getDouble(std::string_view name) const;
  /// Text as the column holds it (CHAR padded with blanks to its full byte length, two bytes a
  /// character for SJIS_0208); exact numbers with all their decimals as Firebird writes them
  /// ("-12.5000"); DATE as "yyyy/mm/dd", TIMESTAMP with " hh:nn:ss" when it has a time; NULL as "".
  std::string getString(std::string_view name) const;
  Currency getCurrency(std::string_view name) const;
  DateTime getDateTime(std::string_view name) const;
  std::string getBlob(std::string_view name) const;  ///< bytes; a text blob as UTF-8

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace zr::fb
