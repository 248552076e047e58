// Texts the program start-up shows, each exactly as the system words it.
#pragma once

namespace zr::msg {

inline constexpr const char* kProductRunning = "Tarvex財務が起動しています。同時に起動することは出来ません。";
inline constexpr const char* kToolsRunning = "Tarvex財務ツールが起動しています。同時に起動することは出来ません。";
inline constexpr const char* kAlreadyRunning = "アプリケーションは既に起動しています。";
/// The data selection program's refusal while the wizard runs (the product has no such text).
inline constexpr const char* kWizardRunning = "連動ﾃﾞｰﾀの作成が起動しています。同時に起動することは出来ません。";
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

inline constexpr const char* kLabel2c = "対象のデータが正しく指定されているか確認し、[次へ]をクリックしてください。";
inline constexpr const char* kLabel4b = "中間ファイル名が正しく指定されているか確認し、[次へ]をクリックしてください。";
inline constexpr const char* kMemo5aFirst = "以上で設定が完了しました。";
inline constexpr const char* kMemo5aSecond = "内容を確認し、よろしければ[完了]をクリックしてください。";

// Buttons of the wizard.
inline constexpr const char* kNextCaption = "次へ(&N) >";
inline constexpr const char* kFinishCaption = "完了(&F)";
inline constexpr const char* kBackCaption = "< 戻る(&B)";

// Page checks.
inline constexpr const char* kNoDataChosen = "会計データの選択が行われていません。\r「データ選択を開く」ボタンを押して選択して下さい。";
inline constexpr const char* kNoExportFile = "中間ﾌｧｲﾙが指定されていません。\r指定してから[次へ]をｸﾘｯｸしてください。\r";
/// %s: the root folder.
inline constexpr const char* kFileInRoot = "ｼｽﾃﾑﾄﾞﾗｲﾌﾞ(%s)直下にﾌｧｲﾙは指定できません。";
inline constexpr const char* kChooseAnotherFolder = "別のﾄﾞﾗｲﾌﾞまたはﾌｫﾙﾀﾞを指定してから[次へ]をｸﾘｯｸしてください。";
/// %s: the file. An existing file is replaced only after a Yes.
inline constexpr const char* kOverwriteQuestion = "中間ファイル「%s」は既に存在します。\r上書きしてもよろしいですか？\r";

// The save dialog of the file page.
inline constexpr const char* kSaveDialogTitle = "中間ﾌｧｲﾙの指定";
inline constexpr const char* kSaveDialogFilter = "中間ﾌｧｲﾙ (*.xml)|*.XML|すべてのﾌｧｲﾙ(*.*)|*.*";
inline constexpr const char* kSaveDialogExt = "xml";

// The summary.
inline constexpr const char* kSummarySource = "【連動元情報】";
inline constexpr const char* kSummaryCompany = " 会社名        : %s";
inline constexpr const char* kSummaryYear = " 会計年度      : %d 期";
inline constexpr const char* kSummaryYearNone = " 会計年度      : %s 期";
inline constexpr const char* kSummaryPeriod = " 会計期間      : %s ～ %s";
inline constexpr const char* kSummaryFile = "【中間ファイル】";
inline constexpr const char* kSummaryDate = "%4d年%2d月%2d日";
inline constexpr const char* kSummaryEraDate = "%s %2d年%2d月%2d日";

// The finish.
inline constexpr const char* kExportingCaption = "連動データの作成中";
inline constexpr const char* kExportingInfo = "連動データの作成中です…";
inline constexpr const char* kExportCreated = "中間ファイルが作成されました。\r";
inline constexpr const char* kExportFailed = "中間ファイルの作成に失敗しました。\r";

inline constexpr const char* kCancelQuestion =
    "[キャンセル]ボタンが押されました。\r連動データの作成ウィザードを終了してもよろしいですか？\r";

inline constexpr const char* kApplicationTitle = "連動ﾃﾞｰﾀの作成";

}  // namespace zr::msg
