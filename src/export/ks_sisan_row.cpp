/*
 * Checks that an open query has the asset columns the schedules need, and copies the query's
 * current row into a KsSisanRow. requireKsSisanColumns throws a DbError that names the first
 * missing required column. readKsSisanRow reads the two declining-balance flag columns only when
 * the row's Has flags are set. So noteOptionalColumns must first have filled those flags in the
 * same row object; otherwise both flags read as 0 and the query is never asked for them.
 */
#include "export/ks_sisan_row.h"

#include <string>

#include "data/db_error.h"
#include "data/fb_statement.h"

namespace zr {

namespace {

// Columns that older registers lack; they read as 0 there.
constexpr char kColTeiritu250[] = "TEIRITU250";
// Both names are used by noteOptionalColumns to probe the query and by readKsSisanRow to read it.
// They are not in kRequiredColumns, so a query without them still passes requireKsSisanColumns.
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
// Passed to DbError with the message, so a missing column fails with the same code pair as the
// engine's own unknown-column error.
constexpr int kSqlCodeColumnUnknown = -206;

}  // namespace

void requireKsSisanColumns(const fb::Statement& st) {
  // Checks the columns in list order and stops at the first missing one, so the message names one
  // column even when several are absent.
  for (const char* column : kRequiredColumns) {
    if (!st.hasColumn(column)) {
      throw DbError(kIscColumnUnknown, kSqlCodeColumnUnknown, std::string("Column unknown: ") + column);
    }
  }
}

void noteOptionalColumns(const fb::Statement& st, KsSisanRow& row) {
  row.HasTEIRITU250 = st.hasColumn(kColTeiritu250);
  row.HasTEIRITU200 = st.hasColumn(kColTeiritu200);
}

void readKsSisanRow(const fb::Statement& st, KsSisanRow& r) {
  r.KNAME = st.getString("KNAME");
  r.MEISYOU = st.getString("MEISYOU");
  r.SYUTODATE = st.getDateTime("SYUTODATE");
  // getInt's result is narrowed to 32 bits for each integer field of the row.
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
  // With the flag false the column is never read, so a register without it gives 0 instead of
  // failing.
  r.TEIRITU250 = r.HasTEIRITU250 ? static_cast<std::int32_t>(st.getInt(kColTeiritu250)) : 0;
  r.TEIRITU200 = r.HasTEIRITU200 ? static_cast<std::int32_t>(st.getInt(kColTeiritu200)) : 0;
  r.SYUTOKUKAGAKUCHOSEI = st.getCurrency("SYUTOKUKAGAKUCHOSEI");
  r.KAITEISYUTOKUKAGAKU = st.getCurrency("KAITEISYUTOKUKAGAKU");
  r.ISINPKAITEISYUTOKUKAGAKU = static_cast<std::int32_t>(st.getInt("ISINPKAITEISYUTOKUKAGAKU"));
  r.KAITEISYUTOKUKAGAKU_INPUT = st.getCurrency("KAITEISYUTOKUKAGAKU_INPUT");
  r.ZANKAHOSYOUGAKU = st.getCurrency("ZANKAHOSYOUGAKU");
}

}  // namespace zr
