/*
 * Tests the SQL scanner. convertNamedParams turns each :NAME into a '?' and lists the upper-cased
 * names in order of use. splitSqlScript cuts an isql-style script into statements at the current
 * terminator, follows SET TERM, and drops isql settings and COMMIT. Both tests are tables of rows
 * checked under SCOPED_TRACE, so a failure names its row.
 */
#include "data/sql_scan.h"

#include <gtest/gtest.h>

#include "data/fb_statement.h"

namespace zr::fb {
namespace {

// The names list has one entry per occurrence, not per distinct name, so ":rec" and ":REC" give
// {"REC", "REC"}. Each entry matches a '?' in the same order. A name is made of letters, digits,
// '_' and '$'.
TEST(ConvertNamedParams, TurnsNamesIntoPositions) {
  struct Row {
    const char* name;
    const char* sql;
    const char* expectedSql;
    std::vector<std::string> expectedNames;
  };
  // A colon inside a literal ('' doubles a quote), a quoted identifier ("" doubles one), a line or
  // block comment, or a q'{...}' literal is never a parameter. A colon not followed by a name
  // character stays as it is, as in 12:30, [1:2] and " : ". An unterminated literal runs to the
  // end, so the ":A" after it is text. Multi-byte UTF-8 inside a literal does not upset the scan.
  const Row rows[] = {
      {"plain name", "SELECT * FROM T WHERE A = :A", "SELECT * FROM T WHERE A = ?", {"A"}},
      {"a name used twice gets both positions, upper-case",
       "SELECT * FROM T WHERE A = :rec OR B = :REC", "SELECT * FROM T WHERE A = ? OR B = ?", {"REC", "REC"}},
      {"digits, underscore and $ belong to the name", "VALUES (:OP_CODE2,:P1,:A$B)", "VALUES (?,?,?)",
       {"OP_CODE2", "P1", "A$B"}},
      {"literal with a doubled quote is left alone", "WHERE N = 'it''s :NOT' AND A = :A",
       "WHERE N = 'it''s :NOT' AND A = ?", {"A"}},
      {"quoted identifier is left alone", R"(SELECT "A:B""C:D" FROM T WHERE X = :X)",
       R"(SELECT "A:B""C:D" FROM T WHERE X = ?)", {"X"}},
      {"line comment is left alone", "SELECT 1 -- :NO 'x\nFROM T WHERE A=:A", "SELECT 1 -- :NO 'x\nFROM T WHERE A=?",
       {"A"}},
      {"block comment is left alone", "/* :NO ' */ SELECT :A FROM RDB$DATABASE", "/* :NO ' */ SELECT ? FROM RDB$DATABASE",
       {"A"}},
      {"q-literal is left alone", "SELECT q'{it's :NO}' FROM T WHERE A = :A", "SELECT q'{it's :NO}' FROM T WHERE A = ?",
       {"A"}},
      {"colons that start no name stay", "SELECT TIMESTAMP '2024-01-01 12:30:00', ARR[1:2], X : Y FROM T",
       "SELECT TIMESTAMP '2024-01-01 12:30:00', ARR[1:2], X : Y FROM T", {}},
      {"name at the very end", "UPDATE T SET A = 1 WHERE K=:LAST", "UPDATE T SET A = 1 WHERE K=?", {"LAST"}},
      {"unterminated literal runs to the end", "SELECT ':A", "SELECT ':A", {}},
      {"Japanese text in a literal", "SELECT 'データ:A' FROM T WHERE N = :N", "SELECT 'データ:A' FROM T WHERE N = ?",
       {"N"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The whole rewritten text and the whole names vector are compared, so any extra or missing
    // change fails the row.
    const NamedSql got = convertNamedParams(row.sql);
    EXPECT_EQ(got.sql, row.expectedSql);
    EXPECT_EQ(got.names, row.expectedNames);
  }
}

// Each statement loses its terminator and the blanks around it ("(1) ;" gives "(1)"). A comment
// before a statement is dropped, but one inside it, before the terminator, stays. SET TERM lines
// give no statement, match in any case, and may set a terminator of several characters ("!!"). SET
// SQL DIALECT, SET NAMES, SET AUTODDL and both COMMIT forms are dropped, while SET GENERATOR is
// kept. A last statement without a terminator is still returned, and a tail holding only comments
// is not.
TEST(SplitSqlScript, SplitsAtTheCurrentTerminator) {
  struct Row {
    const char* name;
    const char* script;
    std::vector<std::string> expected;
  };
  const Row rows[] = {
      {"statements end with ; and lose leading blanks",
       "CREATE TABLE A (X INTEGER);\n  INSERT INTO A VALUES (1) ;\n",
       {"CREATE TABLE A (X INTEGER)", "INSERT INTO A VALUES (1)"}},
      {"terminators inside literals, identifiers and comments do not count",
       "INSERT INTO A VALUES ('a;b'); -- c;d\nINSERT INTO \"B;\" VALUES (1) /* e;f */;",
       {"INSERT INTO A VALUES ('a;b')", "INSERT INTO \"B;\" VALUES (1) /* e;f */"}},
      {"comments before a statement are dropped, a comment-only tail is no statement",
       "/* head */ -- line\nSELECT 1 FROM RDB$DATABASE; -- tail\n/* end */",
       {"SELECT 1 FROM RDB$DATABASE"}},
      {"SET TERM changes the terminator for procedure bodies and back",
       "SET TERM ^ ;\nCREATE PROCEDURE P AS BEGIN X = 1; END^\nSET TERM ; ^\nSELECT 1 FROM RDB$DATABASE;",
       {"CREATE PROCEDURE P AS BEGIN X = 1; END", "SELECT 1 FROM RDB$DATABASE"}},
      {"a terminator of several characters", "set term !! ;\nEXECUTE BLOCK AS BEGIN END!!\nset term ; !!",
       {"EXECUTE BLOCK AS BEGIN END"}},
      {"isql settings and COMMIT are not statements, SET GENERATOR is",
       "SET SQL DIALECT 3; SET NAMES SJIS_0208; SET AUTODDL ON; CREATE GENERATOR G; SET GENERATOR G TO 5; COMMIT WORK; "
       "COMMIT;",
       {"CREATE GENERATOR G", "SET GENERATOR G TO 5"}},
      {"the last statement needs no terminator", "SELECT 1 FROM RDB$DATABASE;\nSELECT 2 FROM RDB$DATABASE\n",
       {"SELECT 1 FROM RDB$DATABASE", "SELECT 2 FROM RDB$DATABASE"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The vectors must match in full, so an empty statement produced by a trailing comment or
    // blank would fail the row.
    EXPECT_EQ(splitSqlScript(row.script), row.expected);
  }
}

}  // namespace
}  // namespace zr::fb
