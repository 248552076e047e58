// The records behind the library's boxes: TMessage2InfoRec for TMessageBox2 (with its filler
// for kinds 0-3), TMessageInfoRec for TMessageBox, the input-box request and the progress
// window request. Plain data plus the rules that every implementation of a box shares.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/date_time.h"

namespace zr {

class ProgressWindow;

/// Modal results, with the values of the platform's standard dialogs.
enum class ModalResult : int {
  None = 0,
  Ok = 1,
  Cancel = 2,
  Abort = 3,
  Retry = 4,
  Ignore = 5,
  Yes = 6,
  No = 7,
  All = 8,
  NoToAll = 9,
  YesToAll = 10,
};

/// A colour in blue-green-red order ($00BBGGRR), as the accounting product stores colours.
using Color = std::uint32_t;
inline constexpr Color kColorBlack = 0x000000;
inline constexpr Color kColorRed = 0x0000FF;
inline constexpr Color kColorBlue = 0xFF0000;
inline constexpr Color kColorPurple = 0x800080;
/// The system's window-text colour (not a literal colour).
inline constexpr Color kColorWindowText = 0x80000008;

/// The eleven standard buttons of TMessageBox2, in set order.
enum class Msg2Button : std::uint8_t {
  Yes,
  No,
  Ok,
  Cancel,
  Abort,
  Retry,
  Ignore,
  All,
  NoToAll,
  YesToAll,
  Help,
};
inline constexpr int kMsg2ButtonCount = 11;
using Msg2ButtonSet = std::uint16_t;
constexpr Msg2ButtonSet msg2Bit(Msg2Button b) { return static_cast<Msg2ButtonSet>(1u << static_cast<unsigned>(b)); }

struct Msg2ButtonInfo {
  Msg2Button button;
  const char* caption;
  ModalResult result;
};
/// Caption and modal result of each standard button, in set order.
const std::array<Msg2ButtonInfo, kMsg2ButtonCount>& standardMsg2Buttons();

struct TMessage2CaptionRec {
  std::string Text;
  zr::Color Color = 0;  ///< 0 is black
  std::string Link; ///< a line with a link is drawn blue and underlined and opens the target
};

struct TMessage2InfoRec {
  std::int32_t Code = 0;  ///< predefined message number; 0 = the caller gives all texts
  std::uint8_t Kind = 0;  ///< 0 warning, 1 error, 2 information, 3 confirmation
  Msg2ButtonSet Buttons = 0;
  std::array<std::string, 3> ButtonCaptions;  ///< replace the captions of the shown buttons
  std::int32_t DefaultButton = 0;             ///< position 0-2 among the shown buttons
  std::string Title;
  std::array<TMessage2CaptionRec, 10> Lines;
  std::int32_t AgreeMode = 0;  ///< 0 none; 1 first button enabled only while ticked; else shown
  std::string AgreeCaption;
  std::uint8_t AgreeState = 0;  ///< in: initial tick; out: tick when the box closed
};

/// Fills `rec` for kind 0 ("警告", OK), 1 ("エラー", OK), 2 ("情報", OK) or 3 ("確認", OK and
/// Cancel): code 0, captions and agreement cleared, default button 0, all ten lines empty.
void FillMessage2InfoRec(int kind, TMessage2InfoRec& rec);

struct ShownMsg2Button {
  std::string caption;
  ModalResult result;
};
/// The buttons a TMessageBox2 shows: up to three of the set, in set order, with the record's
/// captions replacing the standard ones.
std::vector<ShownMsg2Button> shownMsg2Buttons(const TMessage2InfoRec& rec);
/// The lines joined by "\r" up to the last non-empty one.
std::string joinedMsg2Lines(const TMessage2InfoRec& rec);

struct TMessageInfoRec {
  /// 0 "OK" and "キャンセル"; 1 a single "OK"; 2 "OK" and "キャンセル" with an agreement box
  /// that must be ticked to enable "OK"; 3 the same agreement box without that rule.
  std::uint8_t Kind = 0;
  std::uint8_t Position = 0;  ///< 0: centred on the owner form
  std::string Title;
  std::string Message;
  std::uint8_t MessageColor = 255;  ///< 255: red
  std::vector<std::string> Details;
  std::string AgreeCaption;  ///< empty: the dialog's own "同意する"
};

/// Kind 0 with the default position and colour, texts cleared, an empty detail list.
void FillMessageInfoRec(TMessageInfoRec& rec);

enum class InputKind : int {
  Text = 0,
  Secret = 1,
  Choice = 2,
  Amount = 3,
  Period = 4,
};

/// Key filters of the input box's text field (Enter always passes).
enum class InputKeyFilter : int {
  None = 0,
  Numeric = 10,       ///< digits, "-", "." and backspace
  Letters = 20,       ///< letters and backspace
  Alphanumeric = 30,  ///< letters, digits and backspace
  FileName = 40,      ///< every character except " * , / : ; < > ? \ and |
};

struct InputRequest {
  InputKind kind = InputKind::Text;
  std::string title;
  std::string message;
  Color messageColor = kColorWindowText;
  std::string value;  ///< in: initial value; out: the entered value
  std::string hint;
  int maxLength = 0;  ///< 0: no limit
  bool required = false;
  InputKeyFilter keyFilter = InputKeyFilter::None;
  std::vector<std::string> choices;  ///< kind Choice
  DateTime dateFrom;                 ///< kind Period, in/out
  DateTime dateTo;
  DateTime dateMin;
  DateTime dateMax;
  bool centerOnScreen = false;
};

enum class LabelPosition {
  Right,
  Bottom,
};

struct ProgressRequest {
  std::string caption;
  std::string infoLabel;
  LabelPosition labelPosition = LabelPosition::Right;
  std::string aviFile;  ///< a file that does not exist is dropped
  bool cancelButton = true;
  /// With a handler the window is shown modally and the handler runs inside it with the shown
  /// window; showProgress returns after the window closed, throwing again what the handler threw.
  std::function<void(ProgressWindow&)> onShow;
};

}  // namespace zr
