// TDataSentakuListCtl: reads and writes rows of the data list (DATALIST, DATALIST_EX and the
// member rows of CHILD_DATALIST) in the system database, maps a data set's working folder to
// its row and its shared data area, and moves shared data sets between the two. Every database
// operation runs in IBTransactionDEF, starting and committing it only when it is not active; a
// database error is reported (failure log) when the report flag is set, otherwise it is thrown
// as DbError after the rollback. The shared transfers throw SharedDataError where a message is
// due and the caller asked for one. The control borrows the data module.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/acc_helpers.h"
#include "data/system_def.h"
#include "platform/date_time.h"
#include "platform/network_path.h"

namespace zr {

class Environment;
class TDM;
struct TACCINF;
struct TDataInfomationRec;
namespace fb {
class Statement;
}

inline constexpr const char* kBlankAreaName = "空き領域";
inline constexpr const char* kNewAreaName = "新しい領域";
inline constexpr std::uint8_t kGassanMember = 10;

/// One row of the data list in memory.
struct TDataListRec {
  std::int32_t Rec = 0;
  std::int32_t RowNo = 0;  ///< 0 for parent rows
  std::int32_t GroupIdOfRow = 0;
  std::string DataCode;
  std::string EntText;
  std::string Shougou;
  std::int32_t Nendo = 0;
  std::string KikanText;  ///< PeriodText of Kishu and Kimatu
  DateTime Kishu;
  DateTime Kimatu;
  std::int32_t NetDrive = 0;  ///< 1 = bound to a shared data area
  std::string PasName;        ///< PASNAME with native separators
  std::string LocalPath;      ///< the folder in which the data set is opened on this computer
  std::int32_t DataTypeOfRow = 0;
  std::int32_t CodeTypeOfRow = 0;
  std::int32_t DataLock = 0;
  std::int32_t KyoyuLock = 0;
  std::int32_t Tantou = 0;
  std::int32_t VerMajor = 0;
  std::int32_t VerMinor1 = 0;
  std::int32_t VerMinor2 = 0;
  std::string VerText;
  std::int32_t UpdateLock = 0;
  std::uint8_t Gassan = 0;  ///< 0 normal, 1 and 2 consolidated, 10 member
  std::string DispName;
  std::uint8_t DataStatus = 0;  ///< 1 = found damaged
  std::string Yobi1;
  std::string Yobi2;
  std::string Yobi3;
  std::int32_t WorkInt = 0;  ///< cleared on every read
  std::string WorkText;      ///< cleared on every read
  std::uint8_t Cloud = 0;
  std::int32_t ReadOnlyFlag = 0;
};

using TDataListArray = std::vector<TDataListRec>;

/// A parent row with its member rows (in ROWNO order).
struct TDataSentakuRec : TDataListRec {
  std::int32_t ChildCount = 0;
  TDataListArray Children;
};
using TDataSentakuRecArray = std::vector<TDataSentakuRec>;
/// Indexes into a TDataSentakuRecArray, in the order the rows are shown.
using TDataSentakuRecDispArray = std::vector<std::int32_t>;

/// Which rows Execute reads.
enum class DataListMode {
  All = 0,
  Named = 1,  ///< rows with a name only
  Blank = 2,  ///< blank slots only
};

/// The sort keys of Execute. Every key but Rec and Custom lists the blank slots last.
enum class DataListOrder {
  Custom = 0,  ///< the ORDER BY text given, when it passes IsAllowedOrderText
  Rec = 1,
  Name = 2,
  Nendo = 3,
  Kishu = 4,
  PasName = 5,
  Version = 6,
  DataCode = 7,
};

/// A shared transfer stopped with a message for the user (the text is the message).
class SharedDataError final : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Messages of the shared transfers.
inline constexpr const char* kMsgSharedServerDown =
    "共有サーバーが起動していない、接続が切断されている または 共有サーバー上のデータ領域が削除された可能性があります。";
inline constexpr const char* kMsgSharedServerDownStop =
    "共有サーバーが起動していない、接続が切断されている \rまたは 共有サーバー上のデータ領域が削除された可能性があります。\r"
    "処理を中止します。";
inline constexpr const char* kMsgSharedDamaged =
    "共有サーバー上のデータが破損しているため、共有データの取得を中止します。\rデータのバックアップを行っている場合は、"
    "適正な方法で破損前の状態へ戻して下さい。";
inline constexpr const char* kMsgSharedInUse = "共有データは現在使用されています。";
inline constexpr const char* kMsgFolderCreateFailed = "\"%s\"の作成に失敗しました。";
inline constexpr const char* kMsgSharedAreaGone =
    "共有サーバー上のデータ領域が削除された可能性があります。\r現在の領域設定情報でデータ領域を作成します。";
inline constexpr const char* kTitleDataState = "選択データの状態";
inline constexpr const char* kDetailSharedPath = "【共有データパス】";
inline constexpr const char* kDamagedMemberName = "破損データ";

/// True for an ORDER BY text made only of the list's sortable columns, each optionally
/// followed by ASC or DESC: the only custom order Execute puts into its SQL.
bool IsAllowedOrderText(const std::string& orderText);

enum class DataListReadBy {
  Rec = 0,     ///< by Rec (and RowNo for member rows)
  Folder = 1,  ///< by the working folder given in PasName
};

class TDataSentakuListCtl final {
 public:
  TDataSentakuListCtl(TDM& dm, const Environment& env);
  ~TDataSentakuListCtl();
  TDataSentakuListCtl(const TDataSentakuListCtl&) = delete;
  TDataSentakuListCtl& operator=(const TDataSentakuListCtl&) = delete;

