// The hints (tooltips) of the data selection and of the shared data choice: one for each side
// button and check box, one for each function-key caption, and the grid's, which explains the
// paste while one is pending. The wording is this program's own.
#pragma once

#include <string>

namespace zr {

inline constexpr const char* kHintSearch = "コード、データ区分、データリスト名などの条件でデータリストを絞り込みます。";
inline constexpr const char* kHintSearchCancel = "検索条件による絞り込みを解除します。";
inline constexpr const char* kHintInfo =
    "選択中のデータの詳細情報を表示します。データリスト名の変更、状態の回復、再構築はここで行います。";
inline constexpr const char* kHintRefresh = "データリストを各データのフォルダの内容に合わせて更新します。";
inline constexpr const char* kHintFetch = "共有データ領域からデータを取得します。空行では共有データ領域を割り当てます。";
inline constexpr const char* kHintStore = "取得したデータを共有データ領域へ保管します。";
inline constexpr const char* kHintCloud = "選択中のデータのクラウドシェアを設定します。";
inline constexpr const char* kHintAutoSync = "チェックを付けると、データの使用前に共有データを取得し、使用後に保管します。";
inline constexpr const char* kHintPlaces = "表示するデータの場所を選択します。";
inline constexpr const char* kHintGrid =
    "データを選んで[F12:選択]キーまたはEnterキーを押して下さい。コードを入力すると、そのコードのデータへ移動します。";
inline constexpr const char* kHintGridPaste =
    "貼り付け先の行を選んで[F2:貼り付け]キーを押して下さい。[ESC:ｷｬﾝｾﾙ]キーで貼り付けを取り消します。";

inline constexpr const char* kHintConnectDrive = "ネットワークドライブを割り当てます。";
inline constexpr const char* kHintAreaRefresh = "共有フォルダの内容から共有データリストを作り直します。";
inline constexpr const char* kHintAutoRebuild = "チェックを付けると、画面を開くたびに共有データリストを作り直します。";
inline constexpr const char* kHintDrives = "共有フォルダのあるネットワークドライブを選択します。";
inline constexpr const char* kHintAreaGrid = "割り当てる領域を選んで[F12:選択]キーまたはEnterキーを押して下さい。";
inline constexpr const char* kHintAreaGridPaste =
    "コピー先の空き領域を選んで[F2:貼り付け]キーを押して下さい。[ESC:ｷｬﾝｾﾙ]キーでコピーを取り消します。";

/// The hint of a function key by its caption ("F2:コピー"); `areaList` for the shared data
/// choice, whose keys act on areas. Empty for an unavailable key (a bare prefix).
std::string SentakuKeyHint(const std::string& caption, bool areaList);

}  // namespace zr
