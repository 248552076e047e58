// The floor of the export: one pass over the asset register of one user database with nothing
// around it (no application information, no logon, no system database, no data-set checks or
// marking, no loader bookkeeping): the loader's six queries in the file's section order, every
// row read into the asset record and turned into its schedule texts, and the Shift-JIS XML
// streamed into the file, which is saved as the export saves it (temporary file, sync, rename).
// What zeimon-export takes beyond this program is what its surroundings cost.
//   export_floor USER_DATABASE OUT_FILE FIRST_DAY LAST_DAY
// FIRST_DAY and LAST_DAY (YYYY-MM-DD) are the accounting period of the data set, a full year
// closing at month ends. Exit status 0 when the file was saved, 2 on any error.
#include <cstdio>
#include <exception>
#include <span>
#include <string>
#include <vector>

#include "data/acc_helpers.h"
#include "data/fb_attachment.h"
#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "export/genka_context.h"
#include "export/genka_rows.h"
#include "export/hojin_zei_genka19_data_make.h"
#include "export/item_ids.h"
#include "export/ks_sisan_row.h"
#include "export/xml_save_doc.h"

namespace {

using namespace zr;

using RowFiller = void (*)(const KsSisanRow&, const GenkaContext&, std::vector<std::string>&);

struct Section {
  int method;
  int section;
  std::span<const char* const> items;
  RowFiller fill;
};

// The sections in file order.
const Section kSections[] = {
    {1, kSectionTeigaku, kTeigakuItems, fillTeigakuRow},   {2, kSectionTeiritu, kTeirituItems, fillTeirituRow},
    {6, kSectionLease, kLeaseItems, fillLeaseRow},         {3, kSectionKintou, kKintouItems, fillKintouRow},
    {5, kSectionShougaku, kShougakuItems, fillShougakuRow}, {4, kSectionIkkatu, kIkkatuItems, fillIkkatuRow},
};

bool parseDate(const char* text, DateTime& out) {
  int y = 0;
  int m = 0;
  int d = 0;
  char rest = 0;
  if (std::sscanf(text, "%4d-%2d-%2d%c", &y, &m, &d, &rest) != 3) return false;
  out = DateTime::date(y, m, d);
  return true;
}

void writeRegister(const char* database, const char* outFile, const GenkaContext& ctx) {
  fb::ConnectParams params;
  params.user = "SYSDBA";
  fb::Attachment att = fb::Attachment::connect(database, params);
  fb::Transaction tra(att, fb::TransactionKind::ReadCommitted);
  tra.start();

  TXmlSaveDoc doc(outFile);
  doc.CreateRootNode("REPORT", "");
  const XmlNode system = doc.AddNode(nullptr, "SYSTEM");
  doc.AddTextNode(system, "GYOUMUPREFIX", "HJ19");
  const XmlNode basic = doc.AddNode(nullptr, "BASIC");
  doc.AddTextNode(basic, "JIGYOUNENDOFROM", formatDateTime("yyyymmdd", ctx.KISHU));
  doc.AddTextNode(basic, "JIGYOUNENDOTO", formatDateTime("yyyymmdd", ctx.KIMATU));
  const XmlNode data = doc.AddNode(nullptr, kDataNodeName);

  KsSisanRow asset;
  std::vector<std::string> values;
  for (const Section& s : kSections) {
    fb::Statement st(tra, AssetQuerySql(s.method));
    if (st.hasParam("KIKAN1")) {
      st.setDateTime("KIKAN1", ctx.KISHU);
      st.setDateTime("KIKAN2", ctx.KIMATU);
    }
    st.open();
    noteOptionalColumns(st, asset);
    XmlNode section;
    std::size_t line = 0;
    Currency totalBase;
    while (st.next()) {
      readKsSisanRow(st, asset);
      s.fill(asset, ctx, values);
      totalBase += asset.KISOKIN;
      if (section.isNull()) section = doc.AddNode(data, GetSectionName(s.section));
      const XmlNode row = doc.AddNode(section, GetRowName(s.section, kRowKindDetail), kLineAttribute,
                                      std::to_string(++line));
      for (std::size_t j = 0; j < s.items.size(); ++j) doc.AddTextNode(row, s.items[j], values[j]);
    }
    st.close();
    if (line == 0) continue;
    if (s.section == kSectionLease) {
      const XmlNode closing = doc.AddNode(section, GetRowName(s.section, kRowKindClosing));
      doc.AddTextNode(closing, kLeaseBikouUp, "");
      doc.AddTextNode(closing, kLeaseBikouDw, "");
    } else if (s.section == kSectionIkkatu) {
      const XmlNode closing = doc.AddNode(section, GetRowName(s.section, kRowKindClosing));
      const std::vector<std::string> totals = ikkatuToukiValues(totalBase, ctx.SDAI_HASUU1);
      for (std::size_t j = 0; j < totals.size(); ++j) doc.AddTextNode(closing, kIkkatuToukiItems[j], totals[j]);
    }
  }
  tra.commit();
  doc.SaveToFile();
}

}  // namespace

int main(int argc, char** argv) {
  GenkaContext ctx;
  if (argc != 5 || !parseDate(argv[3], ctx.KISHU) || !parseDate(argv[4], ctx.KIMATU)) {
    std::fputs("usage: export_floor USER_DATABASE OUT_FILE FIRST_DAY LAST_DAY (days as YYYY-MM-DD)\n", stderr);
    return 2;
  }
  ctx.StartMonthOffset = 0;
  ctx.LastMonthOffset = 11;
  ctx.SDAI_HASUU1 = 0;
  ctx.Eras = builtInEraTable();
  try {
    writeRegister(argv[1], argv[2], ctx);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "export_floor: %s\n", e.what());
    return 2;
  }
  return 0;
}
