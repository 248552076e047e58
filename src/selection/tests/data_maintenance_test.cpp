// The data maintenance functions of the data selection dialog, driven through the module call
// with the processing types another program starts it with, on real data sets in stand-alone
// mode: copy and paste with its refusals and checks, delete inside the data roots only,
// create through the creation module, the distributed members, save and restore with the
// summary trailer, and the fault table (a full disk, a failing fsync, a killed program) under
// which the target and its members stay as they were.
#include <filesystem>
#include <functional>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/backup_restore_thread.h"
#include "data/data_infomation.h"
#include "data/my_number_store.h"
#include "library/call_module.h"
#include "library/library_messages.h"
#include "library/module_registry.h"
#include "library/periphery_modules.h"
#include "platform/file_bytes.h"
#include "platform/file_faults.h"
#include "platform/ini_file.h"
#include "selection/data_maintenance.h"
#include "selection/data_maintenance_files.h"
#include "selection/data_sentaku_box.h"
#include "selection/tests/fake_sentaku_view.h"
#include "testsupport/data_set_fixture.h"
#include "testsupport/fault_run.h"

namespace zr {
namespace {

namespace fs = std::filesystem;
using testing::DataSetHarness;
using testing::FakeSentakuView;
using Script = std::function<void(TDataSentakuBox&)>;

class DataMaintenanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Six system list rows to match DataListCnt below; slot 2 gets no data set and no list update,
    // so it stays the blank slot the paste, create and restore tests aim at.
    h.createSystemDatabase(6);
    h.state.lib.DataListCnt = 6;
    h.state.sys.OpCode = 100000007;
    h.state.sys.FullAccess = 1;
    h.state.sys.AppName = "ルミナ財務";
    h.state.sys.CommonDir = h.m_root.path();
    h.state.sys.TempDir = h.m_root.path() + "/temp";
    fs::create_directories(h.state.sys.TempDir);
    // Deletion checks folders against these roots. The delete-refusal test narrows them to the
    // temporary folder alone and restores this pair after each row.
    h.dm->setProtectedRoots({h.dataRoot(), h.state.sys.TempDir});
    // Slot 1: さくら商事; slot 2: blank; slot 3: a consolidated data set with two members;
    // slot 4: 旧版商事 (another company).
    h.createDataSet(h.slotFolder(1));
    testing::DataSetShape other;
    other.shougou = "株式会社ほか";
    h.createDataSet(h.slotFolder(4), other);
    h.createDataSet(h.slotFolder(3));
    h.createDataSet(h.slotFolder(3) + "/a");
    h.createDataSet(h.slotFolder(3) + "/b");
    // Each data set carries a mark of its own, so that a test sees which one a folder holds.
    for (const auto& [folder, mark] : std::vector<std::pair<std::string, std::string>>{
             {h.slotFolder(1), "台帳"}, {h.slotFolder(3), "合算"}, {h.slotFolder(3) + "/a", "本店"},
             {h.slotFolder(3) + "/b", "支店"}, {h.slotFolder(4), "別会社"}})
      h.execData(folder, "INSERT INTO ACCREG (AGROUP, ACODE, ATYPE, ATEXT) VALUES ('テスト', 'K', '文字列', '" + mark + "');\n");
    // Row 3 has GASSAN=1 and two CHILD_DATALIST rows (ROWNO 1 and 2) whose PASNAME points at its
    // /a and /b subfolders. The paste test expects these rows rebased onto the target slot.
    h.exec(h.systemDb(),
           "UPDATE DATALIST SET ENTTEXT='さくら商事', SHOUGOU='株式会社テスト商事', DATATYPE=1, CODETYPE=1, NENDO=12, "
           "KISHU='2020-04-01', KIMATU='2021-03-31', VER_MAJOR=14, DATACODE='A100' WHERE REC=1;\n"
           "UPDATE DATALIST SET ENTTEXT='合算会社', DATATYPE=1, CODETYPE=1, NENDO=12, VER_MAJOR=14, GASSAN=1, "
           "DATACODE='A300' WHERE REC=3;\n"
           "UPDATE DATALIST SET ENTTEXT='旧版商事', DATATYPE=1, CODETYPE=1, NENDO=12, VER_MAJOR=14, DATACODE='A400' "
           "WHERE REC=4;\n"
           "INSERT INTO CHILD_DATALIST (REC, ROWNO, GROUPID, ENTTEXT, PASNAME, GASSAN) VALUES (3, 1, 10000, '本店', '" +
               h.slotFolder(3) + "/a', 10);\n"
               "INSERT INTO CHILD_DATALIST (REC, ROWNO, GROUPID, ENTTEXT, PASNAME, GASSAN) VALUES (3, 2, 10000, "
               "'支店', '" +
               h.slotFolder(3) + "/b', 10);\n");
    // Drops the harness's connections opened by the setup queries, so the module under test starts
    // with no database still attached by the harness.
    h.m_attachments.clear();
    RegisterLibraryModules(modules, {h.ui, hostQuery, {}});
    // The factory runs on each module call, so it reads `periphery` and `script` as they stand
    // then. A test may set periphery.callModule or addMember after SetUp and still reach the new
    // dialog. `view` always points at the latest dialog's view.
    modules.FillModule<TDataSentakuBox>(libmsg::kModuleDataSenkaku, [this] {
      TDataSentakuBox::Deps deps{h.state, *h.dm, h.env};
      deps.periphery = periphery;
      return std::make_unique<TDataSentakuBox>(BsdiServices(h.ui), deps, [this](TDataSentakuBox& box) {
        auto v = std::make_unique<FakeSentakuView>(script, box);
        view = v.get();
        return v;
      });
    });
  }

