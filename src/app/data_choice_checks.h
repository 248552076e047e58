// The opening of a chosen data set with its checks, as the data choice runs it after the data
// selection returned a folder: a trial opening (connected and marked in use, basic information
// read), the use preparation (shared data, cloud share; a seam for the wizard), the opening
// proper under the "接続中" progress window and the four checks (data version, data password,
// operator rights, branch rights). Every refusal shows its confirmation box (OK = choose again)
// and closes the data set with mark-free. Used by the wizard's data choice and the headless export.
#pragma once

#include <functional>
#include <string>

namespace zr {

class Environment;
class TDM;
struct TACCINF;

inline constexpr const char* kMsgDataConnectFailed = "データの接続に失敗しました。";
inline constexpr const char* kMsgChooseAgain = "データ選択画面を開き、別のデータを選択しますか？";
inline constexpr const char* kMsgVersionTooOld = "このプログラムで処理できるデータバージョンに達していません。";
inline constexpr const char* kMsgVersionLabel = "データバージョン:";
inline constexpr const char* kMsgVersionChoose = "以降のデータを選択して下さい。";
inline constexpr const char* kMsgNoRights = "このデータを扱う権限がありません。";
inline constexpr const char* kMsgNoBranchRights = "このデータを扱う権限が不足しています。（支店毎の処理権限をすべて有していない）";
inline constexpr const char* kConnectingCaption = "接続中";
inline constexpr const char* kConnectingInfo = "会計データに接続中です…";

enum class DataOpenResult {
  Opened,       ///< connected, basic information read, every check passed
  ChooseAgain,  ///< refused, and the user asked for the data selection again
  Stopped,      ///< refused, and the user declined to choose again
};

/// Where the opening ended.
enum class DataOpenStep {
  None,          ///< opened
  TrialOpen,     ///< trial connection or its basic information
  BeforeUse,     ///< the use preparation refused the data set (no box of its own here)
  Connect,       ///< the connection proper
  BasicInfo,     ///< the basic information after the connection proper
  Version,
  Password,
  Rights,
  BranchRights,
};

struct DataOpenOutcome {
  DataOpenResult result = DataOpenResult::Stopped;
  DataOpenStep step = DataOpenStep::None;
  /// The use preparation passed: the data set needs its end-of-use work when it is closed.
  bool prepared = false;
  /// The connection proper succeeded (the wizard's DataOpened: only a data set that was
  /// connected counts as opened in this run).
  bool connected = false;
};

struct DataOpenRequest {
  std::string host;    ///< data server; empty: HostName
  std::string folder;  ///< the chosen data set's folder
  /// The export's minimum data version ("14.0.0").
  std::string minimumVersion;
  /// The progress window's animation ("progress.avi" among the program's own files).
  std::string progressAvi;
  /// The use preparation (the wizard's BeforeUse: receiving shared data, the cloud-share
  /// check); above 0 lets the data set be used. Empty: nothing to prepare. The user database
  /// is disconnected around it in either case.
  std::function<int()> beforeUse;
};

/// Opens `request.folder` with every check. On Opened the user database stays connected and
/// marked in use, `accInf` holds its basic information and TSystemDef::DataVersion its data
/// version; otherwise the data set is closed (disconnected with mark-free).
DataOpenOutcome OpenChosenDataSet(TDM& dm, TACCINF& accInf, const Environment& env, const DataOpenRequest& request);

}  // namespace zr
