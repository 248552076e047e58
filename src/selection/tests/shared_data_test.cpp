// Shared data areas between two computers: each computer is a harness with its own root and
// system database; the area folder lies in a third folder that both reach as a network root
// (ZEIMON_NETWORK_ROOTS), as two stand-alone computers reach one network drive.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <algorithm>
#include <csignal>
#include <spawn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "data/acc_info.h"
#include "data/data_infomation.h"
#include "platform/file_faults.h"
#include "platform/ini_file.h"
#include "selection/data_sentaku_box.h"
#include "selection/data_sentaku_list_ctl.h"
#include "selection/shared_area_files.h"
#include "selection/tests/fake_sentaku_view.h"
#include "testsupport/data_set_fixture.h"
#include "testsupport/temp_dir.h"

namespace zr {
namespace {

namespace fs = std::filesystem;
using testing::DataSetHarness;

constexpr int kSharedSlot = 2;

// One computer: its own data folder and system database; slot 2 is bound to the area.
struct Computer {
  Computer(const std::string& shareRoot, const std::string& area, int loginCode) {
    h.env.variables[NetworkPath::kRootsVariable] = shareRoot + "=//fileserver/share";
    h.state.sys.LoginCode = loginCode;
    h.state.sys.OpCode = 100000000 + loginCode;
    h.createSystemDatabase(3);
    h.exec(h.systemDb(), "UPDATE DATALIST SET NETDRIVE=1, ENTTEXT='空き領域', PASNAME='" + area +
                             "' WHERE REC=" + std::to_string(kSharedSlot) + ";");
    list = std::make_unique<TDataSentakuListCtl>(*h.dm, h.env);
  }
  std::string working() const { return h.slotFolder(kSharedSlot); }
  TDataSentakuRec row() {
    TDataSentakuRec r;
    EXPECT_EQ(list->ReadFolderRecord(working(), r), 1);
    return r;
  }
  std::string listValue(const std::string& column) const {
    return h.query(h.systemDb(), "SELECT " + column + " FROM DATALIST WHERE REC=" + std::to_string(kSharedSlot));
  }

  DataSetHarness h;
  std::unique_ptr<TDataSentakuListCtl> list;
};

std::string iniValue(const std::string& folder, const char* section, const char* key) {
  return IniFile(folder + "/qxacc.ini").readString(section, key, "");
}

class SharedDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    area = share.path() + "/sv0001";
    a = std::make_unique<Computer>(share.path(), area, 3);
    b = std::make_unique<Computer>(share.path(), area, 4);
    makeArea(area, "共有会社");
  }
  // A stored data set in an area folder, with its information file.
  void makeArea(const std::string& folder, const std::string& name) {
    a->h.createDataSet(folder);
    TDataInfomation info(*a->h.dm, accInf, a->h.env);
    TDataInfomationRec rec;
    rec.DATALISTNAME = name;
    rec.SHOUGOU = "株式会社共有";
    rec.NENDO = 5;
    rec.KISHU = "2023/04/01";
    rec.KIMATU = "2024/03/31";
    ASSERT_TRUE(info.WriteIniFile(folder, "", rec));
  }
  // Read through an attachment of its own, so that no file stays open between the steps.
  std::string entText(const std::string& folder) const {
    const std::string text = a->h.query(a->h.userDb(folder), "SELECT ENTTEXT FROM ACCDEF1 WHERE REC=1");
    a->h.m_attachments.clear();
    return text;
  }

  testing::TempDir share;
  std::string area;
  TACCINF accInf;
  std::unique_ptr<Computer> a;
  std::unique_ptr<Computer> b;
};

