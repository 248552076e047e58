// TDataSentakuBox ("データ選択"): the library dialog with which an operator chooses one data set
// of the data list, started by name as "QvDataSenkaku". It reads the list for its processing
// type and the given conditions, fills the grid, recomputes the function keys, and checks a
// chosen row's folder and state before it hands it back in TSystemDef (DataDir and DataListPath,
// or SelectedPaths for types 2 and 4). Refusals are shown through the UI port and never close
// the dialog. The dialog borrows the library state, the data module and the environment; it owns
// its window (built by the factory it is given), its list control and information reader.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "library/module_form.h"
#include "selection/data_kensaku.h"
#include "selection/data_maintenance.h"
#include "selection/data_place_list.h"
#include "selection/data_sentaku_box_view.h"
#include "selection/data_sentaku_list_ctl.h"
#include "selection/sentaku_grid_rows.h"
#include "selection/server_sentaku_box.h"

namespace zr {

class Environment;
class MyNumberStore;
class TDM;
class TDataInfomation;
class TDataListKensakuBoxView;
class TDataSyosaiInfoBox;
class TDataSyosaiInfoBoxView;
struct LibraryState;
struct TACCINF;
struct TDataInfomationRec;

inline constexpr const char* kCaptionSentaku = "データ選択";
inline constexpr const char* kCaptionSentakuServer = "データ選択（サーバー）";
/// The help page of the data selection (F1).
inline constexpr const char* kHelpPageSentaku = "file01.html";
inline constexpr const char* kMsgSyoriTypeOutOfRange = "処理タイプに範囲外の値が設定されました。";
inline constexpr const char* kMsgInitFailed = "%s画面の初期化に失敗しました。\r処理を終了します。";
inline constexpr const char* kMsgStoredOnServer =
    "このデータは共有サーバーに保管されています。\r共有取得を実行してから選択して下さい。";
inline constexpr const char* kMsgCurrentlyChosen = "このデータは現在選択中のデータです。\r他の場所を選んで下さい。";
inline constexpr const char* kMsgPathHasData = "選択したパスには既にデータが存在します。\r他の場所を選んで下さい。";
inline constexpr const char* kMsgNoDataHere = "この場所にはデータがありません。他の場所を選んで下さい。";
inline constexpr const char* kMsgNoAccountingData = "このフォルダには財務データがありません。\r";
inline constexpr const char* kMsgProductMismatch = "製品タイプ不整合のためデータを起動できませんでした。\r";
inline constexpr const char* kMsgBadFolderPath = "データフォルダパスが不正です。\r処理を中止します。";
inline constexpr const char* kMsgPreviousDeleted = "前回、選択したデータは削除されています。\r";
inline constexpr const char* kMsgListNotReady = "データリストが応答状態ではないので処理は行えません。";
inline constexpr const char* kMsgQuitSuffix = "を終了します。よろしいですか？";
inline constexpr const char* kMsgStateRefused = "このデータは%sのため処理が行えません。";
inline constexpr const char* kMsgStateRecover = "前回、異常終了した場合は情報ボタンを押してデータの状態を回復して下さい。";
inline constexpr const char* kTitleLockState = "ロックデータの状態";
inline constexpr const char* kMsgLockedByOther = "このデータは違うオペレータによりロックされているため解除は行えません。";
inline constexpr const char* kMsgLockNotAllowed =
    "データをロックできるのは、管理者またはこのデータを使用中のオペレータだけです。";
inline constexpr const char* kMsgCloudNotSelectable = "クラウドシェアデータのため選択できません。他の場所を選んで下さい。";
inline constexpr const char* kMsgRefreshConfirm = "データリストの更新を行います。\rよろしいですか？";
inline constexpr const char* kCaptionRefreshing = "更新中";
inline constexpr const char* kInfoRefreshing = "データリストの更新中…";
inline constexpr const char* kInfoRefreshingRow = "データリスト（%d行目）の更新中…";
inline constexpr int kMsgCodeUpdateForbidden = 4113;
inline constexpr const char* kMsgSlotHasData = "選択したフォルダには既にデータが登録されています。\r";
inline constexpr const char* kMsgFetchConfirm = "共有データの取得を行います。よろしいですか？";
inline constexpr const char* kMsgStoreConfirm = "共有データの保管を行います。よろしいですか？";
inline constexpr const char* kCaptionFetching = "共有データ受信中";
inline constexpr const char* kInfoFetching = "共有データから受信中…";
inline constexpr const char* kCaptionStoring = "共有データ送信中";
inline constexpr const char* kInfoStoring = "共有データへ送信中…";
inline constexpr const char* kMsgStoreDamaged[] = {
    "合算・分散データに破損したデータが存在するため、共有データの保管を中止します。",
    "データのバックアップを行っている場合は、適正な方法で破損前の状態へ戻して下さい。",
    "ご不明な点がございましたら、お問い合わせ先をご確認の上ご連絡下さい。",
};
inline constexpr const char* kMsgCloudOldVersion[] = {
    "データバージョンが \"Ver11.0.1\" に達していないため、クラウドシェアはご利用できません。",
    "クラウドシェアを利用するには、データを選択しデータ更新をおこなってください。",
};
inline constexpr const char* kMsgCloudGassan = "合算・分散データはクラウドシェアの設定はおこなえません。";
inline constexpr const char* kMsgCloudStored[] = {
    "共有保管データはクラウドシェアの設定はおこなえません。",
    "[共有取得]ボタンを押してデータを取得してください。",
    "※[共有データの取得と保管を自動化する]にチェックがある場合は、チェックを外すと[共有取得]ボタンが有効になります。",
};
inline constexpr const char* kMsgTusinSetteiRefused[] = {
    "ログインしたオペレータの処理レベルでは起動が認められていません。",
    "一度、データを選択し、「拡張機能」＞「オペレータ登録」より「処理レベル設定」を開き、",
    "当該レベルの「通信設定」メニューの起動を許可してください。",
};
inline constexpr const char* kMsgCloudSendFailed = "クラウドシェア送信処理でエラーが発生しました。設定画面を開きます。";
inline constexpr const char* kTitleUnassign = "共有データの割当解除";
inline constexpr const char* kMsgUnassign = "選択した共有データの割り当てを解除します。\rよろしいですか？";

/// The processing type's refusal (a parameter error of the caller).
class SyoriTypeError final : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The answer of the folder check of a chosen row.
enum class FolderCheck {
  DataPresent,
  EmptyFolder,
  Failed,
  Damaged,
  NoFolder,
};

/// Whether this program would have to update a data set of the version "%d.%d.%d" (the
/// database-update check of the library's periphery): every version before the current user
/// database version needs the update.
bool DataUpdateNeeded(std::int32_t major, std::int32_t minor1, std::int32_t minor2);

/// What a click on the lock column does.
enum class LockClick {
  Lock,
  Unlock,
  HeldByOther,  ///< the lock holder is shown
  NotAllowed,
};

/// The lock column's rule (`state` of the data set, `holder` its operator number, `me` the
/// logged-on operator's): a free row is locked only by an administrator or by the operator who
/// uses the data set; a lock is removed only by its holder or an administrator.
LockClick DecideLockClick(std::int32_t rowLock, int state, std::int32_t holder, std::int32_t me, bool admin);

/// What the communication settings window reports when it closes.
struct CloudSettingsAnswer {
  bool cloudLine = false;  ///< a cloud line is set for the data set
  int sendResult = 0;      ///< the data communication's result; 1 to 9: it failed
};

class TDataSentakuBox final : public ModuleForm {
 public:
  struct Deps {
    LibraryState& state;
    TDM& dm;
    const Environment& env;
    /// Writes the operator settings (fnPutSysDef) when the dialog closes; empty: not written.
    std::function<void()> putSysDef = {};
    /// The windows of the search conditions ("検索") and the details ("情報"); empty: the
    /// button does nothing.
    std::function<std::unique_ptr<TDataListKensakuBoxView>()> searchView = {};
    std::function<std::unique_ptr<TDataSyosaiInfoBoxView>(TDataSyosaiInfoBox&)> detailsView = {};
    /// F8: the print dialog and the printing of the shown rows; empty: nothing is printed.
    std::function<void(const std::vector<TDataListRec>&)> printList = {};
    /// 共有取得 on a blank own row: the shared data choice for the mount used last; nullopt
    /// when the operator chose nothing. Empty: no area can be bound.
    std::function<std::optional<ServerSentakuResult>(const std::string& drive)> chooseArea = {};
    /// Whether the logged-on operator may start the communication settings ("QvTusinSettei")
    /// with SyoriType=1, as that module answers; empty: refused.
    std::function<bool()> mayStartTusinSettei = {};
    /// The communication settings window for a working folder; empty: the cloud button does
    /// nothing.
    std::function<CloudSettingsAnswer(const std::string& folder)> cloudSettings = {};
    /// "設定" in the server modes: the data place dialog, with the place shown current. Empty:
    /// the button does nothing.
    std::function<void(std::int32_t shownPlace)> placeSettings = {};
    /// The library periphery of the maintenance functions (module calls, cloud receive,
    /// consolidation control); empty slots do nothing.
    MaintenancePeriphery periphery = {};
    /// The My Number store of the backups; null: the maintenance uses one of its own.
    MyNumberStore* myNumber = nullptr;
  };
  using ViewFactory = std::function<std::unique_ptr<TDataSentakuBoxView>(TDataSentakuBox&)>;

