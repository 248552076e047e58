/*
 * Builds a test installation below a base folder and makes its databases. The constructor makes
 * the folders and points the library state and the fixed environment at them. The create methods
 * build a system or user database either directly through a server, when dbPrefix is set, or as a
 * copy of a per-kind template for the embedded engine. serverHarness wires a harness to a running
 * server, damageDataPage breaks a database file on purpose for validation tests, and
 * fillAccRegScript supplies bulk rows.
 */
#include "testsupport/tdm_harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "data/schema_installer.h"
#include "testsupport/firebird_server.h"
#include "testsupport/template_database.h"
#include "testsupport/test_files.h"

namespace zr::testing {

namespace fs = std::filesystem;

TdmHarness::TdmHarness(const std::string& baseFolder, const fb::ConnectParams& connectParams, const std::string& prefix)
    : base(baseFolder), params(connectParams), dbPrefix(prefix) {
  // The folder "home" is only named in env and is not made here.
  for (const char* folder : {"sys", "temp", "log"}) fs::create_directories(path(folder));
  state.sys.SysDir = path("sys");
  state.sys.LogDir = path("log");
  state.sys.WinTempDir = path("temp");
  state.sys.DbUser = params.user;
  state.sys.DbPassword = params.password;
  state.sys.OpCode = 10003;
  state.AppVersion = "14.0.0";
  env.host = "PC-KEIRI01";
  env.home = path("home");
  env.variables["TEMP"] = path("temp");
}

std::string TdmHarness::logFile() const { return cp932FileText(path("log/ErrFbAccess.log")); }
std::string TdmHarness::lastFile() const { return cp932FileText(path("log/ErrFbAccess.txt")); }

// Databases of the embedded engine are copies of a template built once for each kind and user
// (template_database.h); those on a server are built there.
namespace {

std::string templateName(const std::string& kind, const fb::ConnectParams& params) {
  // Separate templates per kind, user and character set: kind "system", user U and charset C give
  // "harness-system-U-C".
  return "harness-" + kind + "-" + params.user + "-" + params.charset;
}

}  // namespace

void TdmHarness::createSystemDatabase(bool serverRoutines) const {
  const std::string file = state.sys.SysDir + "/" + kSystemDbFile;
  const SchemaOptions options{serverRoutines};
  const auto build = [this, options](const std::string& name) {
    return zr::createSystemDatabase(dbPrefix + name, params, kSystemSchemaCurrent, options);
  };
  if (!dbPrefix.empty()) {
    const SchemaResult result = build(file);
    // A fatal assertion in a void method returns from it at once.
    ASSERT_TRUE(result.ok) << result.error;
    return;
  }
  try {
    copyTemplateDatabase(templateName(serverRoutines ? "system-routines" : "system", params), build, false, file);
  } catch (const std::exception& e) {
    // A failed copy becomes a fatal test failure instead of an exception escaping into the test.
    FAIL() << e.what();
  }
}

std::string TdmHarness::createUserDatabase(const std::string& rel) const {
  const std::string folder = path(rel);
  fs::create_directories(folder);
  const std::string file = folder + "/" + kUserDbFile;
  const auto build = [this](const std::string& name) { return zr::createUserDatabase(dbPrefix + name, params); };
  if (!dbPrefix.empty()) {
    const SchemaResult result = build(file);
    // Failures here are non-fatal, so the folder is still returned and the test goes on.
    EXPECT_TRUE(result.ok) << result.error;
    return folder;
  }
  try {
    copyTemplateDatabase(templateName("user", params), build, false, file);
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  }
  return folder;
}

fb::Attachment TdmHarness::connect(const std::string& file) const {
  return fb::Attachment::connect(dbPrefix + file, params);
}

std::unique_ptr<TdmHarness> serverHarness(const FirebirdServer& server, const std::string& base) {
  // With the prefix "host:", every database path the harness opens becomes a path on that server.
  auto h = std::make_unique<TdmHarness>(base, server.params(), server.host() + ":");
  h->state.connectMode = ConnectMode::ClientServer;
  h->state.sys.HostName = server.host();
  h->createSystemDatabase();
  return h;
}

void damageDataPage(const std::string& file) {
  constexpr std::size_t kPageSize = 16384;  // the page size of the databases the schema makes
  constexpr unsigned char kDataPage = 5;
  constexpr std::size_t kHeader = 24;       // page header, sequence, relation, record count
  constexpr unsigned kFirstUserRelation = 128;
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  ASSERT_TRUE(f) << file;
  // The fullest data page of a table of the schema (not of the engine's own tables).
  std::size_t chosen = 0;
  unsigned chosenCount = 0;
  // A trailing part smaller than a page is not counted, and the loop starts at page 1, so page 0
  // is never chosen.
  const auto pages = static_cast<std::size_t>(fs::file_size(file) / kPageSize);
  for (std::size_t page = 1; page < pages; ++page) {
    unsigned char head[kHeader];
    f.seekg(static_cast<std::streamoff>(page * kPageSize));
    f.read(reinterpret_cast<char*>(head), kHeader);
    // Relation and record count are two-byte little-endian values at the end of the header.
    const unsigned relation = head[20] | head[21] << 8;
    const unsigned count = head[22] | head[23] << 8;
    // Strict greater-than keeps the earlier page when two pages hold the same number of records.
    if (head[0] == kDataPage && relation >= kFirstUserRelation && count > chosenCount) {
      chosen = page;
      chosenCount = count;
    }
  }
  ASSERT_NE(chosen, 0u) << "no data page with records in " << file;
  // Garbage offsets and lengths in its record index: no record can be found any more.
  const std::string garbage(4 * chosenCount, '\xAB');
  f.seekp(static_cast<std::streamoff>(chosen * kPageSize + kHeader));
  f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  ASSERT_TRUE(f.good());
}

std::string fillAccRegScript() {
  // SET TERM switches the terminator to ^ so the semicolons inside EXECUTE BLOCK do not end the
  // statement; the block adds 2000 rows with a 300-character text each.
  return R"(
SET TERM ^ ;
EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN
  WHILE (I < 2000) DO BEGIN
    INSERT INTO ACCREG (AGROUP, ACODE, ATYPE, ATEXT) VALUES ('FILL', :I, '文字', LPAD('', 300, 'x'));
    I = I + 1;
  END
END^
SET TERM ; ^
)";
}

}  // namespace zr::testing
