// The backup and restore worker with the embedded engine: real user databases in temporary
// folders, the data module's service and tool forms, the file-manager transfer (with the UDR
// plugin), the summary trailer, the error numbers and the My Number questions.
#include "data/backup_restore_thread.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "data/data_module.h"
#include "data/failure_log.h"
#include "data/fb_attachment.h"
#include "data/fb_service.h"
#include "data/my_number_store.h"
#include "data/schema_installer.h"
#include "data/system_def.h"
#include "platform/cp932.h"
#include "platform/environment.h"
#include "testsupport/fault_run.h"
#include "testsupport/firebird_server.h"
#include "testsupport/scripted_ui.h"
#include "testsupport/sql_query.h"
#include "testsupport/tdm_harness.h"
#include "testsupport/temp_dir.h"
#include "testsupport/test_files.h"

namespace zr {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedUi;
using testing::TempDir;
using testing::fileBytes;

// The embedded engine of this program runs this build's UDR plugin (the file-manager routines).
[[maybe_unused]] ::testing::Environment* const gEngine = ::testing::AddGlobalTestEnvironment(new testing::OwnEngineRoot);

// Set as the management password by addMyNumbers and typed back in the My Number save rows. The
// wrong-password row answers with a different value, so any mismatch ends the save.
constexpr const char* kPassword = "mn-秘密";
// Written into sys.OpCode. It appears as the second column of every MyNumber.log line, and it
// becomes the extension of the server work file of a file-manager transfer, as in
// srvtemp/qxacc.100007.
constexpr std::int32_t kOpCode = 100007;

// Lists only the direct entries of the folder, not its subfolders. Callers take a set before and
// after a run, so a file left behind or removed shows up as a difference. directory_iterator
// throws if the folder does not exist.
std::set<std::string> namesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// The administrator account and the SJIS_0208 character set are used for every direct attachment
// in this file. The tests write Japanese values through these attachments and compare them when
// read back.
fb::ConnectParams params() { return fb::ConnectParams{"SYSDBA", "tovmir", "SJIS_0208"}; }

// Each call opens its own attachment and detaches before returning. No connection stays open,
// because an open attachment makes a later restore refuse the target with code 202 (see
// RestoreIntoADatabaseInUseIsRefused).
void exec(const std::string& database, const std::string& sql) {
  fb::Attachment att = fb::Attachment::connect(database, params());
  att.executeScript(sql);
  att.detach();
}

// The rows of one column of a query, joined by "|".
std::string rows(const std::string& database, const std::string& sql) { return testing::queryText(database, params(), sql); }

// The trailer of the summary used by the tests, as its bytes on disk.
std::string expectedTrailer(const std::string& useMyNumber) {
  // Only the company name is converted to CP932; every other field is plain ASCII, and each line
  // ends in CR LF. The field values match fillSummary, and the last line carries the flag, so
  // expectedTrailer("1") ends in "USEMYNUMBER=1\r\n".
  return "## QuosbexZone\r\n" + utf8ToCp932Lossy("SHOUGOU=株式会社テスト商事") +
         "\r\nKISHU=2024/04/01\r\nKIMATU=2025/03/31\r\nSIWAKE=12\r\nTOTALSIWAKE=15\r\n"
         "DATAVARSION=14.0.0\r\nGASSAN=2\r\nUSEMYNUMBER=" +
         useMyNumber + "\r\n";
}

// Each test gets a fresh temporary tree. The library state, scripted UI, fixed environment, fixed
// clock, failure log, data module and My Number store all point into that tree. It also holds one
// user database at data/qxacc.fdb with a test row and one OPINF row.
class BackupWorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Creates every folder the workers and the store write into before the first database is made.
    // log holds MyNumber.log, srvtemp the server work files, and backup the saved files.
    for (const char* sub : {"log", "sys", "srvtemp", "tmp", "data", "data2", "backup"})
      fs::create_directories(m_dir.file(sub));
    // Points TEMP at the test's own tmp folder through the fixed environment. Anything the code
    // under test takes from TEMP then stays inside the temporary tree.
    m_env.variables["TEMP"] = m_dir.file("tmp");
    // A reference, so every setting below goes straight into m_state, which m_log and m_dm were
    // built on.
    TSystemDef& sys = m_state.sys;
    // The embedded engine lists attachments only to its administrator.
    sys.DbUser = "SYSDBA";
    sys.DbPassword = "tovmir";
    // A new worker takes this as its CallerName. The store also puts it before "＞データ保存" or
    // "＞データ復元" in the operation column of the log.
    sys.AppName = "連動ﾃﾞｰﾀの作成";
    sys.LogDir = m_dir.file("log");
    sys.SysDir = m_dir.file("sys");
    // The folder in which the file-manager transfer places its work file. FileManagerTransferTest
    // removes it once to show it is created again.
    sys.ServerTempPath = m_dir.file("srvtemp");
    // The operator code, name and PC name fill the second to fourth columns of each MyNumber.log
    // line, after the date taken from m_clock.
    sys.OpCode = kOpCode;
    sys.OpName = "田中";
    sys.PcName = "PC01";
    // The base name qxacc matters to the tests that check derived names, such as qxacc.fr_ beside
    // it or qxacc.100007 in srvtemp.
    m_database = m_dir.file("data/qxacc.fdb");
    makeUserDatabase(m_database, "資産台帳");
  }

  // A fatal ASSERT inside this void helper returns only from the helper, so a failed schema
  // creation still lets the calling test go on. The OPINF row gives the restore test a history row
  // to prove is cleared.
  static void makeUserDatabase(const std::string& path, const std::string& value) {
    const SchemaResult made = createUserDatabase(path, params());
    ASSERT_TRUE(made.ok) << made.error;
    exec(path, "INSERT INTO ACCREG (AGROUP,ACODE,ATYPE,ATEXT) VALUES ('テスト','値','文字','" + value + "');"
               "INSERT INTO OPINF (OPCODE,JOBNAME) VALUES (7,'仕訳入力');");
  }

  // A data set that manages My Number information: two numbers and the management password.
  void addMyNumbers(const std::string& path) {
    // Stores the management password for this path through the same store the workers use, then
    // adds two My Number rows. The restore check re-runs this after every successful restore,
    // because the restore replaces the rows.
    m_store.SetManagementPassword(path, kPassword);
    exec(path, "INSERT INTO ACCREG (AGROUP,ACODE,ATYPE,ATEXT) VALUES ('マイナンバー','E001','文字','123456789012');"
               "INSERT INTO ACCREG (AGROUP,ACODE,ATYPE,ATEXT) VALUES ('マイナンバー','E002','文字','210987654321');");
  }

  // Every worker shares m_dm and m_store. The UI transcript and the My Number log therefore build
  // up across all workers of one test unless a test clears them. TransferMode and the other
  // settings keep the worker's defaults.
  std::unique_ptr<TBackupRestoreThread> worker(BackupMode mode) {
    auto w = std::make_unique<TBackupRestoreThread>(m_dm, m_store);
    w->Mode = mode;
    return w;
  }

  // These values match expectedTrailer. UseMyNumber is left to each test, because that is the
  // field the My Number tests change.
  void fillSummary(TBackupRestoreThread& w) {
    w.Summary.Shougou = "株式会社テスト商事";
    w.Summary.Kishu = "2024/04/01";
    w.Summary.Kimatu = "2025/03/31";
    w.Summary.Siwake = 12;
    w.Summary.TotalSiwake = 15;
    w.Summary.DataVersion = "14.0.0";
    w.Summary.Gassan = 2;
  }

  // Restores a backup into a fresh database of the test and returns its path.
  std::string restoreCopy(const std::string& backupFile, const std::string& name = "check.fdb") {
    // Restores through a service attached to the embedded engine (empty host), apart from the
    // worker. Reading the result therefore does not depend on the code under test. The default
    // name check.fdb is reused, so tests that restore several times in one test pass distinct
    // names.
    const std::string path = m_dir.file("tmp/" + name);
    fb::Service svc = fb::Service::attach("", "SYSDBA", "tovmir");
    svc.restore(backupFile, path, true, 16384, 4096, nullptr);
    svc.detach();
    return path;
  }

  // The whole log file as text, compared against UTF-8 strings.
  std::string myNumberLog() const { return testing::cp932FileText(m_dir.file("log/MyNumber.log")); }

  TempDir m_dir;
  LibraryState m_state;
  ScriptedUi m_ui;
  FixedEnvironment m_env;
  // Fixed at 2024-05-31 10:20:30, which is why every expected log line starts with "2024/05/31
  // 10:20:30". The optional from fromYmdHms is dereferenced without a check.
  FixedClock m_clock{*DateTime::fromYmdHms(2024, 5, 31, 10, 20, 30)};
  // Members are built in declaration order. m_log needs m_state, m_ui, m_env and m_clock, m_dm
  // needs m_log, and m_store needs m_dm, so reordering these fields would hand constructors
  // unbuilt objects.
  FailureLog m_log{m_state, m_ui, m_env, m_clock, {}, {}};
  TDM m_dm{m_state, m_ui, m_log, m_env};
  MyNumberStore m_store{m_dm, m_clock};
  std::string m_database;
};