TEST_F(SharedDataTest, WorkingFolderMapsToItsArea) {
  std::string listPath;
  std::int32_t kyoyuLock = -1;
  std::int32_t netDrive = -1;
  ASSERT_TRUE(a->list->ConvLocalPathToSharePath(a->working(), listPath, kyoyuLock, netDrive));
  EXPECT_EQ(listPath, area);
  EXPECT_EQ(netDrive, 1);
  EXPECT_EQ(kyoyuLock, 0);
  ASSERT_TRUE(a->list->ConvLocalPathToSharePath(a->working() + "/m01", listPath, kyoyuLock, netDrive));
  EXPECT_EQ(listPath, area + "/m01");
  // A slot that is not shared is its own list path.
  ASSERT_TRUE(a->list->ConvLocalPathToSharePath(a->h.slotFolder(1), listPath, kyoyuLock, netDrive));
  EXPECT_EQ(listPath, a->h.slotFolder(1));
  EXPECT_EQ(netDrive, 0);
  EXPECT_FALSE(a->list->ConvLocalPathToSharePath(" ", listPath, kyoyuLock, netDrive));

  TDataSentakuRec row;
  EXPECT_EQ(a->list->ReadFolderRecord(a->working(), row), 1);
  EXPECT_EQ(row.Rec, kSharedSlot);
  EXPECT_EQ(row.PasName, area);
  EXPECT_EQ(row.LocalPath, a->working());
  EXPECT_EQ(a->list->ReadFolderRecord(a->h.dataRoot() + "/0099", row), 0);
  EXPECT_EQ(row.Rec, 0);
}

TEST_F(SharedDataTest, FetchHoldRefuseStoreAndFetchAgain) {
  TDataSentakuRec rowA = a->row();
  ASSERT_EQ(a->list->FetchSharedData(rowA, false), 1);
  EXPECT_TRUE(fs::exists(a->working() + "/qxacc.fdb"));
  EXPECT_EQ(iniValue(area, "DATASTS", "SHARE_STATUS"), "2");
  EXPECT_EQ(iniValue(area, "DATASTS", "SHARE_OPCODE"), "100000003");
  EXPECT_EQ(iniValue(area, "DATASTS", "STATUS"), "1");
  EXPECT_EQ(iniValue(a->working(), "DATASTS", "SHARE_STATUS"), "2");
  EXPECT_EQ(a->listValue("KYOYULOCK"), "1");
  EXPECT_EQ(a->listValue("ENTTEXT"), "共有会社");
  EXPECT_FALSE(fs::exists(area + "/" + ShareAreaLock::kLockName));
  EXPECT_EQ(a->h.ui.lines(), std::vector<std::string>{});

  // The other computer is refused while the first holds the data set.
  TDataSentakuRec rowB = b->row();
  EXPECT_EQ(b->list->FetchSharedData(rowB, false), -1);
  ASSERT_EQ(b->h.ui.transcript().size(), 1u);
  EXPECT_EQ(b->h.ui.transcript()[0].title, kTitleDataState);
  EXPECT_EQ(b->h.ui.transcript()[0].text.rfind(kMsgSharedInUse, 0), 0u) << b->h.ui.transcript()[0].text;
  EXPECT_EQ(b->listValue("KYOYULOCK"), "0");
  EXPECT_EQ(iniValue(area, "DATASTS", "SHARE_OPCODE"), "100000003");

  // The first computer changes the data set and stores it; the second then gets the change.
  // While the data set is open, its files are not copied.
  a->h.execData(a->working(), "UPDATE ACCDEF1 SET ENTTEXT='変更後' WHERE REC=1;");
  a->h.m_attachments.clear();
  ASSERT_TRUE(a->h.dm->fnAccDatConnected(std::string(), a->working(), false));
  EXPECT_EQ(a->list->StoreSharedData(rowA, false), 0);
  EXPECT_EQ(a->h.ui.lines(), std::vector<std::string>{"warning: データが使用中のため、共有データの受け渡しを中止しました。\r[" +
                                                      a->working() + "]"});
  EXPECT_EQ(iniValue(area, "DATASTS", "SHARE_STATUS"), "2");
  a->h.dm->AccDatDisconnect(a->working(), false, false);
  ASSERT_EQ(a->list->StoreSharedData(rowA, false), 1);
  EXPECT_EQ(a->listValue("KYOYULOCK"), "0");
  EXPECT_EQ(iniValue(area, "DATASTS", "SHARE_STATUS"), "1");
  EXPECT_EQ(iniValue(area, "DATASTS", "STATUS"), "1");
  b->h.ui.clear();
  rowB = b->row();
  ASSERT_EQ(b->list->FetchSharedData(rowB, false), 1);
  EXPECT_EQ(entText(b->working()), "変更後");
  EXPECT_EQ(iniValue(area, "DATASTS", "SHARE_OPCODE"), "100000004");
  EXPECT_EQ(b->h.ui.lines(), std::vector<std::string>{});
}

