// TPrDataList: prints the shown rows of a data list on a Qt paint device (a printer, a PDF
// file, the preview): on every page the title centred at the top, "PAGE %4d" at the right, the
// column titles of the orientation under a rule, then as many rows as fit. PreviewDataList
// shows the same pages in the print preview ("印刷プレビュー").
#pragma once

#include <string>
#include <vector>

#include "selection/data_list_print.h"

class QPrinter;
class QWidget;

namespace zr {

class TPrDataList final {
 public:
  /// `title` is kPrintTitle or kPrintTitleShared; `rows` the shown rows in their order.
  TPrDataList(std::string title, std::vector<TDataListRec> rows, std::string commonDir)
      : m_title(std::move(title)), m_rows(std::move(rows)), m_commonDir(std::move(commonDir)) {}

  /// Sets the printer's orientation and options, then prints every page from the first page
  /// of the options. Returns the number of pages printed (0 when the printer failed).
  int Print(QPrinter& printer, const PrintOptions& options) const;
  /// How many rows a page of the printer holds with these options.
  static int RowsPerPage(QPrinter& printer, const PrintOptions& options);

 private:
  std::string m_title;
  std::vector<TDataListRec> m_rows;
  std::string m_commonDir;
};

/// The print preview of the list, modal over `parent`.
void PreviewDataList(const TPrDataList& list, const PrintOptions& options, QWidget* parent);

}  // namespace zr
