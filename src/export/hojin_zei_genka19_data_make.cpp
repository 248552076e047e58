#include "export/hojin_zei_genka19_data_make.h"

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

// Columns that older registers lack; they read as 0 there.
constexpr char kColTeiritu250[] = "TEIRITU250";
constexpr char kColTeiritu200[] = "TEIRITU200";

// The columns every schedule reads besides the optional flags.
constexpr const char* kRequiredColumns[] = {
    "KNAME",         "MEISYOU",     "SYUTODATE",           "SYOUKIKANSTR",        "SYOUKIKANEND",
    "TAIYOUYY",      "SYUTOKIN",    "MATUMISYOUKIN",       "SYOUKINKEI",          "FUTUSYOUKIN",
    "WARISYOUKIN",   "KISOKIN",     "SYOURITU",            "SYUTOKUKAGAKUCHOSEI", "KAITEISYUTOKUKAGAKU",
    "ISINPKAITEISYUTOKUKAGAKU",     "KAITEISYUTOKUKAGAKU_INPUT",                  "ZANKAHOSYOUGAKU",
};

// The engine's code and SQL code of an unknown column.
constexpr std::int64_t kIscColumnUnknown = 335544578;
constexpr int kSqlCodeColumnUnknown = -206;

// A register that lacks a column the schedules read fails as a database error, the way the
// engine reports an unknown column; only the two declining-balance flags may be missing.
void requireColumns(const fb::Statement& st) {
  for (const char* column : kRequiredColumns) {
    if (!st.hasColumn(column)) {
      throw DbError(kIscColumnUnknown, kSqlCodeColumnUnknown, std::string("Column unknown: ") + column);
    }
  }
}

void readAsset(const fb::Statement& st, KsSisanRow& r) {
  r.KNAME = st.getString("KNAME");
  r.MEISYOU = st.getString("MEISYOU");
  r.SYUTODATE = st.getDateTime("SYUTODATE");
  r.SYOUKIKANSTR = static_cast<std::int32_t>(st.getInt("SYOUKIKANSTR"));
  r.SYOUKIKANEND = static_cast<std::int32_t>(st.getInt("SYOUKIKANEND"));
  r.TAIYOUYY = static_cast<std::int32_t>(st.getInt("TAIYOUYY"));
  r.SYUTOKIN = st.getCurrency("SYUTOKIN");
  r.MATUMISYOUKIN = st.getCurrency("MATUMISYOUKIN");
  r.SYOUKINKEI = st.getCurrency("SYOUKINKEI");
  r.FUTUSYOUKIN = st.getCurrency("FUTUSYOUKIN");
  r.WARISYOUKIN = st.getCurrency("WARISYOUKIN");
  r.KISOKIN = st.getCurrency("KISOKIN");
  r.SYOURITU = st.getDouble("SYOURITU");
  r.TEIRITU250 = r.HasTEIRITU250 ? static_cast<std::int32_t>(st.getInt(kColTeiritu250)) : 0;
  r.TEIRITU200 = r.HasTEIRITU200 ? static_cast<std::int32_t>(st.getInt(kColTeiritu200)) : 0;
  r.SYUTOKUKAGAKUCHOSEI = st.getCurrency("SYUTOKUKAGAKUCHOSEI");
  r.KAITEISYUTOKUKAGAKU = st.getCurrency("KAITEISYUTOKUKAGAKU");
  r.ISINPKAITEISYUTOKUKAGAKU = static_cast<std::int32_t>(st.getInt("ISINPKAITEISYUTOKUKAGAKU"));
  r.KAITEISYUTOKUKAGAKU_INPUT = st.getCurrency("KAITEISYUTOKUKAGAKU_INPUT");
  r.ZANKAHOSYOUGAKU = st.getCurrency("ZANKAHOSYOUGAKU");
}

using RowFiller = void (*)(const KsSisanRow&, const GenkaContext&, std::vector<std::string>&);

// Runs one method's query and appends a row per asset; `perAsset` sees each asset after its
// row was made. Returns the number of assets read. The statement is the data module's query
// IBQACC1 with this operation's SQL text; it is closed when the operation ends, on an error too.
template <typename PerAsset>
std::size_t readMethod(fb::Transaction& tra, const char* sql, const GenkaContext& ctx, bool periodOnly,
                       std::span<const char* const> table, std::vector<std::string>& items, ScheduleRows& rows,
                       RowFiller fill, PerAsset perAsset) {
  items.assign(table.begin(), table.end());
  rows.reset(table.size());
  fb::Statement st(tra, sql);
  if (periodOnly) {
    st.setDateTime(kParamKikan1, ctx.KISHU);
    st.setDateTime(kParamKikan2, ctx.KIMATU);
  }
  st.open();
  KsSisanRow asset;
  asset.HasTEIRITU250 = st.hasColumn(kColTeiritu250);
  asset.HasTEIRITU200 = st.hasColumn(kColTeiritu200);
  std::vector<std::string> values;
  std::size_t count = 0;
  while (st.next()) {
    if (count == 0) requireColumns(st);
    readAsset(st, asset);
    fill(asset, ctx, values);
    rows.append(values);
    perAsset(asset);
    ++count;
  }
  st.close();
  return count;
}

void noAction(const KsSisanRow&) {}

}  // namespace