// A share that cannot exchange two folders in one step (NFS, CIFS, FUSE): the stored copy
// still replaces the area whole, and nothing is left beside it.
TEST_F(SharedDataTest, StoreOnAShareWithoutTheFolderExchange) {
  TDataSentakuRec rowA = a->row();
  ASSERT_EQ(a->list->FetchSharedData(rowA, false), 1);
  a->h.execData(a->working(), "UPDATE ACCDEF1 SET ENTTEXT='交換なし' WHERE REC=1;");
  a->h.m_attachments.clear();
  {
    ScopedNoFolderExchange noExchange;
    ASSERT_EQ(a->list->StoreSharedData(rowA, false), 1);
  }
  EXPECT_EQ(entText(area), "交換なし");
  EXPECT_EQ(iniValue(area, "DATASTS", "SHARE_STATUS"), "1");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(share.path())) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"sv0001"});
}

TEST_F(SharedDataTest, UnreadableAndDamagedAreas) {
  TDataSentakuRec row = a->row();
  row.PasName = share.path() + "/gone";
  EXPECT_EQ(a->list->FetchSharedData(row, false), 0);
  ASSERT_EQ(a->h.ui.transcript().size(), 1u);
  EXPECT_EQ(a->h.ui.transcript()[0].text,
            std::string(kMsgSharedServerDown) + "\r" + kDetailSharedPath + "\r　" + share.path() + "/gone");
  a->h.ui.clear();

  IniFile ini(area + "/qxacc.ini");
  ini.writeInteger("DATASTS", "STATUS", 10);
  ASSERT_TRUE(ini.save());
  row = a->row();
  EXPECT_EQ(a->list->FetchSharedData(row, false), -1);
  ASSERT_EQ(a->h.ui.transcript().size(), 1u);
  EXPECT_EQ(a->h.ui.transcript()[0].text.rfind(kMsgSharedDamaged, 0), 0u);
  EXPECT_FALSE(fs::exists(a->working() + "/qxacc.fdb"));
  EXPECT_EQ(a->listValue("KYOYULOCK"), "0");
}

TEST_F(SharedDataTest, VanishedAreaAndUncreatableWorkingFolder) {
  // A working folder that cannot be made: nothing is fetched and the area stays free.
  TDataSentakuRec row = a->row();
  std::ofstream(a->working()) << "a file where the folder belongs";
  EXPECT_EQ(a->list->FetchSharedData(row, false), 0);
  EXPECT_EQ(a->h.ui.lines(), std::vector<std::string>{"warning: \"" + a->working() + "\"の作成に失敗しました。"});
  EXPECT_EQ(iniValue(area, "DATASTS", "SHARE_STATUS"), "1");
  EXPECT_EQ(a->listValue("KYOYULOCK"), "0");
  fs::remove(a->working());

  // An area that vanished while the data set was here is made again from the working copy.
  a->h.ui.clear();
  row = a->row();
  ASSERT_EQ(a->list->FetchSharedData(row, false), 1);
  fs::remove_all(area);
  ASSERT_EQ(a->list->StoreSharedData(row, false), 1);
  EXPECT_EQ(a->h.ui.lines(), std::vector<std::string>{"information: " + std::string(kMsgSharedAreaGone)});
  EXPECT_TRUE(fs::exists(area + "/qxacc.fdb"));
  EXPECT_EQ(iniValue(area, "DATASTS", "SHARE_STATUS"), "1");
  EXPECT_EQ(a->listValue("KYOYULOCK"), "0");
}

