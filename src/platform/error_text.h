// The Japanese text of an operating system error number, for messages a user reads: the
// programs say everything in Japanese, and strerror speaks the C locale's English.
#pragma once

#include <string>

namespace zr {

/// "ファイルまたはフォルダがありません" for ENOENT and the like, without a closing "。";
/// "エラー番号 N" for a number without a text of its own.
std::string JapaneseErrorText(int err);

}  // namespace zr
