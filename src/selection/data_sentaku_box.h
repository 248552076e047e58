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
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "library/module_form.h"
#include "selection/data_kensaku.h"
#include "selection/data_maintenance.h"
#include "selection/data_place_list.h"
#include "selection/data_sentaku_box_view.h"
#include "selection/data_sentaku_list_ctl.h"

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
inline constexpr int kMsgCodeUpdateForbidden = 4113;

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
  int SearchInterval() const { return m_searchInterval; }
  void RefreshButton();
  void SearchButton();
  void SearchCancelButton();
  void InfoButton();
  void PlaceChanged(int index);
  void AutoSyncChanged(bool checked);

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
  const std::string& SearchText() const { return m_searchText; }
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
  struct RowRef {
    int parent = -1;
    int child = -1;  ///< -1 for the parent row itself
  };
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
  void lockClicked(int gridRow);
  void maintenanceKey(int number);
  bool closeQuery(int& result);
  void requestClose(int result);
  void closed();
  int operatorNumber(std::int32_t opCode) const;
  bool server() const;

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
  std::vector<RowRef> m_refs;  ///< grid row -> list row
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
  std::string m_searchText;
  int m_searchInterval = 0;
  std::unique_ptr<HostAdapter> m_host;
  std::unique_ptr<TDataMaintenance> m_maintenance;
};

}  // namespace zr