// A member that cannot be written while storing: the area keeps the stored data set, the
// working folder keeps the changed one, and the data set stays with the computer that has it.
TEST_F(SharedDataTest, FailedMemberStoreLosesNothing) {
  for (const char* member : {"m01", "m02"}) makeArea(area + "/" + member, std::string("支店") + member);
  a->h.exec(a->h.systemDb(), "UPDATE DATALIST SET GASSAN=1 WHERE REC=2;");
  TDataSentakuRec row = a->row();
  ASSERT_EQ(a->list->FetchSharedData(row, false), 1);
  ASSERT_EQ(row.Children.size(), 2u);
  EXPECT_EQ(row.Children[1].DispName, "02 支店m02");
  EXPECT_EQ(a->h.query(a->h.systemDb(), "SELECT COUNT(*) FROM CHILD_DATALIST WHERE REC=2"), "2");
  const std::string member2 = a->working() + "/m02";
  ASSERT_TRUE(fs::exists(member2 + "/qxacc.fdb"));

  a->h.execData(a->working(), "UPDATE ACCDEF1 SET ENTTEXT='親の変更' WHERE REC=1;");
  a->h.m_attachments.clear();
  // The second member carries a file larger than the process may write.
  const auto dbSize = fs::file_size(a->working() + "/qxacc.fdb");
  {
    std::ofstream big(member2 + "/qxacc.log", std::ios::binary);
    big.seekp(static_cast<std::streamoff>(dbSize * 2));
    big.put('x');
  }
  std::ofstream(area + "/notes.txt") << "kept with the area\n";  // not a data set's file
  const fs::perms areaPerms = fs::status(area).permissions();
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit limited = old;
  limited.rlim_cur = static_cast<rlim_t>(dbSize + 4096);
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  ::setrlimit(RLIMIT_FSIZE, &limited);
  const int stored = a->list->StoreSharedData(row, false);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);

  EXPECT_EQ(stored, 0);
  ASSERT_EQ(a->h.ui.transcript().size(), 1u);
  EXPECT_NE(a->h.ui.transcript()[0].text.find(member2), std::string::npos);
  EXPECT_EQ(entText(area), "テスト会社");            // the area keeps what was stored
  EXPECT_EQ(entText(a->working()), "親の変更");      // the working copy keeps the change
  EXPECT_EQ(iniValue(area, "DATASTS", "SHARE_STATUS"), "2");
  EXPECT_EQ(iniValue(area, "DATASTS", "STATUS"), "1");
  EXPECT_EQ(iniValue(a->working(), "DATASTS", "SHARE_STATUS"), "2");
  EXPECT_TRUE(fs::exists(area + "/m02/qxacc.fdb"));
  EXPECT_TRUE(fs::exists(area + "/notes.txt"));
  EXPECT_EQ(a->listValue("KYOYULOCK"), "1");
  std::vector<std::string> leftovers;
  for (const auto& e : fs::directory_iterator(share.path())) leftovers.push_back(e.path().filename().string());
  EXPECT_EQ(leftovers, std::vector<std::string>{"sv0001"});

  // Without the limit the whole data set is stored.
  a->h.ui.clear();
  ASSERT_EQ(a->list->StoreSharedData(row, false), 1);
  EXPECT_EQ(entText(area), "親の変更");
  EXPECT_TRUE(fs::exists(area + "/m02/qxacc.log"));
  EXPECT_TRUE(fs::exists(area + "/notes.txt"));
  EXPECT_EQ(fs::status(area).permissions(), areaPerms);  // the new folder is as open as the old one
  EXPECT_EQ(iniValue(area, "DATASTS", "SHARE_STATUS"), "1");
}

TEST(ShareAreaLockTest, ExclusiveAndStale) {
  testing::TempDir dir;
  {
    ShareAreaLock first(dir.path());
    ASSERT_TRUE(first.held());
    ShareAreaLock second(dir.path(), std::chrono::milliseconds(0));
    EXPECT_FALSE(second.held());
  }
  EXPECT_FALSE(fs::exists(dir.path() + "/" + ShareAreaLock::kLockName));

  // A lock left behind by a program that ended is broken after a minute.
  const std::string lockPath = dir.path() + "/" + ShareAreaLock::kLockName;
  std::ofstream(lockPath) << "12345\n";
  timespec times[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, lockPath.c_str(), times, 0), 0);
  ShareAreaLock taken(dir.path(), std::chrono::milliseconds(0));
  EXPECT_TRUE(taken.held());
}

