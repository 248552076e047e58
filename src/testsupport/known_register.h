// A depreciable-asset register whose totals are known by construction: assets of all six
// schedules, zero and negative amounts among them, a small-amount asset acquired the day before
// the year (not exported), and lump-sum assets whose third must be rounded (the data set's
// rounding mode SDAI_HASUU1 2 rounds it up). The tests of the export, zeimon-export --check and
// the wizard's summary page fill a user database with it and check the totals they show.
#pragma once

#include <string>
#include <vector>

namespace zr::testing {

/// SQL statements, one each, that add the register's accounts and assets to a user database
/// whose accounting year starts on `kishu` and ends on `kimatu` ("YYYY-MM-DD"), and set the
/// data set's rounding mode of depreciation amounts (ACCDEF1 REC 1) to 2.
std::vector<std::string> KnownRegisterSql(const std::string& kishu, const std::string& kimatu);

/// The same statements as one script of lines ending in ";".
std::string KnownRegisterScript(const std::string& kishu, const std::string& kimatu);

/// The totals table of the register (heading, the six schedules, the total line), worked out
/// by hand from the amounts of KnownRegisterSql.
const std::vector<std::string>& KnownRegisterTable();

}  // namespace zr::testing
