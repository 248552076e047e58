// The backup and restore worker against a private Firebird server on loopback (client/server
// mode): the transfer through the file-manager database, the service form over TCP, the tool
// form (gbak) with a remote host, the in-use refusal and the My Number question on a server
// database. The server runs on this computer, so the test reads the server's files directly.
#include "data/backup_restore_thread.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "data/my_number_store.h"
#include "data/schema_installer.h"
#include "platform/cp932.h"
#include "testsupport/firebird_server.h"
#include "testsupport/tdm_harness.h"
#include "testsupport/temp_dir.h"
#include "testsupport/test_files.h"

namespace zr {
namespace {

namespace fs = std::filesystem;
using testing::FirebirdServer;
using testing::TdmHarness;
using testing::fileBytes;

class BackupServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZR_REQUIRE_FIREBIRD_SERVER(server);
    dir = std::make_unique<testing::ServerDataDir>(server);
    h = testing::serverHarness(server, dir->path());
    h->state.sys.ServerTempPath = h->path("srvtemp");
    h->state.sys.AppName = "連動ﾃﾞｰﾀの作成";
    source = dataSet("data/0001", "元データ");
    store = std::make_unique<MyNumberStore>(h->dm, h->clock);
  }

  void withFileManager() {
    const SchemaResult made = createFileManDatabase(h->dbPrefix + h->path("sys/qxfileman.fdb"), server.params());
    ASSERT_TRUE(made.ok) << made.error;
  }

  // The user database of a data folder on the server with one setting; its file.
  std::string dataSet(const std::string& rel, const std::string& value) {
    const std::string file = h->createUserDatabase(rel) + "/qxacc.fdb";
    fb::Attachment att = h->connect(file);
    testing::execSql(att, "INSERT INTO ACCREG (AGROUP, ACODE, ATYPE, ATEXT) VALUES ('テスト', '値', '文字', '" + value + "')");
    return file;
  }

  std::string value(const std::string& file) {
    fb::Attachment att = h->connect(file);
    return testing::queryText(att, "SELECT ATEXT FROM ACCREG WHERE AGROUP = 'テスト'");
  }

  std::unique_ptr<TBackupRestoreThread> worker(BackupMode mode, BackupTransfer transfer) {
    auto w = std::make_unique<TBackupRestoreThread>(h->dm, *store);
    w->Mode = mode;
    w->TransferMode = transfer;
    w->ServerHost = server.host();
    return w;
  }

  FirebirdServer& server = FirebirdServer::shared();
  std::unique_ptr<testing::ServerDataDir> dir;
  std::unique_ptr<TdmHarness> h;
  std::unique_ptr<MyNumberStore> store;
  testing::TempDir local;  // this computer's side
  std::string source;
};

TEST_F(BackupServerTest, SaveAndRestoreThroughTheFileManagerDatabase) {
  withFileManager();
  const std::string backup = local.file("qxacc.fbk");
  auto s = worker(BackupMode::Save, BackupTransfer::FileManager);
  s->DatabaseFile = source;
  s->BackupFile = backup;
  s->WriteSummary = true;
  s->Summary.Shougou = "株式会社サーバー";
  s->RunPolled(300);
  EXPECT_TRUE(s->Succeeded);
  EXPECT_EQ(s->ErrCode, "");
  EXPECT_EQ(h->ui.lines(), std::vector<std::string>{});
  EXPECT_FALSE(h->dm.IBFileMan.isConnected());
  // The server made its temporary folder; its work file is gone again.
  const std::string work = h->path("srvtemp/qxacc.10003");
  EXPECT_TRUE(fs::is_directory(h->path("srvtemp")));
  EXPECT_FALSE(fs::exists(work));
  const std::string trailer = "## QuosbexZone\r\n" + utf8ToCp932Lossy("SHOUGOU=株式会社サーバー") +
                              "\r\nKISHU=\r\nKIMATU=\r\nSIWAKE=0\r\nTOTALSIWAKE=0\r\nDATAVARSION=\r\nGASSAN=0\r\n"
                              "USEMYNUMBER=0\r\n";
  const std::string saved = fileBytes(backup);
  ASSERT_GT(saved.size(), trailer.size());
  EXPECT_EQ(saved.substr(saved.size() - trailer.size()), trailer);

  const std::string target = dataSet("data/0002", "復元先");
  auto r = worker(BackupMode::Restore, BackupTransfer::FileManager);
  r->DatabaseFile = target;
  r->BackupFile = backup;
  r->ReplaceOption = 1;
  r->RunPolled(300);
  EXPECT_TRUE(r->Succeeded);
  EXPECT_EQ(r->ErrCode, "");
  EXPECT_EQ(h->ui.lines(), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(work));
  EXPECT_FALSE(fs::exists(RestoreWorkFile(target)));
  EXPECT_EQ(value(target), "元データ");
  fb::Attachment fileMan = h->connect(h->path("sys/qxfileman.fdb"));
  EXPECT_EQ(testing::queryText(fileMan, "SELECT COUNT(*) FROM FILETRANS"), "0");
}