// The data selection of a computer (type 0), running `script` while it is open.
void OpenSelection(Computer& c, const TDataSentakuBox::Deps& deps,
                   const std::function<void(TDataSentakuBox&, testing::FakeSentakuView&)>& script) {
  testing::FakeSentakuView* view = nullptr;
  std::function<void(TDataSentakuBox&)> run = [&](TDataSentakuBox& box) { script(box, *view); };
  TDataSentakuBox box(BsdiServices(c.h.ui), deps, [&](TDataSentakuBox& b) {
    auto v = std::make_unique<testing::FakeSentakuView>(run, b);
    view = v.get();
    return v;
  });
  box.SkipHostQuery = true;
  box.SetParams({"SyoriType=0", "FormStyle=2"});
  box.Execute(true);
}

TEST_F(SharedDataTest, TheButtonsFetchAndStoreAfterTheirConfirmations) {
  a->h.exec(a->h.systemDb(), "UPDATE DATALIST SET ENTTEXT='共有会社' WHERE REC=2;");
  OpenSelection(*a, {a->h.state, *a->h.dm, a->h.env}, [&](TDataSentakuBox& box, testing::FakeSentakuView& view) {
    const auto row = [&] { return view.rows[static_cast<std::size_t>(testing::RowOfFolder(box, view, a->working()))]; };
    box.CurrentRowChanged(testing::RowOfFolder(box, view, a->working()));
    EXPECT_TRUE(view.keys.fetchEnabled);
    a->h.ui.answer(ModalResult::No);
    box.FetchButton();
    EXPECT_EQ(a->listValue("KYOYULOCK"), "0") << "nothing fetched without a yes";
    a->h.ui.answer(ModalResult::Yes);
    box.FetchButton();
    EXPECT_EQ(row().cells[kColFetched], "1");
    EXPECT_FALSE(row().sharedIcon);
    EXPECT_TRUE(view.keys.storeEnabled);
    a->h.ui.answer(ModalResult::Yes);
    box.StoreButton();
    EXPECT_EQ(row().cells[kColFetched], "0");
    EXPECT_TRUE(row().sharedIcon);
    box.EscapeKey();
  });
  EXPECT_EQ(a->listValue("KYOYULOCK"), "0");
  EXPECT_EQ(iniValue(area, "DATASTS", "SHARE_STATUS"), "1");
  EXPECT_EQ(a->h.ui.lines(), (std::vector<std::string>{
                                 "confirmation: 共有データの取得を行います。よろしいですか？",
                                 "confirmation: 共有データの取得を行います。よろしいですか？",
                                 "progress[共有データ受信中]: 共有データから受信中…",
                                 "progress closed",
                                 "confirmation: 共有データの保管を行います。よろしいですか？",
                                 "progress[共有データ送信中]: 共有データへ送信中…",
                                 "progress closed",
                             }));
}

