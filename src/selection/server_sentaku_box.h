// TServerSentakuBox ("共有データの選択"): the dialog with which an operator of a stand-alone
// computer chooses a shared data area. It lists the network mounts that hold the share folder,
// shows the cached area list of the chosen mount (rebuilt from the area folders when asked,
// when the list is empty or when the automatic rebuild is on), and offers choosing an area,
// adding one, copying one area's data set into a blank area (through the paste hook), deleting
// an area's data set and printing the list. Refusals are shown through the UI port and never
// close the dialog. The presenter borrows the data module, the UI port, the environment and
// the operator's automatic-rebuild setting; the view is attached for the run of execute().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/message_records.h"
#include "selection/data_kensaku.h"
#include "selection/data_sentaku_box_view.h"
#include "selection/data_sentaku_keys.h"
#include "selection/data_sentaku_list_ctl.h"
#include "selection/sentaku_grid_rows.h"

namespace zr {

class Environment;
class NetworkPath;
class ServerDataList;
class TDataListKensakuBoxView;
class TDM;
class TServerSentakuBoxView;
class UiPort;

inline constexpr const char* kServerSentakuTitle = "共有データの選択";
/// The help page of the shared data choice (F1).
inline constexpr const char* kHelpPageServerSentaku = "kyoyudata.html";
inline constexpr const char* kMsgDriveNotFound = "[%s]が見つかりません";
inline constexpr const char* kConnectDriveButton = "共有割当";
inline constexpr const char* kMsgConnectDriveFailed =
    "ネットワークドライブの割り当てAPIの呼び出しに失敗しました。\rOSの機能からネットワークドライブの割り当てを行って下さい。";
inline constexpr const char* kAutoRebuildBox = "データリストを自動更新する";
inline constexpr const char* kMsgSearchReleased = "検索実行中のため検索は解除されます。";
inline constexpr const char* kAreaDeleteTitle = "データの削除";
inline constexpr const char* kAreaDeleteMessage = "選択中のデータを削除します。";
inline constexpr const char* kAreaDeleteAgree = "データの削除に同意します";
inline constexpr const char* kAreaDeleteFailed = "データの削除に失敗しました。\r削除処理を中止しました。";
inline constexpr const char* kAreaDeleteCloud = "クラウドシェアデータのため削除処理は行えません。";
inline constexpr const char* kAreaDeleteNotAllowed =
    "共有データを削除できるのは、管理者またはこのデータの使用を許可されたオペレータだけです。";

/// A network mount that holds the share folder.
struct SharedDrive {
  std::string mount;        ///< the mount point (the DRIVELETTER of the cached list)
  std::string shareRoot;    ///< mount + "/" + the share folder
  std::string description;  ///< what the drive list shows
};

/// The network mounts of `network` whose share folder `shareDir` exists, in table order.
std::vector<SharedDrive> ListSharedDrives(const NetworkPath& network, const std::string& shareDir);

/// The chosen area: its folder, its name, the mount finally shown and the consolidation kind of
/// the data set it holds (GASSAN: 0 normal, 1 and 2 consolidated).
struct ServerSentakuResult {
  std::string pasName;
  std::string name;
  std::string mount;
  std::uint8_t gassan = 0;
};

class TServerSentakuBox final {
 public:
  struct Deps {
    TDM& dm;
    UiPort& ui;
    const Environment& env;
    /// The operator's "データリストを自動更新する" (SYSDEF ServerListAutoUpdate); written back
    /// with the operator settings when the data selection closes.
    std::int32_t& autoRebuild;
    /// The system's connection of a network drive ("共有割当"); false when it failed or there
    /// is none (this system mounts network drives outside the program).
    std::function<bool()> connectDrive = {};
    /// F8: the print dialog and the preview of the shown areas; empty: nothing is printed.
    std::function<void(const std::vector<TDataListRec>&)> printList = {};
    /// F2 paste: copies the data set of the area `from` into the blank area `to` (with the
    /// checks and messages of the data copy); true when it was copied. Empty: F2 is not offered.
    std::function<bool(const TDataSentakuRec& from, const TDataSentakuRec& to)> pasteArea = {};
    /// The window of the search conditions ("検索"); empty: the list cannot be searched.
    std::function<std::unique_ptr<TDataListKensakuBoxView>()> searchView = {};
  };

  /// `drive`: the mount point used last (ZenkaiDrive).
  TServerSentakuBox(Deps deps, std::string drive);
  ~TServerSentakuBox();
  TServerSentakuBox(const TServerSentakuBox&) = delete;
  TServerSentakuBox& operator=(const TServerSentakuBox&) = delete;

  /// Lists the drives and reads (or rebuilds) the area list of the shown one.
  void load();
  /// Attaches the view, shows it modally and detaches it; OK once an area was chosen.
  ModalResult execute(TServerSentakuBoxView& view);

  // Events of the window.
  void driveChanged(int index);
  void connectDriveButton();
  void autoRebuildChanged(bool checked);
  void currentChanged(int row);
  void headerClicked(int column);
  /// F1 to F8; unavailable keys do nothing.
  void functionKey(int number);
  /// F12, ENTER and double click.
  void choose();
  void escapeKey();
  void refreshButton();
  /// "検索": the conditions of the shared list, kept for the operator.
  void searchButton();
  /// "検索解除".
  void searchCancelButton();
  /// A printable key typed in the grid (incremental search by code).
  void typeSearchChar(char c);
  /// The incremental search timer fired.
  void searchTimer();
  int searchInterval() const { return m_incremental.interval(); }

  // State, for the window and the tests.
  const ServerSentakuResult& result() const { return m_result; }
  const std::vector<SharedDrive>& drives() const { return m_drives; }
  const std::string& mount() const { return m_mount; }
  const TDataSentakuRecArray& areas() const { return m_rows; }
  const std::vector<SentakuGridRow>& gridRows() const { return m_grid; }
  const SentakuGridLayout& layout() const { return m_layout; }
  const SentakuKeyState& keys() const { return m_keys; }
  int currentRow() const { return m_current; }
  bool pasteMode() const { return m_copySource >= 0; }
  bool searchActive() const;

 private:
  void listDrives(const std::string& wanted);
  void showDrives();
  void readAreas(bool rebuild);
  void showAreas();
  void fillGrid();
  SentakuGridRow gridRowOf(const TDataListRec& row, int parentIndex, int childIndex) const;
  void recomputeKeys();
  TDataListRec* rowAt(int gridRow);
  TDataSentakuRec* parentAt(int gridRow);
  void selectPasName(const std::string& pasName);
  void addArea();
  void copyOrPaste();
  void deleteAreaData();
  void printAreas();
  /// The state box "選択データの状態" with the data folder.
  void showStateBox(const std::string& message, const std::string& folder);

  Deps m_deps;
  TServerSentakuBoxView* m_view = nullptr;
  std::unique_ptr<ServerDataList> m_list;
  std::string m_wantedDrive;
  std::vector<SharedDrive> m_drives;
  int m_driveIndex = -1;
  std::string m_mount;
  std::string m_shareRoot;
  TDataKensakuRec m_search;
  TDataSentakuRecArray m_rows;
  std::vector<SentakuRowRef> m_refs;
  std::vector<SentakuGridRow> m_grid;
  SentakuGridLayout m_layout;
  SentakuKeyState m_keys;
  int m_current = -1;
  int m_sortCol = kColFolder;
  bool m_sortDesc = false;
  int m_copySource = -1;  ///< parent index of the area held by F2 copy (reset whenever the list is read)
  ServerSentakuResult m_result;
  IncrementalSearch m_incremental;
};

}  // namespace zr
