/*
 * Finds the data-list row of a data folder for the data check. In stand-alone mode the row numbers
 * are read from the folder path itself. In the server modes DATALIST in the system database is
 * queried inside a transaction on IBTransactionDEF. A database error is written to the failure log
 * and gives 0, 0, so the caller always gets a usable pair.
 */
#include "data/data_list_rec_no.h"

#include <vector>

#include "data/data_module.h"
#include "data/db_error.h"
#include "data/failure_log.h"
#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "data/system_def.h"
#include "platform/ascii_text.h"
#include "platform/ini_file.h"
#include "platform/sjis_text.h"

namespace zr {

namespace {

constexpr const char* kSqlRecOfFolder =
    "SELECT REC FROM DATALIST\nWHERE (GROUPID=:GROUPID) AND (UPPER(PASNAME)=:PASNAME)";

// Splits at each "/" and keeps empty parts, so "a//b" gives "a", "", "b" and a trailing "/" gives
// a last empty part; the parts after DATA are counted with any empty ones among them.
std::vector<std::string> splitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '/') {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  // The text after the last separator is the final part, even when it is empty.
  parts.push_back(part);
  return parts;
}

// A missing part, a non-number or a value outside 32 bits gives 0: "12" gives 12, while "x" or
// "99999999999" give 0.
std::int32_t partNumber(const std::vector<std::string>& parts, std::size_t index) {
  if (index >= parts.size()) return 0;
  long long v = 0;
  if (!parseIntegerText(parts[index], v) || v < INT32_MIN || v > INT32_MAX) return 0;
  return static_cast<std::int32_t>(v);
}

}  // namespace

DataListRecNo GetDataListRecNo(TDM& dm, const std::string& folder) {
  DataListRecNo result;
  if (TrimBlanks(folder).empty()) return result;
  if (dm.state().connectMode == ConnectMode::StandAlone) {
    // Blanks are removed before splitting, so "/srv/DATA/ 5 /2" gives "", "srv", "DATA", "5", "2",
    // which is REC 5 and ROWNO 2; only the first DATA or CB_DATA part counts.
    const std::vector<std::string> parts = splitPath(StripBlanks(folder));
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const std::string name = AsciiUpper(parts[i]);
      if (name == "DATA" || name == "CB_DATA") {
        result.Rec = partNumber(parts, i + 1);
        result.RowNo = partNumber(parts, i + 2);
        break;
      }
    }
    return result;
  }
  try {
    fb::TransactionScope scope(dm.IBTransactionDEF);
    {
      fb::Statement st(dm.IBTransactionDEF, kSqlRecOfFolder);
      st.setInt("GROUPID", dm.state().sys.GroupId);
      // The stored folder is upper-cased by the query too, so the match ignores ASCII case.
      st.setString("PASNAME", AsciiUpper(folder));
      // When several rows match, REC is left at the value of the last row read.
      st.open();
      while (st.next()) result.Rec = static_cast<std::int32_t>(st.getInt("REC"));
    }
    scope.commit();
  } catch (const DbError& e) {
    // The data check goes on without marking the row; the cause goes to the log.
    dm.failureLog().ReportDbError(e, "TDM.GetDataListRecNo", "");
    // Rec may already have been set before the error, so the whole pair is reset.
    result = DataListRecNo{};
  }
  return result;
}

}  // namespace zr