// A worker that is only constructed, never started.
TEST_F(BackupWorkerTest, CreatedWorkerAsksMyNumberQuestionsAndNamesTheApplication) {
  TBackupRestoreThread w(m_dm, m_store);
  EXPECT_TRUE(w.AskMyNumber);
  // Comes from sys.AppName set in SetUp.
  EXPECT_EQ(w.CallerName, "連動ﾃﾞｰﾀの作成");
  EXPECT_EQ(w.Summary.Shougou, "");
  EXPECT_EQ(w.Summary.UseMyNumber, 0);
  // A worker that was never started does not report itself as terminated.
  EXPECT_FALSE(w.IsTerminated());
}

// Start runs the work on another thread. The question is answered No in advance, so the save goes
// on and leaves the information out.
TEST_F(BackupWorkerTest, TheWorkRunsOnItsOwnThreadAndHandsItsQuestionsToThePoller) {
  addMyNumbers(m_database);
  m_ui.answer(ModalResult::No);
  auto w = worker(BackupMode::Save);
  w->DatabaseFile = m_database;
  w->BackupFile = m_dir.file("backup/qxacc.fbk");
  w->Summary.UseMyNumber = 1;
  // From here the test itself is the polling thread, in place of RunPolled.
  w->Start();
  // The worker waits for its question, which only the polling thread shows.
  EXPECT_FALSE(w->WaitFor(50));
  EXPECT_EQ(m_ui.lines(), std::vector<std::string>{"message2[確認]: 保存データにマイナンバー情報を含めますか？"});
  // Polls until the worker ends. Each call gives pending questions or messages a chance to be
  // shown.
  while (!w->WaitFor(300)) {
  }
  EXPECT_TRUE(w->Succeeded);
  EXPECT_TRUE(fs::exists(w->BackupFile));
}

// A first save with summary produces the backup that every faulted save must leave alone. The
// database is then changed, so any faulted save that did replace the file would change its bytes.
TEST_F(BackupWorkerTest, ASaveUnderEveryFaultKeepsTheOldBackup) {
  const std::string backup = m_dir.file("backup/qxacc.fbk");
  {
    auto first = worker(BackupMode::Save);
    first->DatabaseFile = m_database;
    first->BackupFile = backup;
    first->WriteSummary = true;
    fillSummary(*first);
    first->RunPolled(300);
    ASSERT_TRUE(first->Succeeded);
  }
  const std::string old = fileBytes(backup);
  exec(m_database, "UPDATE ACCREG SET ATEXT='新しい台帳' WHERE AGROUP='テスト';");
  // For each fault in the table, SaveUnderFault runs the lambda under that fault. The result is
  // cast away because the outcome is judged by the file's bytes and by succeeded.
  for (const auto& fault : testing::FaultTable()) {
    SCOPED_TRACE(fault.name);
    m_ui.clear();
    // Starts false because a run that is killed never reaches the assignment below.
    bool succeeded = false;  // a killed save never reports
    (void)testing::SaveUnderFault(fault, [&] {
      auto w = worker(BackupMode::Save);
      w->DatabaseFile = m_database;
      w->BackupFile = backup;
      w->WriteSummary = true;
      fillSummary(*w);
      w->RunPolled(300);
      // Copied out here, since the worker does not outlive the lambda.
      succeeded = w->Succeeded;
      return w->Succeeded;
    });
    // The trailer or the flush failed, or the program died before the rename: the old backup
    // is whole, and a failure says so.
    EXPECT_TRUE(fileBytes(backup) == old);
    EXPECT_FALSE(succeeded);
  }
  // The next save replaces a work file that a killed save left behind.
  auto w = worker(BackupMode::Save);
  // A save with no fault after the loop. It must get past any work file a killed run left behind.
  w->DatabaseFile = m_database;
  w->BackupFile = backup;
  w->RunPolled(300);
  EXPECT_TRUE(w->Succeeded);
  // The work file of SaveWorkFile(backup) is gone after a successful save.
  EXPECT_FALSE(fs::exists(SaveWorkFile(backup)));
  // Restores the new backup apart from the worker, to show it holds the changed row rather than
  // the old one.
  EXPECT_EQ(rows(restoreCopy(backup), "SELECT ATEXT FROM ACCREG WHERE AGROUP='テスト'"), "新しい台帳");
}

// A summary save appends the trailer to the service's backup. ReadSummaryTrailer with strip then
// cuts the file back to exactly the bytes in front of the trailer.
TEST_F(BackupWorkerTest, SaveAppendsTheTrailerAndStripGivesBackTheServiceBackup) {
  const std::string backup = m_dir.file("backup/qxacc.fbk");
  auto w = worker(BackupMode::Save);
  w->DatabaseFile = m_database;
  w->BackupFile = backup;
  w->WriteSummary = true;
  fillSummary(*w);
  w->RunPolled(300);
  // RunPolled returns only after the work has ended.
  ASSERT_TRUE(w->IsTerminated());
  EXPECT_TRUE(w->Succeeded);
  EXPECT_FALSE(w->Failed);
  // Joined so that a single comparison shows all four error fields are empty.
  EXPECT_EQ(w->ErrOperation + w->ErrCode + w->ErrMessage + w->ErrDetail, "");
  EXPECT_EQ(m_ui.lines(), std::vector<std::string>{});
  // No dialog line was recorded, yet the UI side still counts message calls from the run.
  EXPECT_GT(m_ui.pendingMessageCalls(), 0);

  const std::string saved = fileBytes(backup);
  const std::string trailer = expectedTrailer("0");
  ASSERT_GT(saved.size(), trailer.size());
  EXPECT_EQ(saved.substr(saved.size() - trailer.size()), trailer);
  // Everything in front of the trailer: the backup as the service wrote it.
  const std::string serviceBytes = saved.substr(0, saved.size() - trailer.size());

  // A save without summary of the same database: the service's backup alone.
  const std::string plain = m_dir.file("backup/plain.fbk");
  auto p = worker(BackupMode::Save);
  p->DatabaseFile = m_database;
  p->BackupFile = plain;
  p->RunPolled(300);
  ASSERT_TRUE(p->Succeeded);
  const std::string plainBytes = fileBytes(plain);

  TBackupRestoreThread reader(m_dm, m_store);
  // The flag true cuts the trailer off the file in place once its fields have been read.
  EXPECT_TRUE(reader.ReadSummaryTrailer(backup, true));
  EXPECT_EQ(reader.Summary.Shougou, "株式会社テスト商事");
  EXPECT_EQ(reader.Summary.Kishu, "2024/04/01");
  EXPECT_EQ(reader.Summary.Kimatu, "2025/03/31");
  EXPECT_EQ(reader.Summary.Siwake, 12);
  EXPECT_EQ(reader.Summary.TotalSiwake, 15);
  EXPECT_EQ(reader.Summary.DataVersion, "14.0.0");
  EXPECT_EQ(reader.Summary.Gassan, 2);
  EXPECT_EQ(reader.Summary.UseMyNumber, 0);
  const std::string stripped = fileBytes(backup);
  EXPECT_EQ(stripped, serviceBytes);
  // No scratch file named qxacc.wk_ is left beside the backup after the strip.
  EXPECT_FALSE(fs::exists(m_dir.file("backup/qxacc.wk_")));
  // The two backups differ only in the backup time of the header.
  ASSERT_EQ(stripped.size(), plainBytes.size());
  EXPECT_EQ(stripped.substr(128), plainBytes.substr(128));
  EXPECT_EQ(rows(restoreCopy(backup), "SELECT ATEXT FROM ACCREG WHERE AGROUP='テスト'"), "資産台帳");
}

