// THojinZeiGenka19DataMake: the loader of this program's DATA node. It reads the asset register
// (KS_SISAN with KAMOKUMST) method by method on the data module's IBTransactionDAT, keeps every
// schedule's rows in memory, then writes the DATA node. MakeData reports a reading failure
// itself (error box) and returns status 16; errors of the writer pass through. It borrows the
// data module and the UI port (they must outlive it) and copies the data-set values and eras.
#pragma once

#include <string>
#include <vector>

#include "data/acc_helpers.h"
#include "export/data_maker.h"
#include "export/genka_context.h"
#include "export/schedule_rows.h"

namespace zr {

class TDM;
class UiPort;
struct TACCINF;

/// First line of the box for a database error while reading, and for any other error.
inline constexpr char kMsgDatabaseErrorHead[] = "ﾃﾞｰﾀﾍﾞｰｽ ｴﾗｰ\r";
inline constexpr char kMsgExceptionHead[] = "例外エラー\r";

class THojinZeiGenka19DataMake final : public IDataMaker {
 public:
  THojinZeiGenka19DataMake(TDM& dm, const TACCINF& accInf, std::vector<TGengoRec> eras, UiPort& ui);

  /// Reads the six methods in the order 1, 2, 3, 5, 4, 6 inside IBTransactionDAT (started here
  /// when it is not active, and then committed, on failure too; a caller's active transaction
  /// is left as it is), then writes the DATA node. Returns 1 (assets written), 3 (none: the
  /// DATA node is empty) or 16 (reading failed, reported, nothing written).
  int MakeData(TXmlSaveDoc& doc) override;

  std::string GetSectionName(int section) const;
  std::string GetRowName(int section, int kind) const;

  // The read operations: each copies its item identifiers, empties its rows and appends one
  // row per asset in the order KANRI, REC; FStatus becomes 1 when at least one asset was read.
  // IBTransactionDAT must be active. They throw DbError for database errors and
  // EDataExportError code 4 for an asset without acquisition date.
  void ReadTeigaku();   ///< method 1
  void ReadTeiritu();   ///< method 2
  void ReadKintou();    ///< method 3
  void ReadIkkatu();    ///< method 4, with the totals row
  void ReadShougaku();  ///< method 5, acquired within KISHU .. KIMATU
  void ReadLease();     ///< method 6

  int FStatus = kMakeDataNoAssets;
  std::vector<std::string> FTeigakuItems;
  ScheduleRows FTeigakuRows;
  std::vector<std::string> FTeirituItems;
  ScheduleRows FTeirituRows;
  std::vector<std::string> FLeaseItems;
  ScheduleRows FLeaseRows;
  std::vector<std::string> FKintouItems;
  ScheduleRows FKintouRows;
  std::vector<std::string> FShougakuItems;
  ScheduleRows FShougakuRows;
  std::vector<std::string> FIkkatuItems;
  ScheduleRows FIkkatuRows;
  std::vector<std::string> FIkkatuToukiItems;
  std::vector<std::string> FIkkatuToukiValues;

 private:
  void writeDataNode(TXmlSaveDoc& doc) const;
  /// Commits a transaction started by MakeData after a reading failure; when even that fails
  /// the transaction is given up (it only read), so the failure can still be reported.
  void endTransactionAfterFailure(bool startedHere);
  void reportFailure(const char* head, const std::string& message);

  TDM& m_dm;
  GenkaContext m_ctx;
  UiPort& m_ui;
};

}  // namespace zr
