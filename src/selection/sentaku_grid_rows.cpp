/*
 * Maps between the two-level list of parents and members and the flat grid. ShownSentakuRows
 * flattens the parents that pass the conditions, each followed by its members, into refs.
 * SentakuRowAt and SentakuParentAt resolve a grid row back to a record through those refs, so the
 * refs must be rebuilt whenever the list changes. SentakuGridRowOf turns a record into cells,
 * MarkSortColumn places the sort arrow, IncrementalSearch collects typed characters and jumps to a
 * parent by code prefix, and the Kensaku helpers test or clear the conditions.
 */
#include "selection/sentaku_grid_rows.h"

#include <algorithm>

#include "platform/ascii_text.h"
#include "platform/sjis_text.h"
#include "platform/text_format.h"

namespace zr {

namespace {

constexpr const char* kSortUp = "▲";
constexpr const char* kSortDown = "▼";
constexpr std::size_t kSearchTextMax = 8;
constexpr int kSearchStepMs = 500;
constexpr int kSearchMaxMs = 1000;

}  // namespace

// Only parents are tested; every member of a passing parent follows it unfiltered. Example: A has
// 2 members, B fails, C has none, giving {0,-1},{0,0},{0,1},{2,-1}.
std::vector<SentakuRowRef> ShownSentakuRows(const TDataKensakuRec& conditions, const TDataSentakuRecArray& rows) {
  std::vector<SentakuRowRef> refs;
  for (std::size_t p = 0; p < rows.size(); ++p) {
    if (!KensakuMatches(conditions, rows[p])) continue;
    refs.push_back({static_cast<int>(p), -1});
    for (std::size_t k = 0; k < rows[p].Children.size(); ++k) refs.push_back({static_cast<int>(p), static_cast<int>(k)});
  }
  return refs;
}

// The refs hold indices into rows, so they are valid only while rows keeps the order it had when
// they were built.
TDataListRec* SentakuRowAt(TDataSentakuRecArray& rows, const std::vector<SentakuRowRef>& refs, int gridRow) {
  TDataSentakuRec* parent = SentakuParentAt(rows, refs, gridRow);
  if (parent == nullptr) return nullptr;
  const int child = refs[static_cast<std::size_t>(gridRow)].child;
  if (child < 0) return parent;
  // A member that a refresh of its parent took away has no row any more.
  if (static_cast<std::size_t>(child) >= parent->Children.size()) return nullptr;
  return &parent->Children[static_cast<std::size_t>(child)];
}

TDataSentakuRec* SentakuParentAt(TDataSentakuRecArray& rows, const std::vector<SentakuRowRef>& refs, int gridRow) {
  // A grid row outside the refs, for example -1 when nothing is current, gives null.
  if (gridRow < 0 || gridRow >= static_cast<int>(refs.size())) return nullptr;
  return &rows[static_cast<std::size_t>(refs[static_cast<std::size_t>(gridRow)].parent)];
}

// Members leave the number column empty, and the name falls back to EntText when DispName is
// empty.
SentakuGridRow SentakuGridRowOf(const TDataListRec& row, bool blank, int parentIndex, int childIndex) {
  const auto num = [](std::int64_t v) { return Format("%d", {v}); };
  SentakuGridRow g;
  auto& c = g.cells;
  c[kColNo] = childIndex < 0 ? num(row.Rec) : "";
  c[kColCode] = row.DataCode;
  c[kColName] = row.DispName.empty() ? row.EntText : row.DispName;
  // A blank slot shows no year and a bare tilde as its period.
  c[kColNendo] = blank ? "" : Format("%d 期", {std::int64_t{row.Nendo}});
  c[kColKikan] = blank ? "～" : row.KikanText;
  c[kColFolder] = row.PasName;
  // The version text of the list, else the data set's version numbers.
  c[kColVersion] = !row.VerText.empty() || blank || row.VerMajor <= 0
                       ? row.VerText
                       : Format("%d.%d.%d", {std::int64_t{row.VerMajor}, std::int64_t{row.VerMinor1},
                                             std::int64_t{row.VerMinor2}});
  c[kColGassan] = num(row.Gassan);
  c[kColParentIndex] = num(parentIndex);
  // A parent row stores child index 0, so the parent index together with the number column tells
  // parents from members.
  c[kColChildIndex] = num(childIndex < 0 ? 0 : childIndex);
  c[kColDataStatus] = num(row.DataStatus);
  c[kColCloudValue] = num(row.Cloud);
  c[kColReadOnly] = num(row.ReadOnlyFlag);
  g.red = row.DataStatus == 1;
  return g;
}

bool SentakuSortableColumn(int column) {
  return column == kColNo || column == kColCode || (column >= kColName && column <= kColVersion);
}

void MarkSortColumn(std::array<std::string, kSentakuColumns>& headers, const char* const (&base)[kSentakuColumns],
                    int sortColumn, bool descending) {
  // A column that cannot be sorted puts the mark on the number column. Only the seven listed
  // headers are rewritten; the others in `headers` are left as they were.
  const int marked = SentakuSortableColumn(sortColumn) ? sortColumn : kColNo;
  for (int col : {kColNo, kColCode, kColName, kColNendo, kColKikan, kColFolder, kColVersion}) {
    std::string header = base[col];
    if (col == marked) header += descending ? kSortDown : kSortUp;
    headers[static_cast<std::size_t>(col)] = header;
  }
}

// Characters past 8 are dropped, but each key still lengthens the interval: 0, 500, 1000, 1000.
void IncrementalSearch::type(char c) {
  if (m_text.size() < kSearchTextMax) m_text += c;
  m_interval = std::min(m_interval + kSearchStepMs, kSearchMaxMs);
}

// The text and interval are reset even when nothing matches, so every search starts fresh.
int IncrementalSearch::find(const std::vector<SentakuGridRow>& grid, const std::vector<SentakuRowRef>& refs,
                            int current) {
  const std::string key = AsciiUpper(m_text);
  m_text.clear();
  m_interval = 0;
  const int n = static_cast<int>(std::min(grid.size(), refs.size()));
  // The scan starts one row after current and wraps. With 5 rows and current 3 it checks 4, 0, 1,
  // 2, 3; with current -1 it starts at row 1, so row 0 comes last. Empty text skips the loop and
  // gives -1.
  for (int step = 1; step <= n && !key.empty(); ++step) {
    const int i = (std::max(current, 0) + step) % n;
    if (refs[static_cast<std::size_t>(i)].child >= 0) continue;
    const std::string& code = grid[static_cast<std::size_t>(i)].cells[kColCode];
    if (AsciiUpper(code.substr(0, key.size())) == key) return i;
  }
  return -1;
}

// CodeType and DataVer2 are not tested here, though ClearKensakuConditions resets them.
bool KensakuConditionsSet(const TDataKensakuRec& rec) {
  return rec.DataType != 0 || !TrimBlanks(rec.DataCode).empty() || !rec.DataName.empty() || rec.Tanto != 0 ||
         !rec.DataVer.empty();
}

void ClearKensakuConditions(TDataKensakuRec& rec) {
  rec.DataType = 0;
  rec.CodeType = 0;
  rec.DataCode.clear();
  rec.DataName.clear();
  rec.Tanto = 0;
  rec.DataVer.clear();
  rec.DataVer2.clear();
}

}  // namespace zr