  /// The location mode the control works for (a copy of ConnectMode; 0 at creation).
  void setConnectMode(ConnectMode mode) { m_mode = mode; }
  ConnectMode connectMode() const { return m_mode; }
  /// Only the shared data choice sets this: the list then never touches the data list.
  void setSharedList(bool shared) { m_sharedList = shared; }
  /// The era table for the period texts (default: the built-in table).
  void setEraTable(std::vector<TGengoRec> eras) { m_eras = std::move(eras); }
  /// Stand-alone mode or place 0: DATALIST; otherwise DATALIST_EX of that place.
  void SetDataPlace(std::int32_t placeRec);
  const std::string& tableName() const { return m_table; }

  /// Rows read by Execute: 0 all, 1 named only, 2 blank only (0 at creation).
  void setListMode(DataListMode mode) { m_listMode = mode; }
  /// Execute reads only rows of this fiscal year (0: every year).
  void setNendoFilter(std::int32_t nendo) { m_nendo = nendo; }
  /// Execute reads only rows of this company name (empty: every company).
  void setShougouFilter(std::string shougou) { m_shougou = std::move(shougou); }
  std::int32_t dataPlace() const { return m_place; }

  /// Reads the rows of the group (and place) into rows() and their members into children()
  /// and each parent's Children. Stand-alone, `excludeFetched` leaves out rows fetched to this
  /// computer. False after a reported error; the arrays keep what was read before it.
  bool Execute(bool excludeFetched, DataListOrder order, const std::string& customOrder, bool descending);
  const TDataSentakuRecArray& rows() const { return m_rows; }
  TDataSentakuRecArray& rows() { return m_rows; }
  const TDataListArray& children() const { return m_children; }
  const TDataSentakuRecDispArray& dispRows() const { return m_disp; }