  TDataSentakuBox(BsdiServices services, Deps deps, const ViewFactory& makeView);
  ~TDataSentakuBox() override;

  /// Reads the parameter lines; an out-of-range or non-numeric SyoriType throws SyoriTypeError.
  void SetParams(const std::vector<std::string>& params) override;
  int Execute(bool modal) override;

  // Events of the window.
  void GridFocus(bool focused);
  void CurrentRowChanged(int row);
  /// F12, ENTER and double click.
  void Choose();
  void EscapeKey();
  /// The window's close box (not ESC).
  void WindowClose();
  /// F1 to F8 (1..8); unavailable keys do nothing.
  void FunctionKey(int number);
  void HeaderClicked(int column);
  void CellClicked(int row, int column);
  /// A printable key typed in the grid.
  void TypeSearchChar(char c);
  /// The incremental search timer fired.
  void SearchTimer();
  /// Interval of the incremental search timer after the last key, in milliseconds.
  int SearchInterval() const { return m_incremental.interval(); }
  void RefreshButton();
  void SearchButton();
  void SearchCancelButton();
  void InfoButton();
  void PlaceChanged(int index);
  /// "設定" (server modes): the data place dialog. The dialog writes every change at once, so
  /// the place box is filled again however it closed; when the place shown is gone the first
  /// place is shown.
  void PlaceSettingsButton();
  /// The REC of the data place shown (server modes).
  std::int32_t ShownPlace() const { return m_place; }
  void AutoSyncChanged(bool checked);
  /// "共有取得": binds a blank own row to an area, or fetches a shared row.
  void FetchButton();
  /// "共有保管".
  void StoreButton();
  /// "ｸﾗｳﾄﾞ": the cloud sharing of the current row's data set.
  void CloudButton();

