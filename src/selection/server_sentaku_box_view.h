// TServerSentakuBoxView: what the shared data choice ("共有データの選択") asks of its window: the
// drive list with its connect button, the automatic-rebuild box, the area grid (the twenty
// columns of the data selection; column 9 shows the share status, column 11 keeps its value),
// the current row and the function-key bar. The window forwards every key, click and change to
// TServerSentakuBox.
#pragma once

#include <string>
#include <vector>

#include "platform/message_records.h"
#include "selection/data_sentaku_box_view.h"
#include "selection/data_sentaku_keys.h"

namespace zr {

/// The hidden "共有値" column: the area's share status (1 free, 2 taken).
inline constexpr int kColShareValue = kColFetched;

class TServerSentakuBoxView {
 public:
  virtual ~TServerSentakuBoxView() = default;
  /// The entries of the drive list and the shown one (-1: none).
  virtual void setDrives(const std::vector<std::string>& entries, int current) = 0;
  virtual void setAutoRebuild(bool checked) = 0;
  virtual void setLayout(const SentakuGridLayout& layout) = 0;
  virtual void setRows(const std::vector<SentakuGridRow>& rows) = 0;
  virtual void setCurrentRow(int row) = 0;
  /// The incremental search text in its small box; hidden when empty.
  virtual void setSearchText(const std::string& text) = 0;
  /// The captions of ESC, F1, F2, F4, F5, F8 and F12; the other keys stay bare.
  virtual void setKeys(const SentakuKeyState& keys) = 0;
  /// Shows the window modally; returns how it closed.
  virtual ModalResult showModal() = 0;
  virtual void closeWith(ModalResult result) = 0;
};

}  // namespace zr