  // `script` must be stored before CallModule, because the view is built inside that call and
  // takes the script then. The return value is the module result: 1 after a completed type-5 save
  // or restore, -99 when the run ends by ESC or a declined or refused step.
  int call(const std::string& params, std::function<void(TDataSentakuBox&)> s) {
    script = std::move(s);
    return CallModule(modules, h.ui, libmsg::kModuleDataSenkaku, 1, params);
  }
  // Asserts that the folder has a row in the list, then moves the selection there as the operator
  // would. The failure message names the folder that was not found.
  void select(TDataSentakuBox& box, const std::string& folder) {
    const int row = testing::RowOfFolder(box, *view, folder);
    ASSERT_GE(row, 0) << folder;
    box.CurrentRowChanged(row);
  }
  // Returns "" when the information file or the key is missing, so a removed data set reads as an
  // empty status.
  std::string ini(const std::string& folder, const std::string& key) {
    return IniFile(folder + "/qxacc.ini").readString("DATASTS", key, "");
  }
  std::string accreg(const std::string& folder, const std::string& group, const std::string& key) {
    // The query attaches the data set's database; clearing every attachment afterwards keeps a
    // later module call from meeting it still held.
    const std::string value =
        h.query(h.userDb(folder), "SELECT ATEXT FROM ACCREG WHERE AGROUP='" + group + "' AND ACODE='" + key + "'");
    h.m_attachments.clear();
    return value;
  }
  std::string listName(int rec) {
    // Only the system database's attachment is dropped here, leaving any other harness attachments
    // as they were.
    const std::string value = h.query(h.systemDb(), "SELECT ENTTEXT FROM DATALIST WHERE REC=" + std::to_string(rec));
    h.m_attachments.erase(h.systemDb());
    return value;
  }
  std::string mark(const std::string& folder) { return accreg(folder, "テスト", "K"); }
  // Pastes `source` into slot 4 under each fault of the table in turn until one lets the copy
  // through: slot 4 is then the whole copy (`copied`), before that exactly what it was (`before`).
  void pasteUnderEveryFault(const std::string& source, const std::string& before, const std::string& copied) {
    // Only the data root is passed, so the copy and swap work inside it.
    const std::vector<std::string> roots{h.dataRoot()};
    for (const auto& fault : testing::FaultTable()) {
      SCOPED_TRACE(fault.name);
      (void)testing::SaveUnderFault(fault, [&] {
        return BuildPasteCopy(roots, source, h.slotFolder(4), "qxacc.fdb", false) &&
               SwapInPasteCopy(roots, h.slotFolder(4), "qxacc.fdb");
      });
      const std::string after = mark(h.slotFolder(4));
      // A changed mark means the swap went through, so it must be the whole copy, and the loop
      // stops. An unchanged mark means the fault stopped it, and the leftover work is discarded
      // before the next fault is tried.
      if (after != before) {
        EXPECT_EQ(after, copied);
        break;
      }
      DiscardPasteCopy(roots, h.slotFolder(4));
      EXPECT_FALSE(fs::exists(PasteWorkFolder(h.slotFolder(4))));
    }
  }

  DataSetHarness h;
  HostQueryFn hostQuery;
  ModuleRegistry modules;
  MaintenancePeriphery periphery;
  std::function<void(TDataSentakuBox&)> script;
  // Owned by the dialog the factory built; valid only while that dialog is alive, i.e. inside a
  // script.
  FakeSentakuView* view = nullptr;
};

// ---- Copy and paste ----