// With an empty company name and WriteSummary on, no trailer is written at all.
TEST_F(BackupWorkerTest, SaveWithoutCompanyNameWritesNoTrailer) {
  const std::string backup = m_dir.file("backup/qxacc.fbk");
  auto w = worker(BackupMode::Save);
  w->DatabaseFile = m_database;
  w->BackupFile = backup;
  w->WriteSummary = true;
  fillSummary(*w);
  w->Summary.Shougou.clear();
  w->RunPolled(300);
  ASSERT_TRUE(w->Succeeded);
  const std::string saved = fileBytes(backup);
  EXPECT_EQ(saved.find("## QuosbexZone"), std::string::npos);

  TBackupRestoreThread reader(m_dm, m_store);
  // Filled in advance to show that a read that finds no trailer resets Shougou to empty.
  reader.Summary.Shougou = "前の値";
  EXPECT_FALSE(reader.ReadSummaryTrailer(backup, true));
  EXPECT_EQ(reader.Summary.Shougou, "");
  // A failed read does not touch the file, even with strip requested.
  EXPECT_EQ(fileBytes(backup), saved);
}

TEST_F(BackupWorkerTest, ReadSummaryTrailerFindsTheMarkerAnywhere) {
  // Parsing rules: SIWAKE=x9 yields 0, GASSAN=-1 stays -1, a missing KIMATU gives an empty string,
  // and fields after the company name are read in any order present.
  const std::string summary = "## QuosbexZone\r\n" + utf8ToCp932Lossy("SHOUGOU=有限会社ﾃｽﾄ") +
                              "\r\nKISHU=2023/01/01\r\nSIWAKE=x9\r\nGASSAN=-1\r\nUSEMYNUMBER=1\r\n";
  struct Row {
    const char* name;
    // The 16-byte marker line "## QuosbexZone\r\n" is placed around 512-byte edges. With 505 bytes
    // in front it spans bytes 505–520, across the edge at 512. With 1533 in front it crosses 1536.
    std::size_t before;  // bytes before the marker
    std::string trailer;
    bool found;
    std::string shougou;
  };
  const Row rowsTable[] = {
      {"marker at the start of the file", 0, summary, true, "有限会社ﾃｽﾄ"},
      {"marker inside the first block", 100, summary, true, "有限会社ﾃｽﾄ"},
      {"marker crossing the first block edge", 505, summary, true, "有限会社ﾃｽﾄ"},
      {"marker starting on the block edge", 512, summary, true, "有限会社ﾃｽﾄ"},
      {"marker crossing a later block edge", 3 * 512 - 3, summary, true, "有限会社ﾃｽﾄ"},
      {"marker without company name", 700, "## QuosbexZone\r\nKISHU=2023/01/01\r\n", false, ""},
      {"no marker", 2000, "## QuosbexZon\r\nSHOUGOU=x\r\n", false, ""},
  };
  for (const Row& row : rowsTable) {
    SCOPED_TRACE(row.name);
    // Filler of a fixed pattern, (i*7+3)%251, giving 3, 10, 17 and so on, so the bytes in front
    // differ from place to place.
    std::string body(row.before, '\0');
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>((i * 7 + 3) % 251);
    const std::string path = m_dir.write("backup/trailer.fbk", body + row.trailer);
    TBackupRestoreThread reader(m_dm, m_store);
    EXPECT_EQ(reader.ReadSummaryTrailer(path, true), row.found);
    EXPECT_EQ(reader.Summary.Shougou, row.shougou);
    // True when the trailer starts with the whole marker line. The "no marker" row lacks the final
    // letter, so its file must stay whole.
    const bool marker = row.trailer.rfind("## QuosbexZone\r\n", 0) == 0;
    // A marker line without a company name is still cut off although the read reports false. Only
    // a file without the marker keeps its bytes.
    EXPECT_EQ(fileBytes(path), marker ? body : body + row.trailer);
    if (row.found) {
      EXPECT_EQ(reader.Summary.Kishu, "2023/01/01");
      EXPECT_EQ(reader.Summary.Kimatu, "");
      EXPECT_EQ(reader.Summary.Siwake, 0);
      EXPECT_EQ(reader.Summary.Gassan, -1);
      EXPECT_EQ(reader.Summary.UseMyNumber, 1);
    }
  }
  // Without the strip flag the file stays as it is.
  const std::string path = m_dir.write("backup/keep.fbk", std::string(600, 'a') + summary);
  TBackupRestoreThread reader(m_dm, m_store);
  EXPECT_TRUE(reader.ReadSummaryTrailer(path, false));
  EXPECT_EQ(fileBytes(path), std::string(600, 'a') + summary);
}

// gbak keeps text values as they are: a company name that holds the marker puts it inside the
// backup. Only the trailer at the end counts, and the strip cuts there, never earlier.
TEST_F(BackupWorkerTest, AMarkerInsideTheBackupIsNotTheTrailer) {
  // A marker line and a fake company name placed in the body, as a company name stored inside the
  // backup data would place them, followed by 3000 filler bytes.
  const std::string inner = "\x01\x02## QuosbexZone\r\nSHOUGOU=fake\r\n\x00\x7f" + std::string(3000, 'd');
  const std::string trailer = expectedTrailer("0");
  struct Row {
    const char* name;
    std::string body;
    std::string trailer;
    bool found;
    std::string shougou;
  };
  // The rows cover: a real trailer after an inner marker; a trailer whose company name is itself
  // the marker text; an inner marker with other bytes at the end; and a marker line followed by
  // more bytes than kMaxTrailerBytes.
  const Row table[] = {
      {"a marker inside the backup data", inner, trailer, true, "株式会社テスト商事"},
      {"a company name that is the marker",
       inner, "## QuosbexZone\r\nSHOUGOU=## QuosbexZone\r\nKISHU=2024/04/01\r\n", true, "## QuosbexZone"},
      {"no trailer at the end, only the marker inside", inner + "tail", "", false, ""},
      {"a marker line followed by more than a trailer holds", "x",
       "## QuosbexZone\r\nSHOUGOU=a\r\n" + std::string(kMaxTrailerBytes, 'b'), false, ""},
  };
  // The same path is written again for each row, so every row starts from its own bytes.
  for (const Row& row : table) {
    SCOPED_TRACE(row.name);
    const std::string path = m_dir.write("backup/inner.fbk", row.body + row.trailer);
    TBackupRestoreThread reader(m_dm, m_store);
    EXPECT_EQ(reader.ReadSummaryTrailer(path, true), row.found);
    EXPECT_EQ(reader.Summary.Shougou, row.shougou);
    // Only a trailer that is found is cut. Otherwise the file keeps body and trailer together.
    EXPECT_EQ(fileBytes(path), row.found ? row.body : row.body + row.trailer);
    // No scratch file remains in the folder after either outcome.
    EXPECT_EQ(testing::NamesIn(m_dir.file("backup")), std::vector<std::string>{"inner.fbk"});
  }
}

