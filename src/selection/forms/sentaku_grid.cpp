#include "selection/forms/sentaku_grid.h"

#include <QColor>
#include <QStandardItemModel>
#include <QTableView>

#include "library/forms/qt_text.h"

namespace zr {

namespace {

// Colours are kept in blue-green-red order, as the product stores them.
QColor bgr(Color c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

}  // namespace

void ApplySentakuLayout(QTableView& grid, QStandardItemModel& model, const SentakuGridLayout& layout) {
  for (int c = 0; c < kSentakuColumns; ++c) {
    const auto i = static_cast<std::size_t>(c);
    model.setHeaderData(c, Qt::Horizontal, toQString(layout.headers[i]));
    grid.setColumnHidden(c, layout.widths[i] == 0);
    if (layout.widths[i] > 0) grid.setColumnWidth(c, layout.widths[i]);
  }
}

void PaintSentakuRow(QStandardItemModel& model, int index, const SentakuGridRow& row) {
  for (int c = 0; c < kSentakuColumns; ++c) {
    QString text = toQString(row.cells[static_cast<std::size_t>(c)]);
    if (c == kColCloud) text = row.cloudIcon ? QStringLiteral("☁") : QString();
    if (c == kColLock) text = row.lockIcon ? QStringLiteral("🔒") : QString();
    if (c == kColShared) text = row.sharedIcon ? QStringLiteral("共") : QString();
    auto* item = new QStandardItem(text);
    if (c == kColNo || c == kColNendo) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    model.setItem(index, c, item);
  }
}

void ColourSentakuRows(QStandardItemModel& model, const std::vector<SentakuGridRow>& rows,
                       const SentakuGridLayout& layout, int current) {
  for (int r = 0; r < model.rowCount() && r < static_cast<int>(rows.size()); ++r) {
    const SentakuGridRow& row = rows[static_cast<std::size_t>(r)];
    QColor back = bgr(layout.colors[r % 2 == 0 ? 0 : 1]);
    if (row.red) back = QColor(255, 0, 0);
    QColor text = r == current ? bgr(layout.colors[2]) : QColor(Qt::black);
    if (row.grey) text = QColor(0x80, 0x80, 0x80);
    for (int c = 0; c < kSentakuColumns; ++c) {
      if (QStandardItem* item = model.item(r, c)) {
        item->setBackground(back);
        item->setForeground(text);
      }
    }
  }
}

}  // namespace zr
