#include "export/hojin_zei_genka19_data_make.h"

#include <atomic>
#include <exception>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <thread>

#include "data/acc_info.h"
#include "data/data_module.h"
#include "data/db_error.h"
#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "export/batch_queue.h"
#include "export/data_export_error.h"
#include "export/genka_rows.h"
#include "export/item_ids.h"
#include "export/ks_sisan_row.h"
#include "export/xml_save_doc.h"
#include "export/xml_totals_reader.h"
#include "platform/ui_port.h"

namespace zr {

namespace {

// The register of one method with its account names, in management-number order.
constexpr char kSqlTeigaku[] =
    "SELECT KS.*,K.KNAME FROM KS_SISAN KS\n"
    "INNER JOIN KAMOKUMST K ON (KS.KCODE=K.KCODE)\n"
    "WHERE KS.GSHOUHOU=1\n"
    "ORDER BY KS.KANRI,KS.REC";
constexpr char kSqlTeiritu[] =
    "SELECT KS.*,K.KNAME FROM KS_SISAN KS\n"
    "INNER JOIN KAMOKUMST K ON (KS.KCODE=K.KCODE)\n"
    "WHERE KS.GSHOUHOU=2\n"
    "ORDER BY KS.KANRI,KS.REC";
constexpr char kSqlKintou[] =
    "SELECT KS.*,K.KNAME FROM KS_SISAN KS\n"
    "INNER JOIN KAMOKUMST K ON (KS.KCODE=K.KCODE)\n"
    "WHERE KS.GSHOUHOU=3\n"
    "ORDER BY KS.KANRI,KS.REC";
constexpr char kSqlIkkatu[] =
    "SELECT KS.*,K.KNAME FROM KS_SISAN KS\n"
    "INNER JOIN KAMOKUMST K ON (KS.KCODE=K.KCODE)\n"
    "WHERE KS.GSHOUHOU=4\n"
    "ORDER BY KS.KANRI,KS.REC";
// Small-amount assets count only when acquired within the accounting period.
constexpr char kSqlShougaku[] =
    "SELECT KS.*,K.KNAME FROM KS_SISAN KS\n"
    "INNER JOIN KAMOKUMST K ON (KS.KCODE=K.KCODE)\n"
    "WHERE (KS.GSHOUHOU=5)\n"
    "AND (KS.SYUTODATE>=:KIKAN1 AND KS.SYUTODATE<=:KIKAN2)\n"
    "ORDER BY KS.KANRI,KS.REC";
constexpr char kSqlLease[] =
    "SELECT KS.*,K.KNAME FROM KS_SISAN KS\n"
    "INNER JOIN KAMOKUMST K ON (KS.KCODE=K.KCODE)\n"
    "WHERE KS.GSHOUHOU=6\n"
    "ORDER BY KS.KANRI,KS.REC";

constexpr char kParamKikan1[] = "KIKAN1";
constexpr char kParamKikan2[] = "KIKAN2";

using RowFiller = void (*)(const KsSisanRow&, const GenkaContext&, std::vector<std::string>&);

// Every asset the six reads hand over, for the progress of a long export.
constexpr char kSqlCountAssets[] =
    "SELECT COUNT(*) AS N FROM KS_SISAN KS\n"
    "INNER JOIN KAMOKUMST K ON (KS.KCODE=K.KCODE)\n"
    "WHERE KS.GSHOUHOU IN (1,2,3,4,6)\n"
    "OR (KS.GSHOUHOU=5 AND KS.SYUTODATE>=:KIKAN1 AND KS.SYUTODATE<=:KIKAN2)";

// Rows between two progress reports.
constexpr std::uint64_t kProgressStep = 4096;

// Assets in one batch from the reading thread to the writing thread, and batches in the
// queue: enough to ride out the engine's pauses, few enough to keep memory flat.
constexpr std::size_t kBatchAssets = 256;
constexpr std::size_t kBatchCount = 16;

}  // namespace

// One depreciation method: its query, schedule and section.
struct GenkaSchedule {
  int method;
  int section;
  const char* sql;
  bool periodOnly;
  bool dated;  ///< the schedule shows the acquisition date, which must be set
  std::span<const char* const> items;
  RowFiller fill;
};

namespace {

using Schedule = GenkaSchedule;

const Schedule kTeigaku{1, kSectionTeigaku, kSqlTeigaku, false, true, kTeigakuItems, fillTeigakuRow};
const Schedule kTeiritu{2, kSectionTeiritu, kSqlTeiritu, false, true, kTeirituItems, fillTeirituRow};
const Schedule kKintou{3, kSectionKintou, kSqlKintou, false, true, kKintouItems, fillKintouRow};
const Schedule kIkkatu{4, kSectionIkkatu, kSqlIkkatu, false, false, kIkkatuItems, fillIkkatuRow};
const Schedule kShougaku{5, kSectionShougaku, kSqlShougaku, true, true, kShougakuItems, fillShougakuRow};
const Schedule kLease{6, kSectionLease, kSqlLease, false, true, kLeaseItems, fillLeaseRow};

// The order in which a failure is looked for (and the register was once read whole before
// anything was written), and the order of the sections in the file.
const Schedule* const kReadOrder[] = {&kTeigaku, &kTeiritu, &kKintou, &kShougaku, &kIkkatu, &kLease};
const Schedule* const kFileOrder[] = {&kTeigaku, &kTeiritu, &kLease, &kKintou, &kShougaku, &kIkkatu};

std::size_t readPosition(const Schedule* schedule) {
  for (std::size_t i = 0; i < std::size(kReadOrder); ++i) {
    if (kReadOrder[i] == schedule) return i;
  }
  return std::size(kReadOrder);
}

// The closing row of a section that has one: the lease's two empty remarks, the lump sum's
// totals.
std::span<const char* const> closingItemsOf(const Schedule& schedule) {
  if (&schedule == &kIkkatu) return kIkkatuToukiItems;
  if (&schedule == &kLease) {
    static constexpr const char* kLeaseOther[] = {kLeaseBikouUp, kLeaseBikouDw};
    return kLeaseOther;
  }
  return {};
}

// The assets a read hands to a row sink: each turned into its texts on the reading thread.
class FormattingTarget {
 public:
  FormattingTarget(const Schedule& schedule, const GenkaContext& ctx, ScheduleRowSink* rows)
      : m_schedule(schedule), m_ctx(ctx), m_rows(rows) {}
  KsSisanRow& slot() { return m_asset; }
  void filled() {
    m_schedule.fill(m_asset, m_ctx, m_values);
    if (m_rows != nullptr) m_rows->row(m_values);
  }