// The file is written anew before each fault, with a 5000-byte body and a trailer. Under every
// fault in the table the file keeps all its bytes and no scratch file appears beside it.
TEST_F(BackupWorkerTest, AStripUnderEveryFaultLeavesTheBackupWhole) {
  const std::string body(5000, 'g');
  for (const auto& fault : testing::FaultTable()) {
    SCOPED_TRACE(fault.name);
    const std::string path = m_dir.write("backup/fault.fbk", body + expectedTrailer("0"));
    TBackupRestoreThread reader(m_dm, m_store);
    (void)testing::SaveUnderFault(fault, [&] { return reader.ReadSummaryTrailer(path, true); });
    EXPECT_EQ(fileBytes(path), body + expectedTrailer("0"));
    EXPECT_EQ(testing::NamesIn(m_dir.file("backup")), std::vector<std::string>{"fault.fbk"});
  }
}

// A file of the right folder but not a user database is refused. Both the save (code 101) and the
// restore (code 201) refuse it before anything is written or asked.
TEST_F(BackupWorkerTest, AFileOfAnotherNameIsRefusedAndNothingIsTouched) {
  const std::string other = m_dir.write("data/other.fdb", "not a database");
  struct Row {
    const char* name;
    BackupMode mode;
    const char* operation;
    const char* code;
    const char* detail;
  };
  const Row table[] = {
      {"save", BackupMode::Save, "BackupDatabase", "101", "データベースの保存処理を中止しました。"},
      {"restore", BackupMode::Restore, "RestoreDatabase", "201", "データベースの復元処理を中止しました。"},
  };
  const std::string backup = m_dir.write("backup/qxacc.fbk", "backup bytes");
  for (const Row& row : table) {
    SCOPED_TRACE(row.name);
    const auto before = namesIn(m_dir.file("data"));
    auto w = worker(row.mode);
    w->DatabaseFile = other;
    // A save must not even create its backup; a restore gets an existing file that must keep its
    // bytes.
    w->BackupFile = row.mode == BackupMode::Save ? m_dir.file("backup/new.fbk") : backup;
    w->ReplaceOption = 1;
    // With UseMyNumber set and the question enabled for the restore, a My Number check that ran
    // before the refusal would show up in the transcript or the log. Both stay empty.
    w->Summary.UseMyNumber = 1;
    w->AskMyNumber = row.mode == BackupMode::Restore;
    w->RunPolled(300);
    EXPECT_TRUE(w->IsTerminated());
    EXPECT_FALSE(w->Succeeded);
    EXPECT_TRUE(w->Failed);
    EXPECT_EQ(w->ErrOperation, row.operation);
    EXPECT_EQ(w->ErrCode, row.code);
    EXPECT_EQ(w->ErrMessage, "指定されたファイルはルミナ財務用のデータではありません。");
    EXPECT_EQ(w->ErrDetail, row.detail);
    EXPECT_EQ(fileBytes(other), "not a database");
    EXPECT_EQ(fileBytes(backup), "backup bytes");
    EXPECT_FALSE(fs::exists(m_dir.file("backup/new.fbk")));
    // The data folder holds the same names as before: no work file beside the refused file.
    EXPECT_EQ(namesIn(m_dir.file("data")), before);
    EXPECT_EQ(m_ui.lines(), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(m_dir.file("log/MyNumber.log")));
  }
}

// A backup of the fixture database is first saved. Each row then holds the target open in a
// different way, and the restore must refuse with code 202 and leave the target's row intact.
TEST_F(BackupWorkerTest, RestoreIntoADatabaseInUseIsRefused) {
  const std::string backup = m_dir.file("backup/qxacc.fbk");
  const std::string target = m_dir.file("data2/qxacc.fdb");
  makeUserDatabase(target, "復元先");
  {
    auto s = worker(BackupMode::Save);
    s->DatabaseFile = m_database;
    s->BackupFile = backup;
    s->RunPolled(300);
    ASSERT_TRUE(s->Succeeded);
  }
  struct Row {
    const char* name;
    bool ownConnection;  // the data module's user connection, else another attachment
  };
  for (const Row& row : {Row{"another attachment", false}, Row{"this program's own connection", true}}) {
    SCOPED_TRACE(row.name);
    // Default-constructed and unused when the data module's own connection is the one that holds
    // the target.
    fb::Attachment other;
    if (row.ownConnection) {
      // Connects the data module's user connection to data2; the empty first argument is passed as
      // in the other calls of this file.
      ASSERT_TRUE(m_dm.fnAccDatConnected("", m_dir.file("data2"), false));
    } else {
      other = fb::Attachment::connect(target, params());
    }
    auto w = worker(BackupMode::Restore);
    w->DatabaseFile = target;
    w->BackupFile = backup;
    w->ReplaceOption = 1;
    w->RunPolled(300);
    EXPECT_FALSE(w->Succeeded);
    EXPECT_TRUE(w->Failed);
    EXPECT_EQ(w->ErrOperation, "RestoreDatabase");
    EXPECT_EQ(w->ErrCode, "202");
    EXPECT_EQ(w->ErrMessage, "このデータは、他のオペレータが使用中のため復元処理を行うことが出来ません。");
    EXPECT_EQ(w->ErrDetail, "データベースの復元処理を中止しました。");
    EXPECT_EQ(m_ui.lines(), std::vector<std::string>{});
    if (row.ownConnection) {
      // The refusal leaves the data module's connection as it was; the test closes it itself.
      EXPECT_TRUE(m_dm.IBDatabaseDAT.isConnected());
      m_dm.AccDatDisconnect("", false, false);
    } else {
      other.detach();
    }
    // Read after the holding connection is gone, to show the target still has its own data.
    EXPECT_EQ(rows(target, "SELECT ATEXT FROM ACCREG WHERE AGROUP='テスト'"), "復元先");
  }
}


