/*
 * Computes where TMessageBox2's view places its controls, from design values at 96 dpi scaled by
 * Message2Metrics::scale. It also decides the agreement box, the first button's state, the initial
 * focus, the key actions and the clipboard text from the TMessage2InfoRec. The layout runs top to
 * bottom: icon and lines, a margin, the optional agreement box, then a button panel in which the
 * buttons are centred vertically. The functions keep no state, so the view can call them again
 * after it measures its texts again.
 */
#include "library/message_box2_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/sjis_text.h"

namespace zr {

namespace {

// Design values at 96 pixels per inch.
constexpr int kMargin = 16;
constexpr int kIconSize = 41;
constexpr int kTextLeft = 72;
constexpr int kTextTop = 20;
constexpr int kLineGap = 4;
constexpr int kMinTextRight = 500;
constexpr int kRightMargin = 30;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 10;
constexpr int kButtonPanelHeight = 45;
constexpr int kButtonTextPadding = 12;
constexpr double kCaptionWidening = 1.3;
constexpr int kDashCount = 27;

// Scaling rounds to the nearest pixel: 75 at scale 1.25 is 93.75, which gives 94.
int px(int value, double scale) { return static_cast<int>(std::lround(value * scale)); }

}  // namespace

bool Message2AgreeVisible(const TMessage2InfoRec& rec) {
  return rec.AgreeMode != 0 && !TrimBlanks(rec.AgreeCaption).empty();
}

bool Message2FirstButtonEnabled(const TMessage2InfoRec& rec, bool agreeTicked) {
  // Only mode 1 with a visible box ties the first button to the tick; any other mode, or a blank
  // caption, leaves it enabled.
  return rec.AgreeMode != 1 || !Message2AgreeVisible(rec) || agreeTicked;
}

Message2Focus Message2InitialFocus(const TMessage2InfoRec& rec, bool agreeTicked) {
  Message2Focus focus;
  // In mode 1 with the box shown, the agreement box takes the focus before any button.
  if (rec.AgreeMode == 1 && Message2AgreeVisible(rec)) {
    focus.agreeBox = true;
    return focus;
  }
  const auto shown = static_cast<std::int32_t>(shownMsg2Buttons(rec).size());
  // The default button gets the focus only when it is among the shown buttons and, if it is button
  // 0, enabled; otherwise no button does (-1).
  if (rec.DefaultButton >= 0 && rec.DefaultButton < shown &&
      (rec.DefaultButton != 0 || Message2FirstButtonEnabled(rec, agreeTicked)))
    focus.button = rec.DefaultButton;
  return focus;
}

Message2Layout LayoutMessage2(const TMessage2InfoRec& rec, const Message2Metrics& m) {
  const double s = m.scale;
  Message2Layout out;
  out.icon = {px(kMargin, s), px(kMargin, s), px(kIconSize, s), px(kIconSize, s)};

  const int pitch = m.lineHeight + px(kLineGap, s);
  int textRight = px(kMinTextRight, s);
  int lastLine = -1;
  for (std::size_t i = 0; i < rec.Lines.size(); ++i) {
    out.lines[i] = {px(kTextLeft, s), px(kTextTop, s) + static_cast<int>(i) * pitch, m.lineWidths[i], m.lineHeight};
    textRight = std::max(textRight, out.lines[i].right());
    if (!rec.Lines[i].Text.empty()) lastLine = static_cast<int>(i);
  }
  // The widest line sets the width: a line ending at 620 gives 650 at scale 1, while shorter lines
  // keep 500 + 30 = 530.
  out.clientWidth = textRight + px(kRightMargin, s);

  // The message panel reaches below the last non-empty line, and always below the icon and the
  // first line, so a box of one line shows that line whole.
  int messageBottom = std::max(out.icon.bottom(), out.lines[0].bottom());
  if (lastLine >= 0) messageBottom = std::max(messageBottom, out.lines[static_cast<std::size_t>(lastLine)].bottom());
  int y = messageBottom + px(kMargin, s);

  if (Message2AgreeVisible(rec)) {
    // The agreement box runs from the text's left edge to the same right edge the widest line set.
    out.agree = {px(kTextLeft, s), y, textRight - px(kTextLeft, s), m.agreeHeight};
    y += m.agreeHeight + px(kLineGap, s);
  }

  const std::size_t count = m.buttonTextWidths.size();
  std::vector<int> widths(count);
  // Buttons grow taller than 25 only when the caption height plus 8 needs it: a text height of 20
  // gives 28.
  const int buttonHeight = std::max(px(kButtonHeight, s), m.buttonTextHeight + px(kLineGap * 2, s));
  for (std::size_t i = 0; i < count; ++i) {
    const int needed = m.buttonTextWidths[i] + px(kButtonTextPadding, s);
    const int widened = static_cast<int>(std::lround(m.buttonTextWidths[i] * kCaptionWidening));
    // A caption that fits in 75 with its 12 of padding keeps width 75; a wider one takes the
    // larger of 1.3 times its text and text plus padding, so text 70 needs 82 and widens to 91.
    widths[i] = needed > px(kButtonWidth, s) ? std::max(widened, needed) : px(kButtonWidth, s);
  }
  const int panelHeight = std::max(px(kButtonPanelHeight, s), buttonHeight + px(kMargin, s));
  // The panel is at least 45 high and at least the button height plus 16; the buttons sit centred
  // in it.
  const int buttonTop = y + (panelHeight - buttonHeight) / 2;
  const int centre = out.clientWidth / 2;
  const int gap = px(kButtonGap, s);
  std::vector<int> lefts(count);
  if (count == 1) {
    lefts[0] = centre - widths[0] / 2;
  } else if (count == 2) {
    lefts[0] = centre - gap - widths[0];
    lefts[1] = centre + gap;
  } else if (count == 3) {
    lefts[1] = centre - widths[1] / 2;
    lefts[0] = lefts[1] - gap - widths[0];
    lefts[2] = lefts[1] + widths[1] + gap;
  }
  for (std::size_t i = 0; i < count; ++i) out.buttons.push_back({lefts[i], buttonTop, widths[i], buttonHeight});
  out.clientHeight = y + panelHeight;
  return out;
}

Message2KeyAction Message2KeyDown(Message2Key key, bool ctrl) {
  if (key == Message2Key::Escape) return Message2KeyAction::CloseWithCancel;
  // Ctrl with C or numpad 3 copies, and without Ctrl they do nothing; Escape closes whether or not
  // Ctrl is held.
  if (ctrl && (key == Message2Key::C || key == Message2Key::Numpad3)) return Message2KeyAction::CopyText;
  return Message2KeyAction::None;
}

std::string Message2ClipboardText(const TMessage2InfoRec& rec) {
  const std::string dashes(kDashCount, '-');
  std::string text = dashes + "\n" + rec.Title + "\n" + dashes + "\n";
  for (const TMessage2CaptionRec& line : rec.Lines) text += line.Text + "\n";
  return text;
}

}  // namespace zr
