// The rows of the selection grids (the data list and the shared area list): which list row each
// grid row shows (the parents that pass the conditions, each followed by its members), the
// sortable columns and the headers with the sort mark, and the search conditions themselves.
// Pure functions; nothing here reads or writes anything.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "selection/data_kensaku.h"
#include "selection/data_sentaku_box_view.h"
#include "selection/data_sentaku_list_ctl.h"

namespace zr {

/// The list row a grid row shows: a parent (child -1) or one of its members.
struct SentakuRowRef {
  int parent = -1;
  int child = -1;
};

/// The parents of `rows` that pass `conditions`, each followed by its members, in list order.
std::vector<SentakuRowRef> ShownSentakuRows(const TDataKensakuRec& conditions, const TDataSentakuRecArray& rows);

/// The row of grid row `gridRow`; null outside the grid.
TDataListRec* SentakuRowAt(TDataSentakuRecArray& rows, const std::vector<SentakuRowRef>& refs, int gridRow);
/// The parent row of grid row `gridRow`; null outside the grid.
TDataSentakuRec* SentakuParentAt(TDataSentakuRecArray& rows, const std::vector<SentakuRowRef>& refs, int gridRow);

/// The cells both grids show alike for a row (`blank`: a slot or area without a data set):
/// number, code, name, year, period, folder, version and the hidden kind, position, damage,
/// cloud and read-only values; a damaged row is red.
SentakuGridRow SentakuGridRowOf(const TDataListRec& row, bool blank, int parentIndex, int childIndex);

/// Columns 0 (by REC), 1 and 3 to 7 sort the list.
bool SentakuSortableColumn(int column);
/// The headers of the sortable columns from `base`, the sort column's with "▲" or "▼".
void MarkSortColumn(std::array<std::string, kSentakuColumns>& headers, const char* const (&base)[kSentakuColumns],
                    int sortColumn, bool descending);

/// The incremental search of a selection grid: the typed code prefix (at most 8 characters)
/// and the timer interval after the last key (500 ms more a key, at most 1000 ms).
class IncrementalSearch final {
 public:
  void type(char c);
  const std::string& text() const { return m_text; }
  int interval() const { return m_interval; }
  /// The first parent row after `current`, wrapping to the top, whose code (column 1) starts
  /// with the text, letters compared in either case; -1 when none. The text is cleared.
  int find(const std::vector<SentakuGridRow>& grid, const std::vector<SentakuRowRef>& refs, int current);

 private:
  std::string m_text;
  int m_interval = 0;
};

/// Whether any search condition would filter the list.
bool KensakuConditionsSet(const TDataKensakuRec& rec);
/// Clears the search conditions; the operator, list type and sort stay.
void ClearKensakuConditions(TDataKensakuRec& rec);

}  // namespace zr
