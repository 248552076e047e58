/*
 * Maps an errno value to a fixed Japanese phrase through one switch. Several numbers share a
 * phrase, and any number not listed falls back to a generic text that carries the number.
 */
#include "platform/error_text.h"

#include <cerrno>

namespace zr {

std::string JapaneseErrorText(int err) {
  switch (err) {
    case ENOENT: return "ファイルまたはフォルダがありません";
    case EACCES:
    case EPERM: return "アクセスが許可されていません";
    case ENOSPC: return "ディスクの空き容量が足りません";
    case EDQUOT: return "ディスクの使用量の上限を超えています";
    case EROFS: return "読み取り専用のファイルシステムです";
    case ELOOP: return "シンボリックリンクは使えません";
    case EISDIR: return "フォルダです";
    case ENOTDIR: return "パスの途中にフォルダではないものがあります";
    case EIO: return "入出力エラーが発生しました";
    case ENAMETOOLONG: return "名前が長すぎます";
    case EEXIST: return "既に存在します";
    case EBUSY:
    case ETXTBSY: return "使用中です";
    case EMFILE:
    case ENFILE: return "開いているファイルが多すぎます";
    case ENXIO: return "相手の装置またはプログラムがありません";
    case EINVAL: return "この操作はできません";
    // An unlisted number stays visible in the text, e.g. 9999 gives "エラー番号 9999", so the message
    // still names the exact error.
    default: return "エラー番号 " + std::to_string(err);
  }
}

}  // namespace zr
