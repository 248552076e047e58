/*
 * Runs SQL for tests on a Firebird attachment. forEachRow wraps one query in its own
 * read-committed transaction and passes every fetched row to a callback; queryRows and queryText
 * use it to build text, and execSql does the same for one statement without rows.
 */
#include "testsupport/sql_query.h"

#include "data/fb_statement.h"
#include "data/fb_transaction.h"

namespace zr::testing {

namespace {

// Runs the query and hands each row to `take`.
template <typename Take>
void forEachRow(fb::Attachment& att, std::string_view sql, Take take) {
  fb::Transaction tra(att, fb::TransactionKind::ReadCommitted);
  tra.start();
  {
    fb::Statement st(tra, sql);
    st.open();
    while (st.next()) take(st);
    st.close();
  }
  tra.commit();
}

}  // namespace

std::vector<std::string> queryRows(fb::Attachment& att, std::string_view sql) {
  std::vector<std::string> rows;
  forEachRow(att, sql, [&rows](const fb::Statement& st) {
    std::string row;
    // Columns are read by name and joined with "|", so a row of 1, "A" and NULL gives "1|A|".
    for (int i = 0; i < st.columnCount(); ++i) row += (i == 0 ? "" : "|") + st.getString(st.columnName(i));
    rows.push_back(std::move(row));
  });
  return rows;
}

std::vector<std::string> queryRows(const std::string& database, const fb::ConnectParams& params, std::string_view sql) {
  fb::Attachment att = fb::Attachment::connect(database, params);
  std::vector<std::string> rows = queryRows(att, sql);
  att.detach();
  return rows;
}

std::string queryText(fb::Attachment& att, std::string_view sql) {
  std::string text;
  bool first = true;
  forEachRow(att, sql, [&](const fb::Statement& st) {
    // With no rows the text stays empty; otherwise each row after the first adds "|" before its
    // value.
    text += (first ? "" : "|") + st.getString(st.columnName(0));
    first = false;
  });
  return text;
}

std::string queryText(const std::string& database, const fb::ConnectParams& params, std::string_view sql) {
  fb::Attachment att = fb::Attachment::connect(database, params);
  std::string text = queryText(att, sql);
  att.detach();
  return text;
}

void execSql(fb::Attachment& att, std::string_view sql) {
  fb::Transaction tra(att, fb::TransactionKind::ReadCommitted);
  tra.start();
  {
    fb::Statement st(tra, sql);
    st.execute();
  }
  tra.commit();
}

}  // namespace zr::testing