 private:
  const Schedule& m_schedule;
  const GenkaContext& m_ctx;
  ScheduleRowSink* m_rows;
  KsSisanRow m_asset;
  std::vector<std::string> m_values;
};

// The read-back of the export's file, from its first byte to its last: the totals of its
// DATA node must be those of the rows written into it.
class TotalsReadBack final : public TXmlSaveDoc::ReadBack {
 public:
  /// The totals of the rows written; without them (the rows were not all written, so the
  /// export does not save the file) nothing is compared.
  void expect(const RegisterTotals& totals) { m_expected = totals; }

  void bytes(std::string_view bytes) override {
    if (!m_unreadable.empty()) return;
    try {
      m_reader.feed(bytes);
    } catch (const std::runtime_error& e) {
      m_unreadable = e.what();
    }
  }

  void finish() override {
    if (!m_expected) return;
    const RegisterTotals* read = nullptr;
    if (m_unreadable.empty()) {
      try {
        read = &m_reader.finish();
      } catch (const std::runtime_error& e) {
        m_unreadable = e.what();
      }
    }
    if (read == nullptr) throw EDataExportError(kMsgFileUnreadable, m_unreadable, kErrFileCheckFailed);
    const std::string difference = m_expected->differenceFrom(*read);
    if (!difference.empty()) throw EDataExportError(kMsgFileTotalsDiffer, difference, kErrFileCheckFailed);
  }