TEST_F(DataMaintenanceTest, CopyAndPasteIntoABlankSlotMakesANamedCopy) {
  call("SyoriType=0", [&](TDataSentakuBox& box) {
    select(box, h.slotFolder(1));
    // F2 on a selected row starts paste mode with that row as the source. The F2 caption turns to
    // the paste label, and the source's STATUS shows 6 for as long as the mode lasts.
    box.FunctionKey(2);
    EXPECT_TRUE(box.Maintenance().PasteMode());
    EXPECT_EQ(view->keys.caption(SentakuKey::F2), "F2:貼り付け");
    EXPECT_EQ(ini(h.slotFolder(1), "STATUS"), "6") << "the source is コピー中";
    select(box, h.slotFolder(2));
    // F2 a second time, now on the blank slot, performs the paste and ends paste mode.
    box.FunctionKey(2);
    EXPECT_FALSE(box.Maintenance().PasteMode());
    box.EscapeKey();
  });
  // Both STATUS values back at 1 show that the copying state on the source and the target's state
  // are settled once the paste ends.
  EXPECT_EQ(ini(h.slotFolder(1), "STATUS"), "1");
  EXPECT_EQ(ini(h.slotFolder(2), "STATUS"), "1");
  EXPECT_EQ(accreg(h.slotFolder(2), "テスト", "K"), "台帳");
  // A plain data set pasted keeps its consolidation flag at 0, and the list row gets the source
  // name with the copy suffix.
  EXPECT_EQ(accreg(h.slotFolder(2), "基本設定", "合算データ区分"), "0");
  EXPECT_EQ(listName(2), "さくら商事～コピー");
  EXPECT_FALSE(fs::exists(PasteWorkFolder(h.slotFolder(2))));
}

TEST_F(DataMaintenanceTest, PastingAConsolidatedDataSetBringsItsMembersRebased) {
  call("SyoriType=0", [&](TDataSentakuBox& box) {
    select(box, h.slotFolder(3));
    box.FunctionKey(2);
    select(box, h.slotFolder(2));
    box.FunctionKey(2);
    box.EscapeKey();
  });
  EXPECT_EQ(mark(h.slotFolder(2)), "合算");
  EXPECT_EQ(mark(h.slotFolder(2) + "/a"), "本店");
  EXPECT_EQ(mark(h.slotFolder(2) + "/b"), "支店");
  EXPECT_EQ(accreg(h.slotFolder(2), "基本設定", "合算データ区分"), "1");
  EXPECT_EQ(accreg(h.slotFolder(2), "基本設定", "合算データ数"), "2");
  // The member rows of the new row 2 must list the pasted subfolders in ROWNO order, not the
  // source's slot-3 paths.
  EXPECT_EQ(h.query(h.systemDb(), "SELECT LIST(PASNAME, ';') FROM (SELECT PASNAME FROM CHILD_DATALIST WHERE REC=2 ORDER BY ROWNO)"),
            h.slotFolder(2) + "/a;" + h.slotFolder(2) + "/b");
  EXPECT_EQ(h.query(h.systemDb(), "SELECT GASSAN FROM DATALIST WHERE REC=2"), "1");
  // h.query attached the system database directly, so the attachment is dropped before mark()
  // reads data sets.
  h.m_attachments.clear();
  // The source and its members are untouched.
  EXPECT_EQ(mark(h.slotFolder(3) + "/a"), "本店");
  EXPECT_EQ(ini(h.slotFolder(3), "STATUS"), "1");
}

