#include "export/hojin_zei_genka19_data_make.h"

#include <exception>
#include <iterator>
#include <span>

#include "data/acc_info.h"
#include "data/data_module.h"
#include "data/db_error.h"
#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "export/genka_rows.h"
#include "export/item_ids.h"
#include "export/ks_sisan_row.h"
#include "export/xml_save_doc.h"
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

// Runs one method's query and hands a row per asset to `rows`; `perAsset` sees each asset after
// its row was made. Returns the number of assets read. The statement is the data module's query
// IBQACC1 with this operation's SQL text; it is closed when the operation ends, on an error too.
template <typename PerAsset>
std::size_t readMethod(fb::Transaction& tra, const char* sql, const GenkaContext& ctx, bool periodOnly,
                       ScheduleRowSink* rows, RowFiller fill, PerAsset perAsset) {
  fb::Statement st(tra, sql);
  if (periodOnly) {
    st.setDateTime(kParamKikan1, ctx.KISHU);
    st.setDateTime(kParamKikan2, ctx.KIMATU);
  }
  st.open();
  KsSisanRow asset;
  noteOptionalColumns(st, asset);
  std::vector<std::string> values;
  std::size_t count = 0;
  while (st.next()) {
    if (count == 0) requireKsSisanColumns(st);
    readKsSisanRow(st, asset);
    fill(asset, ctx, values);
    if (rows != nullptr) rows->row(values);
    perAsset(asset);
    ++count;
  }
  st.close();
  return count;
}

// Every asset the six reads hand over, for the progress of a long export.
constexpr char kSqlCountAssets[] =
    "SELECT COUNT(*) AS N FROM KS_SISAN KS\n"
    "INNER JOIN KAMOKUMST K ON (KS.KCODE=K.KCODE)\n"
    "WHERE KS.GSHOUHOU IN (1,2,3,4,6)\n"
    "OR (KS.GSHOUHOU=5 AND KS.SYUTODATE>=:KIKAN1 AND KS.SYUTODATE<=:KIKAN2)";

// Rows between two progress reports.
constexpr std::uint64_t kProgressStep = 4096;

// The DATA node as the reads stream into it: one section at a time, its element written before
// its first row, its closing row after its last. The first error of the writer stops the
// writing (the reads go on, so that a reading failure still decides the outcome) and is kept
// for the end.
class DataNodeWriter final : public ScheduleRowSink {
 public:
  DataNodeWriter(TXmlSaveDoc& doc, const ExportProgress& progress, std::uint64_t total)
      : m_doc(doc), m_progress(progress), m_total(total) {
    report();
    guarded([&] { m_data = m_doc.AddNode(nullptr, kDataNodeName); });
  }

  void beginSection(int section, std::span<const char* const> items) {
    m_sectionNumber = section;
    m_items = items;
    m_section = XmlNode();
    m_line = 0;
  }

  void row(std::span<const std::string> values) override {
    guarded([&] {
      if (m_section.isNull()) m_section = m_doc.AddNode(m_data, GetSectionName(m_sectionNumber));
      const XmlNode row = m_doc.AddNode(m_section, GetRowName(m_sectionNumber, kRowKindDetail), kLineAttribute,
                                        std::to_string(++m_line));
      for (std::size_t j = 0; j < m_items.size(); ++j) m_doc.AddTextNode(row, m_items[j], values[j]);
    });
    ++m_written;
    if (m_written % kProgressStep == 0) report();
  }

  /// The lease section's closing row with its two empty remarks.
  void endLeaseSection() {
    if (m_line == 0) return;
    guarded([&] {
      const XmlNode closing = m_doc.AddNode(m_section, GetRowName(kSectionLease, kRowKindClosing));
      m_doc.AddTextNode(closing, kLeaseBikouUp, "");
      m_doc.AddTextNode(closing, kLeaseBikouDw, "");
    });
  }

  /// The lump-sum section's closing row with its totals.
  void endIkkatuSection(const std::vector<std::string>& items, const std::vector<std::string>& values) {
    if (m_line == 0) return;
    guarded([&] {
      const XmlNode closing = m_doc.AddNode(m_section, GetRowName(kSectionIkkatu, kRowKindClosing));
      for (std::size_t j = 0; j < items.size(); ++j) m_doc.AddTextNode(closing, items[j], values[j]);
    });
  }

  /// Raises the writer's first error, if any; otherwise reports the last progress.
  void finish() const {
    if (m_failure) std::rethrow_exception(m_failure);
    report();
  }

 private:
  void report() const {
    if (m_progress.rowsWritten) m_progress.rowsWritten(m_written, m_total);
  }

  template <typename Write>
  void guarded(Write write) {
    if (m_failure) return;
    try {
      write();
    } catch (...) {
      m_failure = std::current_exception();
    }
  }