// Before a store the data check looks at what would go to the area: a refused data set is
// marked damaged and not stored; a damaged member stops the store with the library message.
TEST_F(SharedDataTest, AStoreChecksForDamageFirst) {
  a->h.state.sys.DataCheckKbn = 1;
  a->h.exec(a->h.systemDb(), "UPDATE DATALIST SET ENTTEXT='共有会社' WHERE REC=2;");
  struct Row {
    const char* name;
    int check;  // the data check's answer for the parent
    bool damagedMember;
    std::vector<std::string> lines;
  };
  const Row rows[] = {
      {"the data check refuses the data set", 0, false, {"confirmation: 共有データの保管を行います。よろしいですか？"}},
      {"a member is damaged", 1, true,
       {"confirmation: 共有データの保管を行います。よろしいですか？",
        "message2[警告]: 合算・分散データに破損したデータが存在するため、共有データの保管を中止します。\r"
        "データのバックアップを行っている場合は、適正な方法で破損前の状態へ戻して下さい。\r"
        "ご不明な点がございましたら、お問い合わせ先をご確認の上ご連絡下さい。"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TDataSentakuRec fetched = a->row();
    ASSERT_EQ(a->list->FetchSharedData(fetched, true), 1);
    a->h.exec(a->h.systemDb(), "UPDATE DATALIST SET DATA_STATUS=0, GASSAN=" + std::string(row.damagedMember ? "1" : "0") +
                                   " WHERE REC=2;\nDELETE FROM CHILD_DATALIST;\n");
    if (row.damagedMember)
      a->h.exec(a->h.systemDb(), "INSERT INTO CHILD_DATALIST (REC, ROWNO, GROUPID, ENTTEXT, PASNAME, NETDRIVE, KYOYULOCK, "
                                 "GASSAN, DATA_STATUS) VALUES (2, 1, 10000, '支店', '" + area + "/m01', 1, 1, 10, 1);");
    a->h.state.hooks.DataCheckHook = [&](const std::string&, const std::string&, bool, int& result) {
      result = row.check;
    };
    a->h.ui.clear();
    OpenSelection(*a, {a->h.state, *a->h.dm, a->h.env}, [&](TDataSentakuBox& box, testing::FakeSentakuView& view) {
      box.CurrentRowChanged(testing::RowOfFolder(box, view, a->working()));
      a->h.ui.answer(ModalResult::Yes);
      box.StoreButton();
      box.EscapeKey();
    });
    EXPECT_EQ(a->h.ui.lines(), row.lines);
    EXPECT_EQ(iniValue(area, "DATASTS", "SHARE_STATUS"), "2") << "nothing was stored";
    EXPECT_EQ(a->listValue("KYOYULOCK"), "1");
    EXPECT_EQ(a->listValue("DATA_STATUS"), row.damagedMember ? "0" : "1");
    // Give the area back for the next row.
    a->h.exec(a->h.systemDb(), "UPDATE DATALIST SET GASSAN=0, DATA_STATUS=0 WHERE REC=2;\nDELETE FROM CHILD_DATALIST;\n");
    a->h.state.hooks.DataCheckHook = nullptr;
    TDataSentakuRec back = a->row();
    ASSERT_EQ(a->list->StoreSharedData(back, true), 1);
  }
}

// Binding a blank slot to an area that another computer holds: the fetch is refused and the
// area stays held by the other computer (its share status is not set back).
TEST_F(SharedDataTest, AFailedFetchNeverReleasesAnotherComputersHold) {
  TDataSentakuRec rowB = b->row();
  ASSERT_EQ(b->list->FetchSharedData(rowB, false), 1);
  int putSysDef = 0;
  std::string askedDrive = "?";
  TDataSentakuBox::Deps deps{a->h.state, *a->h.dm, a->h.env, [&] { ++putSysDef; }};
  deps.chooseArea = [&](const std::string& drive) -> std::optional<ServerSentakuResult> {
    askedDrive = drive;
    return ServerSentakuResult{area, "共有会社", share.path()};
  };
  a->h.state.sys.ZenkaiDrive = "/mnt/old";
  OpenSelection(*a, deps, [&](TDataSentakuBox& box, testing::FakeSentakuView& view) {
    box.CurrentRowChanged(testing::RowOfFolder(box, view, a->h.slotFolder(1)));
    ASSERT_TRUE(view.keys.fetchEnabled) << "a blank own slot can be bound";
    box.FetchButton();
    box.EscapeKey();
  });
  EXPECT_EQ(askedDrive, "/mnt/old");
  EXPECT_EQ(a->h.state.sys.ZenkaiDrive, share.path());
  EXPECT_EQ(putSysDef, 2) << "written when the area was chosen and when the dialog closed";
  ASSERT_FALSE(a->h.ui.transcript().empty());
  EXPECT_EQ(a->h.ui.lines()[0], "progress[共有データ受信中]: 共有データから受信中…");
  EXPECT_EQ(a->h.ui.lines()[1].rfind(std::string("message[選択データの状態]: ") + kMsgSharedInUse, 0), 0u);
  EXPECT_EQ(iniValue(area, "DATASTS", "SHARE_STATUS"), "2");
  EXPECT_EQ(iniValue(area, "DATASTS", "SHARE_OPCODE"), "100000004");
  EXPECT_EQ(a->h.query(a->h.systemDb(), "SELECT NETDRIVE||','||KYOYULOCK||','||PASNAME FROM DATALIST WHERE REC=1"),
            "1,0," + area);
}

// F4 in stand-alone mode: the slot lets go of its area; the working copy goes and this
// computer's hold on the area is given back.
TEST_F(SharedDataTest, UnassignRemovesTheWorkingCopyAndGivesBackTheHold) {
  const std::string blankArea = share.path() + "/sv0002";
  fs::create_directories(blankArea);
  a->h.exec(a->h.systemDb(), "UPDATE DATALIST SET NETDRIVE=1, ENTTEXT='空き領域', PASNAME='" + blankArea +
                                 "' WHERE REC=3;");
  TDataSentakuRec row3;
  ASSERT_EQ(a->list->ReadFolderRecord(a->h.slotFolder(3), row3), 1);
  ASSERT_EQ(a->list->FetchSharedData(row3, false), 1);
  ASSERT_EQ(iniValue(blankArea, "DATASTS", "SHARE_STATUS"), "2");
  OpenSelection(*a, {a->h.state, *a->h.dm, a->h.env}, [&](TDataSentakuBox& box, testing::FakeSentakuView& view) {
    box.CurrentRowChanged(testing::RowOfFolder(box, view, a->h.slotFolder(3)));
    EXPECT_EQ(view.keys.caption(SentakuKey::F4), "F4:割当解除");
    a->h.ui.answer(ModalResult::Cancel);
    box.FunctionKey(4);
    EXPECT_TRUE(fs::is_directory(a->h.slotFolder(3))) << "nothing without the agreement";
    a->h.ui.answer(ModalResult::Ok);
    box.FunctionKey(4);
    box.EscapeKey();
  });
  EXPECT_EQ(a->h.ui.lines()[0], "message[共有データの割当解除]: 選択した共有データの割り当てを解除します。\rよろしいですか？\r"
                                "【データ名】\r　空き領域\r【会計期間】\r　" + row3.KikanText +
                                "\r【共有データフォルダ】\r　" + blankArea);
  EXPECT_FALSE(fs::exists(a->h.slotFolder(3)));
  EXPECT_EQ(iniValue(blankArea, "DATASTS", "SHARE_STATUS"), "1");
  EXPECT_EQ(a->h.query(a->h.systemDb(), "SELECT NETDRIVE||','||KYOYULOCK||','||PASNAME FROM DATALIST WHERE REC=3"),
            "0,0," + a->h.slotFolder(3));
}

// Two processes (two computers) fetch the same free area at once: exactly one takes it.
// Each child runs the test below in a process of its own.
TEST(SharedDataRace, TwoProcessesGiveOneTaker) {
  testing::TempDir share;
  const std::string area = share.path() + "/sv0001";
  {
    Computer maker(share.path(), area, 9);
    maker.h.createDataSet(area);
  }
  std::vector<pid_t> children;
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  for (int n = 0; n < 2; ++n) {
    std::vector<std::string> envText;
    for (char** e = environ; *e != nullptr; ++e) envText.emplace_back(*e);
    envText.push_back("ZR_SHARED_RACE_ROOT=" + share.path());
    envText.push_back("ZR_SHARED_RACE_OUT=" + share.path() + "/result" + std::to_string(n));
    std::vector<char*> envp;
    for (std::string& t : envText) envp.push_back(t.data());
    envp.push_back(nullptr);
    std::string arg0 = self;
    std::string filter = "--gtest_filter=SharedDataRaceChild.*";
    char* argv[] = {arg0.data(), filter.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::vector<std::string> results;
  for (int n = 0; n < 2; ++n) {
    std::ifstream in(share.path() + "/result" + std::to_string(n));
    std::string r;
    in >> r;
    results.push_back(r);
  }
  std::sort(results.begin(), results.end());
  EXPECT_EQ(results, (std::vector<std::string>{"-1", "1"}));
}

TEST(SharedDataRaceChild, Fetch) {
  const char* root = std::getenv("ZR_SHARED_RACE_ROOT");
  if (root == nullptr) GTEST_SKIP() << "runs only as a child of SharedDataRace";
  Computer me(root, std::string(root) + "/sv0001", static_cast<int>(::getpid() % 1000) + 1);
  TDataSentakuRec row = me.row();
  const int result = me.list->FetchSharedData(row, true);
  std::ofstream(std::getenv("ZR_SHARED_RACE_OUT")) << result << "\n";
}

}  // namespace
}  // namespace zr
