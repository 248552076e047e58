// DataSetRebuild: the rebuild (F7 of the details) of one data set's user database: a backup
// and a restore that writes every page anew. Before it: the data set must not be in use, its
// state must allow it and the operator must have the right to use it, in every location mode;
// the operator confirms. It runs under the progress window "再構築中"; in server modes the list
// row's DATALOCK carries the operator meanwhile. The database is copied to ".fd_" first, the
// backup-and-restore worker rebuilds it through a validated temporary copy, and the temporary
// files are removed at the end. Every outcome is shown to the user here.
#pragma once

#include <string>

namespace zr {

class MyNumberStore;
class TDM;
class TDataInfomation;
class TDataSentakuListCtl;
struct TDataListRec;

inline constexpr const char* kRebuildCaption = "再構築中";
inline constexpr const char* kRebuildInfo = "再構築中、しばらくお待ちください…";
inline constexpr const char* kMsgRebuildInUse =
    "現在、他のユーザーがデータに接続中です。他のユーザーがデータに接続している間はデータの再構築は行えません。";
inline constexpr const char* kMsgRebuildConfirm = "データの再構築を行いますか？";
inline constexpr const char* kMsgRebuildNote1 =
    "注意１）データサイズによりデータ再構築に時間がかかる場合があります。再構築中にコンピュータの電源は切らないで下さい。";
inline constexpr const char* kMsgRebuildNote2 = "注意２）破損データの場合はデータ再構築が適正に行われない場合があります。";
inline constexpr const char* kMsgRebuildCopyFailed = "データ再構築の前処理（会計データのコピー）に失敗しました。";
inline constexpr const char* kMsgRebuildDone = "データの再構築は適正に行われました。";
inline constexpr const char* kMsgRebuildFailed = "データ再構築の処理に失敗しました。";
inline constexpr const char* kMsgRebuildState = "データが「%s」のため、データの再構築は行えません。";

enum class RebuildOutcome {
  Rebuilt,
  InUse,      ///< an attachment holds the database
  Refused,    ///< the state or the operator's rights do not allow it
  Declined,   ///< the operator said no
  CopyFailed, ///< the safety copy could not be made
  Failed,     ///< the worker failed; the database is the one before
};

/// Rebuilds the data set of the list row `row` (a parent or a member row), whose working
/// folder is `folder`. Afterwards the data set is free (state 1) in every location mode and
/// the row no longer marked damaged.
RebuildOutcome DataSetRebuild(TDM& dm, MyNumberStore& myNumber, TDataInfomation& info, TDataSentakuListCtl& list,
                              TDataListRec& row, const std::string& folder);

}  // namespace zr