 private:
  XmlTotalsReader m_reader;
  std::string m_unreadable;
  std::optional<RegisterTotals> m_expected;
};

}  // namespace

// The two threads of MakeData and MakeTotals: this thread reads the register and fills batches
// of assets; the writing thread turns each asset into its texts, adds them to the totals and
// writes them into the document (when there is one). The first error of the writing thread
// stops its writing; it keeps taking batches, so that the reading goes on and a reading
// failure still decides the outcome, and the error is raised at the end.
class THojinZeiGenka19DataMake::Pipeline final {
 public:
  Pipeline(THojinZeiGenka19DataMake& maker, TXmlSaveDoc* doc, std::uint64_t total)
      : m_maker(maker), m_doc(doc), m_total(total), m_queue(kBatchCount) {
    report(0);
    m_thread = std::thread([this] { write(); });
  }
  ~Pipeline() { stop(); }
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  // The read target: assets go into the current batch.
  KsSisanRow& slot() {
    if (m_batch == nullptr) {
      m_batch = m_queue.acquire();
      m_batch->schedule = m_schedule;
      m_batch->count = 0;
      m_batch->closesSection = false;
      if (m_batch->assets.size() < kBatchAssets) m_batch->assets.resize(kBatchAssets);
    }
    return m_batch->assets[m_batch->count];
  }
  void filled() {
    ++m_batch->count;
    ++m_sectionAssets;
    if (m_batch->count == kBatchAssets) send();
  }

  void beginSection(const Schedule& schedule) {
    m_schedule = &schedule;
    m_sectionAssets = 0;
  }
  /// The section read without failure: its closing row follows its last row.
  void endSection(const std::vector<std::string>& closingValues) {
    if (m_sectionAssets == 0 || closingItemsOf(*m_schedule).empty()) {
      if (m_batch != nullptr) send();
      return;
    }
    slot();  // a batch for the closing row, if the last one was sent full
    m_batch->closesSection = true;
    m_batch->closingValues = closingValues;
    if (m_batch->closingValues.empty()) m_batch->closingValues.assign(closingItemsOf(*m_schedule).size(), "");
    send();
  }

  /// Every batch written; raises the writing thread's error, if any.
  void finish() {
    if (m_batch != nullptr) send();
    m_queue.close();
    m_thread.join();
    if (m_failure) std::rethrow_exception(m_failure);
    report(m_written.load());
  }

  /// Stops the writing at once (a reading failure); nothing more is written.
  void stop() {
    if (!m_thread.joinable()) return;
    m_queue.abandon();
    m_thread.join();
  }

 private:
  struct Batch {
    const Schedule* schedule = nullptr;
    std::vector<KsSisanRow> assets;
    std::size_t count = 0;
    bool closesSection = false;
    std::vector<std::string> closingValues;
  };

  void send() {
    m_queue.send(m_batch);
    m_batch = nullptr;
    const std::uint64_t written = m_written.load(std::memory_order_relaxed);
    if (written / kProgressStep != m_reported / kProgressStep) report(written);
  }

  void report(std::uint64_t written) {
    m_reported = written;
    if (m_maker.m_progress.rowsWritten) m_maker.m_progress.rowsWritten(written, m_total);
  }

  // The writing thread.
  void write() {
    const Schedule* section = nullptr;
    XmlNode data;
    XmlNode sectionNode;
    std::string rowName;
    std::size_t line = 0;
    std::vector<std::string> values;
    RegisterTotals& totals = m_maker.m_totals;
    guarded([&] {
      if (m_doc != nullptr) data = m_doc->AddNode(nullptr, kDataNodeName);
    });
    while (Batch* batch = m_queue.receive()) {
      guarded([&] {
        if (batch->schedule != section) {
          section = batch->schedule;
          sectionNode = XmlNode();
          rowName = zr::GetRowName(section->section, kRowKindDetail);
          line = 0;
        }
        const int number = section->section;
        for (std::size_t i = 0; i < batch->count; ++i) {
          section->fill(batch->assets[i], m_maker.m_ctx, values);
          if (!totals.addRow(number, values)) throw std::logic_error("export: an amount item holds no amount");
          if (m_maker.m_formattedRowHook) m_maker.m_formattedRowHook(number, values);
          if (m_doc == nullptr) continue;
          if (sectionNode.isNull()) sectionNode = m_doc->AddNode(data, zr::GetSectionName(number));
          const XmlNode row = m_doc->AddNode(sectionNode, rowName, kLineAttribute, std::to_string(++line));
          for (std::size_t j = 0; j < section->items.size(); ++j) m_doc->AddTextNode(row, section->items[j], values[j]);
        }
        if (batch->closesSection) {
          totals.addClosingRow(number, batch->closingValues);
          if (m_doc != nullptr) {
            const std::span<const char* const> items = closingItemsOf(*section);
            const XmlNode closing = m_doc->AddNode(sectionNode, zr::GetRowName(number, kRowKindClosing));
            for (std::size_t j = 0; j < items.size(); ++j) m_doc->AddTextNode(closing, items[j], batch->closingValues[j]);
          }
        }
      });
      m_written.fetch_add(batch->count, std::memory_order_relaxed);
      m_queue.release(batch);
    }
  }

