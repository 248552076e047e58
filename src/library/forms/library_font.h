// The fonts of the library's dialogs. The product's "ＭＳ Ｐゴシック" is IPA PGothic on Linux and
// its fixed-pitch "ＭＳ ゴシック" is IPA Gothic (package fonts-ipafont-gothic); both at the
// product's 13 pixels, scaled with the screen. A missing font falls back to Qt's choice.
#pragma once

#include <QFont>

namespace zr {

/// "ＭＳ Ｐゴシック": the dialogs' proportional font.
QFont LibraryDialogFont();
/// "ＭＳ ゴシック": the fixed-pitch font of memos and lists.
QFont LibraryFixedFont();

}  // namespace zr