TEST_F(DataMaintenanceTest, CloudSharedRowsAreRefused) {
  // Marks only row 4 as cloud-shared. Each row below aims its action at slot 4 (as paste target,
  // delete or F7 restore) and must meet the matching refusal.
  h.exec(h.systemDb(), "UPDATE DATALIST SET CLOUD=1 WHERE REC=4;\n");
  h.m_attachments.clear();
  struct Row {
    const char* name;
    std::string params;
    Script script;
    std::string line;
  };
  const Row rows[] = {
      {"paste into", "SyoriType=0",
       [&](TDataSentakuBox& box) {
         select(box, h.slotFolder(1));
         box.FunctionKey(2);
         select(box, h.slotFolder(4));
         box.FunctionKey(2);
       },
       "information: クラウドシェアデータのため貼り付け処理は行えません。"},
      {"delete", "SyoriType=0",
       [&](TDataSentakuBox& box) {
         select(box, h.slotFolder(4));
         box.FunctionKey(5);
       },
       "information: クラウドシェアデータのため削除処理は行えません。"},
      {"restore onto", "SyoriType=0",
       [&](TDataSentakuBox& box) {
         select(box, h.slotFolder(4));
         box.FunctionKey(7);
       },
       "information: クラウドシェアデータのため復元処理は行えません。"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Cleared per row, so that back() is this row's last message and not one left by the row
    // before.
    h.ui.clear();
    call(row.params, [&](TDataSentakuBox& box) {
      row.script(box);
      box.EscapeKey();
    });
    ASSERT_FALSE(h.ui.lines().empty());
    EXPECT_EQ(h.ui.lines().back(), row.line);
    // Slot 4 keeps its own mark after every refusal.
    EXPECT_EQ(mark(h.slotFolder(4)), "別会社");
  }
}

TEST_F(DataMaintenanceTest, PasteRefusalsChangeNothing) {
  struct Row {
    const char* name;
    std::string source;
    std::string target;
    std::vector<std::string> lines;
  };
  const Row rows[] = {
      {"onto its own row: paste mode ends", h.slotFolder(1), h.slotFolder(1), {}},
      {"a member into another member of its block", h.slotFolder(3) + "/a", h.slotFolder(3) + "/b",
       {"information: 同ブロックの分散入力データからの貼り付けは行えません。"}},
      {"a normal data set onto a consolidated row", h.slotFolder(1), h.slotFolder(3),
       {"message2[警告]: 貼り付け先の合算データ区分が妥当ではありません。\rデータリストの空行を選んで処理を行って下さい。\r\r"
        "以下のパターンの復元（貼付）は禁止されています。\r ①通常データ       を 合算データ（合算本支店データ） へ\r"
        " ②分散データ       を 合算データ（合算本支店データ） へ\r ③合算データ       を 合算本支店データ へ\r"
        " ④合算本支店データ を 合算データ へ"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string before = mark(row.target);
    h.ui.clear();
    call("SyoriType=0", [&](TDataSentakuBox& box) {
      select(box, row.source);
      box.FunctionKey(2);
      // ASSERT inside the script returns only from the script, not from the test.
      ASSERT_TRUE(box.Maintenance().PasteMode());
      select(box, row.target);
      box.FunctionKey(2);
      EXPECT_FALSE(box.Maintenance().PasteMode());
      box.EscapeKey();
    });
    // Each refusal must also end paste mode, leave the target's mark and return the source's
    // STATUS to 1.
    EXPECT_EQ(h.ui.lines(), row.lines);
    EXPECT_EQ(mark(row.target), before);
    EXPECT_EQ(ini(row.source, "STATUS"), "1");
  }
}

TEST_F(DataMaintenanceTest, AnAttachedTargetIsNeitherPastedNorRestoredOver) {
  const std::string folder = h.m_root.path() + "/backup";
  // Saves slot 1 through processing type 5 into the backup folder and requires the result 1 before
  // the rows run.
  ASSERT_EQ(call("SyoriType=5\rOnlySA_Syori=Backup\rOnlySA_BackupPath=" + folder,
                 [&](TDataSentakuBox& box) { select(box, h.slotFolder(1)), box.Choose(); }),
            1);
  // The target's information file is there, so that the state check reads it and leaves the
  // data module's attachment (another holder of the database) alone.
  IniFile info(h.slotFolder(4) + "/qxacc.ini");
  info.writeString("DATASTS", "STATUS", "1");
  ASSERT_TRUE(info.save());
  struct Row {
    const char* name;
    Script script;
    std::string line;
  };
  const Row rows[] = {
      {"paste",
       [&](TDataSentakuBox& box) {
         select(box, h.slotFolder(1));
         box.FunctionKey(2);
         select(box, h.slotFolder(4));
         // Attaches slot 4 through the data module after selecting it, so the paste meets a
         // database that someone else holds.
         ASSERT_TRUE(h.dm->fnAccDatConnected("", h.slotFolder(4), false));
         box.FunctionKey(2);
       },
       "information: このデータは他のオペレータが使用中のため貼り付けは行えません。"},
      {"restore",
       [&](TDataSentakuBox& box) {
         select(box, h.slotFolder(4));
         ASSERT_TRUE(h.dm->fnAccDatConnected("", h.slotFolder(4), false));
         box.FunctionKey(7);
       },
       "information: このデータは他のオペレータが使用中のため復元処理は行えません。"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    h.ui.clear();
    call("SyoriType=0", [&](TDataSentakuBox& box) {
      row.script(box);
      box.EscapeKey();
    });
    // Detached before any check, so mark() can open slot 4 and the next row starts with it free.
    h.dm->AccDatDisconnect(h.slotFolder(4), false, false);
    ASSERT_FALSE(h.ui.lines().empty());
    EXPECT_EQ(h.ui.lines().back(), row.line);
    EXPECT_EQ(mark(h.slotFolder(4)), "別会社");
    EXPECT_EQ(ini(h.slotFolder(1), "STATUS"), "1");
  }
}

TEST_F(DataMaintenanceTest, EscEndsPasteModeAndKeepsTheDialogOpen) {
  int result = 0;
  result = call("SyoriType=0", [&](TDataSentakuBox& box) {
    select(box, h.slotFolder(1));
    box.FunctionKey(2);
    // With paste mode on, ESC only leaves the mode and restores the F2 caption; the call still
    // returns -99 once the script ends.
    box.EscapeKey();
    EXPECT_FALSE(box.Maintenance().PasteMode());
    EXPECT_EQ(view->keys.caption(SentakuKey::F2), "F2:コピー");
  });
  EXPECT_EQ(result, -99) << "the first ESC only ends the paste mode";
  EXPECT_EQ(ini(h.slotFolder(1), "STATUS"), "1");
}

TEST_F(DataMaintenanceTest, PasteOverANamedDataSetAsksFirstAndALongNameIsCut) {
  // A name of 20 full-width characters would grow past the 40 bytes of its column.
  h.exec(h.systemDb(), "UPDATE DATALIST SET ENTTEXT='あいうえおかきくけこさしすせそたちつてと' WHERE REC=1;\n");
  h.m_attachments.clear();
  // Another company: the comparison box is the question; cancelled, nothing changes.
  h.ui.answer(ModalResult::Cancel);
  call("SyoriType=0", [&](TDataSentakuBox& box) {
    select(box, h.slotFolder(1));
    box.FunctionKey(2);
    select(box, h.slotFolder(4));
    box.FunctionKey(2);
    box.EscapeKey();
  });
  ASSERT_FALSE(h.ui.transcript().empty());
  EXPECT_EQ(h.ui.transcript().back().title, "データ照合チェックの結果");
  EXPECT_EQ(mark(h.slotFolder(4)), "別会社");
  // Agreed: the copy replaces it, named with the cut name.
  h.ui.clear();
  h.ui.answer(ModalResult::Ok);
  call("SyoriType=0", [&](TDataSentakuBox& box) {
    select(box, h.slotFolder(1));
    box.FunctionKey(2);
    select(box, h.slotFolder(4));
    box.FunctionKey(2);
    box.EscapeKey();
  });
  // Although the source name is 20 full-width characters, the pasted row's name is exactly that
  // name with no copy suffix.
  EXPECT_EQ(listName(4), "あいうえおかきくけこさしすせそたちつてと");
  EXPECT_EQ(accreg(h.slotFolder(4), "テスト", "K"), "台帳");
}

// NFS, CIFS and many FUSE mounts cannot exchange two folders in one step: the paste puts the
// copy in place by renames, and the old data set goes only after the copy has its name.
TEST_F(DataMaintenanceTest, PasteOnAFileSystemWithoutTheFolderExchange) {
  // Scoped object: the folder exchange stays unavailable until this test ends, so both the plain
  // paste and the fault loop below take the rename path.
  ScopedNoFolderExchange noExchange;
  h.ui.answer(ModalResult::Ok);  // agrees to the comparison box (another company)
  call("SyoriType=0", [&](TDataSentakuBox& box) {
    select(box, h.slotFolder(1));
    box.FunctionKey(2);
    select(box, h.slotFolder(4));
    box.FunctionKey(2);
    box.EscapeKey();
  });
  EXPECT_EQ(mark(h.slotFolder(4)), "台帳");
  EXPECT_EQ(ini(h.slotFolder(4), "STATUS"), "1");
  // Work and parked folders are dot-named, so any name starting with a dot in the data root is a
  // leftover.
  for (const std::string& name : testing::NamesIn(h.dataRoot()))
    EXPECT_NE(name.front(), '.') << "no work or parked folder is left: " << name;

  // Under every fault of the table the target is either the whole copy or what it was.
  pasteUnderEveryFault(h.slotFolder(3) + "/a", "台帳", "本店");
}

// ---- Delete ----

TEST_F(DataMaintenanceTest, DeletingAPermanentSlotEmptiesItsFolderAndKeepsTheRow) {
  // An operator's subfolder and file placed in the slot; the delete must remove only the data
  // set's own files and leave notes.txt.
  fs::create_directories(h.slotFolder(1) + "/mine");
  ASSERT_TRUE(WriteFileBytes(h.slotFolder(1) + "/notes.txt", "the operator's own file"));
  // Ok agrees to the delete confirmation.
  h.ui.answer(ModalResult::Ok);
  call("SyoriType=0", [&](TDataSentakuBox& box) {
    select(box, h.slotFolder(1));
    box.FunctionKey(5);
    box.EscapeKey();
  });
  EXPECT_FALSE(fs::exists(h.userDb(h.slotFolder(1))));
  EXPECT_FALSE(fs::exists(h.slotFolder(1) + "/qxacc.ini"));
  EXPECT_TRUE(fs::exists(h.slotFolder(1) + "/notes.txt")) << "only the data set's own files go";
  // The DATALIST row for slot 1 still exists; only its content is cleared, so the name reads
  // empty.
  EXPECT_EQ(h.query(h.systemDb(), "SELECT COUNT(*) FROM DATALIST WHERE REC=1"), "1");
  h.m_attachments.clear();
  EXPECT_EQ(listName(1), "") << "the refresh turns the slot blank";
}

TEST_F(DataMaintenanceTest, DeleteRefusesOutsideTheRootsAnAttachedDatabaseAndTheCurrentData) {
  struct Row {
    const char* name;
    std::function<void()> arrange;
    std::string line;
  };
  const Row rows[] = {
      {"a folder outside the data roots",
       [&] { h.dm->setProtectedRoots({h.state.sys.TempDir}); },
       "error: データフォルダの外にあるため、このデータは削除できません。"},
      {"an attached database", [&] { ASSERT_TRUE(h.dm->fnAccDatConnected("", h.slotFolder(1), false)); },
       "information: このデータは他のオペレータが使用中のため削除は行えません。"},
      {"the current data set, also when marked damaged",
       [&] {
         h.state.sys.DataDir = h.slotFolder(1);
         h.exec(h.systemDb(), "UPDATE DATALIST SET DATA_STATUS=1 WHERE REC=1;\n");
         h.m_attachments.clear();
       },
       "information: このデータは前回起動データのため削除は行えません。"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    h.ui.clear();
    // Each row arranges one obstacle before the delete on slot 1. The reset after the call undoes
    // all three, so rows do not leak into each other.
    row.arrange();
    call("SyoriType=0", [&](TDataSentakuBox& box) {
      select(box, h.slotFolder(1));
      box.FunctionKey(5);
      box.EscapeKey();
    });
    ASSERT_FALSE(h.ui.lines().empty());
    // front(), since the refusal must be the first message the delete shows.
    EXPECT_EQ(h.ui.lines().front(), row.line);
    EXPECT_TRUE(fs::exists(h.userDb(h.slotFolder(1))));
    h.dm->AccDatDisconnect(h.slotFolder(1), false, false);
    h.dm->setProtectedRoots({h.dataRoot(), h.state.sys.TempDir});
    h.state.sys.DataDir.clear();
  }
}

TEST_F(DataMaintenanceTest, RemoveDataSetFilesNeverLeavesItsRootNorFollowsALink) {
  const std::string outside = h.m_root.path() + "/outside";
  h.createDataSet(outside);
  h.m_attachments.clear();
  fs::create_symlink(outside, h.dataRoot() + "/link");
  const std::vector<std::string> roots{h.dataRoot()};
  // The outside folder is refused as outside the roots before anything is touched.
  EXPECT_EQ(RemoveDataSetFiles(roots, outside, "qxacc.fdb", true), FolderFilesOutcome::OutsideRoots);
  // A symbolic link inside the root pointing outside must not be followed to a completed removal;
  // any outcome but Done passes.
  EXPECT_NE(RemoveDataSetFiles(roots, h.dataRoot() + "/link", "qxacc.fdb", true), FolderFilesOutcome::Done);
  // A path that lexically starts in the root but climbs out through ".." is judged by where it
  // leads.
  EXPECT_EQ(RemoveDataSetFiles(roots, h.dataRoot() + "/../outside", "qxacc.fdb", true), FolderFilesOutcome::OutsideRoots);
  // All three attempts left the outside data set's database in place.
  EXPECT_TRUE(fs::exists(h.userDb(outside)));
}

// ---- Create and members ----

TEST_F(DataMaintenanceTest, CreateThroughTheCreationModuleAndItsCancel) {
  int wizardResult = 1;
  std::string params;
  // Stands in for the creation module. It checks that slot 2 is marked STATUS 9 while it runs,
  // records the parameters, and makes a data set only when it answers 1.
  periphery.callModule = [&](const std::string& module, const std::string& p) {
    EXPECT_EQ(module, "QvKihonWiz");
    params = p;
    EXPECT_EQ(ini(h.slotFolder(2), "STATUS"), "9") << "新規作成中 while the module runs";
    if (wizardResult == 1) h.createDataSet(h.slotFolder(2));
    h.m_attachments.clear();
    return wizardResult;
  };
  struct Row {
    const char* name;
    int result;
    bool folderBefore;
    bool dbAfter;
    bool folderAfter;
  };
  const Row rows[] = {
      {"cancel on a new folder removes it", 2, false, false, false},
      {"cancel on a folder that held files keeps them", 2, true, false, true},
      {"an error result leaves no creating state", 0, false, false, true},
      {"created", 1, false, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row starts from no slot-2 folder, optionally seeded with keep.txt.
    fs::remove_all(h.slotFolder(2));
    if (row.folderBefore) {
      fs::create_directories(h.slotFolder(2));
      ASSERT_TRUE(WriteFileBytes(h.slotFolder(2) + "/keep.txt", "x"));
    }
    wizardResult = row.result;
    call("SyoriType=0", [&](TDataSentakuBox& box) {
      select(box, h.slotFolder(2));
      box.FunctionKey(3);
      box.EscapeKey();
    });
    // The module is told the slot's folder, its list row 2 and a PHandle of 0.
    EXPECT_EQ(params, "DataPath=" + h.slotFolder(2) + "\rDataListRec=2\rPHandle=0");
    EXPECT_EQ(fs::exists(h.userDb(h.slotFolder(2))), row.dbAfter);
    EXPECT_EQ(fs::exists(h.slotFolder(2)), row.folderAfter);
    if (row.folderBefore) {
      EXPECT_TRUE(fs::exists(h.slotFolder(2) + "/keep.txt"));
    }
    // Wherever an information file remains, it must not still show the creating state.
    if (fs::exists(h.slotFolder(2) + "/qxacc.ini")) {
      EXPECT_NE(ini(h.slotFolder(2), "STATUS"), "9");
    }
  }
}

TEST_F(DataMaintenanceTest, TheHundredthMemberIsRefused) {
  std::string script99;
  // Rows 3 to 99 join the two members from SetUp, giving slot 3 exactly 99 members.
  for (int n = 3; n <= 99; ++n)
    script99 += "INSERT INTO CHILD_DATALIST (REC, ROWNO, GROUPID, ENTTEXT, PASNAME, GASSAN) VALUES (3, " +
                std::to_string(n) + ", 10000, 'm', '" + h.slotFolder(3) + "/m" + std::to_string(n) + "', 10);\n";
  h.exec(h.systemDb(), script99);
  h.m_attachments.clear();
  int added = 0;
  // Counts calls to the add-member hook; staying at 0 shows the 99-member limit stops F3 before
  // the hook is reached.
  periphery.addMember = [&](std::int32_t, const std::string&) { return ++added > 0; };
  call("SyoriType=0", [&](TDataSentakuBox& box) {
    select(box, h.slotFolder(3));
    box.FunctionKey(3);
    box.EscapeKey();
  });
  EXPECT_EQ(added, 0);
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{"information: これ以上の分散データの追加は行えません。(最大99件)\r"});
}

// ---- Save and restore (processing type 5, as the take-out starts it) ----

TEST_F(DataMaintenanceTest, TypeFiveSavesWithTheTrailerAndRestoresIntoASlot) {
  const std::string folder = h.m_root.path() + "/backup";
  const std::string save = "SyoriType=5\rOnlySA_Syori=Backup\rOnlySA_BackupPath=" + folder;
  const std::string restore = "SyoriType=5\rOnlySA_Syori=Restore\rOnlySA_BackupPath=" + folder;
  // The comma operator runs select and then Choose in one expression; Choose on the row starts the
  // save that processing type 5 asked for.
  EXPECT_EQ(call(save, [&](TDataSentakuBox& box) { select(box, h.slotFolder(1)), box.Choose(); }), 1);
  EXPECT_EQ(h.ui.lines(), (std::vector<std::string>{"progress[保存中]: 保存中、しばらくお待ちください…", "progress closed"}));
  MyNumberStore store(*h.dm, h.clock);
  TBackupRestoreThread reader(*h.dm, store);
  ASSERT_TRUE(reader.ReadSummaryTrailer(folder + "/qxacc.fbk", false));
  EXPECT_EQ(reader.Summary.Shougou, "株式会社テスト商事");
  // The trailer holds the period dates with slashes, while DATALIST stores them with hyphens.
  EXPECT_EQ(reader.Summary.Kishu, "2020/04/01");
  EXPECT_EQ(reader.Summary.Kimatu, "2021/03/31");
  EXPECT_EQ(reader.Summary.Gassan, 0);

  // Into the blank slot: no question; the slot gets the data set and its row.
  EXPECT_EQ(call(restore, [&](TDataSentakuBox& box) { select(box, h.slotFolder(2)), box.Choose(); }), 1);
  EXPECT_EQ(mark(h.slotFolder(2)), "台帳");
  EXPECT_EQ(ini(h.slotFolder(2), "STATUS"), "1");
  // No restore work file is left beside the new database.
  EXPECT_FALSE(fs::exists(RestoreWorkFile(h.userDb(h.slotFolder(2)))));
  EXPECT_EQ(listName(2), "テスト会社");
  EXPECT_EQ(accreg(h.slotFolder(2), "基本設定", "合算データ区分"), "0");

  struct Row {
    const char* name;
    std::string target;
    ModalResult answer;
    std::string titleOrLine;
    std::string markAfter;
  };
  const Row rows[] = {
      {"onto its own named data set: asked, declined", h.slotFolder(1), ModalResult::Cancel,
       "message2[確認]: 「さくら商事」にデータを復元します。\rよろしいですか？", "台帳"},
      {"onto a consolidated row: the pattern warning", h.slotFolder(3), ModalResult::Ok, "警告", "合算"},
      {"onto another company: the comparison, declined", h.slotFolder(4), ModalResult::Cancel,
       "データ照合チェックの結果", "別会社"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    h.ui.clear();
    // Only the non-Ok answers are queued; the consolidated row must refuse with its pattern
    // warning either way.
    if (row.answer != ModalResult::Ok) h.ui.answer(row.answer);
    EXPECT_EQ(call(restore, [&](TDataSentakuBox& box) { select(box, row.target), box.Choose(); }), -99);
    bool seen = false;
    // The expected text may come as a dialog title (comparison box) or as a message line, so both
    // are searched.
    for (const auto& rec : h.ui.transcript()) seen = seen || rec.title == row.titleOrLine;
    for (const auto& line : h.ui.lines()) seen = seen || line == row.titleOrLine;
    EXPECT_TRUE(seen) << ::testing::PrintToString(h.ui.lines());
    EXPECT_EQ(mark(row.target), row.markAfter);
    // Every declined or refused restore leaves the target's mark and a STATUS of 1.
    EXPECT_EQ(ini(row.target, "STATUS"), "1");
  }
}

TEST_F(DataMaintenanceTest, SaveAndRestoreThroughTheirDialogsWithTheFolderHistory) {
  h.state.sys.IniDir = h.m_root.path() + "/ini";
  fs::create_directories(h.state.sys.IniDir);
  const std::string folder = h.m_root.path() + "/usb";
  // rowFolder and number are captured by value, because the returned script outlives this lambda's
  // parameters.
  const auto key = [&](const std::string& rowFolder, int number) {
    return [&, rowFolder, number](TDataSentakuBox& box) {
      select(box, rowFolder);
      box.FunctionKey(number);
      box.EscapeKey();
    };
  };
  // The Ok carries the folder the save dialog returns.
  h.ui.answer(ModalResult::Ok, folder);
  call("SyoriType=0", key(h.slotFolder(1), 6));
  ASSERT_TRUE(fs::exists(folder + "/qxacc.fbk"));
  const std::string first = ReadFileBytes(folder + "/qxacc.fbk").value_or("");
  ASSERT_EQ(h.ui.fileOperations().size(), 1u);
  EXPECT_EQ(h.ui.fileOperations()[0].title, "データの保存");
  EXPECT_EQ(h.ui.fileOperations()[0].text, "選択中のデータを保存します。");
  EXPECT_EQ(h.ui.fileOperations()[0].label, "保存先の場所:");

  // Saving there again asks before the backup is replaced; declined, it stays.
  h.ui.clear();
  h.ui.answer(ModalResult::Ok, folder);
  // Two answers for two prompts: the folder dialog gets `folder`, then the overwrite question gets
  // Cancel, so the first backup's bytes stay as read.
  h.ui.answer(ModalResult::Cancel);
  call("SyoriType=0", key(h.slotFolder(1), 6));
  EXPECT_EQ(h.ui.lines().back(), "message2[確認]: この場所には、同じ名前のバックアップファイルが既に存在します。\r上書きしますか？");
  EXPECT_TRUE(ReadFileBytes(folder + "/qxacc.fbk").value_or("") == first);
  // The folder chosen earlier is offered to the dialog as its history.
  EXPECT_EQ(h.ui.fileOperations().back().history, std::vector<std::string>{folder});

  // The program's temporary folder is refused.
  h.ui.clear();
  h.ui.answer(ModalResult::Ok, h.state.sys.TempDir);
  call("SyoriType=0", key(h.slotFolder(1), 6));
  EXPECT_EQ(h.ui.lines().back(), "warning: このフォルダは選択出来ません。他の場所を選んで下さい。");

  // F7 from the chosen folder into the blank slot; from the default folder, where none lies.
  h.ui.clear();
  h.ui.answer(ModalResult::Ok, folder);
  call("SyoriType=0", key(h.slotFolder(2), 7));
  EXPECT_EQ(h.ui.fileOperations().back().title, "データの復元");
  EXPECT_EQ(mark(h.slotFolder(2)), "台帳");
  h.ui.clear();
  // *default* picks the dialog's default location, which holds no backup, so the restore stops
  // with the not-found message.
  h.ui.answer(ModalResult::Ok, "*default*");
  call("SyoriType=0", key(h.slotFolder(2), 7));
  EXPECT_EQ(h.ui.lines().back(), "information: この場所には、バックアップファイル(qxacc.fbk)がありませんでした。");
}

TEST_F(DataMaintenanceTest, AFailedRestoreShowsTheFailureAndLeavesNoDatabase) {
  const std::string folder = h.m_root.path() + "/broken";
  fs::create_directories(folder);
  // A file with the backup's name but not backup content, so the restore must fail after it
  // starts.
  ASSERT_TRUE(WriteFileBytes(folder + "/qxacc.fbk", "not a backup"));
  const int result = call("SyoriType=5\rOnlySA_Syori=Restore\rOnlySA_BackupPath=" + folder,
                          [&](TDataSentakuBox& box) { select(box, h.slotFolder(2)), box.Choose(); });
  EXPECT_EQ(result, -99);
  bool warned = false;
  // rfind(..., 0) == 0 is a starts-with test, since the failure line may carry detail after the
  // fixed text.
  for (const std::string& line : h.ui.lines()) warned = warned || line.rfind("warning: データベースの復元に失敗しました。", 0) == 0;
  EXPECT_TRUE(warned) << ::testing::PrintToString(h.ui.lines());
  EXPECT_FALSE(fs::exists(h.userDb(h.slotFolder(2))));
  EXPECT_FALSE(fs::exists(RestoreWorkFile(h.userDb(h.slotFolder(2)))));
  EXPECT_TRUE(fs::exists(folder + "/qxacc.fbk"));
  // The work folder under TempDir bears the same number as OpCode set in SetUp, and it must be
  // gone after the failure.
  EXPECT_FALSE(fs::exists(h.state.sys.TempDir + "/100000007")) << "the work folder goes";
}

// ---- The safe file work under faults ----

TEST_F(DataMaintenanceTest, APasteCopyUnderEveryFaultLeavesTheTargetAsItWas) {
  // Slot 1's data over slot 4: before any copy lands, slot 4 must still read 別会社.
  pasteUnderEveryFault(h.slotFolder(1), "別会社", "台帳");
}

}  // namespace
}  // namespace zr