  // State, for the window and the tests.
  int SyoriType() const { return m_syoriType; }
  const TDataKensakuRec& GivenConditions() const { return m_given; }
  bool ConditionsGiven() const { return m_jyokenSet; }
  const std::vector<SentakuGridRow>& GridRows() const { return m_grid; }
  const SentakuGridLayout& Layout() const { return m_layout; }
  const SentakuKeyState& Keys() const { return m_keys; }
  int CurrentRow() const { return m_current; }
  int SortColumn() const { return m_sortCol; }
  bool SortDescending() const { return m_sortDesc; }
  const std::string& SearchText() const { return m_incremental.text(); }
  bool CloudAvailable() const;
  /// The folder in which the data set of a grid row is opened on this computer; empty when
  /// there is no such row.
  std::string RowFolder(int gridRow);
  /// The folder check of a folder for this dialog's processing type.
  FolderCheck CheckFolder(const std::string& folder);
  /// Reads and shows the list again (keeping the row of the previous folder current).
  void ReadList();
  /// The maintenance functions of the function keys.
  TDataMaintenance& Maintenance() { return *m_maintenance; }

 protected:
  void BeforeShow() override;

 private:
  class HostAdapter;
  TDataListRec* rowAt(int gridRow);
  TDataSentakuRec* parentAt(int gridRow);
  void buildLayout();
  void fillGrid();
  SentakuGridRow gridRowOf(const TDataListRec& row, int parentIndex, int childIndex) const;
  void recomputeKeys();
  int stateCheck(const std::string& folder, bool noDataMessage, bool busyMessage);
  void showStateBox(const std::string& title, const std::string& message, const std::string& folder);
  void refreshRow(int gridRow, bool damaged);
  void chooseForData(TDataListRec& row);
  void chooseForDestination(TDataListRec& row);
  void refuseFailedChoice(FolderCheck check);
  void lockClicked(int gridRow);
  void maintenanceKey(int number);
  bool closeQuery(int& result);
  void requestClose(int result);
  void closed();
  int operatorNumber(std::int32_t opCode) const;
  bool server() const;
  void bindArea(TDataSentakuRec& row);
  void fetchShared(TDataSentakuRec& row);
  void storeShared(TDataSentakuRec& row);
  bool storeDamageFound(TDataSentakuRec& row);
  void unassignShared();
  void runTransfer(const char* caption, const char* info, const std::function<void()>& work);
  void showFolderRow(const std::string& folder);
  void keepCurrentRow(const std::function<void()>& reread);
  void libraryMessage(int kind, std::initializer_list<const char*> lines);

  Deps m_deps;
  std::unique_ptr<TDataSentakuBoxView> m_view;
  bool m_initialised = false;
  std::unique_ptr<TACCINF> m_accInf;
  std::unique_ptr<TDataSentakuListCtl> m_list;
  std::unique_ptr<TDataInfomation> m_info;
  std::unique_ptr<TDataInfomationRec> m_infoRec;

  int m_syoriType = 0;
  TDataKensakuRec m_given;
  bool m_jyokenSet = false;
  TDataKensakuRec m_inForce;
  TDataKensakuRec m_searchCurrent;
  TDataSentakuRecArray m_rows;
  std::vector<SentakuRowRef> m_refs;  ///< grid row -> list row
  std::vector<SentakuGridRow> m_grid;
  SentakuGridLayout m_layout;
  SentakuKeyState m_keys;
  int m_current = -1;
  bool m_gridFocused = true;
  int m_sortCol = 0;
  bool m_sortDesc = false;
  std::string m_chosenFolder;
  std::string m_chosenListPath;
  std::string m_folderAtOpen;
  bool m_cancelPressed = false;
  bool m_onlySaRestore = false;
  std::string m_onlySaBackupPath;
  std::int32_t m_place = 0;
  TDataPlaceList m_places;
  bool m_savedAutoSync = false;
  IncrementalSearch m_incremental;
  std::string m_searchText;
  int m_searchInterval = 0;
  std::unique_ptr<HostAdapter> m_host;
  std::unique_ptr<TDataMaintenance> m_maintenance;
};

}  // namespace zr
