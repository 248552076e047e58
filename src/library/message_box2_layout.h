// The rules of TMessageBox2, the library's message box driven by a TMessage2InfoRec: the layout
// of icon, ten lines, agreement box and up to three buttons, the agreement rules, the initial
// focus, the keys and the text it copies to the clipboard. The view measures its texts and
// places its controls where these functions say; nothing here fails.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "library/layout_rect.h"
#include "platform/message_records.h"

namespace zr {

/// What the view measured, in pixels at the current screen.
struct Message2Metrics {
  double scale = 1.0;                 ///< pixels per inch over 96
  std::array<int, 10> lineWidths{};   ///< text width of each line (0 for an empty line)
  int lineHeight = 0;                 ///< height of a line label
  std::vector<int> buttonTextWidths;  ///< text width of each shown button's caption
  int buttonTextHeight = 0;
  int agreeHeight = 0;                ///< height of the agreement box
};

struct Message2Layout {
  int clientWidth = 0;
  int clientHeight = 0;
  LayoutRect icon;
  std::array<LayoutRect, 10> lines{};
  LayoutRect agree;  ///< empty when the box is hidden
  std::vector<LayoutRect> buttons;
};

/// The agreement box is shown only with a non-zero mode and a caption that is not blank.
bool Message2AgreeVisible(const TMessage2InfoRec& rec);
/// In mode 1 with the box shown, the first button is enabled only while the box is ticked.
bool Message2FirstButtonEnabled(const TMessage2InfoRec& rec, bool agreeTicked);

/// The control that gets the focus when the box is shown.
struct Message2Focus {
  bool agreeBox = false;
  int button = -1;  ///< index among the shown buttons; -1 for none
};
Message2Focus Message2InitialFocus(const TMessage2InfoRec& rec, bool agreeTicked);

/// Icon 41 × 41 (scaled); the lines one below the other right of it; the client width is the
/// largest right edge of the lines, at least 500 (scaled), plus 30 (scaled); the height reaches
/// down to the last non-empty line, then the agreement box when shown, then the button panel.
/// Buttons are 75 × 25 (scaled), widened to 1.3 times their text where the text needs it; one is
/// centred, two sit 10 (scaled) left and right of the centre, of three the middle one is centred
/// and the others 10 (scaled) beside it.
Message2Layout LayoutMessage2(const TMessage2InfoRec& rec, const Message2Metrics& m);

enum class Message2Key {
  Escape,
  C,
  Numpad3,
  Other,
};
enum class Message2KeyAction {
  None,
  CloseWithCancel,  ///< the dialog ends with result 2
  CopyText,
};
Message2KeyAction Message2KeyDown(Message2Key key, bool ctrl);

/// What Ctrl+C copies: a line of 27 "-", the title, the dash line again, then the ten lines
/// (empty ones as empty lines), each followed by a line break ("\n").
std::string Message2ClipboardText(const TMessage2InfoRec& rec);

}  // namespace zr
