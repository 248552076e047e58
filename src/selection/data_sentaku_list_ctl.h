// TDataSentakuListCtl: reads and writes rows of the data list (DATALIST, DATALIST_EX and the
// member rows of CHILD_DATALIST) in the system database, and maps a data set's working folder to
// its row. Every operation runs in IBTransactionDEF, starting and committing it only when it is
// not active; a database error is reported (failure log) when the report flag is set, otherwise
// it is thrown as DbError after the rollback. The control borrows the data module.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/acc_helpers.h"
#include "data/system_def.h"
#include "platform/date_time.h"
#include "platform/network_path.h"

namespace zr {

class Environment;
class TDM;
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

enum class DataListReadBy {
  Rec = 0,     ///< by Rec (and RowNo for member rows)
  Folder = 1,  ///< by the working folder given in PasName
};

class TDataSentakuListCtl final {
 public:
  TDataSentakuListCtl(TDM& dm, const Environment& env);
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

  /// Reads one row. By Rec: the parent row `row.Rec` (a member row when `row.Gassan` is 10: by
  /// Rec and RowNo). By folder: the row whose LocalPath is the working folder `row.PasName`
  /// (a member row when `row.Gassan` is 10). False when there is no such row or after an error.
  bool GetDataListRecord(DataListReadBy by, TDataListRec& row, bool report);
  /// Writes a parent row (member rows go to UpdateDataListChildRecord). False for a row without
  /// Rec or folder. In server modes a slot whose folder changed meanwhile is left alone (true).
  /// A blank row (no company, no dates) loses its member rows.
  bool UpdateDataListRecord(TDataListRec& row, bool report);
  /// Inserts or updates one member row.
  bool UpdateDataListChildRecord(TDataListRec& row, bool report);
  /// Resolves a working folder to the list path of its row (PasName) and LocalPath.
  bool GetLocalPathToData(const std::string& path, TDataListRec& row);
  /// Copies a data-set information record into a row.
  void SetRecFromInfo(const TDataInfomationRec& info, TDataListRec& row) const;
  /// The folder in which the row's data set is opened on this computer.
  std::string LocalPathOf(const TDataListRec& row) const;

 private:
  void ensureVersionFlags();
  std::string selectColumnsRest() const;
  std::string setList() const;
  void bindRow(fb::Statement& st, const TDataListRec& row) const;
  void readRow(const fb::Statement& st, TDataListRec& row) const;
  bool readRows(DataListReadBy by, TDataListRec& row);
  bool normalForm(const std::string& path) const;
  /// Called only inside a catch block: reports and gives false, or without `report` rethrows.
  bool fail(const std::exception& e, const char* operation, const char* message, bool report);

  TDM& m_dm;
  NetworkPath m_network;
  ConnectMode m_mode = ConnectMode::StandAlone;
  bool m_sharedList = false;
  std::int32_t m_place = 0;
  std::string m_table = "DATALIST";
  bool m_flagsKnown = false;
  bool m_hasCloud = false;
  bool m_hasReadOnly = false;
  std::vector<TGengoRec> m_eras;
};

}  // namespace zr