THojinZeiGenka19DataMake::THojinZeiGenka19DataMake(TDM& dm, const TACCINF& accInf, std::vector<TGengoRec> eras,
                                                   UiPort& ui)
    : m_dm(dm), m_ctx(GenkaContext::from(accInf, std::move(eras))), m_ui(ui) {}

std::string THojinZeiGenka19DataMake::GetSectionName(int section) const { return zr::GetSectionName(section); }

std::string THojinZeiGenka19DataMake::GetRowName(int section, int kind) const { return zr::GetRowName(section, kind); }

void THojinZeiGenka19DataMake::ReadTeigaku() {
  if (readMethod(m_dm.IBTransactionDAT, kSqlTeigaku, m_ctx, false, kTeigakuItems, FTeigakuItems, FTeigakuRows,
                 fillTeigakuRow, noAction) > 0)
    FStatus = kMakeDataWritten;
}

void THojinZeiGenka19DataMake::ReadTeiritu() {
  if (readMethod(m_dm.IBTransactionDAT, kSqlTeiritu, m_ctx, false, kTeirituItems, FTeirituItems, FTeirituRows,
                 fillTeirituRow, noAction) > 0)
    FStatus = kMakeDataWritten;
}

void THojinZeiGenka19DataMake::ReadKintou() {
  if (readMethod(m_dm.IBTransactionDAT, kSqlKintou, m_ctx, false, kKintouItems, FKintouItems, FKintouRows,
                 fillKintouRow, noAction) > 0)
    FStatus = kMakeDataWritten;
}

void THojinZeiGenka19DataMake::ReadIkkatu() {
  FIkkatuToukiItems.assign(std::begin(kIkkatuToukiItems), std::end(kIkkatuToukiItems));
  FIkkatuToukiValues.clear();
  Currency totalBase;
  const std::size_t count =
      readMethod(m_dm.IBTransactionDAT, kSqlIkkatu, m_ctx, false, kIkkatuItems, FIkkatuItems, FIkkatuRows,
                 fillIkkatuRow, [&](const KsSisanRow& asset) { totalBase += asset.KISOKIN; });
  if (count > 0) {
    FIkkatuToukiValues = ikkatuToukiValues(totalBase, m_ctx.SDAI_HASUU1);
    FStatus = kMakeDataWritten;
  }
}

void THojinZeiGenka19DataMake::ReadShougaku() {
  if (readMethod(m_dm.IBTransactionDAT, kSqlShougaku, m_ctx, true, kShougakuItems, FShougakuItems, FShougakuRows,
                 fillShougakuRow, noAction) > 0)
    FStatus = kMakeDataWritten;
}

void THojinZeiGenka19DataMake::ReadLease() {
  if (readMethod(m_dm.IBTransactionDAT, kSqlLease, m_ctx, false, kLeaseItems, FLeaseItems, FLeaseRows,
                 fillLeaseRow, noAction) > 0)
    FStatus = kMakeDataWritten;
}

int THojinZeiGenka19DataMake::MakeData(TXmlSaveDoc& doc) {
  FStatus = kMakeDataNoAssets;
  fb::Transaction& tra = m_dm.IBTransactionDAT;
  const bool startedHere = !tra.isActive();
  if (startedHere) tra.start();
  try {
    ReadTeigaku();
    ReadTeiritu();
    ReadKintou();
    ReadShougaku();
    ReadIkkatu();
    ReadLease();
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
  writeDataNode(doc);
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

void THojinZeiGenka19DataMake::writeDataNode(TXmlSaveDoc& doc) const {
  struct Section {
    int number;
    const std::vector<std::string>& items;
    const ScheduleRows& rows;
  };
  const Section sections[] = {
      {kSectionTeigaku, FTeigakuItems, FTeigakuRows},    {kSectionTeiritu, FTeirituItems, FTeirituRows},
      {kSectionLease, FLeaseItems, FLeaseRows},          {kSectionKintou, FKintouItems, FKintouRows},
      {kSectionShougaku, FShougakuItems, FShougakuRows}, {kSectionIkkatu, FIkkatuItems, FIkkatuRows},
  };
  const XmlNode data = doc.AddNode(nullptr, kDataNodeName);
  for (const Section& s : sections) {
    if (s.rows.empty()) continue;
    const XmlNode section = doc.AddNode(data, GetSectionName(s.number));
    const std::string rowName = GetRowName(s.number, kRowKindDetail);
    for (std::size_t r = 0; r < s.rows.size(); ++r) {
      const XmlNode row = doc.AddNode(section, rowName, kLineAttribute, std::to_string(r + 1));
      for (std::size_t j = 0; j < s.items.size(); ++j) doc.AddTextNode(row, s.items[j], s.rows.value(r, j));
    }
    if (s.number == kSectionLease) {
      const XmlNode closing = doc.AddNode(section, GetRowName(s.number, kRowKindClosing));
      doc.AddTextNode(closing, kLeaseBikouUp, "");
      doc.AddTextNode(closing, kLeaseBikouDw, "");
    } else if (s.number == kSectionIkkatu) {
      const XmlNode closing = doc.AddNode(section, GetRowName(s.number, kRowKindClosing));
      for (std::size_t j = 0; j < FIkkatuToukiItems.size(); ++j)
        doc.AddTextNode(closing, FIkkatuToukiItems[j], FIkkatuToukiValues[j]);
    }
  }
}

}  // namespace zr