  template <typename Work>
  void guarded(Work work) {
    if (m_failure) return;
    try {
      work();
    } catch (...) {
      m_failure = std::current_exception();
    }
  }

  THojinZeiGenka19DataMake& m_maker;
  TXmlSaveDoc* m_doc;
  std::uint64_t m_total;
  BatchQueue<Batch> m_queue;
  // Reading side.
  const Schedule* m_schedule = nullptr;
  Batch* m_batch = nullptr;
  std::size_t m_sectionAssets = 0;
  std::uint64_t m_reported = 0;
  // Writing side; m_failure is read after the join.
  std::atomic<std::uint64_t> m_written{0};
  std::exception_ptr m_failure;
  std::thread m_thread;
};

const char* AssetQuerySql(int method) {
  for (const Schedule* schedule : kReadOrder) {
    if (schedule->method == method) return schedule->sql;
  }
  return nullptr;
}

THojinZeiGenka19DataMake::THojinZeiGenka19DataMake(TDM& dm, const TACCINF& accInf, std::vector<TGengoRec> eras,
                                                   UiPort& ui, ExportProgress progress)
    : m_dm(dm), m_ctx(GenkaContext::from(accInf, std::move(eras))), m_ui(ui), m_progress(std::move(progress)) {}

std::string THojinZeiGenka19DataMake::GetSectionName(int section) const { return zr::GetSectionName(section); }

std::string THojinZeiGenka19DataMake::GetRowName(int section, int kind) const { return zr::GetRowName(section, kind); }

// Runs one method's query and hands each asset to `target` (slot() to read into, filled()
// after). Returns the number of assets read. The statement is the data module's query IBQACC1
// with this operation's SQL text; it is closed when the operation ends, on an error too.
template <typename Target>
std::size_t THojinZeiGenka19DataMake::read(const GenkaSchedule& schedule, Target& target) {
  const bool ikkatu = &schedule == &kIkkatu;
  if (ikkatu) {
    FIkkatuToukiItems.assign(std::begin(kIkkatuToukiItems), std::end(kIkkatuToukiItems));
    FIkkatuToukiValues.clear();
  }
  fb::Statement st(m_dm.IBTransactionDAT, schedule.sql);
  if (schedule.periodOnly) {
    st.setDateTime(kParamKikan1, m_ctx.KISHU);
    st.setDateTime(kParamKikan2, m_ctx.KIMATU);
  }
  st.open();
  KsSisanRow columns;
  noteOptionalColumns(st, columns);
  Currency totalBase;
  std::size_t count = 0;
  while (st.next()) {
    if (count == 0) requireKsSisanColumns(st);
    KsSisanRow& asset = target.slot();
    asset.HasTEIRITU250 = columns.HasTEIRITU250;
    asset.HasTEIRITU200 = columns.HasTEIRITU200;
    readKsSisanRow(st, asset);
    if (schedule.dated) requireAcquisitionDate(asset);
    if (ikkatu) totalBase += asset.KISOKIN;
    target.filled();
    ++count;
  }
  st.close();
  if (ikkatu && count > 0) FIkkatuToukiValues = ikkatuToukiValues(totalBase, m_ctx.SDAI_HASUU1);
  if (count > 0) FStatus = kMakeDataWritten;
  return count;
}

std::size_t THojinZeiGenka19DataMake::readInto(const GenkaSchedule& schedule, ScheduleRowSink* rows) {
  FormattingTarget target(schedule, m_ctx, rows);
  return read(schedule, target);
}

std::size_t THojinZeiGenka19DataMake::ReadTeigaku(ScheduleRowSink* rows) { return readInto(kTeigaku, rows); }
std::size_t THojinZeiGenka19DataMake::ReadTeiritu(ScheduleRowSink* rows) { return readInto(kTeiritu, rows); }
std::size_t THojinZeiGenka19DataMake::ReadKintou(ScheduleRowSink* rows) { return readInto(kKintou, rows); }
std::size_t THojinZeiGenka19DataMake::ReadIkkatu(ScheduleRowSink* rows) { return readInto(kIkkatu, rows); }
std::size_t THojinZeiGenka19DataMake::ReadShougaku(ScheduleRowSink* rows) { return readInto(kShougaku, rows); }
std::size_t THojinZeiGenka19DataMake::ReadLease(ScheduleRowSink* rows) { return readInto(kLease, rows); }

std::uint64_t THojinZeiGenka19DataMake::countAssets() {
  try {
    fb::Statement st(m_dm.IBTransactionDAT, kSqlCountAssets);
    st.setDateTime(kParamKikan1, m_ctx.KISHU);
    st.setDateTime(kParamKikan2, m_ctx.KIMATU);
    st.open();
    const std::int64_t n = st.next() ? st.getInt("N") : 0;
    st.close();
    return n > 0 ? static_cast<std::uint64_t>(n) : 0;
  } catch (const DbError&) {
    // The count only informs the progress line; the reads report any real failure.
    return 0;
  }
}

int THojinZeiGenka19DataMake::MakeData(TXmlSaveDoc& doc) {
  // The file must carry what was written into it: it is read back as it is written, and
  // compared before it is saved.
  auto readBack = std::make_unique<TotalsReadBack>();
  TotalsReadBack* const check = readBack.get();
  doc.ReadBackWhileWriting(std::move(readBack));
  const int status = make(&doc);
  if (status != kMakeDataReadFailed) check->expect(m_totals);
  return status;
}

int THojinZeiGenka19DataMake::MakeTotals() { return make(nullptr); }

int THojinZeiGenka19DataMake::make(TXmlSaveDoc* doc) {
  FStatus = kMakeDataNoAssets;
  m_totals = RegisterTotals();
  fb::Transaction& tra = m_dm.IBTransactionDAT;
  const bool startedHere = !tra.isActive();
  if (startedHere) tra.start();
  const std::uint64_t total = m_progress.countFirst ? countAssets() : 0;
  Pipeline pipeline(*this, doc, total);
  try {
    bool done[std::size(kReadOrder)] = {};
    std::exception_ptr failure;
    std::size_t failedAt = 0;
    for (const Schedule* schedule : kFileOrder) {
      pipeline.beginSection(*schedule);
      try {
        read(*schedule, pipeline);
      } catch (...) {
        failure = std::current_exception();
        failedAt = readPosition(schedule);
        break;
      }
      done[readPosition(schedule)] = true;
      pipeline.endSection(schedule == &kIkkatu ? FIkkatuToukiValues : std::vector<std::string>());
    }
    if (failure) {
      pipeline.stop();
      // Reading every method first would have met a failure of a method that comes earlier in
      // the reading order before this one: those not read yet are read now, nothing written.
      for (std::size_t i = 0; i < failedAt; ++i) {
        if (done[i]) continue;
        try {
          readInto(*kReadOrder[i], nullptr);
        } catch (...) {
          failure = std::current_exception();
          break;
        }
      }
      std::rethrow_exception(failure);
    }
    // The transaction only read: it is committed, never rolled back.
    if (startedHere) tra.commit();
  } catch (const DbError& e) {
    pipeline.stop();
    endTransactionAfterFailure(startedHere);
    reportFailure(kMsgDatabaseErrorHead, e.message);
    FStatus = kMakeDataReadFailed;
    return FStatus;
  } catch (const std::exception& e) {
    pipeline.stop();
    endTransactionAfterFailure(startedHere);
    reportFailure(kMsgExceptionHead, e.what());
    FStatus = kMakeDataReadFailed;
    return FStatus;
  }
  pipeline.finish();
  return FStatus;
}

void THojinZeiGenka19DataMake::endTransactionAfterFailure(bool startedHere) {
  fb::Transaction& tra = m_dm.IBTransactionDAT;
  if (!startedHere || !tra.isActive()) return;
  try {
    tra.commit();
  } catch (const DbError&) {
    // A connection that failed the reading may fail the commit as well; the transaction wrote
    // nothing, so giving it up loses nothing, and the reading failure is what the user sees.
    tra.forget();
  }
}

void THojinZeiGenka19DataMake::reportFailure(const char* head, const std::string& message) {
  m_ui.messageBox(MessageKind::Error, head + message + "\r\r", MessageButtons::Ok);
}

}  // namespace zr
