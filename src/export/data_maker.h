// IDataMaker: the loader behind a job's DATA node. MakeData reads the data set and writes the
// DATA node into the writer, and returns its status (1 written, 3 nothing to write, 5 account
// totals failed, 6 empty print name, 16 reading failed; the user has seen any reading error).
// MakeTotals reads the data set the same way and only takes the totals of the DATA node it
// would write. The job creates one loader per export and frees it when WriteDataNode ends.
#pragma once

#include <stdexcept>

namespace zr {

class RegisterTotals;
class TXmlSaveDoc;

/// Loader statuses.
inline constexpr int kMakeDataWritten = 1;
inline constexpr int kMakeDataNoAssets = 3;
inline constexpr int kMakeDataAccountTotalsFailed = 5;
inline constexpr int kMakeDataEmptyPrintName = 6;
inline constexpr int kMakeDataReadFailed = 16;

class IDataMaker {
 public:
  virtual ~IDataMaker() = default;
  virtual int MakeData(TXmlSaveDoc& doc) = 0;
  /// The statuses of MakeData, with nothing written.
  virtual int MakeTotals() { throw std::logic_error("this loader takes no totals"); }
  /// The totals of the last MakeData or MakeTotals that read the data set; null when the
  /// loader takes none.
  virtual const RegisterTotals* Totals() const { return nullptr; }
};

}  // namespace zr
