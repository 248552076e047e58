// TDataMaintenance: the data maintenance functions of the data selection dialog (copy and
// paste, create, distributed members, delete, save, restore, take-out and bring-back, the
// processing type 5 backup and restore, the slot added in the server modes). Each function works
// on the dialog's current row through MaintenanceHost, runs its checks with their messages, and
// leaves the data set as it was whenever a check refuses or a step fails: states it set are set
// back, the row's DATALOCK (server modes) is cleared on every path, and a database is replaced
// only by a complete, checked copy (the backup worker and data_maintenance_files.h).
//
// The file work itself (data_maintenance_files.h) and the pattern check and comparison below are
// also what the shared-area dialog's area copy, paste and delete use.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "selection/data_sentaku_list_ctl.h"

namespace zr {

class Environment;
class MyNumberStore;
class TDM;
class TDataInfomation;
class UiPort;
struct LibraryState;
struct TSystemDef;
struct TBackupSummaryRec;
struct TDataInfomationRec;

// The states a function writes while it works (among the data list's state codes).
inline constexpr int kDataStatusRestoring = 5;
inline constexpr int kDataStatusCopying = 6;
inline constexpr int kDataStatusPasting = 7;
inline constexpr int kDataStatusCreating = 9;

inline constexpr int kMaxMembers = 99;
inline constexpr const char* kModuleKihonWiz = "QvKihonWiz";
inline constexpr const char* kCopySuffix = "～コピー";

// Messages.
inline constexpr const char* kMsgDamagedMemberCopy =
    "合算・分散データに破損したデータが存在するため、データのコピーを中止します。";
inline constexpr const char* kMsgDamagedMemberDelete =
    "合算・分散データに破損したデータが存在するため、データの削除を中止します。";
inline constexpr const char* kMsgDamagedMemberLine2 =
    "データのバックアップを行っている場合は、適正な方法で破損前の状態へ戻して下さい。";
inline constexpr const char* kMsgDamagedMemberLine3 =
    "ご不明な点がございましたら、お問い合わせ先をご確認の上ご連絡下さい。";
inline constexpr const char* kMsgCopyInUseAsk = "このデータは他のオペレータが使用中です。コピーしますか？";
inline constexpr const char* kMsgSameBlock = "同ブロックの分散入力データからの貼り付けは行えません。";
inline constexpr const char* kMsgPasteInUse = "このデータは他のオペレータが使用中のため貼り付けは行えません。";
inline constexpr const char* kMsgPasteDamaged =
    "このデータは破損データのため、データ間の照合チェックは行わずに貼り付けを行います。";
inline constexpr const char* kMsgRestoreDamaged =
    "このデータは破損データのため、データ間の照合チェックは行わずに復元を行います。";
inline constexpr const char* kMsgAskSure = "よろしいですか？";
inline constexpr const char* kCaptionCopying = "コピー中";
inline constexpr const char* kInfoCopying = "データのコピー中…";
inline constexpr const char* kInfoCopyingServer = "データをコピー中…";
inline constexpr const char* kMsgTargetInsideSource = "貼付先にコピー元のパスが含まれています。処理を中断します。";
inline constexpr const char* kMsgCloudPaste = "クラウドシェアデータのため貼り付け処理は行えません。";
inline constexpr const char* kMsgCloudDelete = "クラウドシェアデータのため削除処理は行えません。";
inline constexpr const char* kMsgCloudRestore = "クラウドシェアデータのため復元処理は行えません。";
inline constexpr const char* kMsgCloudTakeOut = "クラウドシェアデータのため持ち出し処理は行えません。";
inline constexpr const char* kWordPaste = "貼り付け";
inline constexpr const char* kWordRestore = "復元";
inline constexpr const char* kMsgSourceInfoBad = "%s処理元のデータ情報が不正です。";
inline constexpr const char* kMsgTargetInfoBad = "%s処理先のデータ情報が不正です。";
inline constexpr const char* kTitleCompare = "データ照合チェックの結果";
inline constexpr const char* kMsgCompareHead = "以下の項目に違いが検出されました。";
inline constexpr const char* kMsgCompareAgree = "データ%s処理の続行に同意します。";
inline constexpr const char* kTitlePattern = "警告";
inline constexpr const char* kMsgPatternBad =
    "%s先の合算データ区分が妥当ではありません。\rデータリストの空行を選んで処理を行って下さい。";
inline constexpr const char* kMsgTargetPathBad = "%s先のデータパスが不正です。";
inline constexpr const char* kMsgMemberMax = "これ以上の分散データの追加は行えません。(最大99件)\r";
inline constexpr const char* kMsgMemberAsk = "分散入力用のデータを追加します。\rよろしいですか？";
inline constexpr const char* kCaptionMemberAdd = "分散データの追加";
inline constexpr const char* kInfoMemberAdd = "分散データの作成中…";
inline constexpr const char* kMsgSharedDelete1 = "共有データの削除は行えません。";
inline constexpr const char* kMsgSharedDelete2 = "[F4:割当解除]後に「共有データの選択」ウィンドウを表示して削除を行って下さい。";
inline constexpr const char* kMsgDeletePrevious = "このデータは前回起動データのため削除は行えません。";
inline constexpr const char* kMsgDeleteCurrent = "このデータは現在選択中のデータのため削除は行えません。";
inline constexpr const char* kMsgDeleteInUse = "このデータは他のオペレータが使用中のため削除は行えません。";
inline constexpr const char* kTitleDelete = "データの削除";
inline constexpr const char* kMsgDeleteRed = "選択したデータを削除します。";
inline constexpr const char* kAgreeDelete = "データの削除に同意します";
inline constexpr const char* kMsgDeleteFailed = "データの削除に失敗しました。\r";
inline constexpr const char* kMsgSaveInUseAsk = "このデータは他のオペレータが使用中です。保存しますか？";
inline constexpr const char* kTitleSave = "データの保存";
inline constexpr const char* kTextSave = "選択中のデータを保存します。";
inline constexpr const char* kLabelSaveFolder = "保存先の場所:";
inline constexpr const char* kMsgTempFolderRefused = "このフォルダは選択出来ません。他の場所を選んで下さい。";
inline constexpr const char* kMsgBackupFolderFailed = "バックアップフォルダの作成に失敗しました。";
inline constexpr const char* kMsgBackupExists1 = "この場所には、同じ名前のバックアップファイルが既に存在します。";
inline constexpr const char* kMsgBackupExists2 = "上書きしますか？";
inline constexpr const char* kCaptionSaving = "保存中";
inline constexpr const char* kInfoSaving = "保存中、しばらくお待ちください…";
inline constexpr const char* kMsgRestoreInUse = "このデータは他のオペレータが使用中のため復元処理は行えません。";
inline constexpr const char* kTitleRestore = "データの復元";
inline constexpr const char* kTextRestore =
    "指定された保存先の場所にバックアップファイルがある場合は、商号、会計期間および仕訳数をチェックし、条件が満たされれば復元されます。";
inline constexpr const char* kMsgNoBackupFile = "この場所には、バックアップファイル(%s)がありませんでした。";
inline constexpr const char* kCaptionRestoring = "復元中";
inline constexpr const char* kInfoRestoring = "復元中、しばらくお待ちください…";
inline constexpr const char* kInfoComparing = "照合チェック中、しばらくお待ちください…";
inline constexpr const char* kMsgWorkCopyFailed = "ワーク領域にファイルをコピー出来なかったため、復元処理は失敗しました。";
inline constexpr const char* kMsgTakeOutNext1 = "続いて、このコンピュータのデータリストを表示します。";
inline constexpr const char* kMsgTakeOutNext2 = "持ち出し先を選んで下さい。";
inline constexpr const char* kMsgBringBackNext1 = "このコンピュータのデータリストを表示します。";
inline constexpr const char* kMsgBringBackNext2 = "持ち帰ったデータを選んで下さい。";
inline constexpr const char* kMsgNoLocalDataFolder =
    "アプリケーションの初期化に失敗しました。\r%sを終了します。\rデータフォルダの取得に失敗しました。";
// Texts of this program (the product has none for these cases).
inline constexpr const char* kMsgPasteOverNamed = "「%s」にデータを貼り付けます。\rよろしいですか？";
inline constexpr const char* kMsgRestoreOverNamed = "「%s」にデータを復元します。\rよろしいですか？";
inline constexpr const char* kMsgRestoreRemovesMembers =
    "「%s」に復元すると、次の分散データは削除されます。";
inline constexpr const char* kMsgCopyFailed = "データのコピーに失敗しました。";
inline constexpr const char* kMsgPasteKeptFiles =
    "貼り付け先のフォルダにあったデータ以外のファイルは、削除せずに次のフォルダへ移しました。\r%s";
inline constexpr const char* kMsgSourceHeld = "コピー元のデータが使用中のため貼り付けは行えません。";
inline constexpr const char* kMsgDeleteOutsideRoots = "データフォルダの外にあるため、このデータは削除できません。";
inline constexpr const char* kMsgMemberAddFailed = "分散データの追加に失敗しました。";
inline constexpr const char* kMsgAreaCopyDamaged =
    "このデータは破損データのため、データ間の照合チェックは行わずにコピーを行います。";
inline constexpr const char* kMsgAreaHoldsData = "選択したフォルダには既にデータが登録されています。\r";

/// What the data maintenance needs of the dialog that shows the list.
class MaintenanceHost {
 public:
  virtual ~MaintenanceHost() = default;
  virtual TDataListRec* RowAt(int gridRow) = 0;
  virtual TDataSentakuRec* ParentAt(int gridRow) = 0;
  virtual int Current() const = 0;
  /// The dialog's state check (states 0 and 10 and the acceptable ones silently; the state box
  /// for the others when `busyMessage`); the record read is LastInfo().
  virtual int StateCheck(const std::string& folder, bool noDataMessage, bool busyMessage) = 0;
  virtual const TDataInfomationRec& LastInfo() const = 0;
  virtual void RefreshRow(int gridRow, bool damaged) = 0;
  /// Reads the list again, keeping the grid position.
  virtual void ReloadList() = 0;
  /// The paste mode changed: the keys are drawn again.
  virtual void KeysChanged() = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool CloudAvailable() const = 0;
  virtual int SyoriType() const = 0;
  virtual TDataSentakuListCtl& List() = 0;
  virtual TDataInfomation& Info() = 0;
};

/// The library periphery the functions call.
struct MaintenancePeriphery {
  /// Starts a library module by name modally (CallModule); its result, -1 when none started.
  std::function<int(const std::string& module, const std::string& params)> callModule;
  /// The data communication's cloud receive for a data folder: 0 go on, 1 to 9 stop.
  std::function<int(const std::string& folder)> cloudReceive;
  /// The consolidation control: adds the next member to the consolidated data set of list row
  /// `rec` in `folder`; false when it failed (nothing is left of the member then).
  std::function<bool(std::int32_t rec, const std::string& folder)> addMember;
  /// The consolidation control: the consolidated data set of row `rec` in `folder` lost a
  /// member (its row is gone); its member count is written again.
  std::function<bool(std::int32_t rec, const std::string& folder)> updateMemberCount;
};

struct MaintenanceDeps {
  LibraryState& state;
  TDM& dm;
  const Environment& env;
  UiPort& ui;
  MaintenancePeriphery periphery;
  /// The My Number store of the backups (null: one of the functions' own).
  MyNumberStore* myNumber = nullptr;
};

/// The program's backup folder (the take-out's and the restore dialog's default): "backup" in
/// the common folder.
std::string ProgramBackupFolder(const TSystemDef& sys);

/// The consolidation pattern check of a paste or a restore: a source of kind `source` into a
/// target of kind `target` (0 normal, 1 consolidated, 2 consolidated head office, 10 member).
bool ConsolidationPatternAllowed(int source, int target);

/// The differences between a source and a target summary as the detail lines of the comparison
/// box ("" entries are empty lines); empty when they agree. `word` is the operation word;
/// `consolidatedTarget` adds the member note for a stand-alone restore onto another company.
std::vector<std::string> CompareSummaries(const TDataInfomationRec& source, const TDataInfomationRec& target,
                                          const std::string& word, bool consolidatedTarget);

/// F2 paste of the shared-area dialog: copies the data set of area `from` into the blank area
/// `to` with the checks of the data copy and clears the copy's cloud setting; true when copied.
bool PasteSharedArea(TDM& dm, UiPort& ui, const Environment& env, const TDataSentakuRec& from,
                     const TDataSentakuRec& to);

/// The copy source held in paste mode.
struct CopySource {
  std::string folder;
  TDataSentakuRec row;     ///< a copy of its row (a member row has no members)
  std::string name;        ///< the proposed name: its name + "～コピー", cut to the column
  std::int32_t parentRec = 0;  ///< REC of its block (its own for a parent row)
  bool member = false;
};

class TDataMaintenance final {
 public:
  TDataMaintenance(MaintenanceHost& host, MaintenanceDeps deps);
  ~TDataMaintenance();
  TDataMaintenance(const TDataMaintenance&) = delete;
  TDataMaintenance& operator=(const TDataMaintenance&) = delete;