  /// Reads one row. By Rec: the parent row `row.Rec` (a member row when `row.Gassan` is 10: by
  /// Rec and RowNo). By folder: the row whose LocalPath is the working folder `row.PasName`
  /// (a member row when `row.Gassan` is 10). False when there is no such row or after an error.
  bool GetDataListRecord(DataListReadBy by, TDataListRec& row, bool report);
  /// Writes a parent row (member rows go to UpdateDataListChildRecord). False for a row without
  /// Rec or folder. In server modes a slot whose folder changed meanwhile is left alone (true).
  /// A blank row (no company, no dates) loses its member rows.
  bool UpdateDataListRecord(TDataListRec& row, bool report);
  /// Whether the last UpdateDataListRecord wrote the row: false after a slot taken by another
  /// computer, for which the update still gives true.
  bool lastUpdateWritten() const { return m_lastUpdateWritten; }
  /// Inserts or updates one member row.
  bool UpdateDataListChildRecord(TDataListRec& row, bool report);
  /// Server modes: a new slot row with Rec = GetDataFolderName(1). False in stand-alone mode.
  bool InsertDataListRecord(TDataListRec& row, bool report);
  /// Deletes an added slot (Rec above DataListCnt) with the row's folder, and the row's
  /// members; the permanent slots stay. False for a row without a folder.
  bool DeleteDataListRecord(TDataListRec& row, bool report);
  /// Reads the members of a parent row into its Children (ordered by folder).
  bool GetDataListChildRecord(TDataSentakuRec& parent, bool report);
  /// Stand-alone: deletes one member row, or every member of a parent row; for a shared row
  /// also the matching entries of the shared area list. Server modes: nothing, true.
  bool DeleteDataListChildRecord(const TDataListRec& row, bool report);
  /// The largest Rec of the group (and place) plus `increment`; -1 after a reported error.
  std::int32_t GetDataFolderName(std::int32_t increment);
  /// True when a row of the group (and place) has the folder (compared upper-case).
  bool IsDataPathToroku(const std::string& folder);
  /// Maps a working folder to its shared area: `listPath` (the area, or the folder itself for
  /// a row that is not shared), the row's KYOYULOCK and NETDRIVE. False for a blank folder or
  /// after a reported error.
  bool ConvLocalPathToSharePath(const std::string& folder, std::string& listPath, std::int32_t& kyoyuLock,
                                std::int32_t& netDrive);
  /// The row and members of a working folder: 1 found, 0 not (the row is then cleared).
  int ReadFolderRecord(const std::string& folder, TDataSentakuRec& row);
  /// Server modes: closes the gaps in the numbers of the added slots.
  bool RenumberDataList();
  /// Sets each member's DispName to its 1-based position ("%.2d ") and its name.
  void NumberChildNames(TDataSentakuRec& parent) const;
  /// A blank slot row of `folder`: Rec 0, Nendo 1, no dates, LocalPath computed.
  void ClearDataListRec(TDataListRec& row, const std::string& folder) const;
  /// Shared area -> working folder: 1 fetched, 0 failed, -1 refused (taken by another computer,
  /// or damaged). Unless `silent`, messages are shown and a stop throws SharedDataError.
  int FetchSharedData(TDataSentakuRec& row, bool silent);
  /// Working folder -> shared area: 1 stored, 0 failed (nothing changed on either side).
  int StoreSharedData(TDataSentakuRec& row, bool silent);
  /// The cached entry of a shared row's area (SERVERDATALIST) and the area's information file
  /// take the row's summary. Errors are ignored: the cache is rebuilt from the areas.
  void UpdateSharedAreaEntry(const TDataListRec& row);
  /// Resolves a working folder to the list path of its row (PasName) and LocalPath.
  bool GetLocalPathToData(const std::string& path, TDataListRec& row);
  /// Copies a data-set information record into a row.
  void SetRecFromInfo(const TDataInfomationRec& info, TDataListRec& row) const;
  /// The folder in which the row's data set is opened on this computer.
  std::string LocalPathOf(const TDataListRec& row) const;

 private:
  void ensureVersionFlags();
  std::string childSelect(const std::string& where, const std::string& order) const;
  std::string childPlaceFilter() const;
  std::string placeFilter() const;
  bool execute(bool excludeFetched, DataListOrder order, const std::string& customOrder, bool descending);
  void readParents(const std::string& sql);
  std::int32_t slotOfFolder(const std::string& folder, std::string* member) const;
  std::string holderText(const TDataInfomationRec& info) const;
  void showStateBox(const std::string& message, const std::vector<std::string>& details) const;
  int download(const std::string& area, const std::string& working, bool silent);
  int upload(TDataSentakuRec& row, bool silent);
  bool databaseHeld(const std::string& folder);
  std::string selectColumnsRest() const;
  std::string setList() const;
  void bindRow(fb::Statement& st, const TDataListRec& row) const;
  void readRow(const fb::Statement& st, TDataListRec& row) const;
  bool readRows(DataListReadBy by, TDataListRec& row);
  bool normalForm(const std::string& path) const;
  /// Called only inside a catch block: reports and gives false, or without `report` rethrows.
  bool fail(const std::exception& e, const char* operation, const char* message, bool report);

  TDM& m_dm;
  const Environment& m_env;
  /// The basic information the information-record reads need (never shown).
  std::unique_ptr<TACCINF> m_accInf;
  NetworkPath m_network;
  ConnectMode m_mode = ConnectMode::StandAlone;
  bool m_sharedList = false;
  std::int32_t m_place = 0;
  std::string m_table = "DATALIST";
  bool m_flagsKnown = false;
  bool m_hasCloud = false;
  bool m_hasReadOnly = false;
  bool m_hasChildPlace = false;
  bool m_lastUpdateWritten = false;
  std::vector<TGengoRec> m_eras;
  DataListMode m_listMode = DataListMode::All;
  std::int32_t m_nendo = 0;
  std::string m_shougou;
  TDataSentakuRecArray m_rows;
  TDataListArray m_children;
  TDataSentakuRecDispArray m_disp;
};

}  // namespace zr
