/*
 * Computes the progress window's geometry from fixed base pixel values multiplied by the font
 * scale, and picks the animation kind from whether the named file exists and what its first bytes
 * are.
 */
#include "library/progress_layout.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace zr {

namespace {

// Rounds to the nearest pixel, with halves rounded away from zero. For example, 380 × 1.5 gives
// 570 and 67 × 1.5 = 100.5 gives 101.
int px(int value, double scale) { return static_cast<int>(std::lround(value * scale)); }

}  // namespace

ProgressLayout LayoutProgress(LabelPosition position, bool cancelButton, int labelHeight, double scale) {
  const double s = scale;
  ProgressLayout out;
  out.clientWidth = px(380, s);
  out.clientHeight = px(100, s);
  out.animation = {px(20, s), px(16, s), px(32, s), px(32, s)};
  if (position == LabelPosition::Right) {
    out.label = {px(60, s), px(24, s), px(300, s), labelHeight};
  } else {
    out.label = {px(20, s), px(52, s), px(340, s), labelHeight};
  }
  // With a cancel button the fixed tops are kept, and the centring below is skipped.
  if (cancelButton) {
    out.cancel = {px(152, s), px(67, s), px(76, s), px(23, s)};
    return out;
  }
  if (position == LabelPosition::Right) {
    // At scale 1 the animation top becomes (100 − 32) / 2 = 34.
    out.animation.top = (out.clientHeight - out.animation.height) / 2;
    out.label.top = (out.clientHeight - out.label.height) / 2;
  } else {
    // The animation and the label move by the same shift, which keeps their gap while centring the
    // block that runs from the animation's top to the label's bottom.
    const int block = out.label.bottom() - out.animation.top;
    const int shift = (out.clientHeight - block) / 2 - out.animation.top;
    out.animation.top += shift;
    out.label.top += shift;
  }
  return out;
}

ProgressAnimation ProgressAnimationOf(const std::string& aviFile) {
  std::error_code ec;
  // An empty name returns before any file is touched.
  if (aviFile.empty()) return ProgressAnimation::None;
  // A named file that is missing (or no file) still shows that work is going on.
  if (!std::filesystem::is_regular_file(aviFile, ec)) return ProgressAnimation::Indicator;
  std::ifstream in(aviFile, std::ios::binary);
  char head[8] = {};
  in.read(head, sizeof head);
  // gcount limits the bytes to those actually read. A file shorter than either signature therefore
  // matches neither and gets the indicator.
  const std::string magic(head, static_cast<std::size_t>(in.gcount()));
  if (magic.rfind("GIF8", 0) == 0 || magic.rfind("\x8AMNG", 0) == 0) return ProgressAnimation::Movie;
  return ProgressAnimation::Indicator;
}

}  // namespace zr
