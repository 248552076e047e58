// LayoutRect: a control's place and size in pixels within its window's client area, as the
// library's dialog layouts compute them for their views.
#pragma once

namespace zr {

struct LayoutRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int right() const { return left + width; }
  int bottom() const { return top + height; }
  bool operator==(const LayoutRect&) const = default;
};

}  // namespace zr