TEST_F(BackupServerTest, RestoreIntoAServerDatabaseInUseIsRefused) {
  const std::string backup = h->path("backup.fbk");
  auto s = worker(BackupMode::Save, BackupTransfer::Service);
  s->DatabaseFile = source;
  s->BackupFile = backup;
  s->RunPolled(300);
  ASSERT_TRUE(s->Succeeded);

  const std::string target = dataSet("data/0002", "使用中");
  fb::Attachment other = h->connect(target);  // another program's attachment
  auto r = worker(BackupMode::Restore, BackupTransfer::Service);
  r->DatabaseFile = target;
  r->BackupFile = backup;
  r->ReplaceOption = 1;
  r->RunPolled(300);
  EXPECT_FALSE(r->Succeeded);
  EXPECT_TRUE(r->Failed);
  EXPECT_EQ(r->ErrOperation, "RestoreDatabase");
  EXPECT_EQ(r->ErrCode, "202");
  EXPECT_EQ(r->ErrMessage, "このデータは、他のオペレータが使用中のため復元処理を行うことが出来ません。");
  EXPECT_EQ(r->ErrDetail, "データベースの復元処理を中止しました。");
  EXPECT_EQ(h->ui.lines(), std::vector<std::string>{});
  other.detach();
  EXPECT_EQ(value(target), "使用中");
}

TEST_F(BackupServerTest, ServiceFormAndToolFormReachTheServer) {
  struct Row {
    const char* name;
    BackupTransfer transfer;
    std::string backup;
  };
  const Row table[] = {
      // The service form writes beside the database and moves the file on the server.
      {"service form over TCP", BackupTransfer::Service, h->path("backup/service.fbk")},
      // Without the file-manager database gbak takes the backup to this computer.
      {"tool form with a remote host", BackupTransfer::FileManager, local.file("tool.fbk")},
  };
  fs::create_directories(h->path("backup"));
  int n = 0;
  for (const Row& row : table) {
    SCOPED_TRACE(row.name);
    ++n;
    auto s = worker(BackupMode::Save, row.transfer);
    s->DatabaseFile = source;
    s->BackupFile = row.backup;
    s->WriteSummary = true;
    s->Summary.Shougou = "株式会社往復";
    s->Summary.TotalSiwake = 42;
    s->RunPolled(300);
    EXPECT_TRUE(s->Succeeded);
    EXPECT_EQ(s->ErrCode, "");
    EXPECT_TRUE(fs::exists(row.backup));
    EXPECT_FALSE(fs::exists(h->path("data/0001/qxacc.fb_")));
    EXPECT_FALSE(fs::exists(SaveWorkFile(row.backup)));
    auto reader = worker(BackupMode::Restore, row.transfer);
    EXPECT_TRUE(reader->ReadSummaryTrailer(row.backup, false));
    EXPECT_EQ(reader->Summary.Shougou, "株式会社往復");
    EXPECT_EQ(reader->Summary.TotalSiwake, 42);

    const std::string target = dataSet("data/r" + std::to_string(n), "復元先");
    auto r = worker(BackupMode::Restore, row.transfer);
    r->DatabaseFile = target;
    r->BackupFile = row.backup;
    r->ReplaceOption = 1;
    r->RunPolled(300);
    EXPECT_TRUE(r->Succeeded);
    EXPECT_EQ(value(target), "元データ");

    const std::string copy = dataSet("data/c" + std::to_string(n), "コピー先");
    auto c = worker(BackupMode::Copy, row.transfer);
    c->DatabaseFile = source;
    c->TargetFile = copy;
    c->BackupFile = row.transfer == BackupTransfer::Service ? h->path("backup/copy.fbk") : local.file("copy.fbk");
    c->ReplaceOption = 1;
    c->RunPolled(300);
    EXPECT_TRUE(c->Succeeded);
    EXPECT_EQ(value(copy), "元データ");
    EXPECT_EQ(h->ui.lines(), std::vector<std::string>{});
  }
}