// A summary save followed by a restore over an existing database with ReplaceOption 1. Then a
// second restore with ReplaceOption 0 must leave the changed database alone.
TEST_F(BackupWorkerTest, RestoreReplacesTheDatabaseWithTheBackup) {
  const std::string backup = m_dir.file("backup/qxacc.fbk");
  auto s = worker(BackupMode::Save);
  s->DatabaseFile = m_database;
  s->BackupFile = backup;
  s->WriteSummary = true;
  fillSummary(*s);
  s->RunPolled(300);
  ASSERT_TRUE(s->Succeeded);

  const std::string target = m_dir.file("data2/qxacc.fdb");
  makeUserDatabase(target, "復元先");
  auto w = worker(BackupMode::Restore);
  w->DatabaseFile = target;
  // The backup still carries its trailer here; the restore must cope with it.
  w->BackupFile = backup;  // with its trailer
  w->ReplaceOption = 1;
  w->Summary.UseMyNumber = 0;
  w->RunPolled(300);
  EXPECT_TRUE(w->IsTerminated());
  EXPECT_TRUE(w->Succeeded);
  EXPECT_FALSE(w->Failed);
  EXPECT_EQ(w->ErrCode, "");
  EXPECT_EQ(m_ui.lines(), std::vector<std::string>{});
  EXPECT_EQ(rows(target, "SELECT ATEXT FROM ACCREG WHERE AGROUP='テスト'"), "資産台帳");
  // A restored user database starts without the processing history of its source.
  EXPECT_EQ(rows(target, "SELECT COUNT(*) FROM OPINF"), "0");
  // Both the save and the restore log a line, each saying the information is not included. The
  // worker's database path goes in the sixth column.
  EXPECT_EQ(myNumberLog(), "2024/05/31 10:20:30\t100007\t田中\tPC01\t連動ﾃﾞｰﾀの作成＞データ保存\t" + m_database +
                               "\tマイナンバー情報を含まない\r\n"
                               "2024/05/31 10:20:30\t100007\t田中\tPC01\t連動ﾃﾞｰﾀの作成＞データ復元\t" + target +
                               "\tマイナンバー情報を含まない\r\n");

  // Without the replace option an existing database stays.
  exec(target, "UPDATE ACCREG SET ATEXT='変更後' WHERE AGROUP='テスト';");
  auto again = worker(BackupMode::Restore);
  again->DatabaseFile = target;
  again->BackupFile = backup;
  again->ReplaceOption = 0;
  again->RunPolled(300);
  EXPECT_FALSE(again->Succeeded);
  EXPECT_EQ(again->ErrOperation, "RestoreDatabase");
  // The refusal without the replace option uses code 200 and the general failure message.
  EXPECT_EQ(again->ErrCode, "200");
  EXPECT_EQ(again->ErrMessage, "データベースの復元に失敗しました。");
  EXPECT_EQ(again->ErrDetail, "データベースの復元処理を中止しました。");
  // Refused before any restore starts: nothing was written, not even beside the target.
  EXPECT_EQ(m_ui.lines(), std::vector<std::string>{});
  // Refused before any restore starts, so no RestoreWorkFile is made beside the target.
  EXPECT_FALSE(fs::exists(RestoreWorkFile(target)));
  EXPECT_EQ(rows(target, "SELECT ATEXT FROM ACCREG WHERE AGROUP='テスト'"), "変更後");
}

// Copy and rebuild in both transfer forms, each in its own folder copy1 to copy4 with its own
// source value. The source must keep its value in every case.
TEST_F(BackupWorkerTest, CopyAndRebuildKeepTheData) {
  struct Row {
    const char* name;
    BackupMode mode;
    BackupTransfer transfer;
  };
  const Row table[] = {
      {"copy, service form", BackupMode::Copy, BackupTransfer::Service},
      {"copy, tool form", BackupMode::Copy, BackupTransfer::FileManager},
      {"rebuild, service form", BackupMode::Rebuild, BackupTransfer::Service},
      {"rebuild, tool form", BackupMode::Rebuild, BackupTransfer::FileManager},
  };
  int n = 0;
  for (const Row& row : table) {
    SCOPED_TRACE(row.name);
    // The increment sits here, so the folders and the values 元データ1 to 元データ4 match the row order.
    const std::string folder = m_dir.file("copy" + std::to_string(++n));
    fs::create_directories(folder + "/from");
    fs::create_directories(folder + "/to");
    const std::string source = folder + "/from/qxacc.fdb";
    const std::string target = folder + "/to/qxacc.fdb";
    makeUserDatabase(source, std::string("元データ") + std::to_string(n));
    makeUserDatabase(target, "上書きされる");
    auto w = worker(row.mode);
    w->TransferMode = row.transfer;
    w->DatabaseFile = source;
    // A rebuild does not use the value given here. The worker sets TargetFile to the source, which
    // is checked below.
    w->TargetFile = row.mode == BackupMode::Copy ? target : std::string("ignored");
    // A copy passes through a backup beside the folders; a rebuild passes through qxacc.fb_ beside
    // its database.
    w->BackupFile = row.mode == BackupMode::Copy ? folder + "/copy.fbk" : folder + "/from/qxacc.fb_";
    w->ReplaceOption = 1;
    w->RunPolled(300);
    EXPECT_TRUE(w->IsTerminated());
    EXPECT_TRUE(w->Succeeded);
    EXPECT_FALSE(w->Failed);
    EXPECT_EQ(w->ErrCode, "");
    EXPECT_EQ(m_ui.lines(), std::vector<std::string>{});
    const std::string expected = std::string("元データ") + std::to_string(n);
    if (row.mode == BackupMode::Copy) {
      EXPECT_EQ(rows(target, "SELECT ATEXT FROM ACCREG WHERE AGROUP='テスト'"), expected);
    } else {
      EXPECT_EQ(w->TargetFile, source);
      // The rebuild's backup file stays after a successful rebuild.
      EXPECT_TRUE(fs::exists(folder + "/from/qxacc.fb_"));
      // A rebuild does not touch the other database.
      EXPECT_EQ(rows(target, "SELECT ATEXT FROM ACCREG WHERE AGROUP='テスト'"), "上書きされる");
    }
    EXPECT_EQ(rows(source, "SELECT ATEXT FROM ACCREG WHERE AGROUP='テスト'"), expected);
  }
}

// A gbak that backs up as the real one does but dies during the restore (SIGKILL), after it
// has begun to write the database it restores into.
std::string dyingGbak(const std::string& dir) {
  // The script passes any call with -b on to the real gbak found on the PATH. Any other call
  // writes a fragment into its last argument, the file being restored to, and then kills itself
  // with signal 9.
  const std::string script = dir + "/gbak-dies";
  std::ofstream(script) << "#!/bin/sh\n"
                           "for a in \"$@\"; do [ \"$a\" = \"-b\" ] && exec gbak \"$@\"; done\n"
                           "for a in \"$@\"; do last=\"$a\"; done\n"
                           "printf 'half a database' > \"$last\"\n"
                           "kill -9 $$\n";
  // Gives the owner read, write and execute rights, which setGbakPath needs to run it.
  fs::permissions(script, fs::perms::owner_all);
  return script;
}

// RebuildWorkFile derives qxacc.fr_ in the same folder. A file already there, as a killed rebuild
// would leave, is created first.
TEST_F(BackupWorkerTest, ARebuildRestoresBesideTheDatabaseAndSwapsOnlyAValidCopy) {
  const std::string work = RebuildWorkFile(m_database);
  EXPECT_EQ(fs::path(work).filename(), "qxacc.fr_");
  // A copy left behind by a rebuild that was killed is replaced.
  std::ofstream(work) << "left over";
  auto w = worker(BackupMode::Rebuild);
  w->DatabaseFile = m_database;
  w->BackupFile = m_dir.file("data/qxacc.fb_");
  w->ReplaceOption = 1;
  w->RunPolled(300);
  EXPECT_TRUE(w->Succeeded);
  EXPECT_FALSE(fs::exists(work));
  EXPECT_EQ(w->TargetFile, m_database);
  EXPECT_EQ(rows(m_database, "SELECT ATEXT FROM ACCREG WHERE AGROUP='テスト'"), "資産台帳");
  // The rebuilt database passes the data module's local validation.
  EXPECT_TRUE(m_dm.AccDatValidate(ServiceProtocol::Local, "", m_database));
  EXPECT_EQ(m_ui.lines(), std::vector<std::string>{});
}

