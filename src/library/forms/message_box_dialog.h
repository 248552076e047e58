// TMessageBox: the library's older message box on Qt (a library dialog, 504 × 293 with a fixed
// dialog border), driven by a TMessageInfoRec: title, message in its colour, a read-only memo of
// detail lines (hidden, and the dialog shorter, when there are none), an agreement box by kind,
// and "OK" (1) and "キャンセル" (2). It lives only while shown. Controls are named "message",
// "details", "agree", "ok" and "cancel".
#pragma once

#include "library/forms/bsdi_dialog.h"
#include "platform/message_records.h"

namespace zr {

class UiPort;

class TMessageBox final : public BsdiDialog {
 public:
  TMessageBox(UiPort& ui, const TMessageInfoRec& rec, QWidget* owner);

  /// Shows the box modally and returns its result.
  static ModalResult Show(UiPort& ui, const TMessageInfoRec& rec, QWidget* owner);
};

}  // namespace zr
