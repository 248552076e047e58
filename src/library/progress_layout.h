// The rules of the progress window TxAnimeProgressDialog: its layout (client 380 × 100 with the
// animation, the line of text right of it or below it, and the cancel button), and which
// animation it plays. An animation file that does not exist is dropped without a message; an
// existing GIF or MNG file plays as it is, any other existing file (the product's AVI) shows the
// built-in animated indicator, since Linux has no AVI player control.
#pragma once

#include <string>

#include "library/layout_rect.h"
#include "platform/message_records.h"

namespace zr {

struct ProgressLayout {
  int clientWidth = 0;
  int clientHeight = 0;
  LayoutRect animation;
  LayoutRect label;
  LayoutRect cancel;  ///< empty without the cancel button
};

/// Client 380 × 100; animation at 20, 16 (32 × 32); the text at 60, 24 with width 300 (right)
/// or at 20, 52 (bottom); the cancel button at 152, 67 (76 × 23). Without the cancel button
/// the animation and the text are centred vertically. Every value is multiplied by `scale`
/// (the owner's font height over the default font height); `labelHeight` is already in pixels.
ProgressLayout LayoutProgress(LabelPosition position, bool cancelButton, int labelHeight, double scale);

enum class ProgressAnimation {
  None,
  Movie,      ///< the file itself (GIF or MNG)
  Indicator,  ///< the built-in animated indicator
};

/// What the window plays for `aviFile`: nothing for an empty name or a missing file.
ProgressAnimation ProgressAnimationOf(const std::string& aviFile);

}  // namespace zr
