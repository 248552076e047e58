/*
 * Checks the schema installer by building system, user and file-manager databases in a temporary
 * directory, then reading their structure and behaviour back through SQL. Each test gets its own
 * fixture directory, so database files never clash between tests. The query helpers turn each
 * result row into one string of column values joined by '|', which is the form every expectation
 * uses. Most tests build a system database without server routines. LogonTest adds them and seeds
 * three operators, so it is skipped when the UDR plugin is absent, while the failure test for
 * server routines is skipped when the plugin is present.
 */
#include "data/schema_installer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "data/db_error.h"
#include "data/fb_attachment.h"
#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "testsupport/sql_query.h"
#include "testsupport/temp_database.h"
#include "testsupport/temp_dir.h"

namespace zr {
namespace {

using Rows = std::vector<std::string>;

// Every test connects with the temporary database helper's connection parameters, so the creation
// calls and the later connects match.
fb::ConnectParams params() { return testing::TempDatabase::params(); }

// Each row comes back as one string with its column values joined by '|', for example "10|0|0" for
// MAJOR, MINOR1 and MINOR2.
Rows query(fb::Attachment& att, std::string_view sql) { return testing::queryRows(att, sql); }
void exec(fb::Attachment& att, std::string_view sql) { testing::execSql(att, sql); }

// The five data-list tables that every system layer must give the same status columns; the layer
// test checks each of them.
const char* const kDataListTables[] = {"DATALIST", "DATALIST_EX", "CHILD_DATALIST", "SERVERDATALIST",
                                       "CHILD_SERVERDATALIST"};

// Each test gets a fresh fixture, and with it a directory of its own, so the same file name such
// as qxaccdef.fdb can be reused across tests.
class SchemaInstallerTest : public ::testing::Test {
 protected:
  std::string file(const std::string& name) const { return m_dir.file(name); }

  // A current system database without the server routines (no UDR plugin needed).
  fb::Attachment newSystemDatabase(const std::string& name) {
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a method that returns a value;
    // on failure the message is recorded and the connect below still runs.
    const SchemaResult result = createSystemDatabase(file(name), params(), kSystemSchemaCurrent, SchemaOptions{false});
    EXPECT_TRUE(result.ok) << result.error;
    return fb::Attachment::connect(file(name), params());
  }