  bool PasteMode() const { return m_source.has_value(); }
  /// The folder of the held copy source; empty outside paste mode.
  std::string SourceFolder() const;

  /// F2 in row state.
  void Copy();
  /// F2 in paste mode.
  void Paste();
  /// ESC in paste mode: the source is set back to state 1.
  void EndPasteMode();
  /// F3: create, distributed member or take-out by the row.
  void F3();
  void Create();
  void AddMember();
  void TakeOut();
  /// F4 in the server modes: a new slot row.
  void AddSlot();
  /// F5.
  void Delete();
  /// F6; true when the backup was written.
  bool Save();
  /// F7; true when the data set was restored.
  bool Restore();
  /// F12 in processing type 5: Backup mode saves the chosen row into `backupPath`, Restore mode
  /// restores the backup there into it. True when it succeeded (the dialog then closes).
  bool OnlySaChoose(bool restore, const std::string& backupPath);
  /// The My Number store the backups and the rebuild use.
  MyNumberStore& MyNumber();

 private:
  bool receiveCloud(int gridRow);
  bool checkPattern(int source, int target, const std::string& targetFolder, const std::string& word);
  bool compareAgreed(const TDataInfomationRec& source, const TDataInfomationRec& target, const std::string& word,
                     bool consolidatedTarget);
  bool readSummary(const std::string& folder, TDataInfomationRec& rec);
  bool saveAllowed(int gridRow);
  bool saveInto(int gridRow, const std::string& folder);
  bool restoreAllowed(int gridRow);
  bool restoreFrom(int gridRow, const std::string& folder, bool asked);
  bool pasteStandAlone(const CopySource& source, const std::string& target);
  bool pasteServer(const CopySource& source, const std::string& target);
  void afterPaste(const CopySource& source, int gridRow);
  void finishTarget(int gridRow, int gassan, int memberCount, const std::string& listName);
  void removeMembers(TDataSentakuRec& parent, bool folders);
  std::optional<std::string> chooseFolder(bool restore);
  bool refuseFolder(const std::string& folder);
  int operatorNumber() const;
  bool server() const;
  int mode() const;
  std::string dbFile() const;
  std::string database(const std::string& folder) const;

  MaintenanceHost& m_host;
  MaintenanceDeps m_deps;
  std::unique_ptr<MyNumberStore> m_ownMyNumber;
  std::optional<CopySource> m_source;
  /// Where the last stand-alone paste kept files of the target's old content (empty: none).
  std::string m_keptFiles;
};

}  // namespace zr