  TXmlSaveDoc& m_doc;
  const ExportProgress& m_progress;
  std::uint64_t m_total;
  std::uint64_t m_written = 0;
  std::exception_ptr m_failure;
  XmlNode m_data;
  XmlNode m_section;
  int m_sectionNumber = 0;
  std::span<const char* const> m_items;
  std::size_t m_line = 0;
};

void noAction(const KsSisanRow&) {}

}  // namespace

// One depreciation method: its query, schedule and section.
struct GenkaSchedule {
  int method;
  int section;
  const char* sql;
  bool periodOnly;
  std::span<const char* const> items;
  RowFiller fill;
};

namespace {

using Schedule = GenkaSchedule;

const Schedule kTeigaku{1, kSectionTeigaku, kSqlTeigaku, false, kTeigakuItems, fillTeigakuRow};
const Schedule kTeiritu{2, kSectionTeiritu, kSqlTeiritu, false, kTeirituItems, fillTeirituRow};
const Schedule kKintou{3, kSectionKintou, kSqlKintou, false, kKintouItems, fillKintouRow};
const Schedule kIkkatu{4, kSectionIkkatu, kSqlIkkatu, false, kIkkatuItems, fillIkkatuRow};
const Schedule kShougaku{5, kSectionShougaku, kSqlShougaku, true, kShougakuItems, fillShougakuRow};
const Schedule kLease{6, kSectionLease, kSqlLease, false, kLeaseItems, fillLeaseRow};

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

}  // namespace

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

std::size_t THojinZeiGenka19DataMake::read(const GenkaSchedule& schedule, ScheduleRowSink* rows) {
  std::size_t count = 0;
  if (&schedule == &kIkkatu) {
    FIkkatuToukiItems.assign(std::begin(kIkkatuToukiItems), std::end(kIkkatuToukiItems));
    FIkkatuToukiValues.clear();
    Currency totalBase;
    count = readMethod(m_dm.IBTransactionDAT, schedule.sql, m_ctx, schedule.periodOnly, rows, schedule.fill,
                       [&](const KsSisanRow& asset) { totalBase += asset.KISOKIN; });
    if (count > 0) FIkkatuToukiValues = ikkatuToukiValues(totalBase, m_ctx.SDAI_HASUU1);
  } else {
    count = readMethod(m_dm.IBTransactionDAT, schedule.sql, m_ctx, schedule.periodOnly, rows, schedule.fill, noAction);
  }
  if (count > 0) FStatus = kMakeDataWritten;
  return count;
}

std::size_t THojinZeiGenka19DataMake::ReadTeigaku(ScheduleRowSink* rows) { return read(kTeigaku, rows); }
std::size_t THojinZeiGenka19DataMake::ReadTeiritu(ScheduleRowSink* rows) { return read(kTeiritu, rows); }
std::size_t THojinZeiGenka19DataMake::ReadKintou(ScheduleRowSink* rows) { return read(kKintou, rows); }
std::size_t THojinZeiGenka19DataMake::ReadIkkatu(ScheduleRowSink* rows) { return read(kIkkatu, rows); }
std::size_t THojinZeiGenka19DataMake::ReadShougaku(ScheduleRowSink* rows) { return read(kShougaku, rows); }
std::size_t THojinZeiGenka19DataMake::ReadLease(ScheduleRowSink* rows) { return read(kLease, rows); }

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
  FStatus = kMakeDataNoAssets;
  fb::Transaction& tra = m_dm.IBTransactionDAT;
  const bool startedHere = !tra.isActive();
  if (startedHere) tra.start();
  const std::uint64_t total = m_progress.countFirst ? countAssets() : 0;
  DataNodeWriter out(doc, m_progress, total);
  try {
    bool done[std::size(kReadOrder)] = {};
    std::exception_ptr failure;
    std::size_t failedAt = 0;
    for (const Schedule* schedule : kFileOrder) {
      out.beginSection(schedule->section, schedule->items);
      try {
        read(*schedule, &out);
      } catch (...) {
        failure = std::current_exception();
        failedAt = readPosition(schedule);
        break;
      }
      done[readPosition(schedule)] = true;
      if (schedule == &kLease) out.endLeaseSection();
      if (schedule == &kIkkatu) out.endIkkatuSection(FIkkatuToukiItems, FIkkatuToukiValues);
    }
    if (failure) {
      // Reading every method first would have met a failure of a method that comes earlier in
      // the reading order before this one: those not read yet are read now, nothing written.
      for (std::size_t i = 0; i < failedAt; ++i) {
        if (done[i]) continue;
        try {
          read(*kReadOrder[i], nullptr);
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
    endTransactionAfterFailure(startedHere);
    reportFailure(kMsgDatabaseErrorHead, e.message);
    FStatus = kMakeDataReadFailed;
    return FStatus;
  } catch (const std::exception& e) {
    endTransactionAfterFailure(startedHere);
    reportFailure(kMsgExceptionHead, e.what());
    FStatus = kMakeDataReadFailed;
    return FStatus;
  }
  out.finish();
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
