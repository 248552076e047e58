// Texts the program start-up shows, each exactly as the system words it.
#pragma once

namespace zr::msg {

inline constexpr const char* kProductRunning = "Tarvex財務が起動しています。同時に起動することは出来ません。";
inline constexpr const char* kToolsRunning = "Tarvex財務ツールが起動しています。同時に起動することは出来ません。";
inline constexpr const char* kAlreadyRunning = "アプリケーションは既に起動しています。";
inline constexpr const char* kBadArguments = "不正な引数が渡されました。\r\rアプリケーションを強制終了します。";
/// A caller field 1-3 that is not an integer; %s: the field number and its text.
inline constexpr const char* kBadArgumentField = "不正な引数が渡されました。\r%d番目の値「%s」は整数ではありません。\r\rアプリケーションを強制終了します。";
inline constexpr const char* kAppInfoMissing =
    "アプリケーションの設定ファイル(AppInfo.ini)が見つかりませんでした。\rアプリケーションを強制終了します。";
inline constexpr const char* kAppInfoNoValue =
    "アプリケーションの設定ファイル(AppInfo.ini)の値を参照できませんでした。\rアプリケーションを強制終了します。";
inline constexpr const char* kAppInfoUnreadable =
    "アプリケーションの設定ファイル(AppInfo.ini)を参照できませんでした。\rアプリケーションを強制終了します。";
inline constexpr const char* kJobInitFailed = "起動情報の初期化に失敗しました。アプリケーションを強制終了します。";
inline constexpr const char* kVersionHead = "このアプリケーションはインストールされている「";
inline constexpr const char* kVersionMid = "」のバージョンに対応していません。";
inline constexpr const char* kVersionLabel = "バージョン:";
inline constexpr const char* kVersionTail = "以降をインストールしてください。";
inline constexpr const char* kForcedEnd = "アプリケーションを強制終了します。";

// Texts of the wizard pages filled at creation.
inline constexpr const char* kMemo1aAlone = "『%s』から『%s』へデータを連動させるための中間ファイルを作成します。";
inline constexpr const char* kMemo1aCaller = "『%s』から『%s』へデータの連動を行います。";
inline constexpr const char* kMemo1bFirst = "『%s』が起動している場合は終了してください。";
inline constexpr const char* kMemo1bLast = "作成を始めるには[次へ]をクリックしてください。";
inline constexpr const char* kLabel2a = "連動元となる対象データを「データ選択を開く」ボタンを押して指定します。";
inline constexpr const char* kLabel4a = "連動先となる『%s』で使用する中間ファイルを指定します。";

inline constexpr const char* kCancelQuestion =
    "[キャンセル]ボタンが押されました。\r連動データの作成ウィザードを終了してもよろしいですか？\r";

inline constexpr const char* kApplicationTitle = "連動ﾃﾞｰﾀの作成";

}  // namespace zr::msg
