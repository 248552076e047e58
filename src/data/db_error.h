// DbError: a database error as the Firebird layer throws it: the Firebird status code, the SQL
// code and the error's own message (UTF-8). It never leaves the data layer: each data-module
// operation catches it and reports it through FailureLog::ReportDbError.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace zr {

struct DbError : std::runtime_error {
  DbError(std::int64_t code, int sql, std::string text)
      : std::runtime_error(text), iscCode(code), sqlCode(sql), message(std::move(text)) {}

  std::int64_t iscCode;  ///< Firebird status code, e.g. 335544721 for a lost server connection
  int sqlCode;
  std::string message;
};

}  // namespace zr
