/*
 * Gives each test a throwaway computer: its own data root, login state, failure log and data
 * module. It makes system and user databases by copying template databases and filling them with
 * fixed rows, and reaches any database file through an attachment kept per path.
 * createSystemDatabase relies on the data module built in the constructor and connects it to the
 * new system database last. The destructor disconnects the data module before dropping the kept
 * attachments.
 */
#include "testsupport/data_set_fixture.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "platform/cp932.h"
#include "platform/text_format.h"
#include "testsupport/temp_database.h"
#include "testsupport/template_database.h"

namespace zr::testing {

namespace fs = std::filesystem;

// The login is operator 3 (OpCode 100000003), which tests may change before createSystemDatabase;
// the log is built first because the data module takes it by reference.
DataSetHarness::DataSetHarness() {
  fs::create_directories(dataRoot());
  state.sys.DbUser = kTestDbUser;
  state.sys.DbPassword = kTestDbPassword;
  state.sys.SysDir = dataRoot();
  state.sys.GroupId = 10000;
  state.sys.LoginCode = 3;
  state.sys.OpCode = 100000003;
  state.sys.OpName = "山田太郎";
  state.sys.JobLevel = 1;
  state.sys.DataCheckKbn = 0;
  log = std::make_unique<FailureLog>(state, ui, env, clock, nullptr, nullptr);
  dm = std::make_unique<TDM>(state, ui, *log, env);
}

DataSetHarness::~DataSetHarness() {
  dm->marking = DataSetMarking{};
  dm->AccDatDisconnect(std::string(), false, false);
  dm->AccDefDisconnect();
  m_attachments.clear();
}

// The slot folder is the record number padded to four digits under the data root, so slot 2 gives
// dataRoot()/0002.
std::string DataSetHarness::slotFolder(int rec) const {
  return dataRoot() + "/" + Format("%.4d", {std::int64_t{rec}});
}

namespace {

// One template is kept per schema version text, each built by createUserDatabase.
std::string templateUserDatabase(const SchemaVersion& version) {
  return templateDatabase(
      "user-" + version.text(),
      [&version](const std::string& path) { return createUserDatabase(path, TempDatabase::params(), version); },
      true);
}

std::string templateSystemDatabase() {
  return templateDatabase(
      "system",
      [](const std::string& path) {
        // The system template is made without server routines.
        SchemaOptions options;
        options.serverRoutines = false;
        return zr::createSystemDatabase(path, TempDatabase::params(), kSystemSchemaCurrent, options);
      },
      true);
}

}  // namespace

// copy_file with default options throws when the folder already holds a user database. The data
// set then gets one ACCDEF1 row (REC 1) from the shape, accounts 101 and 999, and one ACCDEF2 and
// one ACCTOTALNAME row.
void DataSetHarness::createDataSet(const std::string& folder, const DataSetShape& shape) {
  fs::create_directories(folder);
  fs::copy_file(templateUserDatabase(shape.version), userDb(folder));
  std::ostringstream script;
  script << "INSERT INTO ACCDEF1 (REC, GROUPID, DATATYPE, CODETYPE, ENTTEXT, SHOUGOU, SKANA, NENDO, KISHU, KIMATU, "
            "KAISI, SIME, KAISINO, SITEN, BUMON, TANTOU, SCODE1, SDAI_HASUU1, SDAI_HASUU2, FUMEI_KCODE) VALUES (1, 10000, "
         << shape.dataType << ", " << shape.codeType << ", '" << shape.entText << "', '" << shape.shougou
         << "', 'ﾃｽﾄｼｮｳｼﾞ', " << shape.nendo << ", '" << shape.kishu << "', '" << shape.kimatu << "', '" << shape.kaisi
         << "', " << shape.sime << ", " << shape.kaisino << ", " << shape.siten << ", " << shape.bumon
         << ", 5, 'C001', 1, 2, 999);\n"
         << "INSERT INTO KAMOKUMST (KCODE, USERCODE, KNAME) VALUES (101, '1110', '現金');\n"
         << "INSERT INTO KAMOKUMST (KCODE, USERCODE, KNAME) VALUES (999, '9999', '不明');\n"
         << "INSERT INTO ACCDEF2 (KNAME, KCODE) VALUES ('現金', 101);\n"
         << "INSERT INTO ACCTOTALNAME (KGROUP, PLUSNAME) VALUES (1, '流動資産');\n";
  exec(userDb(folder), script.str());
}

// Slots 1 to `slots` each get a DATALIST row whose PASNAME is their own slot folder with blank
// names, so each slot starts unshared. A failed connection throws.
void DataSetHarness::createSystemDatabase(int slots) {
  fs::copy_file(templateSystemDatabase(), systemDb());
  std::ostringstream script;
  for (int rec = 1; rec <= slots; ++rec)
    script << "INSERT INTO DATALIST (REC, GROUPID, ENTTEXT, SHOUGOU, PASNAME) VALUES (" << rec << ", 10000, '', '', '"
           << slotFolder(rec) << "');\n";
  script << "INSERT INTO OPERATOR (GROUPID, OPCODE, OPNAME, JOBLEVEL) VALUES (10000, 7, '管理者七郎', 9);\n";
  exec(systemDb(), script.str());
  if (!dm->fnAccDefConnected(std::string(), true)) throw std::runtime_error("system database not connected");
}

// The first use of a path attaches, and later uses reuse that attachment. The reference stays
// usable until m_attachments is cleared, as tests do to close files between steps.
fb::Attachment& DataSetHarness::attachment(const std::string& path) const {
  auto it = m_attachments.find(path);
  if (it == m_attachments.end())
    it = m_attachments.emplace(path, fb::Attachment::connect(path, TempDatabase::params())).first;
  return it->second;
}

void DataSetHarness::exec(const std::string& path, const std::string& script) const {
  attachment(path).executeScript(script);
}

void DataSetHarness::execData(const std::string& folder, const std::string& script) const {
  exec(userDb(folder), script);
}

// Gives the first column of the first row as text, or an empty string when no row comes back. The
// statement is closed before the commit.
std::string DataSetHarness::query(const std::string& path, const std::string& sql) const {
  fb::Attachment& att = attachment(path);
  std::string value;
  {
    fb::Transaction tra(att, fb::TransactionKind::ReadCommitted);
    tra.start();
    {
      fb::Statement st(tra, sql);
      st.open();
      if (st.next()) value = st.getString(st.columnName(0));
    }
    tra.commit();
  }
  return value;
}

// Turns each newline into CRLF, then converts to CP932 lossily, giving the bytes of an ini file.
std::string iniBytes(const std::string& utf8Lines) {
  std::string crlf;
  for (char c : utf8Lines) {
    if (c == '\n') crlf += "\r\n";
    else crlf += c;
  }
  return utf8ToCp932Lossy(crlf);
}

}  // namespace zr::testing
