// THojinZeiGenka19DataMake: the loader of this program's DATA node. It reads the asset register
// (KS_SISAN with KAMOKUMST) method by method on the data module's IBTransactionDAT, on the
// calling thread, and hands the assets in batches to a second thread that turns them into the
// schedules' texts, takes their totals and writes them into the document; a bounded queue
// between the two keeps memory flat whatever the size of the register. MakeData reports a
// reading failure itself (error box) and returns status 16; errors of the writer pass through.
// It borrows the data module and the UI port (they must outlive it) and copies the data-set
// values and eras.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "data/acc_helpers.h"
#include "export/data_maker.h"
#include "export/genka_context.h"
#include "export/schedule_totals.h"

namespace zr {

class TDM;
class UiPort;
struct GenkaSchedule;
struct TACCINF;

/// First line of the box for a database error while reading, and for any other error.
inline constexpr char kMsgDatabaseErrorHead[] = "ﾃﾞｰﾀﾍﾞｰｽ ｴﾗｰ\r";
inline constexpr char kMsgExceptionHead[] = "例外エラー\r";

/// Where a read operation hands each asset's row (the texts of its schedule, in item order).
class ScheduleRowSink {
 public:
  virtual ~ScheduleRowSink() = default;
  virtual void row(std::span<const std::string> values) = 0;
};

/// Reports of a long export. `rowsWritten` is told the rows written so far and their `total`
/// (0 when not known): once before the first row, then every few thousand rows, and once after
/// the last. With `countFirst` the assets are counted before the reading (one more query), so
/// that the total is known.
struct ExportProgress {
  std::function<void(std::uint64_t written, std::uint64_t total)> rowsWritten;
  bool countFirst = false;
};

/// The query of the read operation of depreciation method 1 to 6, exactly as it runs; method 5
/// takes the accounting period's first and last day as KIKAN1 and KIKAN2. Null for any other code.
const char* AssetQuerySql(int method);

class THojinZeiGenka19DataMake final : public IDataMaker {
 public:
  /// `progress` is told the rows MakeData writes.
  THojinZeiGenka19DataMake(TDM& dm, const TACCINF& accInf, std::vector<TGengoRec> eras, UiPort& ui,
                           ExportProgress progress = {});

  /// Reads the six methods inside IBTransactionDAT (started here when it is not active, and
  /// then committed, on failure too; a caller's active transaction is left as it is) and writes
  /// the DATA node as it reads: the sections in file order (methods 1, 2, 6, 3, 5, 4), each row
  /// as soon as it is read. Returns 1 (assets written), 3 (none: the DATA node is empty) or 16
  /// (reading failed, reported). The outcome is the one of reading every method first, in the
  /// order 1, 2, 3, 5, 4, 6: when a method fails, the methods that come before it in that order
  /// and were not read yet are read too, and the first failure in that order is the one
  /// reported; a writer error is raised only when the whole register read without failure.
  /// After status 16 or a writer error the document holds a partial DATA node and must not be
  /// saved (the export job never saves it). The file is read back as it is written
  /// (TXmlSaveDoc::ReadBackWhileWriting): after status 1 or 3, when the totals of the saved
  /// file differ from Totals() (or it cannot be read) the save stops with EDataExportError
  /// code 8 and nothing is saved.
  int MakeData(TXmlSaveDoc& doc) override;
  /// MakeData's reading, statuses and reports, with the rows turned into texts and totalled
  /// but written nowhere.
  int MakeTotals() override;
  /// The totals of the rows of the last MakeData or MakeTotals; after status 16 those of the
  /// rows handed over before the failure.
  const RegisterTotals* Totals() const override { return &m_totals; }

  /// Called on the writing thread with each detail row's texts after they were totalled and
  /// before they are written; it may change them. Tests stand a writer fault in here.
  using FormattedRowHook = std::function<void(int section, std::vector<std::string>& values)>;
  void setFormattedRowHook(FormattedRowHook hook) { m_formattedRowHook = std::move(hook); }

  std::string GetSectionName(int section) const;
  std::string GetRowName(int section, int kind) const;

  // The read operations: each hands one row per asset to `rows` (none when null) in the order
  // KANRI, REC and returns the number of assets read; FStatus becomes 1 when at least one asset
  // was read. IBTransactionDAT must be active. They throw DbError for database errors and
  // EDataExportError code 4 for an asset without acquisition date. They run on the calling
  // thread alone.
  std::size_t ReadTeigaku(ScheduleRowSink* rows);   ///< method 1
  std::size_t ReadTeiritu(ScheduleRowSink* rows);   ///< method 2
  std::size_t ReadKintou(ScheduleRowSink* rows);    ///< method 3
  std::size_t ReadIkkatu(ScheduleRowSink* rows);    ///< method 4; sets the totals row
  std::size_t ReadShougaku(ScheduleRowSink* rows);  ///< method 5, acquired within KISHU .. KIMATU
  std::size_t ReadLease(ScheduleRowSink* rows);     ///< method 6

  int FStatus = kMakeDataNoAssets;
  std::vector<std::string> FIkkatuToukiItems;
  std::vector<std::string> FIkkatuToukiValues;  ///< empty until ReadIkkatu read an asset

 private:
  class Pipeline;
  template <typename Target>
  std::size_t read(const GenkaSchedule& schedule, Target& target);
  std::size_t readInto(const GenkaSchedule& schedule, ScheduleRowSink* rows);
  /// MakeData and MakeTotals: the reading on this thread, the rows into `doc` (none when null).
  int make(TXmlSaveDoc* doc);
  /// Counts the assets the six reads will hand over; 0 when the count fails (it only informs).
  std::uint64_t countAssets();
  /// Commits a transaction started by MakeData after a reading failure; when even that fails
  /// the transaction is given up (it only read), so the failure can still be reported.
  void endTransactionAfterFailure(bool startedHere);
  void reportFailure(const char* head, const std::string& message);

  TDM& m_dm;
  GenkaContext m_ctx;
  UiPort& m_ui;
  ExportProgress m_progress;
  RegisterTotals m_totals;
  FormattedRowHook m_formattedRowHook;
};

}  // namespace zr