// The rebuild's backup succeeds through the real gbak. The restore into the work file dies part
// way, so the database must keep its size and content.
TEST_F(BackupWorkerTest, ARebuildWhoseRestoreIsKilledKeepsTheDatabase) {
  m_dm.setGbakPath(dyingGbak(m_dir.file("tmp")));
  const std::uintmax_t size = fs::file_size(m_database);
  auto w = worker(BackupMode::Rebuild);
  w->TransferMode = BackupTransfer::FileManager;  // the tool form: gbak does the work
  w->DatabaseFile = m_database;
  w->BackupFile = m_dir.file("data/qxacc.fb_");
  w->ReplaceOption = 1;
  w->RunPolled(300);
  EXPECT_FALSE(w->Succeeded);
  EXPECT_TRUE(w->Failed);
  // The fragment written by the killed tool is removed after the failure.
  EXPECT_FALSE(fs::exists(RebuildWorkFile(m_database)));
  EXPECT_EQ(fs::file_size(m_database), size);
  EXPECT_EQ(rows(m_database, "SELECT ATEXT FROM ACCREG WHERE AGROUP='テスト'"), "資産台帳");
  EXPECT_TRUE(m_dm.AccDatValidate(ServiceProtocol::Local, "", m_database));
}

// The tool killed while it restores: a restore and a copy keep their target as it was.
TEST_F(BackupWorkerTest, ARestoreOrCopyWhoseToolIsKilledKeepsTheTarget) {
  // A plain save gives the restore row a backup. It is made before gbak is replaced so that this
  // save still works.
  const std::string backup = m_dir.file("backup/qxacc.fbk");
  {
    auto s = worker(BackupMode::Save);
    s->DatabaseFile = m_database;
    s->BackupFile = backup;
    s->RunPolled(300);
    ASSERT_TRUE(s->Succeeded);
  }
  m_dm.setGbakPath(dyingGbak(m_dir.file("tmp")));
  for (const BackupMode mode : {BackupMode::Restore, BackupMode::Copy}) {
    SCOPED_TRACE(mode == BackupMode::Restore ? "restore" : "copy");
    // Separate folders, so the copy row does not find the restore row's database.
    const std::string target = m_dir.file(mode == BackupMode::Restore ? "t1/qxacc.fdb" : "t2/qxacc.fdb");
    fs::create_directories(fs::path(target).parent_path());
    makeUserDatabase(target, "復元先");
    auto w = worker(mode);
    w->TransferMode = BackupTransfer::FileManager;  // the tool form: gbak does the work
    w->AskMyNumber = false;
    w->DatabaseFile = mode == BackupMode::Restore ? target : m_database;
    w->TargetFile = target;
    // The copy takes its intermediate backup through tmp/copy.fbk, which the script's gbak call
    // writes for real.
    w->BackupFile = mode == BackupMode::Restore ? backup : m_dir.file("tmp/copy.fbk");
    w->ReplaceOption = 1;
    w->RunPolled(300);
    EXPECT_FALSE(w->Succeeded);
    EXPECT_TRUE(w->Failed);
    // No restore work file stays beside the target after the tool died.
    EXPECT_FALSE(fs::exists(RestoreWorkFile(target)));
    EXPECT_EQ(rows(target, "SELECT ATEXT FROM ACCREG WHERE AGROUP='テスト'"), "復元先");
  }
}

// The script's exit status is that of printf, so the tool reports success. Only the worker's own
// validation of the work file can stop the swap.
TEST_F(BackupWorkerTest, ARebuildThatDoesNotValidateKeepsTheDatabase) {
  // A restore that "succeeds" but leaves something that is not a database behind.
  const std::string script = m_dir.file("tmp/gbak-garbage");
  std::ofstream(script) << "#!/bin/sh\n"
                           "for a in \"$@\"; do [ \"$a\" = \"-b\" ] && exec gbak \"$@\"; done\n"
                           "for a in \"$@\"; do last=\"$a\"; done\n"
                           "printf 'not a database' > \"$last\"\n";
  fs::permissions(script, fs::perms::owner_all);
  m_dm.setGbakPath(script);
  auto w = worker(BackupMode::Rebuild);
  w->TransferMode = BackupTransfer::FileManager;
  w->DatabaseFile = m_database;
  w->BackupFile = m_dir.file("data/qxacc.fb_");
  w->ReplaceOption = 1;
  w->RunPolled(300);
  EXPECT_FALSE(w->Succeeded);
  // The invalid work file is removed, and the database keeps its row.
  EXPECT_FALSE(fs::exists(RebuildWorkFile(m_database)));
  EXPECT_EQ(rows(m_database, "SELECT ATEXT FROM ACCREG WHERE AGROUP='テスト'"), "資産台帳");
}

// A restore or a copy whose restored database fails its check is reported as what it was: only
// a rebuild speaks of a rebuild.
TEST_F(BackupWorkerTest, AFailedCheckNamesTheWorkThatFailed) {
  const std::string backup = m_dir.file("backup/qxacc.fbk");
  {
    auto s = worker(BackupMode::Save);
    s->DatabaseFile = m_database;
    s->BackupFile = backup;
    s->RunPolled(300);
    ASSERT_TRUE(s->Succeeded);
  }
  // gbak saves, but what its restores leave behind is a database its validation refuses.
  const std::string damaged = m_dir.file("tmp/damaged.fdb");
  // The fill script gives the database data pages, so damageDataPage has a page to damage.
  makeUserDatabase(damaged, "壊れ");
  exec(damaged, testing::fillAccRegScript());
  testing::damageDataPage(damaged);
  const std::string script = m_dir.file("tmp/gbak-damaged");
  // Restore calls get a copy of the damaged database in place of a real restore. The backup calls
  // still run the real gbak.
  std::ofstream(script) << "#!/bin/sh\n"
                           "for a in \"$@\"; do [ \"$a\" = \"-b\" ] && exec gbak \"$@\"; done\n"
                           "for a in \"$@\"; do last=\"$a\"; done\n"
                           "cp " << damaged << " \"$last\"\n";
  fs::permissions(script, fs::perms::owner_all);
  m_dm.setGbakPath(script);
  struct Row {
    const char* name;
    BackupMode mode;
    const char* detail;
  };
  const Row table[] = {
      {"a restore", BackupMode::Restore, "復元したデータベースの検証で異常が見つかりました。"},
      {"a copy", BackupMode::Copy, "復元したデータベースの検証で異常が見つかりました。"},
      {"a rebuild", BackupMode::Rebuild, "再構築したデータベースの検証で異常が見つかりました。"},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.name);
    const std::string target = m_dir.file("data2/qxacc.fdb");
    // Removed first, because makeUserDatabase creates the file anew.
    fs::remove(target);
    makeUserDatabase(target, "復元先");
    auto w = worker(row.mode);
    w->TransferMode = BackupTransfer::FileManager;  // the tool form: gbak does the work
    w->AskMyNumber = false;
    w->DatabaseFile = row.mode == BackupMode::Restore ? target : m_database;
    w->TargetFile = target;
    // Copy and rebuild make their own backup through the real gbak into this path.
    w->BackupFile = row.mode == BackupMode::Restore ? backup : m_dir.file("tmp/work.fbk");
    w->ReplaceOption = 1;
    w->RunPolled(300);
    EXPECT_FALSE(w->Succeeded);
    EXPECT_EQ(w->ErrMessage, "データベースの復元に失敗しました。");
    EXPECT_EQ(w->ErrDetail, row.detail);
  }
  // The rebuild row worked on m_database; a failed check did not replace it.
  EXPECT_EQ(rows(m_database, "SELECT ATEXT FROM ACCREG WHERE AGROUP='テスト'"), "資産台帳");
}

// ---- My Number ----

