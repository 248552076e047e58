// TDataPlaceBoxView: what the data place presenter asks of its dialog ("データの場所の設定"):
// the grid of places, the current row, and which keys are available.
#pragma once

#include <string>
#include <vector>

#include "platform/message_records.h"

namespace zr {

struct DataPlaceGridRow {
  std::string no;  ///< the 1-based position
  std::string name;
  std::string path;
};

/// The keys of the dialog; an unavailable function key shows only its prefix ("F3:").
struct DataPlaceKeys {
  bool create = false;
  bool rename = false;
  bool remove = false;
  bool up = false;
  bool down = false;
};

class TDataPlaceBoxView {
 public:
  virtual ~TDataPlaceBoxView() = default;
  virtual void setRows(const std::vector<DataPlaceGridRow>& rows) = 0;
  virtual void setCurrentRow(int row) = 0;
  virtual void setKeys(const DataPlaceKeys& keys) = 0;
  /// Shows the dialog modally; returns how it closed.
  virtual ModalResult showModal() = 0;
  virtual void closeWith(ModalResult result) = 0;
};

}  // namespace zr
