// GetDataListRecNo: the data-list row (REC, ROWNO) of a data folder, so that the data check can
// mark the row of a damaged data set. Stand-alone folders carry the row in their path; on a data
// server the row is looked up in DATALIST. Never reports: a folder without a row gives 0, 0.
#pragma once

#include <cstdint>
#include <string>

namespace zr {

class TDM;

struct DataListRecNo {
  std::int32_t Rec = 0;
  std::int32_t RowNo = 0;  ///< member data sets of a consolidated row; 0 otherwise
};

/// Stand-alone: blanks are removed from the folder, which is split at "/"; the part after the
/// first part named "DATA" or "CB_DATA" (any case) is REC and the next one ROWNO (0 when
/// missing or not a number). Server modes: REC of the DATALIST row of the group whose folder is
/// the given one (compared upper-case), ROWNO 0. A blank folder or a failed query gives 0, 0.
DataListRecNo GetDataListRecNo(TDM& dm, const std::string& folder);

}  // namespace zr