TEST_F(BackupWorkerTest, MyNumberQuestionOfSaves) {
  // The question appears only for a database that has My Number rows. The two added here also let
  // the test count what a saved copy holds.
  addMyNumbers(m_database);
  const std::string question = "message2[確認]: 保存データにマイナンバー情報を含めますか？";
  const std::string prompt = "input[マイナンバー管理パスワード]: マイナンバー管理パスワードを入力して下さい。";
  struct Row {
    const char* name;
    bool featureOn;
    // The answers are consumed in order. For example, Yes and then Ok with kPassword includes the
    // information.
    std::vector<testing::ScriptedAnswer> answers;
    std::vector<std::string> transcript;
    bool succeeded;
    // Counted in the restored copy; "" for the rows that stop the save, where no copy exists.
    const char* numbers;  // My Number rows in the saved copy
    const char* logged;
  };
  const Row table[] = {
      {"yes with the password includes the information", true,
       {{ModalResult::Yes, ""}, {ModalResult::Ok, kPassword}}, {question, prompt}, true, "2", "マイナンバー情報を含む"},
      {"yes with a wrong password stops the save", true,
       {{ModalResult::Yes, ""}, {ModalResult::Ok, "mn-違う"}},
       {question, prompt, "warning: マイナンバー管理パスワードが一致しませんでした。"}, false, "", nullptr},
      {"yes and a cancelled password stops the save", true, {{ModalResult::Yes, ""}, {ModalResult::Cancel, ""}},
       {question, prompt}, false, "", nullptr},
      {"no leaves the information out", true, {{ModalResult::No, ""}}, {question}, true, "0",
       "マイナンバー情報を含まない"},
      {"feature off leaves the information out", false, {},
       {"message2[情報]: 保存データにマイナンバー情報は含まれません。"}, true, "0", "マイナンバー情報を含まない"},
  };
  int n = 0;
  for (const Row& row : table) {
    SCOPED_TRACE(row.name);
    // The transcript and the log are cleared before each row, so every row is judged on its own
    // lines only.
    m_ui.clear();
    fs::remove(m_dir.file("log/MyNumber.log"));
    // With the feature off, no question is asked. An information message says the save leaves the
    // information out.
    m_store.setFeatureOn(row.featureOn);
    for (const auto& a : row.answers) m_ui.answer(a.result, a.value);
    const std::string backup = m_dir.file("backup/mn" + std::to_string(++n) + ".fbk");
    auto w = worker(BackupMode::Save);
    w->DatabaseFile = m_database;
    w->BackupFile = backup;
    w->WriteSummary = true;
    fillSummary(*w);
    w->Summary.UseMyNumber = 1;
    w->RunPolled(300);
    EXPECT_TRUE(w->IsTerminated());
    EXPECT_EQ(m_ui.lines(), row.transcript);
    // Every scripted answer was consumed, so no row asked fewer questions than it scripted.
    EXPECT_EQ(m_ui.pendingAnswers(), 0u);
    EXPECT_EQ(w->Succeeded, row.succeeded);
    EXPECT_EQ(w->Failed, !row.succeeded);
    if (!row.succeeded) {
      // A stopped save reports code 100 with the abort text as message and an empty detail. It
      // writes neither a backup nor a log line.
      EXPECT_EQ(w->ErrOperation, "BackupDatabase");
      EXPECT_EQ(w->ErrCode, "100");
      EXPECT_EQ(w->ErrMessage, "データベースの保存処理を中止しました。");
      EXPECT_EQ(w->ErrDetail, "");
      EXPECT_FALSE(fs::exists(backup));
      EXPECT_FALSE(fs::exists(m_dir.file("log/MyNumber.log")));
      continue;
    }
    // Derived from the expected count: "2" means included, "0" means left out.
    const bool included = std::string(row.numbers) != "0";
    EXPECT_EQ(w->Summary.UseMyNumber, included ? 1 : 0);
    const std::string saved = fileBytes(backup);
    const std::string trailer = expectedTrailer(included ? "1" : "0");
    ASSERT_GT(saved.size(), trailer.size());
    EXPECT_EQ(saved.substr(saved.size() - trailer.size()), trailer);
    const std::string copy = restoreCopy(backup, "mn" + std::to_string(n) + ".fdb");
    EXPECT_EQ(rows(copy, "SELECT COUNT(*) FROM ACCREG WHERE AGROUP='マイナンバー'"), row.numbers);
    // The saved copy's basic setting ＃USE follows the choice: "1" when the information was
    // included, "0" otherwise.
    EXPECT_EQ(rows(copy, "SELECT ATEXT FROM ACCREG WHERE AGROUP='基本設定' AND ACODE='＃USE'"), included ? "1" : "0");
    EXPECT_EQ(rows(copy, "SELECT ATEXT FROM ACCREG WHERE AGROUP='テスト'"), "資産台帳");
    EXPECT_EQ(myNumberLog(), "2024/05/31 10:20:30\t100007\t田中\tPC01\t連動ﾃﾞｰﾀの作成＞データ保存\t" + m_database +
                                 "\t" + row.logged + "\r\n");
    // The data set itself keeps its information; no scratch file stays behind.
    EXPECT_EQ(rows(m_database, "SELECT COUNT(*) FROM ACCREG WHERE AGROUP='マイナンバー'"), "2");
    // The scratch files .mn_ and .mb_, named after the backup, do not remain in the backup folder.
    EXPECT_EQ(namesIn(m_dir.file("backup")).count("mn" + std::to_string(n) + ".mn_"), 0u);
    EXPECT_EQ(namesIn(m_dir.file("backup")).count("mn" + std::to_string(n) + ".mb_"), 0u);
  }
}

// The log folder is writable by every user of the product: a name planted there never leads
// a log line into another file, and a planted FIFO never stops the save.
TEST_F(BackupWorkerTest, TheMyNumberLogIsNeverWrittenThroughALinkOrIntoAFifo) {
  const std::string log = m_dir.file("log/MyNumber.log");
  const std::string victim = m_dir.file("victim.sh");
  const std::string original = "echo start-up\n";
  std::ofstream(victim, std::ios::binary) << original;
  // The log name is a symbolic link to another file before the store writes.
  fs::create_symlink(victim, log);
  m_store.Log("連動ﾃﾞｰﾀの作成＞データ保存", m_database, false);
  // The link's target keeps its bytes, and the link itself stays in place.
  EXPECT_EQ(fileBytes(victim), original);
  EXPECT_TRUE(fs::is_symlink(log));

  fs::remove(log);
  // A FIFO with no reader would block a plain open for writing; Log returns without writing.
  ASSERT_EQ(::mkfifo(log.c_str(), 0666), 0);
  m_store.Log("連動ﾃﾞｰﾀの作成＞データ保存", m_database, false);  // returns at once
  EXPECT_TRUE(fs::is_fifo(log));

  fs::remove(log);
  // Once the name is free again, the store creates the log and writes exactly one line, with the
  // included wording for true.
  m_store.Log("連動ﾃﾞｰﾀの作成＞データ保存", m_database, true);
  EXPECT_EQ(myNumberLog(), "2024/05/31 10:20:30\t100007\t田中\tPC01\t連動ﾃﾞｰﾀの作成＞データ保存\t" + m_database +
                               "\tマイナンバー情報を含む\r\n");
}

