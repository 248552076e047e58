// The texts of the library's module calls and dialogs, each once, exactly as the product
// shows them ("\r" joins lines).
#pragma once

namespace zr::libmsg {

// Module calls.
inline constexpr const char* kNoModuleInterface =
    "処理を起動するためのインターフェースが実装されていません。\rライブラリのロードに失敗した可能性があります。";
inline constexpr const char* kOtherProcessOpen =
    "メニュー以外の処理が開いています。\r全ての処理を閉じてから処理を実行してください。";
inline constexpr const char* kFormStyleLine = "FormStyle=%d";
inline constexpr const char* kFormStyleName = "FormStyle";
inline constexpr const char* kManualFreeName = "ManualFree";

// Module names and captions.
inline constexpr const char* kModuleDataSenkaku = "QvDataSenkaku";
inline constexpr const char* kModuleDataTusin = "QvDataTusin";
inline constexpr const char* kModuleTusinSettei = "QvTusinSettei";
inline constexpr const char* kModuleMeetingToolSetting = "QvMeetingToolSetting";
inline constexpr const char* kModuleWebMenuL = "WebMenuL";
inline constexpr const char* kCaptionDataSenkaku = "データ選択";
inline constexpr const char* kCaptionDataTusin = "データ通信";
inline constexpr const char* kCaptionTusinSettei = "通信設定";
inline constexpr const char* kCaptionMeetingToolSetting = "Web会議設定";
inline constexpr const char* kCaptionWebMenuL = "ログインユーザー";

// TMessageBox and TInputDlgBox.
inline constexpr const char* kButtonOk = "OK";
inline constexpr const char* kButtonCancel = "キャンセル";
inline constexpr const char* kAgreeDefault = "同意する";
inline constexpr const char* kShowSecret = "伏字にせず入力";
inline constexpr const char* kRequiredInput = "入力してから[OK]ボタンを押して下さい。";
inline constexpr const char* kRequiredChoice = "入力または選択してから[OK]ボタンを押して下さい。";

// Processing history states.
inline constexpr const char* kHistoryOpen = "エラー終了";
inline constexpr const char* kHistoryClose = "正常終了";

}  // namespace zr::libmsg