  // Every database file of a test lives under this directory and is addressed through file().
  testing::TempDir m_dir;
};

// Each row builds a separate database at one schema version and checks which flag columns the
// layers up to that version have added.
TEST_F(SchemaInstallerTest, SystemDatabaseLayersAddCloudThenReadOnly) {
  struct Row {
    const char* name;
    SchemaVersion version;
    bool cloud;
    bool readOnly;
    const char* stamp;
  };
  // The {11,5,2} row lies between the 11.0.1 and 12.0.0 layers, so it gets the 11.0.1 columns
  // (CLOUD but no READ_ONLY) but keeps its own stamp "11|5|2".
  const Row rows[] = {
      {"base layer has neither flag", kSystemSchemaBase, false, false, "10|0|0"},
      {"11.0.1 adds CLOUD", kSystemSchemaCloud, true, false, "11|0|1"},
      {"a version between layers has the older structure and its own stamp", {11, 5, 2}, true, false, "11|5|2"},
      {"12.0.0 adds READ_ONLY", kSystemSchemaReadOnly, true, true, "12|0|0"},
      {"current version", kSystemSchemaCurrent, true, true, "14|0|0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The version text goes into the file name so each row gets a new file; creation refuses an
    // existing file, as RefusesAVersionBelowTheBaseAndAnExistingFile shows, so one shared name
    // would fail from the second row on.
    const std::string path = file("qxaccdef-" + row.version.text() + ".fdb");
    const SchemaResult result = createSystemDatabase(path, params(), row.version, SchemaOptions{false});
    ASSERT_TRUE(result.ok) << result.error;
    fb::Attachment att = fb::Attachment::connect(path, params());
    for (const char* table : kDataListTables) {
      SCOPED_TRACE(table);
      // DATA_STATUS belongs to the base layer, so it must be present at every version, unlike the
      // two flags.
      EXPECT_TRUE(att.hasColumn(table, "DATA_STATUS"));
      EXPECT_EQ(att.hasColumn(table, "CLOUD"), row.cloud);
      EXPECT_EQ(att.hasColumn(table, "READ_ONLY"), row.readOnly);
    }
    // The stamp is the requested version, not the version of the newest layer applied.
    EXPECT_EQ(query(att, "SELECT MAJOR,MINOR1,MINOR2 FROM VERSION"), Rows{row.stamp});
  }
}

TEST_F(SchemaInstallerTest, UserDatabaseLayersAddTheOptionalColumns) {
  struct Column {
    const char* table;
    const char* name;
  };
  // Listed in layer order, so a version's columns are always a prefix of this array; moving an
  // entry breaks the present counts below.
  const Column optional[] = {
      {"ACCDEF1", "KESSAN_KIKAN"}, {"ACCDEF1", "CASHFLOW_KIKAN1"}, {"ACCDEF1", "CASHFLOW_KIKAN2"},
      {"ACCDEF1", "SDAI_HASUU3"},  {"ACCDEF1", "GENKA_HWORD6"},    {"KS_SISAN", "TEIRITU250"},
      {"KS_SISAN", "TEIRITU200"},  {"ACCDEF1", "WEB_HOLDER"},      {"ACCDEF1", "CLOUD_LINE"},
      {"ACCDEF1", "CLOUD_TIME"},   {"ACCDEF1", "READ_ONLY"},       {"ACCDEF1", "KURIKOSI1"},
      {"ACCDEF1", "KURIKOSI2"},
  };
  struct Row {
    const char* name;
    SchemaVersion version;
    std::size_t present;  // the first `present` entries of `optional` exist
    const char* stamp;
  };
  // Traced: 10.1.0 has present 7, so KESSAN_KIKAN through TEIRITU200 exist and WEB_HOLDER onward
  // do not; 11.0.1 adds three (10), 12.0.0 one (11), and the current version the two KURIKOSI
  // columns (13).
  const Row rows[] = {
      {"base layer lacks every optional column", kUserSchemaBase, 0, "10|0|0"},
      {"10.1.0 adds the periods, third rounding, sixth heading and rate flags", {10, 1, 0}, 7, "10|1|0"},
      {"11.0.1 adds the web holder and the cloud line", {11, 0, 1}, 10, "11|0|1"},
      {"12.0.0 adds READ_ONLY", {12, 0, 0}, 11, "12|0|0"},
      {"current version has them all", kUserSchemaCurrent, 13, "14|0|0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = file("qxacc-" + row.version.text() + ".fdb");
    const SchemaResult result = createUserDatabase(path, params(), row.version);
    ASSERT_TRUE(result.ok) << result.error;
    fb::Attachment att = fb::Attachment::connect(path, params());
    for (std::size_t i = 0; i < std::size(optional); ++i) {
      SCOPED_TRACE(optional[i].name);
      // i < row.present gives the expected presence of each column, so a column that appears too
      // early or too late both fail here.
      EXPECT_EQ(att.hasColumn(optional[i].table, optional[i].name), i < row.present);
    }
    // The user stamp lives in ACCVERSION, and only the row with REC=1 is compared.
    EXPECT_EQ(query(att, "SELECT MAJOR,MINOR1,MINOR2 FROM ACCVERSION WHERE REC=1"), Rows{row.stamp});
  }
}

// The basic information and the asset register read these columns from every data set.
TEST_F(SchemaInstallerTest, BaseUserDatabaseHasEveryRequiredColumn) {
  // Uses the base layer on purpose: the columns listed below must exist without any optional
  // layer.
  const SchemaResult result = createUserDatabase(file("qxacc.fdb"), params(), kUserSchemaBase);
  ASSERT_TRUE(result.ok) << result.error;
  fb::Attachment att = fb::Attachment::connect(file("qxacc.fdb"), params());
  const std::pair<const char*, std::vector<const char*>> tables[] = {
      {"ACCDEF1",
       {"REC",           "GROUPID",       "DATATYPE",      "CODETYPE",      "SHOUGOU",       "NENDO",
        "KISHU",         "KIMATU",        "KAISI",         "SIME",          "KAISINO",       "SDAI_HASUU1",
        "SDAI_HASUU2",   "SITEN",         "BUMON",         "ENTTEXT",       "SERIAL",        "TANTOU",
        "GYOUSHU",       "SCODE1",        "SCODE2",        "SKANA",         "POST",          "ADD1",
        "ADD2",          "TEL",           "AO_ADD1",       "AO_ADD2",       "AO_KANA",       "AO_SIMEI",
        "AO_GYOUSHU",    "AO_YAGO",       "AO_KANYU",      "AO_TEL",        "AO_SHOKUGYO1",  "AO_SHOKUGYO2",
        "MAIL",          "ZZKISHU",       "ZKISHU",        "GENGOU_FLG",    "GENGOU_HOSEI",  "GENGOU_NAME",
        "YAKUMEI1",      "YAKUMEI2",      "YAKUMEI3",      "OLD_TAX_RATE1", "OLD_TAX_RATE5", "NEW_TAX_RATE1",
        "NEW_TAX_RATE5", "CHG_DAYS1",     "CHG_DAYS5",     "KANSA_FIXDATE", "KANSA_DATE",    "CALCU",
        "TAXU_HASUU",    "TAXH_HASUU",    "TAXDEFUH",      "TAXKANNI",      "TAXJIGYOU",     "GENKAPRINT",
        "KANSA_LOCK",    "TEGATADICSW",   "CASHFLOWSW",    "CONVERT",       "SHOUHYOU",      "DATALOCK",
        "FUMEI_KCODE",   "GENKA_USE",     "GENKA_HWORD1",  "GENKA_HWORD5",  "PASWORD"}},
      {"KS_SISAN",
       {"REC", "KANRI", "KCODE", "GSHOUHOU", "MEISYOU", "SYUTODATE", "SYOUKIKANSTR", "SYOUKIKANEND", "TAIYOUYY",
        "SYUTOKIN", "MATUMISYOUKIN", "SYOUKINKEI", "FUTUSYOUKIN", "WARISYOUKIN", "KISOKIN", "SYOURITU",
        "SYUTOKUKAGAKUCHOSEI", "KAITEISYUTOKUKAGAKU", "ISINPKAITEISYUTOKUKAGAKU", "KAITEISYUTOKUKAGAKU_INPUT",
        "ZANKAHOSYOUGAKU"}},
      {"ACCREG", {"AGROUP", "ACODE", "ATYPE", "ATEXT"}},
      {"ACCREG_BLOB_BINARY", {"FGROUP", "FKEY", "FTYPE", "FVALUE"}},
      {"SISETUMST", {"SCODE", "SIWAKECOUNT"}},
      {"OPINF", {"OPCODE", "JOBNAME", "PCNAME", "OPENTIME"}},
  };
  for (const auto& [table, columns] : tables) {
    for (const char* column : columns) {
      // The streamed table.column names the missing column, because one EXPECT covers the whole
      // nested loop.
      EXPECT_TRUE(att.hasColumn(table, column)) << table << "." << column;
    }
  }
  // The asset register is read as KS.* next to KAMOKUMST.KNAME: a KNAME of its own would shadow it.
  EXPECT_FALSE(att.hasColumn("KS_SISAN", "KNAME"));
}

// Both refusals must leave the file system as it was: no file for the too-old version, and the
// existing file untouched.
TEST_F(SchemaInstallerTest, RefusesAVersionBelowTheBaseAndAnExistingFile) {
  const SchemaResult old = createSystemDatabase(file("old.fdb"), params(), {9, 0, 0}, SchemaOptions{false});
  EXPECT_FALSE(old.ok);
  // 9.0.0 is below the system base 10.0.0, so creation stops before any file is written.
  EXPECT_EQ(old.error, "schema version 9.0.0 is older than the first version 10.0.0 of this database");
  EXPECT_FALSE(std::filesystem::exists(file("old.fdb")));

  // A plain text file stands in the way; its content is read back afterwards to prove nothing
  // overwrote it.
  const std::string existing = m_dir.write("qxacc.fdb", "not a database");
  const SchemaResult taken = createUserDatabase(existing, params());
  EXPECT_FALSE(taken.ok);
  // rfind with position 0 can only match at the start, so this checks that the error begins with
  // "create <path>: ".
  EXPECT_EQ(taken.error.rfind("create " + existing + ": ", 0), 0u) << taken.error;
  EXPECT_EQ(m_dir.read("qxacc.fdb"), "not a database");
}

TEST_F(SchemaInstallerTest, ServerRoutinesNeedThePluginAndAFailureLeavesNoDatabase) {
  // With the plugin installed the routines would load, so the failure path can only be observed on
  // an engine without it.
  if (udrPluginInstalled()) GTEST_SKIP() << "the UDR plugin is installed; this checks the engine without it";
  // Default options include the server routines, unlike the SchemaOptions{false} calls elsewhere.
  const SchemaResult result = createFileManDatabase(file("qxfileman.fdb"), params());
  EXPECT_FALSE(result.ok);
  // The error must name the script that failed and the library the engine could not load, and the
  // half-built file must be gone.
  EXPECT_EQ(result.error.rfind("fileman/server_routines.sql: ", 0), 0u) << result.error;
  EXPECT_NE(result.error.find("libzeimon_udr.so"), std::string::npos) << result.error;
  EXPECT_FALSE(std::filesystem::exists(file("qxfileman.fdb")));
}

TEST_F(SchemaInstallerTest, SystemDatabaseHoldsTheEraTable) {
  fb::Attachment att = newSystemDatabase("qxaccdef.fdb");
  // STARTDATE is turned into a yyyymmdd number, for example 2019-05-01 gives 2019*10000+5*100+1 =
  // 20190501, so the row text does not depend on how the date type prints.
  EXPECT_EQ(query(att, "SELECT GNAME,GSIGN,EXTRACT(YEAR FROM STARTDATE)*10000+EXTRACT(MONTH FROM STARTDATE)*100+"
                       "EXTRACT(DAY FROM STARTDATE) AS STARTDAY,YEAROFFSET FROM GENGO ORDER BY YEAROFFSET DESC"),
            (Rows{"令和|R|20190501|2019", "平成|H|19890108|1989", "昭和|S|19261225|1926", "大正|T|19120730|1912",
                  "明治|M|18680908|1868"}));
}

// The base dialog inserts a window size without a column list, so the column order matters.
TEST_F(SchemaInstallerTest, WindowSizeRowTakesValuesInColumnOrder) {
  // The parameter names differ from the column names (FNAME against FMNAME, TOP against FMTOP), so
  // only column position decides where each value lands.
  fb::Attachment att = newSystemDatabase("qxaccdef.fdb");
  fb::Transaction tra(att, fb::TransactionKind::ReadCommitted);
  tra.start();
  fb::Statement insert(tra, "INSERT INTO FORMRSIZE VALUES(:OPCODE ,:FNAME,:TOP,:LEFT,:HEIGHT,:WIDTH,:DEFHEIGHT,:DEFWIDTH)");
  // Each value is distinct (1, 2, 648, 1012, 600, 1000), so any two swapped columns show up in the
  // check below.
  insert.setInt("OPCODE", 100000007);
  insert.setString("FNAME", "DataSentakuBox");
  insert.setInt("TOP", 1);
  insert.setInt("LEFT", 2);
  insert.setInt("HEIGHT", 648);
  insert.setInt("WIDTH", 1012);
  insert.setInt("DEFHEIGHT", 600);
  insert.setInt("DEFWIDTH", 1000);
  insert.execute();
  tra.commit();
  EXPECT_EQ(query(att, "SELECT FMTOP,FMLEFT,FMHEIGHT,FMWIDTH,DEFHEIGHT,DEFWIDTH FROM FORMRSIZE "
                       "WHERE FMNAME='DataSentakuBox' AND OPCODE=100000007"),
            Rows{"1|2|648|1012|600|1000"});
}

// Runs the selectable procedure that fills the slots of a place and returns "REC|PATHNAME" for
// each slot it created, in its own committed transaction; an empty result means nothing was added.
Rows insertSlots(fb::Attachment& att, int place, const std::string& path, int maxCount) {
  fb::Transaction tra(att, fb::TransactionKind::ReadCommitted);
  tra.start();
  fb::Statement st(tra, "SELECT REC,PATHNAME FROM SP_DATALIST_INSERT(:REC,:PATH,:MAXCNT)");
  st.setInt("REC", place);
  st.setString("PATH", path);
  st.setInt("MAXCNT", maxCount);
  st.open();
  Rows rows;
  while (st.next()) rows.push_back(st.getString("REC") + "|" + st.getString("PATHNAME"));
  st.close();
  tra.commit();
  return rows;
}

// Every row runs against the same database, so each expectation depends on the slots the rows
// before it left behind.
TEST_F(SchemaInstallerTest, SlotInsertCreatesTheMissingSlotsOfAPlace) {
  fb::Attachment att = newSystemDatabase("qxaccdef.fdb");
  // Place 2 has to exist first, because its slots go to DATALIST_EX under DATAPLACEREC 2, and
  // DataPlaceSlotsFollowTheirPlace shows those slots depend on the place.
  exec(att, "INSERT INTO DATAPLACEMAN(REC,ORDERKBN,NAME,PATH) VALUES(2,3,'place2','/srv/zr/data02')");
  struct Row {
    const char* name;
    int place;
    const char* path;
    int maxCount;
    Rows returned;
  };
  // Traced: 3 creates 1 to 3; 5 then adds only 4 and 5; 5 again adds none; the root "/" with 6
  // adds only slot 6, joined as "/0006", so each slot keeps the path of the call that created it.
  const Row rows[] = {
      {"first call creates slots 1 to MAXCNT", 0, "/srv/zr/data", 3,
       {"1|/srv/zr/data/0001", "2|/srv/zr/data/0002", "3|/srv/zr/data/0003"}},
      {"a larger size adds only the missing slots", 0, "/srv/zr/data", 5,
       {"4|/srv/zr/data/0004", "5|/srv/zr/data/0005"}},
      {"a call at the size adds nothing", 0, "/srv/zr/data", 5, {}},
      {"another place fills DATALIST_EX; a trailing separator is not doubled", 2, "/srv/zr/data02/", 2,
       {"1|/srv/zr/data02/0001", "2|/srv/zr/data02/0002"}},
      {"the root folder joins without a second separator", 0, "/", 6, {"6|/0006"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(insertSlots(att, row.place, row.path, row.maxCount), row.returned);
  }
  // The table column is PASNAME, while the procedure returns the same value as PATHNAME.
  EXPECT_EQ(query(att, "SELECT REC,PASNAME FROM DATALIST ORDER BY REC"),
            (Rows{"1|/srv/zr/data/0001", "2|/srv/zr/data/0002", "3|/srv/zr/data/0003", "4|/srv/zr/data/0004",
                  "5|/srv/zr/data/0005", "6|/0006"}));
  EXPECT_EQ(query(att, "SELECT DATAPLACEREC,REC,PASNAME FROM DATALIST_EX ORDER BY REC"),
            (Rows{"2|1|/srv/zr/data02/0001", "2|2|/srv/zr/data02/0002"}));
  // Every new slot is a blank slot of group 10000 dated day 0.
  EXPECT_EQ(query(att, "SELECT COUNT(*) FROM DATALIST WHERE GROUPID=10000 AND ENTTEXT='' AND SHOUGOU='' "
                       "AND NETDRIVE=0 AND DATATYPE=0 AND CODETYPE=0 AND NENDO=0 AND KISHU='1899-12-30' "
                       "AND KIMATU='1899-12-30' AND CLOUD=0 AND READ_ONLY=0"),
            Rows{"6"});
}

// The slots are written before the first row is returned, so a caller that reads only the first
// row (or none) still gets every slot.
TEST_F(SchemaInstallerTest, SlotInsertWritesEverySlotBeforeReturningTheFirst) {
  // 120 slots with only one row fetched shows the procedure does its writing up front rather than
  // row by row as the caller fetches.
  fb::Attachment att = newSystemDatabase("qxaccdef.fdb");
  {
    fb::Transaction tra(att, fb::TransactionKind::ReadCommitted);
    tra.start();
    fb::Statement st(tra, "SELECT REC FROM SP_DATALIST_INSERT(:REC,:PATH,:MAXCNT)");
    st.setInt("REC", 0);
    st.setString("PATH", "/srv/zr/data");
    st.setInt("MAXCNT", 120);
    st.open();
    ASSERT_TRUE(st.next());
    // The first row returned is slot 1, so slots are returned in ascending order.
    EXPECT_EQ(st.getInt("REC"), 1);
    st.close();
    tra.commit();
  }
  // MAX(PASNAME) compares strings, which gives the last slot only because the four-digit padding
  // makes text order match slot order.
  EXPECT_EQ(query(att, "SELECT COUNT(*) AS N,MAX(REC) AS LASTREC,MAX(PASNAME) AS LASTPATH FROM DATALIST"),
            Rows{"120|120|/srv/zr/data/0120"});
}

// One step of a cascade test: sql changes the database, then check is queried and must return
// expected.
struct CascadeStep {
  const char* name;
  const char* sql;
  const char* check;
  Rows expected;
};

// Steps run in order on one attachment, so each check sees the effects of every earlier step.
void runCascadeSteps(fb::Attachment& att, const std::vector<CascadeStep>& steps) {
  for (const CascadeStep& step : steps) {
    SCOPED_TRACE(step.name);
    exec(att, step.sql);
    EXPECT_EQ(query(att, step.check), step.expected);
  }
}

TEST_F(SchemaInstallerTest, DataPlaceSlotsFollowTheirPlace) {
  fb::Attachment att = newSystemDatabase("qxaccdef.fdb");
  exec(att, "INSERT INTO DATAPLACEMAN(REC,NAME,PATH) VALUES(2,'a','/srv/a')");
  exec(att, "INSERT INTO DATAPLACEMAN(REC,NAME,PATH) VALUES(3,'b','/srv/b')");
  // The slot counts differ (2 and 3) so the grouped check can tell the two places apart after
  // renumbering.
  ASSERT_EQ(insertSlots(att, 2, "/srv/a", 2).size(), 2u);
  ASSERT_EQ(insertSlots(att, 3, "/srv/b", 3).size(), 3u);
  const char* check = "SELECT DATAPLACEREC,COUNT(*) FROM DATALIST_EX GROUP BY DATAPLACEREC ORDER BY DATAPLACEREC";
  // Renumbering place 3 to 7 carries its three slots along; deleting place 2 then removes its two
  // slots and leaves place 7 untouched.
  runCascadeSteps(att, {
                           {"renumbering a place moves its slots", "UPDATE DATAPLACEMAN SET REC=7 WHERE REC=3", check,
                            {"2|2", "7|3"}},
                           {"deleting a place deletes its slots", "DELETE FROM DATAPLACEMAN WHERE REC=2", check,
                            {"7|3"}},
                       });
}

// Members are added without DATAPLACEREC, so they attach to the slots in DATALIST.
TEST_F(SchemaInstallerTest, MemberRowsFollowTheirParentRow) {
  fb::Attachment att = newSystemDatabase("qxaccdef.fdb");
  ASSERT_EQ(insertSlots(att, 0, "/srv/zr/data", 3).size(), 3u);
  exec(att, "INSERT INTO CHILD_DATALIST(REC,ROWNO,PASNAME,GASSAN) VALUES(2,1,'/srv/zr/data/0002/a',10)");
  exec(att, "INSERT INTO CHILD_DATALIST(REC,ROWNO,PASNAME,GASSAN) VALUES(2,2,'/srv/zr/data/0002/b',10)");
  exec(att, "INSERT INTO CHILD_DATALIST(REC,ROWNO,PASNAME,GASSAN) VALUES(3,1,'/srv/zr/data/0003/a',10)");
  const char* check = "SELECT REC,ROWNO FROM CHILD_DATALIST ORDER BY REC,ROWNO";
  // REC 2 becomes 121 with both its members, REC 3's member stays; deleting 121 then leaves only
  // "3|1".
  runCascadeSteps(att, {
                           {"renumbering a parent moves its members", "UPDATE DATALIST SET REC=121 WHERE REC=2",
                            check, {"3|1", "121|1", "121|2"}},
                           {"deleting a parent deletes its members", "DELETE FROM DATALIST WHERE REC=121", check,
                            {"3|1"}},
                       });
  // No slot 99 exists, so a member without a parent is rejected with a DbError rather than stored.
  EXPECT_THROW(exec(att, "INSERT INTO CHILD_DATALIST(REC,ROWNO) VALUES(99,1)"), DbError);
}

// Both places have a slot REC 2 with one member each, so only DATAPLACEREC tells the two members
// apart.
TEST_F(SchemaInstallerTest, MembersOfAnotherPlaceFollowTheirParentRow) {
  fb::Attachment att = newSystemDatabase("qxaccdef.fdb");
  exec(att, "INSERT INTO DATAPLACEMAN(REC,ORDERKBN,NAME,PATH) VALUES(2,2,'支店','/srv/zr/data02')");
  ASSERT_EQ(insertSlots(att, 0, "/srv/zr/data", 2).size(), 2u);
  ASSERT_EQ(insertSlots(att, 2, "/srv/zr/data02", 2).size(), 2u);
  exec(att, "INSERT INTO CHILD_DATALIST(DATAPLACEREC,REC,ROWNO,PASNAME,GASSAN) VALUES(0,2,1,'/srv/zr/data/0002/a',10)");
  exec(att, "INSERT INTO CHILD_DATALIST(DATAPLACEREC,REC,ROWNO,PASNAME,GASSAN) VALUES(2,2,1,'/srv/zr/data02/0002/a',10)");
  const char* check = "SELECT DATAPLACEREC,REC,ROWNO FROM CHILD_DATALIST ORDER BY DATAPLACEREC,REC";
  // The update touches only place 2's slot, so the member of place 0 keeps REC 2; deleting place 2
  // reaches its members through its slots.
  runCascadeSteps(att, {
                           {"renumbering a slot of a place moves only its members",
                            "UPDATE DATALIST_EX SET REC=121 WHERE DATAPLACEREC=2 AND REC=2", check, {"0|2|1", "2|121|1"}},
                           {"deleting a place deletes the members of its slots", "DELETE FROM DATAPLACEMAN WHERE REC=2",
                            check, {"0|2|1"}},
                       });
  // Place 2 was deleted in the last step, so (2,1) has no parent slot and the insert must fail.
  EXPECT_THROW(exec(att, "INSERT INTO CHILD_DATALIST(DATAPLACEREC,REC,ROWNO) VALUES(2,1,1)"), DbError);
}

// A current system database built before the members kept their place is upgraded in place;
// an upgraded one is left alone.
TEST_F(SchemaInstallerTest, UpgradeGivesMembersTheirPlace) {
  {
    // The member is added while the new structure is still in place, so the upgrade must keep a
    // row that exists before it runs.
    fb::Attachment att = newSystemDatabase("qxaccdef.fdb");
    ASSERT_EQ(insertSlots(att, 0, "/srv/zr/data", 2).size(), 2u);
    exec(att, "INSERT INTO CHILD_DATALIST(REC,ROWNO,PASNAME,GASSAN) VALUES(2,1,'/srv/zr/data/0002/a',10)");
    // Back to the structure before the layer.
    for (const char* sql : {"DROP TRIGGER CHILD_DATALIST_PARENT", "DROP TRIGGER DATALIST_CHILD_CASCADE",
                            "DROP TRIGGER DATALIST_EX_CHILD_CASCADE", "DROP EXCEPTION CHILD_DATALIST_NO_PARENT",
                            "ALTER TABLE CHILD_DATALIST DROP CONSTRAINT PK_CHILD_DATALIST",
                            "ALTER TABLE CHILD_DATALIST DROP DATAPLACEREC",
                            "ALTER TABLE CHILD_DATALIST ADD CONSTRAINT PK_CHILD_DATALIST PRIMARY KEY (REC, ROWNO)",
                            "ALTER TABLE CHILD_DATALIST ADD CONSTRAINT FK_CHILD_DATALIST_PARENT FOREIGN KEY (REC) "
                            "REFERENCES DATALIST (REC) ON UPDATE CASCADE ON DELETE CASCADE"})
      exec(att, sql);
    // Guards the setup: if the column survived the drops, the upgrade below would have nothing to
    // do.
    ASSERT_FALSE(att.hasColumn("CHILD_DATALIST", "DATAPLACEREC"));
  }
  // The second pass runs on an already upgraded file and must succeed without changing it.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    const SchemaResult result = upgradeSystemDatabase(file("qxaccdef.fdb"), params());
    ASSERT_TRUE(result.ok) << result.error;
  }
  fb::Attachment att = fb::Attachment::connect(file("qxaccdef.fdb"), params());
  EXPECT_TRUE(att.hasColumn("CHILD_DATALIST", "DATAPLACEREC"));
  // The member kept before the upgrade now has DATAPLACEREC 0, tying it to the DATALIST slot it
  // had.
  EXPECT_EQ(query(att, "SELECT DATAPLACEREC,REC,ROWNO FROM CHILD_DATALIST"), Rows{"0|2|1"});
  // Deleting the parent slot must now cascade through the restored triggers.
  exec(att, "DELETE FROM DATALIST WHERE REC=2");
  EXPECT_EQ(query(att, "SELECT COUNT(*) FROM CHILD_DATALIST"), Rows{"0"});
}

TEST_F(SchemaInstallerTest, UpgradeAddsTheOperatorsSharedDataSettings) {
  {
    fb::Attachment att = newSystemDatabase("qxaccdef.fdb");
    // The operator row exists before the columns are dropped, so the upgrade has to fill existing
    // rows, not just new ones.
    exec(att, "INSERT INTO SYSDEF(OPCODE) VALUES(100000001)");
    for (const char* column : {"SharedAutoSync", "DataPlaceRec", "ServerListAutoUpdate"})
      exec(att, std::string("ALTER TABLE SYSDEF DROP ") + column);
    // Unquoted identifiers are stored in upper case, so the dropped SharedAutoSync is checked as
    // SHAREDAUTOSYNC.
    ASSERT_FALSE(att.hasColumn("SYSDEF", "SHAREDAUTOSYNC"));
  }
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    const SchemaResult result = upgradeSystemDatabase(file("qxaccdef.fdb"), params());
    ASSERT_TRUE(result.ok) << result.error;
  }
  fb::Attachment att = fb::Attachment::connect(file("qxaccdef.fdb"), params());
  // Concatenating a NULL with || yields NULL, so "0|0|0" also proves that none of the three
  // restored columns was left NULL.
  EXPECT_EQ(query(att, "SELECT SharedAutoSync||'|'||DataPlaceRec||'|'||ServerListAutoUpdate FROM SYSDEF"),
            Rows{"0|0|0"});
}

TEST_F(SchemaInstallerTest, SharedAreaCacheFollowsItsGroupAndArea) {
  fb::Attachment att = newSystemDatabase("qxaccdef.fdb");
  // Only group 20000 is added; the test relies on group 10000 already being present in a new
  // system database.
  exec(att, "INSERT INTO USERGROUP(GROUPID) VALUES(20000)");
  // On Linux the "drive" of an area is the mount point it lies on.
  for (const char* sql : {
           "INSERT INTO SERVERDATALIST(GROUPID,DRIVELETTER,REC,PASNAME) "
           "VALUES(10000,'/mnt/share',1,'/mnt/share/vovizavorad/sv0001')",
           "INSERT INTO SERVERDATALIST(GROUPID,DRIVELETTER,REC,PASNAME) "
           "VALUES(10000,'/mnt/share',2,'/mnt/share/vovizavorad/sv0002')",
           "INSERT INTO SERVERDATALIST(GROUPID,DRIVELETTER,REC,PASNAME) "
           "VALUES(20000,'/mnt/share',1,'/mnt/share/vovizavorad/sv0001')",
           "INSERT INTO CHILD_SERVERDATALIST(GROUPID,DRIVELETTER,REC,ROWNO) VALUES(10000,'/mnt/share',1,1)",
           "INSERT INTO CHILD_SERVERDATALIST(GROUPID,DRIVELETTER,REC,ROWNO) VALUES(10000,'/mnt/share',2,1)",
           "INSERT INTO CHILD_SERVERDATALIST(GROUPID,DRIVELETTER,REC,ROWNO) VALUES(20000,'/mnt/share',1,1)",
       }) {
    exec(att, sql);
  }
  // Areas and members are keyed by GROUPID, DRIVELETTER and REC, so REC 1 exists in both groups
  // and only the group decides which one a delete hits.
  const char* check = "SELECT GROUPID,REC,ROWNO FROM CHILD_SERVERDATALIST ORDER BY GROUPID,REC";
  runCascadeSteps(att, {
                           {"deleting an area deletes its members",
                            "DELETE FROM SERVERDATALIST WHERE GROUPID=10000 AND REC=1", check,
                            {"10000|2|1", "20000|1|1"}},
                           {"deleting a group deletes its areas and their members",
                            "DELETE FROM USERGROUP WHERE GROUPID=20000", check, {"10000|2|1"}},
                       });
  // Only area 2 of group 10000 survives both deletes.
  EXPECT_EQ(query(att, "SELECT GROUPID,REC FROM SERVERDATALIST"), Rows{"10000|2"});
}

TEST_F(SchemaInstallerTest, ProcessingHistoryEndsOpenRowsOfTheOperatorsJob) {
  // Default user version, so OPINF and its OPINF_DELETE procedure are checked at the current
  // layer.
  const SchemaResult result = createUserDatabase(file("qxacc.fdb"), params());
  ASSERT_TRUE(result.ok) << result.error;
  fb::Attachment att = fb::Attachment::connect(file("qxacc.fdb"), params());
  // One dialog event as the base dialog writes it: the procedure, then on opening the new row.
  auto event = [&](int opCode, const std::string& job, const std::string& state, bool opening) {
    // The procedure runs before the insert in one transaction, so an opening first closes the
    // operator's old open row and only then adds its own.
    fb::Transaction tra(att, fb::TransactionKind::ReadCommitted);
    tra.start();
    fb::Statement proc(tra, "EXECUTE PROCEDURE OPINF_DELETE(:OPCODE,:JOBNAME,:STATE)");
    proc.setInt("OPCODE", opCode);
    proc.setString("JOBNAME", job);
    proc.setString("STATE", state);
    proc.execute();
    if (opening) {
      fb::Statement insert(tra, "INSERT INTO OPINF(OPCODE,JOBNAME,PCNAME,OPENTIME) "
                                "VALUES(:OPCODE,:JOBNAME,:PCNAME,CURRENT_TIMESTAMP)");
      insert.setInt("OPCODE", opCode);
      insert.setString("JOBNAME", job);
      insert.setString("PCNAME", "pc1");
      insert.execute();
    }
    tra.commit();
  };
  // COALESCE shows a NULL STATE as '-', and CLOSETIME decides open or closed; ORDER BY REC lists
  // rows in the order they were added.
  const char* check =
      "SELECT OPCODE,JOBNAME,COALESCE(STATE,'-') AS STATE,TRIM(IIF(CLOSETIME IS NULL,'open','closed')) AS ENDED "
      "FROM OPINF ORDER BY REC";
  struct Step {
    const char* name;
    int opCode;
    const char* job;
    const char* state;
    bool opening;
    Rows expected;
  };
  // Traced: operator 7's second opening closes its first row with the error state and appends a
  // new open row; the closing call then ends that new row with the normal state; operator 8's
  // closing names another job, so its open row stays.
  const Step steps[] = {
      {"opening with no earlier row only adds the open row", 100000007, "データ選択", "エラー終了", true,
       {"100000007|データ選択|-|open"}},
      {"another operator's opening leaves the first row open", 100000008, "データ選択", "エラー終了", true,
       {"100000007|データ選択|-|open", "100000008|データ選択|-|open"}},
      {"opening again ends the row a crashed program left open as an error", 100000007, "データ選択",
       "エラー終了", true,
       {"100000007|データ選択|エラー終了|closed", "100000008|データ選択|-|open", "100000007|データ選択|-|open"}},
      {"closing ends the open row normally", 100000007, "データ選択", "正常終了", false,
       {"100000007|データ選択|エラー終了|closed", "100000008|データ選択|-|open",
        "100000007|データ選択|正常終了|closed"}},
      {"closing another job leaves the operator's rows alone", 100000008, "データの詳細情報", "正常終了", false,
       {"100000007|データ選択|エラー終了|closed", "100000008|データ選択|-|open",
        "100000007|データ選択|正常終了|closed"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    event(step.opCode, step.job, step.state, step.opening);
    EXPECT_EQ(query(att, check), step.expected);
  }
}

TEST_F(SchemaInstallerTest, FileManDatabaseKeepsContentAsBytes) {
  // SchemaOptions{false} leaves out the server routines, so this test runs without the plugin.
  const SchemaResult result = createFileManDatabase(file("qxfileman.fdb"), params(), SchemaOptions{false});
  ASSERT_TRUE(result.ok) << result.error;
  fb::Attachment att = fb::Attachment::connect(file("qxfileman.fdb"), params());
  // The explicit length 9 keeps the embedded NUL and the bytes after it; without it the string
  // would stop after "GBAK".
  const std::string bytes("GBAK\0\x81\xff\r\n", 9);
  {
    fb::Transaction tra(att, fb::TransactionKind::ReadCommitted);
    tra.start();
    fb::Statement st(tra, "INSERT INTO FILETRANS(CONTENT_ID,CONTENT) VALUES(:CONTENT_ID,:CONTENT)");
    st.setString("CONTENT_ID", "RQH_100000007");
    // The content goes in as a blob and is compared byte for byte after a separate transaction
    // reads it back.
    st.setBlob("CONTENT", bytes);
    st.execute();
    tra.commit();
  }
  fb::Transaction tra(att, fb::TransactionKind::ReadCommitted);
  tra.start();
  fb::Statement st(tra, "SELECT CONTENT FROM FILETRANS WHERE CONTENT_ID=:CONTENT_ID");
  st.setString("CONTENT_ID", "RQH_100000007");
  st.open();
  ASSERT_TRUE(st.next());
  EXPECT_EQ(st.getBlob("CONTENT"), bytes);
  st.close();
  tra.commit();
}

// --- Operator logon (needs the UDR plugin for the password hash) ---

class LogonTest : public SchemaInstallerTest {
 protected:
  // Runs before each logon test: skips without the plugin, then builds a full system database and
  // seeds operators 7 and 12 with hashed passwords and operator 13 with none.
  void SetUp() override {
    if (!udrPluginInstalled()) {
      GTEST_SKIP() << "the UDR plugin is not installed at " << kUdrPluginPath
                   << " (scripts/setup installs it); LOGONUSERTEST cannot be created without it";
    }
    // Default options install the server routines, which provide LOGONUSERTEST and
    // ZR_PASSWORD_HASH.
    const SchemaResult result = createSystemDatabase(file("qxaccdef.fdb"), params());
    ASSERT_TRUE(result.ok) << result.error;
    fb::Attachment att = connect();
    exec(att, "INSERT INTO OPERATOR(GROUPID,OPCODE,OPNAME,JOBLEVEL,PASSHASH) "
              "VALUES(10000,7,'管理者',9,ZR_PASSWORD_HASH('secret'))");
    exec(att, "INSERT INTO OPERATOR(GROUPID,OPCODE,OPNAME,JOBLEVEL,PASSHASH) "
              "VALUES(10000,12,'担当者',1,ZR_PASSWORD_HASH('パス12'))");
    exec(att, "INSERT INTO OPERATOR(GROUPID,OPCODE,OPNAME,JOBLEVEL) VALUES(10000,13,'未設定',1)");
  }

  // Each call opens a separate connection, so tests can act as several programs with distinct
  // CURRENT_CONNECTION values.
  fb::Attachment connect() { return fb::Attachment::connect(file("qxaccdef.fdb"), params()); }

  // "NUM|LOGINCODE|JOBLEVEL" of one logon, in a transaction of its own (committed unless
  // `keepOpen` is given, which then holds the uncommitted logon).
  static std::string logon(fb::Attachment& att, int opCode, const std::string& password,
                           fb::Transaction* keepOpen = nullptr) {
    // own is always constructed but only started and committed when no keepOpen is given; a caller
    // passing keepOpen must end that transaction itself.
    fb::Transaction own(att, fb::TransactionKind::ReadCommitted);
    fb::Transaction& tra = keepOpen != nullptr ? *keepOpen : own;
    tra.start();
    fb::Statement st(tra,
                     "SELECT NUM,LOGINCODE,JOBLEVEL FROM LOGONUSERTEST(:PCNAME,:GROUPID,:OPCODE,:APPVERSION,:PASWORD)");
    st.setString("PCNAME", "pc1");
    st.setInt("GROUPID", 10000);
    st.setInt("OPCODE", opCode);
    st.setInt("APPVERSION", 2);
    st.setString("PASWORD", password);
    st.open();
    // A call that returns no row gives "no row", which no expectation accepts, so a silent
    // procedure fails the test.
    std::string row = st.next() ? st.getString("NUM") + "|" + st.getString("LOGINCODE") + "|" +
                                      st.getString("JOBLEVEL")
                                : "no row";
    st.close();
    if (keepOpen == nullptr) tra.commit();
    return row;
  }
};

TEST_F(LogonTest, ChecksCodeAndPasswordAndRecordsTheLogon) {
  fb::Attachment first = connect();
  fb::Attachment second = connect();
  struct Step {
    const char* name;
    fb::Attachment* att;
    int opCode;
    const char* password;
    const char* expected;
  };
  // Refusals give "-1|0|0"; a second logon of operator 7 from another connection gives "-3|0|0";
  // accepted logons return the code and the stored JOBLEVEL, such as "1|7|9".
  const Step steps[] = {
      {"wrong password", &first, 7, "Secret", "-1|0|0"},
      {"unknown operator code", &first, 8, "secret", "-1|0|0"},
      {"an operator without a stored password cannot log on", &first, 13, "", "-1|0|0"},
      {"administrator logs on with NUM 1", &first, 7, "secret", "1|7|9"},
      {"the same operator from another program is refused", &second, 7, "secret", "-3|0|0"},
      {"another operator logs on with NUM 0; passwords are compared as typed", &second, 12, "パス12", "0|12|1"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    EXPECT_EQ(logon(*step.att, step.opCode, step.password), step.expected);
  }
  // Only the two accepted logons are listed, so refusals write nothing; code 7 appears as
  // 100000007.
  EXPECT_EQ(query(first, "SELECT OPCODE,GROUPID,PCNAME,APPVERSION FROM LOGONUSERLIST ORDER BY OPCODE"),
            (Rows{"100000007|10000|pc1|2", "100000012|10000|pc1|2"}));
  // The row of operator 7 carries the attachment it logged on from, which is how later logons can
  // tell whose row it is.
  EXPECT_EQ(query(first, "SELECT OPCODE FROM LOGONUSERLIST WHERE ATTACHMENT_ID=CURRENT_CONNECTION"),
            Rows{"100000007"});
  // Operators 7 and 12 have hashes in this form; operator 13 has none.
  EXPECT_EQ(query(first, "SELECT COUNT(*) FROM OPERATOR WHERE PASSHASH LIKE 'pbkdf2-sha256$%'"), Rows{"2"});
}

// A refusal must not tell whether the operator code exists: a missing code (and an operator
// without a password) costs one password check like a wrong password does. Medians of a few
// calls each, interleaved; before the check, a missing code came back some ten times faster.
TEST_F(LogonTest, ARefusalTakesAsLongWhetherOrNotTheCodeExists) {
  fb::Attachment att = connect();
  // Each call must still be refused, so the timing only compares refusals.
  const auto timed = [&](int opCode) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(logon(att, opCode, "wrong"), "-1|0|0");
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  std::vector<double> existing, missing, withoutHash;
  // The three cases are interleaved in each round, so a slowdown of the machine hits all three
  // series alike.
  for (int i = 0; i < 3; ++i) {
    existing.push_back(timed(7));
    missing.push_back(timed(8));
    withoutHash.push_back(timed(13));
  }
  // Takes the vector by value so sorting leaves the callers' samples as they are; with three
  // samples the median is v[1].
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  // A missing code must take more than half as long as a wrong password on an existing code, and
  // so must an operator without a hash.
  EXPECT_GT(median(missing), 0.5 * median(existing));
  EXPECT_GT(median(withoutHash), 0.5 * median(existing));
}

TEST_F(LogonTest, AHashWithFewerIterationsIsReplacedAtTheNextLogon) {
  fb::Attachment att = connect();
  // "secret" with 1000 iterations, as an older version stored it.
  exec(att, "UPDATE OPERATOR SET PASSHASH='pbkdf2-sha256$1000$MDEyMzQ1Njc4OWFiY2RlZg==$"
            "tiKWHy4FAGCWE8gn6GtKhaxD2OeeAUUWXFT/p1aaNl8=' WHERE OPCODE=7");
  // The first 21 characters cover the scheme and the iteration count, for example "pbkdf2-sha256$"
  // (14) plus "1000$" (5) plus two more.
  const std::string sql = "SELECT SUBSTRING(PASSHASH FROM 1 FOR 21) FROM OPERATOR WHERE OPCODE=7";
  EXPECT_EQ(logon(att, 7, "wrong"), "-1|0|0");
  EXPECT_EQ(query(att, sql), Rows{"pbkdf2-sha256$1000$MD"});  // only a right password upgrades
  EXPECT_EQ(logon(att, 7, "secret"), "1|7|9");
  // After a right password the stored hash is rewritten with 600000 iterations.
  EXPECT_EQ(query(att, sql), Rows{"pbkdf2-sha256$600000$"});
  // Clears the logon of this connection so the next logon checks that the rewritten hash still
  // accepts the password.
  exec(att, "DELETE FROM LOGONUSERLIST");
  EXPECT_EQ(logon(att, 7, "secret"), "1|7|9");
}

TEST_F(LogonTest, ALogonLeftByAProgramThatEndedIsRemoved) {
  fb::Attachment second = connect();
  {
    fb::Attachment first = connect();
    // The committed logon of first blocks the same operator on second while first is connected.
    ASSERT_EQ(logon(first, 7, "secret"), "1|7|9");
    ASSERT_EQ(logon(second, 7, "secret"), "-3|0|0");
    // The row was committed by logon, so it remains after first goes away.
    first.detach();  // the program ends without deleting its row
  }
  // The logon of second now succeeds, so the leftover row of the ended connection was cleared; the
  // count below shows the new row belongs to second.
  EXPECT_EQ(logon(second, 7, "secret"), "1|7|9");
  EXPECT_EQ(query(second, "SELECT COUNT(*) FROM LOGONUSERLIST WHERE OPCODE=100000007 AND "
                          "ATTACHMENT_ID=CURRENT_CONNECTION"),
            Rows{"1"});

  // A row whose attachment number no longer exists on the server, as after a restart.
  exec(second, "INSERT INTO LOGONUSERLIST(OPCODE,GROUPID,PCNAME,APPVERSION,ATTACHMENT_ID) "
               "VALUES(100000012,10000,'gone',2,2000000000)");
  fb::Attachment third = connect();
  // Operator 12 logs on despite the listed row, whose attachment number matches no live
  // connection.
  EXPECT_EQ(logon(third, 12, "パス12"), "0|12|1");
  // The stale row was replaced, so PCNAME is now the logon's "pc1" instead of "gone".
  EXPECT_EQ(query(third, "SELECT PCNAME FROM LOGONUSERLIST WHERE OPCODE=100000012"), Rows{"pc1"});
}

TEST_F(LogonTest, ALogonNotYetCommittedElsewhereCountsAsLoggedOn) {
  fb::Attachment first = connect();
  fb::Attachment second = connect();
  fb::Transaction pending(first, fb::TransactionKind::ReadCommitted);
  // pending is started inside logon and left open, so operator 7's row exists only uncommitted in
  // first.
  ASSERT_EQ(logon(first, 7, "secret", &pending), "1|7|9");
  // The uncommitted row already blocks second, so two programs logging on at the same moment
  // cannot both succeed.
  EXPECT_EQ(logon(second, 7, "secret"), "-3|0|0");
  // After the rollback the row is gone, and the same logon from second is accepted.
  pending.rollback();
  EXPECT_EQ(logon(second, 7, "secret"), "1|7|9");
}

}  // namespace
}  // namespace zr
