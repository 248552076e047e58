/*
 * Tells a database error from any other failure by its dynamic type; the exception is only read
 * and never rethrown.
 */
#include "data/report_failure.h"

#include "data/data_module.h"
#include "data/db_error.h"
#include "data/failure_log.h"

namespace zr {

bool ReportFailure(TDM& dm, const std::exception& e, const std::string& operation, const std::string& message) {
  if (const auto* db = dynamic_cast<const DbError*>(&e)) {
    dm.failureLog().ReportDbError(*db, operation, message);
  } else {
    ShowErrorMessage(dm.ui(), message, e.what());
  }
  return false;
}

}  // namespace zr
