// The rules of TInputDlgBox, the library's input box: the key filters of its text field, the
// amount field's keys and thousands separators, the required-input refusal and the limits of
// the period (kind 4). The view asks these before it lets a key through or closes with OK.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/message_records.h"

namespace zr {

inline constexpr char32_t kKeyBackspace = 8;
inline constexpr char32_t kKeyEnter = 13;

/// Whether the text field takes the typed character. Enter always passes. Filter 10: digits,
/// "-", "." and backspace; 20: letters and backspace; 30: letters, digits and backspace; 40: every
/// character except " * , / : ; < > ? \ and |; 0 (and any other value): every character.
bool KeyFilterAccepts(InputKeyFilter filter, char32_t ch);

/// The amount field takes digits, "-", backspace and Enter.
bool AmountKeyAccepts(char32_t ch);
/// The amount as the field shows it: an optional leading "-" and the digits grouped by three
/// with ","; every other character is dropped, and a "-" counts only in front.
std::string FormatAmountText(std::string_view text);
/// The amount the box returns: the digits with their sign, without separators; an empty field
/// (or a lone "-") gives "0".
std::string AmountValue(std::string_view shown);

/// The information text that refuses OK, or nullopt when the input may be taken: with the
/// required flag (always set for secret input) an empty trimmed text is refused, with
/// "入力または選択してから[OK]ボタンを押して下さい。" for the choice box and
/// "入力してから[OK]ボタンを押して下さい。" otherwise.
std::optional<std::string> RequiredRefusal(const InputRequest& request, std::string_view text);

/// A period of kind 4 is taken when both dates are set, the first is not after the second, and
/// both lie within the limits (a limit of day 0 is no limit).
bool PeriodAccepted(const InputRequest& request, DateTime from, DateTime to);

}  // namespace zr
