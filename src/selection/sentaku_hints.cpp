/*
 * Finds the tooltip for a function-key caption by exact match against two tables. For the area
 * list the area table is tried first, and the general table is the fallback. Keys that appear only
 * in the general table, such as F1, therefore still get a hint there.
 */
#include "selection/sentaku_hints.h"

#include <array>
#include <utility>

namespace zr {

namespace {

using Hint = std::pair<const char*, const char*>;

constexpr std::array<Hint, 14> kKeyHints = {{
    {"ESC:ｷｬﾝｾﾙ", "選択せずに画面を閉じます。貼り付けの待ち状態では、貼り付けを取り消します。"},
    {"F1:ヘルプ", "この画面のヘルプを表示します。"},
    {"F2:コピー", "選択中のデータをコピー元として押さえます。続いて貼り付け先を選び[F2:貼り付け]を押して下さい。"},
    {"F2:貼り付け", "コピー元のデータを選択中の行に貼り付けます。"},
    {"F3:新規作成", "選択中の空行にデータを新しく作成します。"},
    {"F3:分散追加", "選択中の合算データに分散入力用のデータを追加します。"},
    {"F3:持ち出し", "サーバーのデータをこのコンピュータに持ち出し、または持ち帰ったデータをサーバーへ戻します。"},
    {"F4:割当解除", "選択中の行の共有データ領域への割り当てを解除します。"},
    {"F4:領域追加", "データリストに行を追加します。"},
    {"F5:ﾃﾞｰﾀ削除", "選択中のデータを削除します。データ以外のファイルは削除しません。"},
    {"F6:保存", "選択中のデータをバックアップファイルに保存します。"},
    {"F7:復元", "バックアップファイルから選択中の行にデータを復元します。"},
    {"F8:印刷", "表示されているデータリストを印刷します。"},
    {"F12:選択", "選択中のデータを選んで画面を閉じます。"},
}};

constexpr std::array<Hint, 6> kAreaKeyHints = {{
    {"ESC:ｷｬﾝｾﾙ", "選択せずに画面を閉じます。コピーの待ち状態では、コピーを取り消します。"},
    {"F2:コピー", "選択中の領域のデータをコピー元として押さえます。続いて空き領域を選び[F2:貼り付け]を押して下さい。"},
    {"F2:貼り付け", "コピー元のデータを選択中の空き領域にコピーします。"},
    {"F4:領域追加", "共有フォルダに新しい領域を作成します。"},
    {"F8:印刷", "表示されている共有データリストを印刷します。"},
    {"F12:選択", "選択中の領域を割り当てて画面を閉じます。"},
}};

// Linear scan; the first exact match wins, and null means the caption is absent.
template <std::size_t N>
const char* find(const std::array<Hint, N>& table, const std::string& caption) {
  for (const Hint& hint : table)
    if (caption == hint.first) return hint.second;
  return nullptr;
}

}  // namespace

std::string SentakuKeyHint(const std::string& caption, bool areaList) {
  // An empty caption gives empty text without searching.
  if (caption.empty()) return {};
  if (areaList) {
    if (const char* hint = find(kAreaKeyHints, caption)) return hint;
  }
  // A caption in neither table, such as a bare key prefix, gives empty text.
  const char* hint = find(kKeyHints, caption);
  return hint != nullptr ? hint : std::string();
}

}  // namespace zr
