#include "testsupport/data_set_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "data/schema_scripts.h"
#include "platform/cp932.h"
#include "platform/text_format.h"
#include "testsupport/temp_database.h"

namespace zr::testing {

namespace fs = std::filesystem;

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

std::string DataSetHarness::slotFolder(int rec) const {
  return dataRoot() + "/" + Format("%.4d", {std::int64_t{rec}});
}

namespace {

// Test databases need no forced writes: each commit would wait for the disk. A template that
// keeps them only makes the tests slower, so a missing gfix is no failure.
void writeAsync(const std::string& path) {
  const std::string command = "gfix -write async -user " + std::string(kTestDbUser) + " '" + path + "' >/dev/null 2>&1";
  [[maybe_unused]] const int rc = std::system(command.c_str());
}

// Building a database takes seconds. Each kind is built once and copied for every data set (a
// detached database file is a plain file). With ZR_BUILD_DIR (set by the test registration) the
// built files are kept in the build folder for every test process, named after the embedded
// schema scripts, so a changed schema builds anew; they appear by rename, so parallel test
// processes never see half a file.
std::string schemaKey() {
  std::size_t hash = 0;
  for (std::size_t i = 0; i < schema_scripts::kScriptCount; ++i)
    hash = hash * 31 + std::hash<std::string_view>{}(schema_scripts::kScripts[i].text);
  return Format("%d", {static_cast<std::int64_t>(hash & 0x7fffffffffffffff)});
}

std::string templateFolder() {
  static TempDir local;
  const char* build = std::getenv("ZR_BUILD_DIR");
  if (build == nullptr || *build == '\0') return local.path();
  const std::string folder = std::string(build) + "/test-templates";
  std::error_code ec;
  fs::create_directories(folder, ec);
  return ec ? local.path() : folder;
}

template <typename Create>
std::string templateFile(const std::string& name, const Create& create) {
  static std::map<std::string, std::string> built;
  if (auto it = built.find(name); it != built.end()) return it->second;
  const std::string path = templateFolder() + "/" + schemaKey() + "-" + name + ".fdb";
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    const std::string temp = path + "." + std::to_string(::getpid()) + ".tmp";
    fs::remove(temp, ec);
    const SchemaResult created = create(temp);
    if (!created.ok) throw std::runtime_error(name + ": " + created.error);
    writeAsync(temp);
    fs::rename(temp, path);
  }
  return built.emplace(name, path).first->second;
}

std::string templateDatabase(const SchemaVersion& version) {
  return templateFile("user-" + version.text(), [&version](const std::string& path) {
    return createUserDatabase(path, TempDatabase::params(), version);
  });
}

std::string templateSystemDatabase() {
  return templateFile("system", [](const std::string& path) {
    SchemaOptions options;
    options.serverRoutines = false;
    return zr::createSystemDatabase(path, TempDatabase::params(), kSystemSchemaCurrent, options);
  });
}

}  // namespace

void DataSetHarness::createDataSet(const std::string& folder, const DataSetShape& shape) {
  fs::create_directories(folder);
  fs::copy_file(templateDatabase(shape.version), userDb(folder));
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

std::string iniBytes(const std::string& utf8Lines) {
  std::string crlf;
  for (char c : utf8Lines) {
    if (c == '\n') crlf += "\r\n";
    else crlf += c;
  }
  return utf8ToCp932Lossy(crlf);
}

}  // namespace zr::testing
