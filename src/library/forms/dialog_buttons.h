// The button row that closes the library's small dialogs: "OK" (the default button) and
// "キャンセル", centred, named "ok" and "cancel". The caller connects their clicks.
#pragma once

class QBoxLayout;
class QPushButton;
class QWidget;

namespace zr {

struct OkCancelButtons {
  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;
};

/// Adds the row to the end of `layout`; the buttons are children of `parent`.
OkCancelButtons AddOkCancelRow(QBoxLayout& layout, QWidget* parent);

}  // namespace zr
