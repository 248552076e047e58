// DataListRefresh: brings one parent row of the data list (and its member rows) into line with
// its data folder: the information record and the data set's own basic information update the
// row, a data set that is gone leaves a blank slot, and the members of a consolidated data set
// are rebuilt from its sub-folders. The data selection dialog calls it for the rows it shows and
// adds the grid, the progress window and the cancel button. Database errors are reported under
// "TDataSentakuBox.DataListRefresh" and leave the row as it was read.
#pragma once

namespace zr {

class TDM;
class TDataInfomation;
class TDataSentakuListCtl;
struct TDataSentakuRec;

/// What the dialog does with the row afterwards.
enum class RowRefresh {
  Redraw,      ///< the row (and its members) changed or was confirmed: draw it again
  PaintRed,    ///< a damaged data set (or member): only shown red
  Unchanged,   ///< nothing was done (a member row, or its folder could not be looked at)
  Failed,      ///< a reported database error
};

inline constexpr const char* kRefreshOperation = "TDataSentakuBox.DataListRefresh";
inline constexpr const char* kMsgRefreshFailed = "データリストの更新に失敗しました。";

/// Refreshes the parent row `row` with `list`'s location mode, reading information records
/// through `info` (whose location mode it sets). Member rows are refreshed with their parent;
/// a member row given here is left alone.
RowRefresh DataListRefresh(TDM& dm, TDataSentakuListCtl& list, TDataInfomation& info, TDataSentakuRec& row);

}  // namespace zr
