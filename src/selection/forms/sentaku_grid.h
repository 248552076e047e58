// The grids of the data selection and of the shared data choice: the twenty cells of a row
// (the hidden ones kept in the model), their icons, the column headers and widths, and the row
// colours (even and odd backgrounds, red for damaged data, grey text for data that must not be
// updated, the current row's text colour). Plain functions over the Qt model and view.
#pragma once

#include <vector>

#include "selection/data_sentaku_box_view.h"

class QStandardItemModel;
class QTableView;

namespace zr {

/// Headers and widths; a column of width 0 is hidden but keeps its values.
void ApplySentakuLayout(QTableView& grid, QStandardItemModel& model, const SentakuGridLayout& layout);
/// Writes the cells of row `index`.
void PaintSentakuRow(QStandardItemModel& model, int index, const SentakuGridRow& row);
/// Colours every row; `current` gets the current row's text colour.
void ColourSentakuRows(QStandardItemModel& model, const std::vector<SentakuGridRow>& rows,
                       const SentakuGridLayout& layout, int current);

}  // namespace zr
