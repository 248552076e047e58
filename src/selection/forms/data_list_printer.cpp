/*
 * Lays out and paints the data-list printout with Qt. applyOptions copies the orientation, colour
 * and duplex settings into the printer. pageLayout derives the fonts, the printable area and the
 * rows per page from the printer's resolution. Print paints each page from the first page of the
 * options to the last. RowsPerPage runs the same two steps, so a page count taken from it matches
 * what Print lays out. PreviewDataList calls Print again each time the preview asks for its pages.
 */
#include "selection/forms/data_list_printer.h"

#include <algorithm>

#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "library/forms/qt_text.h"
#include "platform/text_format.h"

namespace zr {

namespace {

constexpr int kBodyPoints = 9;
constexpr int kTitlePoints = 14;

void applyOptions(QPrinter& printer, const PrintOptions& options) {
  printer.setPageOrientation(options.orientation == PaperOrientation::Landscape ? QPageLayout::Landscape
                                                                                  : QPageLayout::Portrait);
  printer.setColorMode(options.color ? QPrinter::Color : QPrinter::GrayScale);
  printer.setDuplex(options.bothSides ? QPrinter::DuplexAuto : QPrinter::DuplexNone);
}

// The measures of a page on the printer, in device pixels.
struct PageLayout {
  QFont body;
  QFont title;
  QRect area;
  int line = 0;
  int titleHeight = 0;
  int pad = 0;
  int rowsPerPage = 1;
};

PageLayout pageLayout(QPrinter& printer) {
  PageLayout l;
  // A point is 1/72 inch, and scale turns points into device pixels. At 1200 dpi the scale is
  // about 16.7, so the 36-point margin becomes 600 pixels.
  const double scale = printer.resolution() / 72.0;
  l.body = QFont(QStringLiteral("IPAGothic"));
  l.body.setPointSizeF(kBodyPoints);
  l.title = l.body;
  l.title.setPointSizeF(kTitlePoints);
  l.title.setBold(true);
  // A body line is the font height plus 40% spacing; the title band is its font height plus 80%.
  l.line = static_cast<int>(QFontMetrics(l.body, &printer).height() * 1.4);
  l.titleHeight = static_cast<int>(QFontMetrics(l.title, &printer).height() * 1.8);
  const int margin = static_cast<int>(36 * scale);
  // The paint rectangle is given in page coordinates. Moving it by its own top-left puts it at
  // (0,0), where the painter's coordinates on the printer start.
  l.area = printer.pageLayout().paintRectPixels(printer.resolution()).translated(
      -printer.pageLayout().paintRectPixels(printer.resolution()).topLeft());
  l.area = l.area.adjusted(margin, margin, -margin, -margin);
  l.pad = static_cast<int>(3 * scale);
  l.rowsPerPage = std::max(1, (l.area.height() - l.titleHeight - 2 * l.line) / l.line);
  return l;
}

}  // namespace

int TPrDataList::RowsPerPage(QPrinter& printer, const PrintOptions& options) {
  applyOptions(printer, options);
  return pageLayout(printer).rowsPerPage;
}

int TPrDataList::Print(QPrinter& printer, const PrintOptions& options) const {
  applyOptions(printer, options);
  const PageLayout l = pageLayout(printer);
  QPainter painter;
  if (!painter.begin(&printer)) return 0;
  const std::vector<PrintColumn> columns = DataListPrintColumns(options.orientation);
  const std::size_t perPage = static_cast<std::size_t>(l.rowsPerPage);
  // This is a ceiling division. For example, 37 rows at 36 per page give 2 pages. An empty list
  // still gives one page, with only the titles.
  const int pageCount = std::max(1, static_cast<int>((m_rows.size() + perPage - 1) / perPage));
  // A first page outside 1..pageCount is pulled into that range, so at least one page is always
  // painted once the painter has started.
  const int first = std::clamp(options.firstPage, 1, pageCount);

  // Column edges across the printable width.
  std::vector<int> left{l.area.left()};
  // share is in thousandths of the area width, and the edges add up, so left holds one more entry
  // than there are columns. Example: width 9000 and share 125 move the edge by 1125.
  for (const PrintColumn& c : columns) left.push_back(left.back() + l.area.width() * c.share / 1000);
  const auto cell = [&](std::size_t col, int y, const std::string& text) {
    const QRect r(left[col] + l.pad, y, left[col + 1] - left[col] - 2 * l.pad, l.line);
    const int align = (columns[col].right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    // The text is cut with an ellipsis to the cell width left after padding on both sides.
    painter.drawText(r, align, painter.fontMetrics().elidedText(toQString(text), Qt::ElideRight, r.width()));
  };

  int printed = 0;
  const QRect head(l.area.left(), l.area.top(), l.area.width(), l.titleHeight);
  for (int p = first; p <= pageCount; ++p) {
    // A new page is started before every page except the first. If newPage fails, printing stops
    // and only the pages already painted are counted.
    if (printed > 0 && !printer.newPage()) break;
    painter.setFont(l.title);
    painter.drawText(head, Qt::AlignHCenter | Qt::AlignTop, toQString(m_title));
    painter.setFont(l.body);
    painter.drawText(head, Qt::AlignRight | Qt::AlignBottom, toQString(Format(kPrintPageFormat, {p})));
    int y = l.area.top() + l.titleHeight;
    for (std::size_t c = 0; c < columns.size(); ++c) cell(c, y, columns[c].title);
    y += l.line;
    painter.drawLine(l.area.left(), y, l.area.right(), y);
    const std::size_t begin = static_cast<std::size_t>(p - 1) * perPage;
    const std::size_t end = std::min(m_rows.size(), begin + perPage);
    for (std::size_t i = begin; i < end; ++i) {
      // Row numbers run from 1 across the whole list, not per page. Cells beyond the number of
      // columns are not drawn.
      const auto cells = DataListPrintCells(m_rows[i], static_cast<int>(i + 1), options.orientation, m_commonDir);
      for (std::size_t c = 0; c < cells.size() && c < columns.size(); ++c) cell(c, y, cells[c]);
      y += l.line;
    }
    ++printed;
  }
  painter.end();
  return printed;
}

void PreviewDataList(const TPrDataList& list, const PrintOptions& options, QWidget* parent) {
  QPrinter printer(QPrinter::HighResolution);
  applyOptions(printer, options);
  QPrintPreviewDialog preview(&printer, parent);
  preview.setWindowTitle(toQString(kPrintPreviewTitle));
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                   [&](QPrinter* target) { list.Print(*target, options); });
  preview.exec();
}

}  // namespace zr
