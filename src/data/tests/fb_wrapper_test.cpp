// The Firebird wrapper against real databases of the embedded engine in temporary folders.
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/db_error.h"
#include "data/fb_attachment.h"
#include "data/fb_service.h"
#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "testsupport/temp_database.h"

namespace zr::fb {
namespace {

using zr::testing::TempDatabase;

// One column per kind of value the wrapper converts: fixed and varying text, text with no
// character set, raw octets, three scaled numerics, an integer, a date, a timestamp, and text and
// binary blobs.
constexpr const char* kValuesTable = R"(
CREATE TABLE VALS (
  ID INTEGER NOT NULL PRIMARY KEY,
  FIXED CHAR(10),
  NAME VARCHAR(40),
  RAWTEXT VARCHAR(8) CHARACTER SET NONE,
  BYTES VARCHAR(8) CHARACTER SET OCTETS,
  AMOUNT NUMERIC(18,4),
  YEN NUMERIC(15,2),
  RATE NUMERIC(18,6),
  SMALL INTEGER,
  DAY_ DATE,
  STAMP TIMESTAMP,
  MEMO BLOB SUB_TYPE TEXT,
  IMAGE BLOB SUB_TYPE 0
);
)";

// Runs `sql` (one row, one column) in a transaction of its own and returns the column as text.
std::string scalar(Attachment& att, const std::string& sql) {
  // A separate ReadCommitted transaction, so the query sees only committed work and leaves the
  // caller's transactions alone.
  Transaction tra(att, TransactionKind::ReadCommitted);
  tra.start();
  Statement st(tra, sql);
  st.execute();
  // Looks the column up by the name the statement reports for column 0, so any alias or expression
  // works.
  std::string value = st.getString(st.columnName(0));
  tra.commit();
  return value;
}

// Deterministic bytes covering all 256 values, zero included. The i/256 term shifts each 256-byte
// run by one: i = 256 gives (1792 + 1) % 256 = 1.
std::string binaryPattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 256) % 256);
  return s;
}

std::string repeated(const std::string& piece, std::size_t times) {
  std::string s;
  for (std::size_t i = 0; i < times; ++i) s += piece;
  return s;
}

TEST(FbAttachment, ScriptWithSetTermCreatesProceduresThatRun) {
  // The script mixes comments, a semicolon inside a string literal and SET TERM. SET TERM switches
  // the terminator to ^ so procedure bodies keep their semicolons, then switches it back.
  TempDatabase db(R"(
-- numbers and their squares
CREATE TABLE NUMS (N INTEGER NOT NULL PRIMARY KEY, LABEL VARCHAR(20));
INSERT INTO NUMS VALUES (1, 'いち; one');
INSERT INTO NUMS VALUES (2, 'に');
INSERT INTO NUMS VALUES (3, 'さん');
SET TERM ^ ;
/* selectable: every number from :FROM_N with its square */
CREATE PROCEDURE SQUARES (FROM_N INTEGER)
RETURNS (N INTEGER, SQ BIGINT, LABEL VARCHAR(20))
AS
BEGIN
  FOR SELECT N, LABEL FROM NUMS WHERE N >= :FROM_N ORDER BY N INTO :N, :LABEL DO
  BEGIN
    SQ = N * N;
    SUSPEND;
  END
END^
CREATE PROCEDURE TOTAL (FACTOR NUMERIC(18,4))
RETURNS (SUM_N NUMERIC(18,4), LAST_LABEL VARCHAR(20))
AS
BEGIN
  SELECT SUM(N) * :FACTOR FROM NUMS INTO :SUM_N;
  SELECT LABEL FROM NUMS WHERE N = 3 INTO :LAST_LABEL;
END^
SET TERM ; ^
COMMIT;
)");
  Attachment att = db.connect();
  Transaction tra(att, TransactionKind::ReadCommitted);
  tra.start();

  Statement sel(tra, "SELECT N, SQ, LABEL FROM SQUARES(:FROM_N)");
  sel.setInt("FROM_N", 1);
  sel.open();
  std::vector<std::string> rows;
  while (sel.next()) rows.push_back(sel.getString("N") + "|" + sel.getString("sq") + "|" + sel.getString("Label"));
  sel.close();
  EXPECT_EQ(rows, (std::vector<std::string>{"1|1|いち; one", "2|4|に", "3|9|さん"}));

  Statement exec(tra, "EXECUTE PROCEDURE TOTAL(:FACTOR)");
  exec.setCurrency("FACTOR", Currency::fromRaw(-15000));  // -1.5
  exec.execute();
  // The sum is 1 + 2 + 3 = 6, and 6 × -1.5 = -9, which is raw -90000 at four decimal places.
  EXPECT_EQ(exec.getCurrency("SUM_N"), Currency::fromRaw(-90000));
  EXPECT_EQ(exec.getString("LAST_LABEL"), "さん");
  tra.commit();
}

