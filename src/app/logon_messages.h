// Texts of the library environment's start-up, the logon dialog and the data-server settings
// dialog, each exactly as the system words it.
#pragma once

namespace zr::msg {

// Start-up (%s: the application name, still empty at that point).
inline constexpr const char* kStartupFailed = "アプリケーションの初期化に失敗しました。\r%sを終了します。";
// Same first two lines as kStartupFailed, with a third naming the failed data-folder lookup; lines
// are split by \r, and %s takes the application name.
inline constexpr const char* kNoDataFolder =
    "アプリケーションの初期化に失敗しました。\r%sを終了します。\rデータフォルダの取得に失敗しました。";
inline constexpr const char* kNotInitialised = "アプリケーションの初期設定がおこなわれていないため\r%sを終了します。";
/// The application name once the wizard window is shown.
inline constexpr const char* kLibraryAppName = "ゼイモン連動コンポーネント";

// Logon dialog.
inline constexpr const char* kLogonCaption = "ログイン";
// %s takes sys.AppName; Ready pairs this line with kLogonHeader2, or with kLogonHeader2Group when
// the group edit is shown, that is when UseGroup is set and the program runs server-based.
inline constexpr const char* kLogonHeader1 = "%s を利用するには";
inline constexpr const char* kLogonHeader2 = "オペレータコードとパスワードを入力して下さい。";
inline constexpr const char* kLogonHeader2Group = "グループ、オペレータコードとパスワードを入力して下さい。";
inline constexpr const char* kLogonCodeLabel = "コード:";
inline constexpr const char* kLogonCodeHint = "オペレータコードを入力します。";
inline constexpr const char* kLogonPasswordLabel = "パスワード:";
inline constexpr const char* kLogonPasswordHint = "パスワードを入力します。";
inline constexpr const char* kLogonGroupLabel = "グループ:";
inline constexpr const char* kLogonStandAlone = "スタンドアロン";
inline constexpr const char* kLogonStandAloneHint = "このコンピュータで管理しているデータを処理します。";
inline constexpr const char* kLogonClientServer = "クライアント(C/S)";
inline constexpr const char* kLogonClientServerHint = "ネットワークに接続して、サーバーで管理しているデータを処理します。";
inline constexpr const char* kLogonServerButton = "サーバー設定";
inline constexpr const char* kLogonServerButtonHint = "データサーバーの情報を設定します。";

// Shown by ReportLogonOutcome for SettingsUnreadable; it and the other plain error texts here go
// to ui.error as they stand.
inline constexpr const char* kIniReadFailed = "iniファイルよりデータベース情報の取得に失敗しました。";
inline constexpr const char* kWrongCodeOrPassword =
    "コードまたはパスワードが違います。\r正しいコードまたはパスワードを入力して下さい。";
// Ends with \r because ReportLogonOutcome appends kFixWithServerButton in client-server mode or
// kFixWithServerSettings otherwise, so the hint starts on a new line; kNoServerPath is built the
// same way.
inline constexpr const char* kNoServerHost = "データサーバーのコンピュータ名が設定されていません。\r";
inline constexpr const char* kNoServerPath = "データサーバー上のデータパスが設定されていません。\r";
inline constexpr const char* kFixWithServerButton = "[サーバー設定]ボタンを押して正しい情報を入力して下さい。";
inline constexpr const char* kFixWithServerSettings = "[データサーバーの設定]を起動し正しい情報を入力して下さい。";
inline constexpr const char* kAlreadyLoggedOn =
    "指定したユーザーは既にシステムへログインしているため、ログインできませんでした。";
// Shown for LogonError with %s filled by sys.AppName; the presenter then closes the dialog with
// Cancel.
inline constexpr const char* kLogonFailed = "ログイン処理に失敗しました。\r%sを終了します。";

// The detail box of a failed connection of the system database.
inline constexpr const char* kConnectFailed = "財務システムデータベースの接続処理に失敗しました。";
// kConnectFailed, this caption and then kIbxErrorCode, or the result's own text for a non-database
// error, make the three lines of the detail box.
inline constexpr const char* kExceptionCaption = "[例外内容]";
// %d takes the ISC code and %s the text GetFbErrorText gives for that code together with the SQL
// code.
inline constexpr const char* kIbxErrorCode = "(IBXエラーコード:%d) %s";
// Head line of the reasons list the detail box shows for the two ISC codes the presenter singles
// out; the reason lines after it depend on the location: two for stand-alone, three for
// client-server, four for server-based.
inline constexpr const char* kLogonReasonsHead = "ログイン処理に失敗しました。以下の理由が考えられます。";
inline constexpr const char* kReasonStandAlone1 = "１）データファイルが見つからない。";
inline constexpr const char* kReasonStandAlone2 = "２）別のプロセスがデータファイルを使用中。";
inline constexpr const char* kReasonClient1 = "１）サーバー上でFireBirdサービスが起動しているか確認して下さい。";
inline constexpr const char* kReasonClient2 =
    "２）ログイン画面の[サーバー設定]ボタンを押して正しい情報が設定されているか確認して下さい。";
inline constexpr const char* kReasonClient3 =
    "３）Windowsファイヤーウォール(市販のセキュリティソフト含む)が有効の場合は、このアプリケーションがサーバーと通信できる状態か確認して下さい。";
// %s takes kServerBasedSolutionName.
inline constexpr const char* kReasonSbc1 = "１）%sソリューションが正常に動作しているか確認して下さい。";
inline constexpr const char* kReasonSbc2 = "２）サーバー上でFireBirdサービスが起動しているか確認して下さい。";
inline constexpr const char* kReasonSbc3 =
    "３）ログイン画面の[サーバー設定]ボタンを押して正しい情報が設定されているか確認して下さい。";
inline constexpr const char* kReasonSbc4 =
    "４）Windowsファイヤーウォール(市販のセキュリティソフト含む)が有効の場合は、このアプリケーションがサーバーと通信できる状態か確認して下さい。";
/// The name of the server-based solution in its reason line.
inline constexpr const char* kServerBasedSolutionName = "SBC";

// Data-server settings dialog.
inline constexpr const char* kServerSettingsCaption = "データサーバーの設定";
inline constexpr const char* kServerSettingsHeader1 = "データサーバーを利用するための設定を行います。";
inline constexpr const char* kServerSettingsHeader2 = "データサーバーの情報を入力して下さい。";
inline constexpr const char* kServerHostHint = "接続先のコンピューター名またはIPアドレスを入力して下さい。";
inline constexpr const char* kServerBrowseButton = "参照";
inline constexpr const char* kServerBrowseHint = "ネットワークに接続されているコンピュータを表示します。";
inline constexpr const char* kServerDriveHint = "データを置いてあるドライブを選択して下さい。";
inline constexpr const char* kServerBrowsePrompt =
    "サーバーのコンピュータを選択して下さい。サーバーのコンピュータがリストに無い場合は、[ｷｬﾝｾﾙ]を押してコンピュータ名を入力して下さい。";
inline constexpr const char* kNoHostClient = "コンピュータ名が指定されていません。\r入力してください。";
// Ends with \r and no request to type the name, unlike kNoHostClient.
inline constexpr const char* kNoHostSbc = "コンピュータ名が指定されていません。\r";
inline constexpr const char* kNoDbUser = "データベースのユーザーが指定されていません。\r入力してください。";
inline constexpr const char* kNoDbPassword = "データベースのパスワードが指定されていません。\r入力してください。";
/// A settings file that cannot be written (the dialog stays open); %s: the file.
inline constexpr const char* kSettingsWriteFailed = "設定ファイル(%s)に書き込めませんでした。";

}  // namespace zr::msg
