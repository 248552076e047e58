// The checks a data set passes before it is used: the data password (asked through the library's
// input box), the operator's rights to the data set and the rights to all of its branches. The
// database checks run in IBTransactionDAT (started and committed when not active); their
// database errors are reported through the failure log and count as a refusal.
#pragma once

#include <cstdint>

namespace zr {

class TDM;
class UiPort;
struct TACCINF;

inline constexpr const char* kPasswordCaption = "パスワードの確認";
inline constexpr const char* kPasswordPrompt = "パスワードを入力して下さい。";
inline constexpr const char* kPasswordRetryPrompt = "正しいパスワードを入力して下さい。";
inline constexpr const char* kPasswordHint =
    "パスワード(英数字8文字以内)を入力し、[OK]ボタンを押して下さい。3回続けて失敗すると「データ選択」画面に戻ります。";
inline constexpr int kPasswordMaxLength = 8;
inline constexpr int kPasswordTries = 3;
inline constexpr const char* kMsgSitenListFailed = "支店リストの取得に失敗しました。";

/// True at once when the data set has no password. Otherwise up to three tries in the secret
/// input box; the second and third show the red retry prompt with the input cleared. An input
/// is accepted when, trimmed of half- and full-width blanks, it equals the password exactly.
/// Cancel ends with false at once.
bool InputDataPassword(UiPort& ui, const TACCINF& info);

/// Full access (SYSTEMINI), office staff, or job level 9.
bool IsOperatorAdmin(TDM& dm);

/// An administrator, or an operator with a default branch (OPDEFSISETU) and licensed branches
/// (OPLICENSE) in the connected data set.
bool fnGetExistsOpeDefSisetu(TDM& dm);

/// True when the data set keeps no branches, or `opCode` is licensed for every branch with a
/// code (an administrator always is). A database error is reported and refuses.
bool HasAllSitenRights(TDM& dm, const TACCINF& info, std::int32_t opCode);

}  // namespace zr
