// TWhichDataSetBox: the take-out choice of the data maintenance (a library dialog titled
// "データの持ち出し／持ち帰り"): the options "データを持ち出します" (checked at first) and
// "データを持ち帰りました", with "OK" / "キャンセル". Controls are named "takeOut", "bringBack",
// "ok" and "cancel".
#pragma once

#include <optional>

#include "library/forms/bsdi_dialog.h"
#include "platform/ui_port.h"

class QRadioButton;

namespace zr {

inline constexpr const char* kWhichDataSetTitle = "データの持ち出し／持ち帰り";
inline constexpr const char* kWhichTakeOut = "データを持ち出します";
inline constexpr const char* kWhichBringBack = "データを持ち帰りました";

class TWhichDataSetBox final : public BsdiDialog {
 public:
  TWhichDataSetBox(UiPort& ui, QWidget* owner);

  /// The option checked now.
  WhichDataSet choice() const;
  /// Shows the box modally; nullopt when it was cancelled.
  static std::optional<WhichDataSet> Show(UiPort& ui, QWidget* owner);

 private:
  QRadioButton* m_takeOut = nullptr;
  QRadioButton* m_bringBack = nullptr;
};

}  // namespace zr
