/*
 * Free functions that build and fill the selection grids shared by the dialogs. AddSentakuKeyBar
 * and ShowSentakuKeys create and caption the function-key buttons, and AddSentakuGrid creates the
 * table with its model. ApplySentakuLayout sets the headers and widths, FillSentakuRows and
 * PaintSentakuRow write the cells, and ColourSentakuRows colours them. Painting replaces the
 * items, which drops their brushes, so colours must be applied again after each fill.
 * DispatchSentakuKey handles the command keys, while SearchCharOf and SentakuSearchBox serve the
 * incremental search.
 */
#include "selection/forms/sentaku_grid.h"

#include <algorithm>

#include <QBoxLayout>
#include <QColor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTimer>

#include "library/forms/qt_text.h"
#include "selection/sentaku_hints.h"

namespace zr {

namespace {

// Colours are kept in blue-green-red order, as the product stores them.
QColor bgr(Color c) {
  // Red comes from the low byte, green from the next and blue from the third, so 0x0000FF gives
  // pure red and 0xFF0000 pure blue; the fourth byte is masked away.
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

}  // namespace

// One button per key in SentakuKey order, so buttons[i] belongs to key i; the buttons take no
// focus, so the grid keeps the keyboard.
SentakuKeyButtons AddSentakuKeyBar(QWidget& owner, QBoxLayout& layout) {
  SentakuKeyButtons buttons{};
  auto* bar = new QHBoxLayout();
  for (std::size_t i = 0; i < kSentakuKeyCount; ++i) {
    auto* b = new QPushButton(toQString(SentakuKeyPrefix(static_cast<SentakuKey>(i))), &owner);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    bar->addWidget(b);
    buttons[i] = b;
  }
  layout.addLayout(bar);
  return buttons;
}

// Key i takes captions[i], its enabled state from keys.available and its tooltip from
// SentakuKeyHint; this function sets the caption and the hint together.
void ShowSentakuKeys(const SentakuKeyButtons& buttons, const SentakuKeyState& keys, bool areaList) {
  for (std::size_t i = 0; i < kSentakuKeyCount; ++i) {
    buttons[i]->setText(toQString(keys.captions[i]));
    buttons[i]->setEnabled(keys.available(static_cast<SentakuKey>(i)));
    buttons[i]->setToolTip(toQString(SentakuKeyHint(keys.captions[i], areaList)));
  }
}

QTableView* AddSentakuGrid(QWidget& owner, QBoxLayout& layout, QStandardItemModel*& model, int width, int height) {
  // The model is created with kSentakuColumns columns; hidden columns still hold their data.
  model = new QStandardItemModel(0, kSentakuColumns, &owner);
  auto* grid = new QTableView(&owner);
  grid->setModel(model);
  grid->verticalHeader()->setVisible(false);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->horizontalHeader()->setSectionsClickable(true);
  grid->setWordWrap(false);
  // The row height is the font height plus 6: a font 13 px high gives 19 px rows.
  grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
  grid->setMinimumSize(width, height);
  // The owner filters the grid's events, which lets the dialog see keys typed in the grid before
  // the view handles them.
  grid->installEventFilter(&owner);
  layout.addWidget(grid, 1);
  return grid;
}

// F1 to F8 reach functionKey as 1 to 8, so F5 gives Key_F5 - Key_F1 + 1 = 5. F9 to F11 and every
// other key return false.
bool DispatchSentakuKey(const QKeyEvent& event, const std::function<void()>& escape,
                        const std::function<void()>& choose, const std::function<void(int)>& functionKey) {
  const int key = event.key();
  if (key == Qt::Key_Escape) escape();
  else if (key == Qt::Key_F12) choose();
  else if (key >= Qt::Key_F1 && key <= Qt::Key_F8) functionKey(key - Qt::Key_F1 + 1);
  else return false;
  return true;
}

std::optional<char> SearchCharOf(const QKeyEvent& event) {
  const QString t = event.text();
  // Only a single character from 0x21 to 0x7E passes; space, control characters, DEL and any
  // non-ASCII text, such as input-method kana, give nothing.
  if (t.size() != 1 || t[0].unicode() <= 0x20 || t[0].unicode() >= 0x7F) return std::nullopt;
  // A key typed with Shift counts with the character it gives (a capital letter); Ctrl, Alt and
  // Meta make a shortcut of it.
  if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return std::nullopt;
  return static_cast<char>(t[0].unicode());
}

SentakuSearchBox::SentakuSearchBox(QTableView& grid, QObject& owner, const std::function<void()>& timeout)
    : m_grid(grid), m_label(new QLabel(&grid)), m_timer(new QTimer(&owner)) {
  m_label->setAutoFillBackground(true);
  m_label->setStyleSheet(QStringLiteral("background: #ffffc0; border: 1px solid #808080;"));
  m_label->hide();
  m_timer->setSingleShot(true);
  QObject::connect(m_timer, &QTimer::timeout, &owner, timeout);
}

void SentakuSearchBox::show(const std::string& text, int intervalMs) {
  m_label->setText(toQString(text));
  // An empty text hides the box without stopping or restarting the timer, so a pending timeout
  // still fires.
  if (text.empty()) {
    m_label->hide();
    return;
  }
  m_label->adjustSize();
  // Placed a tenth of the grid's width plus 4 px from the left and 2 px from the top: in a 600 px
  // grid, at x = 64.
  m_label->move(m_grid.width() / 10 + 4, 2);
  m_label->show();
  m_timer->start(intervalMs);
}

void FillSentakuRows(QStandardItemModel& model, const std::vector<SentakuGridRow>& rows) {
  // The old rows go first, so setRowCount creates only empty rows, which are then painted one by
  // one; an empty vector leaves the model empty.
  model.removeRows(0, model.rowCount());
  model.setRowCount(static_cast<int>(rows.size()));
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) PaintSentakuRow(model, i, rows[static_cast<std::size_t>(i)]);
}

void FitPeriodColumn(QTableView& grid, const SentakuGridLayout& layout) {
  int width = layout.widths[static_cast<std::size_t>(kColKikan)];
  // A hidden or unset period column, one of width 0 or less, is left alone.
  if (width <= 0) return;
  // The text and the item's margins on both sides, as the view draws a cell.
  const int margins = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
  const QAbstractItemModel* model = grid.model();
  for (int r = 0; r < model->rowCount(); ++r) {
    const QString text = model->index(r, kColKikan).data().toString();
    width = std::max(width, grid.fontMetrics().horizontalAdvance(text) + margins);
  }
  grid.setColumnWidth(kColKikan, width);
}

void ApplySentakuLayout(QTableView& grid, QStandardItemModel& model, const SentakuGridLayout& layout) {
  for (int c = 0; c < kSentakuColumns; ++c) {
    const auto i = static_cast<std::size_t>(c);
    model.setHeaderData(c, Qt::Horizontal, toQString(layout.headers[i]));
    // The column is hidden rather than removed, so width-0 columns keep their cell data in the
    // model.
    grid.setColumnHidden(c, layout.widths[i] == 0);
    if (layout.widths[i] > 0) grid.setColumnWidth(c, layout.widths[i]);
  }
}

void PaintSentakuRow(QStandardItemModel& model, int index, const SentakuGridRow& row) {
  for (int c = 0; c < kSentakuColumns; ++c) {
    QString text = toQString(row.cells[static_cast<std::size_t>(c)]);
    // Icon columns ignore the cell text and show only their icon or nothing.
    if (c == kColCloud) text = row.cloudIcon ? QStringLiteral("☁") : QString();
    if (c == kColLock) text = row.lockIcon ? QStringLiteral("🔒") : QString();
    if (c == kColShared) text = row.sharedIcon ? QStringLiteral("共") : QString();
    auto* item = new QStandardItem(text);
    // The number and year columns are right-aligned, as numbers usually are.
    if (c == kColNo || c == kColNendo) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    model.setItem(index, c, item);
  }
}

void ColourSentakuRows(QStandardItemModel& model, const std::vector<SentakuGridRow>& rows,
                       const SentakuGridLayout& layout, int current) {
  // Stops at the shorter of the model and rows, so any extra rows on either side stay uncoloured.
  for (int r = 0; r < model.rowCount() && r < static_cast<int>(rows.size()); ++r) {
    const SentakuGridRow& row = rows[static_cast<std::size_t>(r)];
    // colors[0] is used for even rows and colors[1] for odd ones: rows 0 and 2 get colors[0], row
    // 1 gets colors[1]. The red flag overrides the stripe.
    QColor back = bgr(layout.colors[r % 2 == 0 ? 0 : 1]);
    if (row.red) back = QColor(255, 0, 0);
    QColor text = r == current ? bgr(layout.colors[2]) : QColor(Qt::black);
    // Grey overrides the current-row colour, so a grey current row is still shown grey.
    if (row.grey) text = QColor(0x80, 0x80, 0x80);
    for (int c = 0; c < kSentakuColumns; ++c) {
      // item() returns null for a cell never set, and such cells are skipped.
      if (QStandardItem* item = model.item(r, c)) {
        item->setBackground(back);
        item->setForeground(text);
      }
    }
  }
}

}  // namespace zr