TEST(FbAttachment, ScriptFailureNamesTheStatementAndKeepsEarlierOnes) {
  TempDatabase db;
  Attachment att = db.connect();
  try {
    // The second statement fails, so the third never runs.
    att.executeScript("CREATE TABLE A (X INTEGER);\nINSERT INTO MISSING_TABLE VALUES (1);\nCREATE TABLE B (X INTEGER);");
    FAIL() << "no error";
  } catch (const DbError& e) {
    // The message holds the engine's lines, with the line and column counted within the failing
    // statement, followed by that statement's own text.
    EXPECT_EQ(e.iscCode, 335544569);
    EXPECT_EQ(e.message,
              "Dynamic SQL Error\nSQL error code = -204\nTable unknown\nMISSING_TABLE\nAt line 1, column 13\n"
              "INSERT INTO MISSING_TABLE VALUES (1)");
  }
  // Table A, created before the failure, remains; B does not.
  EXPECT_TRUE(att.hasColumn("A", "X"));
  EXPECT_FALSE(att.hasColumn("B", "X"));
}

TEST(FbAttachment, HasColumnLooksAtTheTableItsColumns) {
  TempDatabase db("CREATE TABLE ACCREG (REGKEY VARCHAR(10), REGVALUE INTEGER);");
  Attachment att = db.connect();
  struct Row {
    const char* name;
    const char* table;
    const char* column;
    bool expected;
  };
  // RDB$DATABASE is a system table, so the second row shows that the column must belong to the
  // named table.
  const Row rows[] = {
      {"existing column", "ACCREG", "REGVALUE", true},
      {"column of another table", "RDB$DATABASE", "REGVALUE", false},
      {"missing column", "ACCREG", "REGVALUE2", false},
      {"missing table", "NO_SUCH_TABLE", "REGKEY", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(att.hasColumn(row.table, row.column), row.expected);
  }
}

TEST(FbAttachment, DetachRollsBackTransactionsStillActive) {
  TempDatabase db("CREATE TABLE T (X INTEGER);");
  {
    Attachment att = db.connect();
    Transaction tra(att, TransactionKind::ReadCommitted);
    tra.start();
    Statement ins(tra, "INSERT INTO T VALUES (1)");
    ins.execute();
    // Detaching while the transaction is still active.
    att.detach();
    EXPECT_FALSE(tra.isActive());
    EXPECT_FALSE(att.isConnected());
    // The statement now fails with DbError instead of reaching a closed connection.
    EXPECT_THROW(ins.execute(), DbError);  // and its destructor still cleans up quietly
  }
  Attachment att = db.connect();
  // The uncommitted insert was rolled back, so a new connection counts zero rows.
  EXPECT_EQ(scalar(att, "SELECT COUNT(*) FROM T"), "0");
}

TEST(FbAttachment, AssigningAnotherConnectionKeepsTheTransactionsBound) {
  TempDatabase first("CREATE TABLE T (X INTEGER);");
  TempDatabase second("CREATE TABLE T (X INTEGER);", "second.fdb");
  Attachment att = first.connect();
  Transaction tra(att, TransactionKind::ReadCommitted);
  tra.start();
  Statement(tra, "INSERT INTO T VALUES (1)").execute();

  att = second.connect();  // the first connection ends; its open work is rolled back
  EXPECT_FALSE(tra.isActive());
  // The same Transaction object restarts on the newly assigned connection.
  tra.start();
  Statement(tra, "INSERT INTO T VALUES (2)").execute();
  tra.commit();
  att.detach();

  Attachment a1 = first.connect();
  Attachment a2 = second.connect();
  EXPECT_EQ(scalar(a1, "SELECT COUNT(*) FROM T"), "0");
  // LIST joins the values of the second database's rows; only the second insert is there.
  EXPECT_EQ(scalar(a2, "SELECT LIST(X) FROM T"), "2");
}

TEST(FbAttachment, DropDatabaseRemovesTheFile) {
  TempDatabase db;
  Attachment att = db.connect();
  ASSERT_TRUE(std::filesystem::exists(db.path()));
  att.dropDatabase();
  EXPECT_FALSE(att.isConnected());
  EXPECT_FALSE(std::filesystem::exists(db.path()));
}

TEST(FbAttachment, CreateRefusesAnExistingFileAndConnectAMissingOne) {
  TempDatabase db;
  try {
    // Both failures carry the I/O error code: creating over an existing file, and connecting to a
    // missing one.
    Attachment::create(db.path(), TempDatabase::params());
    FAIL() << "no error";
  } catch (const DbError& e) {
    EXPECT_EQ(e.iscCode, 335544344);
    EXPECT_EQ(e.sqlCode, -902);
  }
  try {
    Attachment::connect(db.dir().file("missing.fdb"), TempDatabase::params());
    FAIL() << "no error";
  } catch (const DbError& e) {
    EXPECT_EQ(e.iscCode, 335544344);
    // The message names the file and ends with the operating system's reason.
    EXPECT_EQ(e.message, "I/O error during \"open\" operation for file \"" + db.dir().file("missing.fdb") +
                             "\"\nError while trying to open file\nNo such file or directory");
  }
}

TEST(FbStatement, ValuesRoundTripExactly) {
  TempDatabase db(kValuesTable);
  Attachment att = db.connect();
  Transaction tra(att, TransactionKind::ReadCommitted);
  tra.start();
  const std::string memo = repeated("仕訳データ ﾃﾞｰﾀ 123\r\n", 4000);  // ~100 KiB: many blob segments
  const std::string image = binaryPattern(5000);
  {
    Statement ins(tra,
                  "INSERT INTO VALS (ID, FIXED, NAME, RAWTEXT, BYTES, AMOUNT, YEN, RATE, SMALL, DAY_, STAMP, MEMO, "
                  "IMAGE) VALUES (:ID, :FIXED, :NAME, :RAWTEXT, :BYTES, :AMOUNT, :YEN, :RATE, :SMALL, :DAY_, :STAMP, "
                  ":MEMO, :IMAGE)");
    ins.setInt("ID", 1);
    ins.setString("FIXED", "ABC");
    ins.setString("NAME", "株式会社テスト ﾃﾞｰﾀ～①");
    ins.setString("RAWTEXT", "ｶﾅ漢字");
    // Octets set through setBlob, including a NUL byte, so the length 4 must be kept.
    ins.setBlob("BYTES", std::string("\x00\xff\x81\x40", 4));
    ins.setCurrency("AMOUNT", Currency::fromRaw(-123456789012345678));
    ins.setCurrency("YEN", Currency::fromRaw(12345));  // 1.2345 -> 1.23
    ins.setDouble("RATE", 0.065525);
    // Text bound to an INTEGER column; the engine does the conversion.
    ins.setString("SMALL", "42");
    ins.setDateTime("DAY_", DateTime::date(2024, 2, 29));
    // Milliseconds are stored and returned by getDateTime, but getString drops them.
    ins.setDateTime("STAMP", *DateTime::fromYmdHms(1999, 12, 31, 23, 59, 58, 765));
    ins.setBlob("MEMO", memo);
    ins.setBlob("IMAGE", image);
    EXPECT_EQ(ins.execute(), 1u);

    // Reuses the prepared insert: a new ID, then NULL for every other column.
    ins.setInt("ID", 2);
    for (const char* name : {"FIXED", "NAME", "RAWTEXT", "BYTES", "AMOUNT", "YEN", "RATE", "SMALL", "DAY_", "STAMP",
                             "MEMO", "IMAGE"})
      ins.setNull(name);
    EXPECT_EQ(ins.execute(), 1u);
  }

  Statement sel(tra, "SELECT * FROM VALS ORDER BY ID");
  sel.open();
  ASSERT_TRUE(sel.next());
  EXPECT_EQ(sel.getString("FIXED"), "ABC" + std::string(17, ' '));  // CHAR(10) holds 20 bytes of SJIS_0208
  EXPECT_EQ(sel.getString("NAME"), "株式会社テスト ﾃﾞｰﾀ～①");
  EXPECT_EQ(sel.getString("RAWTEXT"), "ｶﾅ漢字");
  EXPECT_EQ(sel.getBlob("BYTES"), std::string("\x00\xff\x81\x40", 4));
  EXPECT_EQ(sel.getCurrency("AMOUNT"), Currency::fromRaw(-123456789012345678));
  EXPECT_EQ(sel.getString("AMOUNT"), "-12345678901234.5678");
  // getInt drops the fraction: -12345678901234.5678 gives -12345678901234.
  EXPECT_EQ(sel.getInt("AMOUNT"), -12345678901234);
  EXPECT_EQ(sel.getCurrency("YEN"), Currency::fromRaw(12300));
  EXPECT_EQ(sel.getString("YEN"), "1.23");
  EXPECT_EQ(sel.getCurrency("RATE"), Currency::fromRaw(655));  // 0.065525 -> 0.0655
  // getString shows all six stored decimals, while Currency keeps only four.
  EXPECT_EQ(sel.getString("RATE"), "0.065525");
  EXPECT_DOUBLE_EQ(sel.getDouble("RATE"), 0.065525);
  EXPECT_EQ(sel.getInt("SMALL"), 42);
  EXPECT_EQ(sel.getDateTime("DAY_"), DateTime::date(2024, 2, 29));
  // Dates are rendered as yyyy/mm/dd.
  EXPECT_EQ(sel.getString("DAY_"), "2024/02/29");
  EXPECT_EQ(sel.getDateTime("STAMP"), *DateTime::fromYmdHms(1999, 12, 31, 23, 59, 58, 765));
  EXPECT_EQ(sel.getString("STAMP"), "1999/12/31 23:59:58");
  EXPECT_EQ(sel.getBlob("MEMO"), memo);
  EXPECT_EQ(sel.getBlob("IMAGE"), image);
  for (const char* name : {"FIXED", "AMOUNT", "DAY_", "MEMO"}) EXPECT_FALSE(sel.isNull(name)) << name;

  ASSERT_TRUE(sel.next());
  for (const char* name : {"FIXED", "NAME", "RAWTEXT", "BYTES", "AMOUNT", "YEN", "RATE", "SMALL", "DAY_", "STAMP",
                           "MEMO", "IMAGE"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(sel.isNull(name));
    // NULL reads as an empty string, and the typed getters below return their default values.
    EXPECT_EQ(sel.getString(name), "");
  }
  EXPECT_EQ(sel.getCurrency("AMOUNT"), Currency());
  EXPECT_EQ(sel.getDateTime("STAMP"), DateTime());
  EXPECT_EQ(sel.getInt("SMALL"), 0);
  EXPECT_FALSE(sel.next());
  sel.close();
  tra.commit();

  // The text sits in the database as CP932, the wire and column character set.
  EXPECT_EQ(scalar(att, "SELECT CAST(NAME AS VARCHAR(40) CHARACTER SET OCTETS) FROM VALS WHERE ID = 1"),
            "\x8a\x94\x8e\xae\x89\xef\x8e\xd0\x83\x65\x83\x58\x83\x67\x20\xc3\xde\xb0\xc0\x81\x60\x87\x40");
}

TEST(FbStatement, AmountsKeepEveryDigit) {
  TempDatabase db(kValuesTable);
  Attachment att = db.connect();
  struct Row {
    const char* name;
    std::int64_t raw;
    const char* text;
  };
  // Covers zero, the smallest fraction, and both int64 extremes, which must survive the
  // NUMERIC(18,4) column unchanged.
  const Row rows[] = {
      {"zero", 0, "0.0000"},
      {"smallest fraction below zero", -1, "-0.0001"},
      {"fraction", 123456, "12.3456"},
      {"largest amount", INT64_MAX, "922337203685477.5807"},
      {"smallest amount", INT64_MIN, "-922337203685477.5808"},
      {"large negative", -999999999999990001, "-99999999999999.0001"},
  };
  Transaction tra(att, TransactionKind::ReadCommitted);
  tra.start();
  Statement ins(tra, "INSERT INTO VALS (ID, AMOUNT) VALUES (:ID, :AMOUNT)");
  // SAME routes the value through an engine expression, which must come back with the same raw
  // value.
  Statement sel(tra, "SELECT AMOUNT, AMOUNT + 0 AS SAME FROM VALS WHERE ID = :ID");
  int id = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ins.setInt("ID", ++id);
    ins.setCurrency("AMOUNT", Currency::fromRaw(row.raw));
    ins.execute();
    sel.setInt("ID", id);
    // execute on a single-row select leaves that row ready to read.
    sel.execute();
    EXPECT_EQ(sel.getCurrency("AMOUNT").raw(), row.raw);
    EXPECT_EQ(sel.getString("AMOUNT"), row.text);
    EXPECT_EQ(sel.getCurrency("SAME").raw(), row.raw);
  }
  tra.commit();
}

TEST(FbStatement, ValuesThatDoNotFitAreRefusedByTheEngine) {
  TempDatabase db(kValuesTable);
  Attachment att = db.connect();
  Transaction tra(att, TransactionKind::ReadCommitted);
  tra.start();
  // The engine checks parameters while it reads the message: a DSQL error with the cause below.
  struct Row {
    const char* name;
    const char* column;
    std::function<void(Statement&)> set;
    const char* message;
  };
  // 3,000,000,000 exceeds INTEGER. NAME takes 80 bytes. A length of 65536 + 10 would wrap to 10 in
  // 16 bits; the engine reports 32767 instead, so the value is refused rather than quietly
  // shortened.
  const Row rows[] = {
      {"integer out of range", "SMALL", [](Statement& s) { s.setInt("V", 3'000'000'000); },
       "numeric value is out of range"},
      {"amount out of range for an INTEGER column", "SMALL",
       [](Statement& s) { s.setCurrency("V", Currency::fromRaw(INT64_MAX)); }, "numeric value is out of range"},
      {"text longer than the column's bytes", "NAME", [](Statement& s) { s.setString("V", std::string(81, 'x')); },
       "string right truncation\nexpected length 80, actual 81"},
      {"text beyond the 16-bit length of a message field is no wrap-round", "NAME",
       [](Statement& s) { s.setString("V", std::string(65536 + 10, 'x')); },
       "string right truncation\nexpected length 80, actual 32767"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new statement per row, so parameter types from one row cannot affect the next.
    Statement ins(tra, std::string("INSERT INTO VALS (ID, ") + row.column + ") VALUES (1, :V)");
    row.set(ins);
    try {
      ins.execute();
      ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
      EXPECT_EQ(e.iscCode, 335544569);
      EXPECT_EQ(e.sqlCode, -303);
      EXPECT_EQ(e.message, std::string("Dynamic SQL Error\nSQL error code = -303\narithmetic exception, numeric "
                                       "overflow, or string truncation\n") +
                               row.message);
    }
  }
  Statement ins(tra, "INSERT INTO VALS (ID, SMALL) VALUES (1, :V)");
  // A string that does not parse as a number gives a conversion error rather than an overflow.
  ins.setString("V", "12a");
  try {
    ins.execute();
    ADD_FAILURE() << "no error";
  } catch (const DbError& e) {
    EXPECT_EQ(e.iscCode, 335544569);
    EXPECT_EQ(e.message, "Dynamic SQL Error\nSQL error code = -303\nconversion error from string \"12a\"");
  }
  // Nothing here should be kept, so the transaction is rolled back.
  tra.rollback();
}

TEST(FbStatement, NamedParameterUsedTwiceGetsOneValue) {
  TempDatabase db("CREATE TABLE T (A INTEGER, B INTEGER); INSERT INTO T VALUES (1, 2); INSERT INTO T VALUES (2, 5); "
                  "INSERT INTO T VALUES (3, 3);");
  Attachment att = db.connect();
  Transaction tra(att, TransactionKind::ReadCommitted);
  tra.start();
  // :X and :x are one parameter, because names match without regard to case.
  Statement st(tra, "SELECT COUNT(*) AS CNT FROM T WHERE A = :X OR B = :x");
  EXPECT_TRUE(st.hasParam("x"));
  EXPECT_FALSE(st.hasParam("Y"));
  // Setting an unknown parameter throws std::invalid_argument rather than being ignored.
  EXPECT_THROW(st.setInt("Y", 1), std::invalid_argument);
  struct Row {
    std::int64_t x;
    std::int64_t count;
  };
  // With x = 2, rows (1,2) and (2,5) match, giving 2. With x = 3, only row (3,3) matches, through
  // both conditions, giving 1. With x = 4, nothing matches.
  for (const Row& row : {Row{2, 2}, Row{3, 1}, Row{4, 0}}) {
    SCOPED_TRACE(row.x);
    st.setInt("X", row.x);
    st.execute();
    EXPECT_EQ(st.getInt("CNT"), row.count);
  }

  // The engine types the first position as NULL-only and the second as INTEGER; one value fits both.
  Statement optional(tra, "SELECT COUNT(*) AS CNT FROM T WHERE :A IS NULL OR A = :A");
  optional.setNull("A");
  optional.execute();
  // NULL satisfies the first condition for every row, so all 3 are counted.
  EXPECT_EQ(optional.getInt("CNT"), 3);
  optional.setInt("A", 2);
  optional.execute();
  EXPECT_EQ(optional.getInt("CNT"), 1);
  tra.commit();
}

TEST(FbStatement, ColumnsAreFoundByAliasWithoutRegardToCase) {
  TempDatabase db("CREATE TABLE T (A INTEGER, B INTEGER); INSERT INTO T VALUES (1, 2);");
  Attachment att = db.connect();
  Transaction tra(att, TransactionKind::ReadCommitted);
  tra.start();
  // The alias A repeats the name of the real column A.
  Statement st(tra, "SELECT A, B AS OTHER_B, A + 10 AS A FROM T");
  ASSERT_EQ(st.columnCount(), 3);
  EXPECT_EQ(st.columnName(1), "OTHER_B");
  EXPECT_TRUE(st.hasColumn("other_b"));
  // Once a column is aliased, its original name no longer finds it.
  EXPECT_FALSE(st.hasColumn("B"));
  st.open();
  ASSERT_TRUE(st.next());
  EXPECT_EQ(st.getInt("a"), 1);  // the first of equal names
  EXPECT_EQ(st.getInt("Other_B"), 2);
  EXPECT_THROW(st.getInt("B"), std::invalid_argument);
  st.close();
  tra.commit();
}

TEST(FbTransaction, ScopeLeavesTheCallersTransactionAlone) {
  TempDatabase db("CREATE TABLE T (X INTEGER);");
  Attachment att = db.connect();
  Transaction tra(att, TransactionKind::ReadCommitted);
  tra.start();
  {
    // The transaction is already active, so the scope does not own it.
    TransactionScope scope(tra);
    EXPECT_FALSE(scope.startedHere());
    Statement(tra, "INSERT INTO T VALUES (1)").execute();
    // A scope's commit on a transaction it did not start leaves the transaction running.
    scope.commit();
  }
  ASSERT_TRUE(tra.isActive());
  Attachment other = db.connect();
  EXPECT_EQ(scalar(other, "SELECT COUNT(*) FROM T"), "0");  // nothing committed yet
  {
    TransactionScope scope(tra);  // left without commit: still the caller's
  }
  ASSERT_TRUE(tra.isActive());
  tra.commit();
  EXPECT_EQ(scalar(other, "SELECT COUNT(*) FROM T"), "1");
}

TEST(FbTransaction, ScopeCommitsOrRollsBackWhatItStarted) {
  TempDatabase db("CREATE TABLE T (X INTEGER);");
  Attachment att = db.connect();
  Transaction tra(att, TransactionKind::ReadCommitted);
  {
    // Here the transaction is inactive, so the scope starts it, and its commit really commits.
    TransactionScope scope(tra);
    EXPECT_TRUE(scope.startedHere());
    Statement(tra, "INSERT INTO T VALUES (1)").execute();
    scope.commit();
  }
  EXPECT_FALSE(tra.isActive());
  // The failing insert throws before commit; leaving the scope then rolls back the transaction it
  // started, losing the insert of 2.
  try {
    TransactionScope scope(tra);
    Statement(tra, "INSERT INTO T VALUES (2)").execute();
    Statement(tra, "INSERT INTO NO_TABLE VALUES (2)").execute();
    scope.commit();
  } catch (const DbError&) {
  }
  EXPECT_FALSE(tra.isActive());
  EXPECT_EQ(scalar(att, "SELECT LIST(X) FROM T"), "1");
}

TEST(FbTransaction, KindsSeeOtherWorkAsTheirIsolationSays) {
  TempDatabase db("CREATE TABLE T (X INTEGER);");
  Attachment reader = db.connect();
  Attachment writer = db.connect();
  Transaction committed(reader, TransactionKind::ReadCommitted);
  Transaction snapshot(reader, TransactionKind::Concurrency);
  committed.start();
  snapshot.start();
  Statement countCommitted(committed, "SELECT COUNT(*) AS N FROM T");
  Statement countSnapshot(snapshot, "SELECT COUNT(*) AS N FROM T");
  // The snapshot reads zero before the writer commits.
  countSnapshot.execute();
  ASSERT_EQ(countSnapshot.getInt("N"), 0);

  // The writer works on a separate connection and commits before the recounts.
  Transaction w(writer, TransactionKind::Consistency);
  w.start();
  Statement(w, "INSERT INTO T VALUES (1)").execute();
  w.commit();

  countCommitted.execute();
  countSnapshot.execute();
  // ReadCommitted sees the new row; Concurrency keeps the view it had when it started.
  EXPECT_EQ(countCommitted.getInt("N"), 1);
  EXPECT_EQ(countSnapshot.getInt("N"), 0);
}

TEST(FbError, CodesOfTypicalFailures) {
  TempDatabase db("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY);");
  Attachment att = db.connect();
  Transaction tra(att, TransactionKind::ReadCommitted);
  tra.start();
  Statement(tra, "INSERT INTO T VALUES (1)").execute();
  struct Row {
    const char* name;
    const char* sql;
    std::int64_t code;
    int sqlCode;
    std::string message;
  };
  // The constraint name comes from the engine. A missing table reports the DSQL code 335544569
  // with SQL code -204.
  const Row rows[] = {
      {"unique key violation", "INSERT INTO T VALUES (1)", 335544665, -803,
       "violation of PRIMARY or UNIQUE KEY constraint \"INTEG_2\" on table \"T\"\nProblematic key value is (\"ID\" = 1)"},
      {"missing table: the DSQL error comes first", "SELECT * FROM NO_TABLE", 335544569, -204,
       "Dynamic SQL Error\nSQL error code = -204\nTable unknown\nNO_TABLE\nAt line 1, column 15"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    try {
      Statement st(tra, row.sql);
      st.execute();
      ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
      EXPECT_EQ(e.iscCode, row.code);
      EXPECT_EQ(e.sqlCode, row.sqlCode);
      EXPECT_EQ(e.message, row.message);
      // what() returns the same text as message.
      EXPECT_STREQ(e.what(), row.message.c_str());
    }
  }
  tra.rollback();
}

TEST(FbService, ListsTheDatabasesThisEngineHasOpen) {
  TempDatabase db;
  Attachment att = db.connect();
  // The empty server name is used by every service test here, together with the administrator
  // account.
  Service svc = Service::attach("", "SYSDBA", zr::testing::kTestDbPassword);
  // The list holds the path while the attachment is open and is empty once it detaches.
  EXPECT_EQ(svc.attachedDatabases(), std::vector<std::string>{db.path()});
  att.detach();
  EXPECT_EQ(svc.attachedDatabases(), std::vector<std::string>{});
}

TEST(FbService, AttachmentListNeedsTheAdministrator) {
  // An ordinary user may attach to the service but is refused the attachment list with 335544790 /
  // -551.
  Service svc = Service::attach("", zr::testing::kTestDbUser, zr::testing::kTestDbPassword);
  try {
    svc.attachedDatabases();
    FAIL() << "no error";
  } catch (const DbError& e) {
    EXPECT_EQ(e.iscCode, 335544790);
    EXPECT_EQ(e.sqlCode, -551);
  }
}

TEST(FbService, ValidationOfAHealthyDatabaseReportsNothing) {
  TempDatabase db(kValuesTable);
  Service svc = Service::attach("", zr::testing::kTestDbUser, zr::testing::kTestDbPassword);
  const std::vector<std::string> lines = svc.validate(db.path());
  // A healthy database may still produce lines, but each must be blank.
  for (const std::string& line : lines) EXPECT_EQ(line.find_first_not_of(" \t\r\n"), std::string::npos) << line;
}

TEST(FbService, ValidationOfADamagedDatabaseFailsWithTheSummary) {
  TempDatabase db(R"(
CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, S VARCHAR(100));
SET TERM ^ ;
EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN
  WHILE (I < 2000) DO BEGIN INSERT INTO T VALUES (:I, LPAD('', 90, 'x')); I = I + 1; END
END^
)");
  {
    // Overwrite the records of the second data page (page type 5 in its first byte).
    constexpr std::size_t kPageSize = 16384;
    // Opened for reading and writing in binary mode, so the page bytes are patched in place.
    std::fstream file(db.path(), std::ios::in | std::ios::out | std::ios::binary);
    int dataPages = 0;
    // Scans page starts; if the file ends before a second data page is found, the read assertion
    // stops the test.
    for (std::size_t page = 0;; ++page) {
      file.seekg(static_cast<std::streamoff>(page * kPageSize));
      char type = 0;
      ASSERT_TRUE(file.read(&type, 1));
      // ++dataPages runs only for data pages, because && stops at a non-matching type.
      if (type == 5 && ++dataPages == 2) {
        file.seekp(static_cast<std::streamoff>(page * kPageSize + 40));
        file.write(std::string(200, '\xAB').data(), 200);
        break;
      }
    }
  }
  Service svc = Service::attach("", zr::testing::kTestDbUser, zr::testing::kTestDbPassword);
  try {
    svc.validate(db.path());
    FAIL() << "no error";
  } catch (const DbError& e) {
    EXPECT_EQ(e.iscCode, 335740952);
    // The engine adds the counts ("\tNumber of data page errors\t: 1") only now and then.
    EXPECT_EQ(e.message.substr(0, e.message.find('\n')), "Summary of validation errors");
  }
}

TEST(FbService, ValidationOfADatabaseInUseFails) {
  TempDatabase db;
  Attachment att = db.connect();
  Service svc = Service::attach("", zr::testing::kTestDbUser, zr::testing::kTestDbPassword);
  try {
    svc.validate(db.path());
    FAIL() << "no error";
  } catch (const DbError& e) {
    EXPECT_EQ(e.iscCode, 335544325);
  }
}

TEST(FbService, ValidationOfAMissingFileFails) {
  zr::testing::TempDir dir;
  Service svc = Service::attach("", zr::testing::kTestDbUser, zr::testing::kTestDbPassword);
  try {
    svc.validate(dir.file("missing.fdb"));
    FAIL() << "no error";
  } catch (const DbError& e) {
    EXPECT_EQ(e.iscCode, 335544344);
  }
}

TEST(FbService, BackupAndRestoreKeepTheData) {
  // The inserted amount has four decimals, and the row is checked after restore as both text and
  // amount.
  TempDatabase db(std::string(kValuesTable) + "INSERT INTO VALS (ID, NAME, AMOUNT) VALUES (7, '資産台帳', -1.2345);");
  const std::string backupFile = db.dir().file("data.fbk");
  const std::string restored = db.dir().file("restored.fdb");
  Service svc = Service::attach("", zr::testing::kTestDbUser, zr::testing::kTestDbPassword);

  std::vector<std::string> backupLines;
  // The callback receives each progress line, so a non-empty list shows that output was delivered.
  svc.backup(db.path(), backupFile, [&](const std::string& line) { backupLines.push_back(line); });
  ASSERT_TRUE(std::filesystem::exists(backupFile));
  EXPECT_FALSE(backupLines.empty());

  std::vector<std::string> restoreLines;
  // Not replacing, with 16384 for the page size and 4096 for the buffers, as the MON$ queries
  // below confirm.
  svc.restore(backupFile, restored, false, 16384, 4096, [&](const std::string& line) { restoreLines.push_back(line); });
  EXPECT_FALSE(restoreLines.empty());
  {
    Attachment att = Attachment::connect(restored, TempDatabase::params());
    EXPECT_EQ(scalar(att, "SELECT NAME || ' ' || AMOUNT FROM VALS WHERE ID = 7"), "資産台帳 -1.2345");
    EXPECT_EQ(scalar(att, "SELECT MON$PAGE_SIZE FROM MON$DATABASE"), "16384");
    EXPECT_EQ(scalar(att, "SELECT MON$PAGE_BUFFERS FROM MON$DATABASE"), "4096");
  }

  // Without replace an existing file is refused; with it, its contents are replaced.
  EXPECT_THROW(svc.restore(backupFile, restored, false, 16384, 4096, nullptr), DbError);
  {
    Attachment att = Attachment::connect(restored, TempDatabase::params());
    // Empties the table, so a count of 1 after the replace shows the file really came from the
    // backup.
    att.executeScript("DELETE FROM VALS;");
  }
  svc.restore(backupFile, restored, true, 16384, 4096, nullptr);
  Attachment att = Attachment::connect(restored, TempDatabase::params());
  EXPECT_EQ(scalar(att, "SELECT COUNT(*) FROM VALS"), "1");
  // Drops the restored database so the file does not outlive the test's attachment.
  att.dropDatabase();
}

}  // namespace
}  // namespace zr::fb