TEST_F(BackupServerTest, MyNumberPasswordIsCheckedOnTheServerDatabase) {
  withFileManager();
  store->SetManagementPassword(h->dbPrefix + source, "サーバー暗証");
  {
    fb::Attachment att = h->connect(source);
    testing::execSql(att, "INSERT INTO ACCREG (AGROUP, ACODE, ATYPE, ATEXT) VALUES ('マイナンバー', 'E1', '文字', '1')");
  }
  h->ui.answer(ModalResult::Yes);
  h->ui.answer(ModalResult::Ok, "サーバー暗証");
  const std::string backup = local.file("mn.fbk");
  auto s = worker(BackupMode::Save, BackupTransfer::FileManager);
  s->DatabaseFile = source;
  s->BackupFile = backup;
  s->Summary.UseMyNumber = 1;
  s->RunPolled(300);
  EXPECT_TRUE(s->Succeeded);
  EXPECT_EQ(s->Summary.UseMyNumber, 1);
  EXPECT_EQ(h->ui.lines(), (std::vector<std::string>{
                               "message2[確認]: 保存データにマイナンバー情報を含めますか？",
                               "input[マイナンバー管理パスワード]: マイナンバー管理パスワードを入力して下さい。",
                           }));

  // A server data set that manages the information refuses a backup without it.
  auto r = worker(BackupMode::Restore, BackupTransfer::FileManager);
  r->DatabaseFile = source;
  r->BackupFile = backup;
  r->ReplaceOption = 1;
  r->Summary.UseMyNumber = 0;
  r->RunPolled(300);
  EXPECT_EQ(r->ErrCode, "200");
  EXPECT_EQ(r->ErrMessage, "マイナンバー情報を管理しているデータへの復元はおこなえません。");
}


// Kills `server` as soon as `file` (in the server's folder, on this computer) has begun to be
// written.
std::thread killWhenWritten(FirebirdServer& server, const std::string& file) {
  return std::thread([&server, file] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    std::error_code ec;
    while (std::chrono::steady_clock::now() < deadline && !(fs::exists(file, ec) && fs::file_size(file, ec) > 0))
      std::this_thread::yield();
    server.killNow();
  });
}

