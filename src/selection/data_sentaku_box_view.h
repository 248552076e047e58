// TDataSentakuBoxView: what the data selection dialog asks of its window: the grid (20 columns,
// the hidden ones kept in the model), its headers, widths and row colours, the current row, the
// function-key bar and the side buttons, the data place box, and closing with a result. The
// window forwards every key, click and close request to TDataSentakuBox.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "library/bsdi.h"
#include "platform/message_records.h"
#include "selection/data_sentaku_keys.h"

namespace zr {

inline constexpr int kSentakuColumns = 20;

// Grid columns of the data selection.
enum SentakuCol : int {
  kColNo = 0,
  kColCode = 1,
  kColCloud = 2,
  kColName = 3,
  kColNendo = 4,
  kColKikan = 5,
  kColFolder = 6,
  kColVersion = 7,
  kColLock = 8,
  kColShared = 9,
  kColDataLock = 10,
  kColFetched = 11,
  kColVerNumbers = 12,
  kColUpdateForbidden = 13,
  kColGassan = 14,
  kColParentIndex = 15,
  kColChildIndex = 16,
  kColDataStatus = 17,
  kColCloudValue = 18,
  kColReadOnly = 19,
};

struct SentakuGridRow {
  std::array<std::string, kSentakuColumns> cells;
  bool red = false;   ///< DATA_STATUS 1: a red background
  bool grey = false;  ///< data update forbidden and needed: grey text
  bool cloudIcon = false;
  bool lockIcon = false;
  bool sharedIcon = false;
};

struct SentakuGridLayout {
  std::array<std::string, kSentakuColumns> headers;
  std::array<int, kSentakuColumns> widths{};
  /// Background of even rows, of odd rows, and the text of the current row.
  std::array<Color, 3> colors{};
};

class TDataSentakuBoxView {
 public:
  virtual ~TDataSentakuBoxView() = default;
  /// The library-dialog side of the same window.
  virtual BsdiView& bsdiView() = 0;
  virtual void setWindowCaption(const std::string& caption) = 0;
  virtual void setLayout(const SentakuGridLayout& layout) = 0;
  virtual void setRows(const std::vector<SentakuGridRow>& rows) = 0;
  /// Replaces one row (after a refresh or a lock change).
  virtual void setRow(int index, const SentakuGridRow& row) = 0;
  virtual void setCurrentRow(int row) = 0;
  virtual void setKeys(const SentakuKeyState& keys) = 0;
  /// The data place box (server modes): its entries and the shown one; hidden when empty.
  virtual void setPlaces(const std::vector<std::string>& names, int current) = 0;
  virtual void setAutoSync(bool visible, bool checked) = 0;
  /// The incremental search text in its small box; hidden when empty.
  virtual void setSearchText(const std::string& text) = 0;
  virtual void setSearchMarked(bool marked) = 0;
  /// Closes the window with the modal result (the close was already allowed).
  virtual void closeWith(int modalResult) = 0;
};

}  // namespace zr
