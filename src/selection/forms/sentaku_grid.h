// The grids and key bars of the data selection and of the shared data choice: the function-key
// bar, the grid over a model that keeps all twenty cells of a row (the hidden ones too), their
// icons, the column headers and widths, the row colours (even and odd backgrounds, red for
// damaged data, grey text for data that must not be updated, the current row's text colour),
// and the keys of the bar. Plain functions over the Qt widgets; the dialogs own the widgets.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "selection/data_sentaku_box_view.h"
#include "selection/data_sentaku_keys.h"

class QBoxLayout;
class QKeyEvent;
class QLabel;
class QObject;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QTimer;
class QWidget;

namespace zr {

using SentakuKeyButtons = std::array<QPushButton*, kSentakuKeyCount>;

/// The bar of ESC, F1 to F8 and F12 (bare prefixes until the captions come), added to `layout`.
SentakuKeyButtons AddSentakuKeyBar(QWidget& owner, QBoxLayout& layout);
/// The captions of the bar with their hints; a bare prefix disables its key. `areaList`: the
/// bar of the shared data choice.
void ShowSentakuKeys(const SentakuKeyButtons& buttons, const SentakuKeyState& keys, bool areaList = false);
/// The grid over a new model of twenty columns, one row selected at a time, added to `layout`.
QTableView* AddSentakuGrid(QWidget& owner, QBoxLayout& layout, QStandardItemModel*& model, int width, int height);
/// ESC, F12 and F1 to F8 go to their handlers; false for any other key.
bool DispatchSentakuKey(const QKeyEvent& event, const std::function<void()>& escape,
                        const std::function<void()>& choose, const std::function<void(int)>& functionKey);
/// The character a printable key (letters, digits, signs, the keypad, with or without Shift)
/// typed in the grid gives to the incremental search; nothing for any other key and for a key
/// with Ctrl, Alt or Meta.
std::optional<char> SearchCharOf(const QKeyEvent& event);

/// The small highlighted box over a grid with the incremental search text, and the timer that
/// ends the search.
class SentakuSearchBox final {
 public:
  SentakuSearchBox(QTableView& grid, QObject& owner, const std::function<void()>& timeout);
  /// Shows `text` and restarts the timer with `intervalMs`; an empty text hides the box.
  void show(const std::string& text, int intervalMs);

 private:
  QTableView& m_grid;
  QLabel* m_label = nullptr;
  QTimer* m_timer = nullptr;
};

/// Replaces every row of the model.
void FillSentakuRows(QStandardItemModel& model, const std::vector<SentakuGridRow>& rows);
/// Widens the period column ("会計期間") to its longest text, never below the layout's width:
/// a period is never cut.
void FitPeriodColumn(QTableView& grid, const SentakuGridLayout& layout);

/// Headers and widths; a column of width 0 is hidden but keeps its values.
void ApplySentakuLayout(QTableView& grid, QStandardItemModel& model, const SentakuGridLayout& layout);
/// Writes the cells of row `index`.
void PaintSentakuRow(QStandardItemModel& model, int index, const SentakuGridRow& row);
/// Colours every row; `current` gets the current row's text colour.
void ColourSentakuRows(QStandardItemModel& model, const std::vector<SentakuGridRow>& rows,
                       const SentakuGridLayout& layout, int current);

}  // namespace zr