// A rebuild whose server dies while it restores (a server of the test's own, killed as soon as
// the restored copy appears) leaves the database as it was, readable by the engine.
TEST(RebuildServerKillTest, TheDatabaseSurvivesTheServerDyingMidRestore) {
  FirebirdServer server;
  ZR_REQUIRE_FIREBIRD_SERVER(server);
  testing::ServerDataDir dir(server);
  auto h = testing::serverHarness(server, dir.path());
  h->state.sys.ServerTempPath = h->path("srvtemp");
  const std::string file = h->createUserDatabase("data/0001") + "/qxacc.fdb";
  {
    fb::Attachment att = h->connect(file);
    testing::execSql(att, "INSERT INTO ACCREG (AGROUP, ACODE, ATYPE, ATEXT) VALUES ('テスト', '値', '文字', '元データ')");
    // Enough pages that the restore takes a while.
    std::string fill = testing::fillAccRegScript();
    for (int i = 0; i < 8; ++i) {
      const std::size_t at = fill.find("'FILL");
      fill.replace(at, 5, "'FILL" + std::to_string(i));
      att.executeScript(fill);
      fill = testing::fillAccRegScript();
    }
  }
  MyNumberStore store(h->dm, h->clock);
  TBackupRestoreThread w(h->dm, store);
  w.Mode = BackupMode::Rebuild;
  w.TransferMode = BackupTransfer::Service;
  w.ServerHost = server.host();
  w.DatabaseFile = file;
  w.BackupFile = fs::path(file).replace_extension(".fb_").string();
  w.ReplaceOption = 1;
  w.AskMyNumber = false;
  const std::string restored = RebuildWorkFile(file);
  std::thread killer = killWhenWritten(server, restored);
  w.RunPolled(300);
  killer.join();
  EXPECT_FALSE(w.Succeeded);
  EXPECT_TRUE(fs::exists(file));
  // The engine of this process opens the file the server left, unchanged.
  EXPECT_EQ(testing::queryText(file, fb::ConnectParams{"SYSDBA", "tovmir"},
                               "SELECT ATEXT FROM ACCREG WHERE AGROUP = 'テスト'"),
            "元データ");
}

// A restore, or the server-mode copy of a paste, whose server dies while it writes the new
// database leaves the target as it was: the copy is built beside it and the target is never
// written.
TEST(RestoreServerKillTest, TheTargetSurvivesTheServerDyingMidRestore) {
  for (const BackupMode mode : {BackupMode::Restore, BackupMode::Copy}) {
    SCOPED_TRACE(mode == BackupMode::Restore ? "restore" : "copy");
    FirebirdServer server;
    ZR_REQUIRE_FIREBIRD_SERVER(server);
    testing::ServerDataDir dir(server);
    auto h = testing::serverHarness(server, dir.path());
    h->state.sys.ServerTempPath = h->path("srvtemp");
    const std::string source = h->createUserDatabase("data/0001") + "/qxacc.fdb";
    const std::string target = h->createUserDatabase("data/0002") + "/qxacc.fdb";
    {
      fb::Attachment att = h->connect(source);
      for (int i = 0; i < 8; ++i) {
        std::string fill = testing::fillAccRegScript();
        fill.replace(fill.find("'FILL"), 5, "'FILL" + std::to_string(i));
        att.executeScript(fill);
      }
      fb::Attachment t = h->connect(target);
      testing::execSql(t, "INSERT INTO ACCREG (AGROUP, ACODE, ATYPE, ATEXT) VALUES ('テスト', '値', '文字', '復元先')");
    }
    MyNumberStore store(h->dm, h->clock);
    const std::string backup = h->path("backup.fbk");
    if (mode == BackupMode::Restore) {
      TBackupRestoreThread s(h->dm, store);
      s.Mode = BackupMode::Save;
      s.ServerHost = server.host();
      s.DatabaseFile = source;
      s.BackupFile = backup;
      s.AskMyNumber = false;
      s.RunPolled(300);
      ASSERT_TRUE(s.Succeeded);
    }
    const std::uintmax_t size = fs::file_size(target);
    TBackupRestoreThread w(h->dm, store);
    w.Mode = mode;
    w.ServerHost = server.host();
    w.DatabaseFile = mode == BackupMode::Restore ? target : source;
    w.TargetFile = target;
    w.BackupFile = backup;
    w.ReplaceOption = 1;
    w.AskMyNumber = false;
    const std::string restored = RestoreWorkFile(target);
    std::thread killer = killWhenWritten(server, restored);
    w.RunPolled(300);
    killer.join();
    EXPECT_FALSE(w.Succeeded);
    EXPECT_TRUE(w.Failed);
    EXPECT_EQ(fs::file_size(target), size);
    EXPECT_EQ(testing::queryText(target, fb::ConnectParams{"SYSDBA", "tovmir"},
                                 "SELECT ATEXT FROM ACCREG WHERE AGROUP = 'テスト'"),
              "復元先");
  }
}

}  // namespace
}  // namespace zr
