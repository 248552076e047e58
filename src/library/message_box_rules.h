// The rules of TMessageBox, the library's older message box driven by a TMessageInfoRec: which
// buttons and which agreement box a kind shows, when OK is enabled, the message colour and the
// dialog's size with and without its detail memo. Nothing here fails.
#pragma once

#include <string>
#include <vector>

#include "platform/message_records.h"

namespace zr {

/// The dialog's size in pixels (before scaling), and the part its detail memo takes.
inline constexpr int kMessageBoxWidth = 504;
inline constexpr int kMessageBoxHeight = 293;
inline constexpr int kMessageBoxMemoHeight = 150;

struct MessageBoxShape {
  std::vector<std::string> buttons;  ///< captions, left to right; OK gives 1, キャンセル 2
  bool agreeVisible = false;
  bool okNeedsAgree = false;
  std::string agreeCaption;
  bool memoVisible = false;
  int height = kMessageBoxHeight;
};

/// Kind 0 "OK" and "キャンセル"; 1 a single "OK"; 2 both with an agreement box that must be
/// ticked to enable "OK"; 3 the same box without that rule. The agreement caption is the
/// record's, or "同意する" when it has none. An empty detail list hides the memo and takes its
/// height off the dialog.
MessageBoxShape MessageBoxShapeOf(const TMessageInfoRec& rec);

/// The message colour: the record's 8-bit value is the red part of the colour (255 red, 0 black).
Color MessageBoxColor(const TMessageInfoRec& rec);

}  // namespace zr