// The target manages My Number information. A restore that asks refuses a backup whose summary
// says it has none, and accepts one that says it has. Without the question the restore goes on.
TEST_F(BackupWorkerTest, MyNumberCheckOfRestores) {
  const std::string backup = m_dir.file("backup/qxacc.fbk");
  {
    auto s = worker(BackupMode::Save);
    s->DatabaseFile = m_database;
    s->BackupFile = backup;
    s->RunPolled(300);
    ASSERT_TRUE(s->Succeeded);
  }
  const std::string target = m_dir.file("data2/qxacc.fdb");
  makeUserDatabase(target, "復元先");
  addMyNumbers(target);
  struct Row {
    const char* name;
    bool ask;
    std::int32_t backupUses;
    bool restored;
  };
  const Row table[] = {
      {"a backup without the information is refused", true, 0, false},
      {"a backup with the information is restored", true, 1, true},
      {"without the question the restore goes on", false, 0, true},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.name);
    auto w = worker(BackupMode::Restore);
    w->DatabaseFile = target;
    w->BackupFile = backup;
    w->ReplaceOption = 1;
    w->AskMyNumber = row.ask;
    // The backup was saved without a trailer. The test sets Summary.UseMyNumber on the worker
    // directly to choose the case.
    w->Summary.UseMyNumber = row.backupUses;
    w->RunPolled(300);
    EXPECT_EQ(m_ui.lines(), std::vector<std::string>{});
    EXPECT_EQ(w->Succeeded, row.restored);
    if (row.restored) {
      EXPECT_EQ(rows(target, "SELECT ATEXT FROM ACCREG WHERE AGROUP='テスト'"), "資産台帳");
      // The successful restore replaced the target's My Number rows and password, so the next row
      // needs them added again.
      addMyNumbers(target);  // the next row needs a target with the information again
    } else {
      EXPECT_EQ(w->ErrOperation, "RestoreDatabase");
      EXPECT_EQ(w->ErrCode, "200");
      EXPECT_EQ(w->ErrMessage, "マイナンバー情報を管理しているデータへの復元はおこなえません。");
      EXPECT_EQ(w->ErrDetail, "データベースの復元処理を中止しました。");
      // The refused restore left the target's own row in place.
      EXPECT_EQ(rows(target, "SELECT ATEXT FROM ACCREG WHERE AGROUP='テスト'"), "復元先");
    }
  }
}

// ---- Transfer through the file-manager database ----

class FileManagerTransferTest : public BackupWorkerTest {
 protected:
  // Adds the file-manager database under sys and lets the routines reach the whole temporary tree.
  void SetUp() override {
    BackupWorkerTest::SetUp();
    const SchemaResult made = createFileManDatabase(m_dir.file("sys/qxfileman.fdb"), params());
    ASSERT_TRUE(made.ok) << made.error;
    setRoots(m_dir.path());
  }
  // The variable is process-wide; removing it keeps later tests in the same process from
  // inheriting the roots.
  void TearDown() override { ::unsetenv("ZEIMON_UDR_ROOTS"); }

  // The folders in which the server-side routines may touch files (read by the engine of this
  // process at each call).
  static void setRoots(const std::string& roots) { ::setenv("ZEIMON_UDR_ROOTS", roots.c_str(), 1); }

  // Empty when every transfer row has been removed from FILETRANS.
  std::string transferRows() { return rows(m_dir.file("sys/qxfileman.fdb"), "SELECT CONTENT_ID FROM FILETRANS"); }
};

TEST_F(FileManagerTransferTest, SaveAndRestoreGoThroughTheServerWorkFile) {
  const std::string backup = m_dir.file("backup/qxacc.fbk");
  auto s = worker(BackupMode::Save);
  s->TransferMode = BackupTransfer::FileManager;
  s->DatabaseFile = m_database;
  s->BackupFile = backup;
  s->WriteSummary = true;
  fillSummary(*s);
  s->RunPolled(300);
  EXPECT_TRUE(s->Succeeded);
  EXPECT_EQ(s->ErrCode, "");
  EXPECT_EQ(m_ui.lines(), std::vector<std::string>{});
  // The file-manager connection is closed again after the save.
  EXPECT_FALSE(m_dm.IBFileMan.isConnected());
  EXPECT_EQ(transferRows(), "");
  // The server's work file (the user database's name with the operator code as extension) is
  // removed once the backup has arrived.
  const std::string work = m_dir.file("srvtemp/qxacc.100007");
  EXPECT_FALSE(fs::exists(work));
  const std::string trailer = expectedTrailer("0");
  const std::string saved = fileBytes(backup);
  ASSERT_GT(saved.size(), trailer.size());
  EXPECT_EQ(saved.substr(saved.size() - trailer.size()), trailer);

  const std::string target = m_dir.file("data2/qxacc.fdb");
  makeUserDatabase(target, "復元先");
  // The server's temporary folder is removed to show the restore creates it again.
  fs::remove_all(m_dir.file("srvtemp"));  // made again when missing
  auto r = worker(BackupMode::Restore);
  r->TransferMode = BackupTransfer::FileManager;
  r->DatabaseFile = target;
  r->BackupFile = backup;
  r->ReplaceOption = 1;
  r->RunPolled(300);
  EXPECT_TRUE(r->Succeeded);
  EXPECT_EQ(r->ErrCode, "");
  EXPECT_EQ(m_ui.lines(), std::vector<std::string>{});
  EXPECT_EQ(transferRows(), "");
  EXPECT_FALSE(fs::exists(work));
  EXPECT_EQ(rows(target, "SELECT ATEXT FROM ACCREG WHERE AGROUP='テスト'"), "資産台帳");
}

TEST_F(FileManagerTransferTest, ARefusedTransferRecordsItsError) {
  // The server may not touch its temporary folder: the routines refuse the work file.
  setRoots(m_dir.file("sys"));
  const std::string backup = m_dir.file("backup/qxacc.fbk");
  auto s = worker(BackupMode::Save);
  s->TransferMode = BackupTransfer::FileManager;
  s->DatabaseFile = m_database;
  s->BackupFile = backup;
  s->RunPolled(300);
  EXPECT_FALSE(s->Succeeded);
  EXPECT_TRUE(s->Failed);
  EXPECT_EQ(s->ErrOperation, "BackupDatabase");
  EXPECT_EQ(s->ErrCode, "102");
  EXPECT_EQ(s->ErrMessage, "バックアップファイルの転送処理（qxfileman.fdb）に失敗しました。");
  // The detail joins the abort text, a "[詳細]" heading and the engine's error code and message with
  // CR separators.
  EXPECT_EQ(s->ErrDetail,
            "データベースの保存処理を中止しました。\r[詳細]\rIBエラー: 335544382\r"
            "SP_FILETOBLOB: the path lies outside the configured roots\nAt function 'SP_FILETOBLOB'");
  // Nothing arrives at the backup path, and no transfer row is left.
  EXPECT_FALSE(fs::exists(backup));
  EXPECT_EQ(transferRows(), "");
  EXPECT_EQ(m_ui.lines(), std::vector<std::string>{});

  // Plain bytes are enough here: the transfer fails with code 203 before they are used as a
  // backup.
  const std::string source = m_dir.write("backup/given.fbk", "backup bytes");
  const std::string target = m_dir.file("data2/qxacc.fdb");
  makeUserDatabase(target, "復元先");
  auto r = worker(BackupMode::Restore);
  r->TransferMode = BackupTransfer::FileManager;
  r->DatabaseFile = target;
  r->BackupFile = source;
  r->ReplaceOption = 1;
  r->RunPolled(300);
  EXPECT_FALSE(r->Succeeded);
  EXPECT_EQ(r->ErrOperation, "RestoreDatabase");
  EXPECT_EQ(r->ErrCode, "203");
  EXPECT_EQ(r->ErrMessage, "バックアップファイルの転送処理（qxfileman.fdb）に失敗しました。");
  EXPECT_EQ(r->ErrDetail, "データベースの復元処理を中止しました。");
  EXPECT_EQ(transferRows(), "");
  // The refused transfer leaves the target's own row untouched.
  EXPECT_EQ(rows(target, "SELECT ATEXT FROM ACCREG WHERE AGROUP='テスト'"), "復元先");
}

}  // namespace
}  // namespace zr
