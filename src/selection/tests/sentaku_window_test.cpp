// The data selection as a user meets it: the real window (and the windows it opens) reached
// through the module call with the parameter lines a program passes, driven by clicks and keys
// on the offscreen platform, over real data sets in stand-alone mode. Slot 1 holds さくら商事,
// slot 2 is blank, slot 3 a consolidated data set with the members a (本店) and b (支店), slot 4
// another company; every data set carries a mark of its own (ACCREG テスト/K), so that a test
// sees which one a folder holds.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QtTest>

#include <gtest/gtest.h>

#include "data/data_infomation.h"
#include "platform/ini_file.h"
#include "selection/data_maintenance_files.h"
#include "selection/forms/data_syosai_info_dialog.h"
#include "selection/forms/server_sentaku_dialog.h"
#include "selection/tests/sentaku_window.h"
#include "testsupport/data_set_fixture.h"

namespace zr {
namespace {

namespace fs = std::filesystem;
using testing::DataSetHarness;
using testing::SentakuWindow;

constexpr const char* kMenuParams = "SyoriType=0";
constexpr const char* kWizardParams = "SyoriType=3\rJyokenSet=1\rDataType=-13\rCodeType=0\rDataVerMajor=14";

class SentakuWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.createSystemDatabase(6);
    h.state.lib.DataListCnt = 6;
    h.state.sys.OpCode = 100000007;
    h.state.sys.LoginCode = 7;
    h.state.sys.JobLevel = 9;
    h.state.sys.FullAccess = 1;
    h.state.sys.AppName = "ルミナ財務";
    h.state.sys.CommonDir = h.m_root.path();
    h.state.sys.TempDir = h.m_root.path() + "/temp";
    fs::create_directories(h.state.sys.TempDir);
    h.dm->setProtectedRoots({h.dataRoot(), h.state.sys.TempDir});
    h.createDataSet(h.slotFolder(1));
    testing::DataSetShape other;
    other.shougou = "株式会社ほか";
    h.createDataSet(h.slotFolder(4), other);
    h.createDataSet(h.slotFolder(3));
    h.createDataSet(h.slotFolder(3) + "/a");
    h.createDataSet(h.slotFolder(3) + "/b");
    for (const auto& [folder, mark] : std::vector<std::pair<std::string, std::string>>{
             {h.slotFolder(1), "台帳"}, {h.slotFolder(3), "合算"}, {h.slotFolder(3) + "/a", "本店"},
             {h.slotFolder(3) + "/b", "支店"}, {h.slotFolder(4), "別会社"}})
      h.execData(folder, "INSERT INTO ACCREG (AGROUP, ACODE, ATYPE, ATEXT) VALUES ('テスト', 'K', '文字列', '" + mark +
                             "');\n");
    h.execData(h.slotFolder(3), "INSERT INTO ACCREG (AGROUP, ACODE, ATYPE, ATEXT) VALUES ('基本設定', '合算データ区分', "
                                "'整数', '1');\n");
    h.exec(h.systemDb(),
           "UPDATE DATALIST SET ENTTEXT='さくら商事', SHOUGOU='株式会社テスト商事', DATATYPE=1, CODETYPE=1, NENDO=12, "
           "KISHU='2020-04-01', KIMATU='2021-03-31', VER_MAJOR=14, VER_TEXT='14.0.0', DATACODE='A100' WHERE REC=1;\n"
           "UPDATE DATALIST SET ENTTEXT='合算会社', SHOUGOU='株式会社テスト商事', DATATYPE=1, CODETYPE=1, NENDO=12, "
           "KISHU='2020-04-01', KIMATU='2021-03-31', VER_MAJOR=14, VER_TEXT='14.0.0', GASSAN=1, DATACODE='A300' "
           "WHERE REC=3;\n"
           "UPDATE DATALIST SET ENTTEXT='旧版商事', SHOUGOU='株式会社ほか', DATATYPE=1, CODETYPE=1, NENDO=12, "
           "KISHU='2020-04-01', KIMATU='2021-03-31', VER_MAJOR=14, VER_TEXT='14.0.0', DATACODE='A400' WHERE REC=4;\n"
           "INSERT INTO CHILD_DATALIST (REC, ROWNO, GROUPID, ENTTEXT, SHOUGOU, PASNAME, GASSAN, NENDO, VER_MAJOR) "
           "VALUES (3, 1, 10000, '本店', '株式会社テスト商事', '" +
               h.slotFolder(3) + "/a', 10, 12, 14);\n"
               "INSERT INTO CHILD_DATALIST (REC, ROWNO, GROUPID, ENTTEXT, SHOUGOU, PASNAME, GASSAN, NENDO, VER_MAJOR) "
               "VALUES (3, 2, 10000, '支店', '株式会社テスト商事', '" +
               h.slotFolder(3) + "/b', 10, 12, 14);\n");
    h.m_attachments.clear();
  }

  std::string query(const std::string& path, const std::string& sql) {
    const std::string value = h.query(path, sql);
    h.m_attachments.clear();
    return value;
  }
  std::string mark(const std::string& folder) {
    return query(h.userDb(folder), "SELECT ATEXT FROM ACCREG WHERE AGROUP='テスト' AND ACODE='K'");
  }
  std::string listValue(const std::string& column, int rec) {
    return query(h.systemDb(), "SELECT " + column + " FROM DATALIST WHERE REC=" + std::to_string(rec));
  }
  std::string iniValue(const std::string& folder, const char* section, const char* key) {
    return IniFile(folder + "/qxacc.ini").readString(section, key, "");
  }
  bool shown(const std::string& line) const {
    const std::vector<std::string> lines = h.ui.lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  std::string transcript() const { return ::testing::PrintToString(h.ui.lines()); }

  DataSetHarness h;
  SentakuWindow w{h.state, *h.dm, h.env, h.ui};
};

// ---- The same folder, F1 help and the hints ----

// A data set is "the data set of last time" only when its folder is that folder: a name that
// differs in letter case is another folder, also where the folder cannot be resolved.
TEST_F(SentakuWindowTest, DeleteRefusesOnlyTheFolderOfLastTimeNeverAFolderThatDiffersInCase) {
  const std::string longName = h.dataRoot() + "/" + std::string(300, 'A');
  h.exec(h.systemDb(), "UPDATE DATALIST SET ENTTEXT='長い名前', PASNAME='" + longName + "' WHERE REC=5;");
  h.m_attachments.clear();
  h.state.sys.DataDir = h.dataRoot() + "/" + std::string(300, 'a');
  w.call(kMenuParams, {[&] {
           w.select(longName);
           w.press(Qt::Key_F5);
         }});
  EXPECT_FALSE(shown("information: このデータは前回起動データのため削除は行えません。")) << transcript();
  EXPECT_TRUE(shown("warning: このフォルダには財務データがありません。\r")) << transcript();

  // The folder of last time itself, written with a trailing separator, is refused.
  h.ui.clear();
  h.state.sys.DataDir = h.slotFolder(1) + "/";
  w.call(kMenuParams, {[&] {
           w.select(h.slotFolder(1));
           w.press(Qt::Key_F5);
         }});
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{"information: このデータは前回起動データのため削除は行えません。"});
}

TEST_F(SentakuWindowTest, F1OpensTheHelpPageOfEachWindow) {
  const char* build = std::getenv("ZR_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  h.state.sys.ExeDir = std::string(build) + "/bin";
  const std::string pages = h.state.sys.ExeDir + "/help/";
  for (const char* page : {"file01.html", "kyoyudata.html"}) {
    SCOPED_TRACE(page);
    std::ifstream in(pages + page);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(text.find("F1:ヘルプ"), std::string::npos);
  }
  // The shared data choice is reached by 共有取得 on a blank own slot.
  w.call(kMenuParams, {[&] {
           w.press(Qt::Key_F1);
           w.select(h.slotFolder(2));
           w.whenShown<ServerSentakuDialog>([&](ServerSentakuDialog& areas) {
             EXPECT_EQ(areas.keyButton(SentakuKey::F1)->text().toStdString(), "F1:ヘルプ");
             QTest::keyClick(areas.grid(), Qt::Key_F1);
           });
           w.click("共有取得");
         }});
  EXPECT_EQ(h.ui.lines(), (std::vector<std::string>{"help: " + pages + "file01.html", "help: " + pages + "kyoyudata.html"}));

  // A page that was not installed opens nothing, without a message; the wizard's selection
  // offers no help key at all.
  h.ui.clear();
  h.state.sys.ExeDir = h.m_root.path();
  w.call(kMenuParams, {[&] { w.press(Qt::Key_F1); }});
  w.call(kWizardParams, {[&] {
           EXPECT_EQ(w.dialog().keyButton(SentakuKey::F1)->text().toStdString(), "F1:");
           w.press(Qt::Key_F1);
         }});
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{});
}

TEST_F(SentakuWindowTest, EveryButtonHasItsHintAndTheGridExplainsPasting) {
  std::string rowHint;
  std::string pasteHint;
  w.call(kMenuParams, {[&] {
           w.select(h.slotFolder(1));
           for (QPushButton* b : w.dialog().findChildren<QPushButton*>()) {
             if (b->isVisible() && b->isEnabled()) {
               EXPECT_FALSE(b->toolTip().isEmpty()) << "no hint on " << b->text().toStdString();
             }
           }
           rowHint = w.dialog().grid()->toolTip().toStdString();
           w.press(Qt::Key_F2);
           pasteHint = w.dialog().grid()->toolTip().toStdString();
           w.press(Qt::Key_Escape);
           EXPECT_EQ(w.dialog().grid()->toolTip().toStdString(), rowHint) << "ESC ends the paste mode and its hint";
           w.select(h.slotFolder(2));
           w.whenShown<ServerSentakuDialog>([&](ServerSentakuDialog& areas) {
             for (QPushButton* b : areas.findChildren<QPushButton*>()) {
               if (b->isVisible() && b->isEnabled()) {
                 EXPECT_FALSE(b->toolTip().isEmpty()) << "no hint on " << b->text().toStdString();
               }
             }
           });
           w.click("共有取得");
         }});
  EXPECT_FALSE(rowHint.empty());
  EXPECT_NE(pasteHint.find("貼り付け"), std::string::npos) << pasteHint;
  EXPECT_NE(pasteHint, rowHint);
}

// ---- 情報: the details of the row the user chose ----

TEST_F(SentakuWindowTest, TheDetailsOfAMemberEditThatMember) {
  const std::string member = h.slotFolder(3) + "/a";
  bool opened = false;
  w.call(kMenuParams, {[&] {
           w.select(member);
           w.whenShown<DataSyosaiInfoDialog>([&](DataSyosaiInfoDialog& d) {
             opened = true;
             EXPECT_EQ(d.nameEdit()->text().toStdString(), "本店");
             d.nameEdit()->selectAll();
             testing::CommitText(*d.nameEdit(), QStringLiteral("本店改"));
             QTest::keyClick(&d, Qt::Key_F12);
           });
           w.click("情報");
         }});
  ASSERT_TRUE(opened);
  EXPECT_EQ(query(h.systemDb(), "SELECT ENTTEXT FROM CHILD_DATALIST WHERE REC=3 AND ROWNO=1"), "本店改");
  EXPECT_EQ(query(h.userDb(member), "SELECT ENTTEXT FROM ACCDEF1 WHERE REC=1"), "本店改");
  EXPECT_EQ(iniValue(member, "DATAINFO", "DATALISTNAME"), "本店改");
  // The consolidated data set keeps its own name everywhere.
  EXPECT_EQ(listValue("ENTTEXT", 3), "合算会社");
  EXPECT_EQ(query(h.userDb(h.slotFolder(3)), "SELECT ENTTEXT FROM ACCDEF1 WHERE REC=1"), "テスト会社");
  EXPECT_EQ(iniValue(h.slotFolder(3), "DATAINFO", "DATALISTNAME"), "");
}

TEST_F(SentakuWindowTest, DetailsClosedWithoutAChangeWriteNothing) {
  w.call(kMenuParams, {[&] {
           w.select(h.slotFolder(1));
           w.whenShown<DataSyosaiInfoDialog>([&](DataSyosaiInfoDialog& d) { QTest::keyClick(&d, Qt::Key_F12); });
           w.click("情報");
         }});
  // The list shows "さくら商事", the data set itself is still called "テスト会社".
  EXPECT_EQ(query(h.userDb(h.slotFolder(1)), "SELECT ENTTEXT FROM ACCDEF1 WHERE REC=1"), "テスト会社");
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{});
}

// A data set the data check finds damaged is marked, and its details open all the same: they
// are where its state is recovered.
TEST_F(SentakuWindowTest, TheDetailsOfADamagedDataSetStillOpen) {
  h.state.sys.DataCheckKbn = 1;
  h.state.hooks.DataCheckHook = [](const std::string&, const std::string&, bool, int& result) { result = 0; };
  bool opened = false;
  w.call(kMenuParams, {[&] {
           w.select(h.slotFolder(1));
           w.whenShown<DataSyosaiInfoDialog>([&](DataSyosaiInfoDialog&) { opened = true; });
           w.click("情報");
           EXPECT_EQ(w.cell(w.rowOf(h.slotFolder(1)), kColDataStatus), "1");
         }});
  EXPECT_TRUE(opened);
}

// F7 of the details rebuilds the data set; ESC afterwards still brings the list up to date.
TEST_F(SentakuWindowTest, F7OfTheDetailsRebuildsAndTheListShowsItAfterEsc) {
  h.exec(h.systemDb(), "UPDATE DATALIST SET DATA_STATUS=1 WHERE REC=1;");
  h.m_attachments.clear();
  h.ui.answer(ModalResult::Yes);  // "データの再構築を行いますか？"
  bool rebuildOffered = false;
  w.call(kMenuParams, {[&] {
           w.select(h.slotFolder(1));
           EXPECT_EQ(w.cell(w.currentRow(), kColDataStatus), "1");
           w.whenShown<DataSyosaiInfoDialog>([&](DataSyosaiInfoDialog& d) {
             rebuildOffered = d.rebuildButton()->isEnabled() && d.rebuildButton()->text() == QStringLiteral("F7:再構築");
             QTest::keyClick(&d, Qt::Key_F7);
             QTest::keyClick(&d, Qt::Key_Escape);
           });
           w.click("情報");
           const int row = w.rowOf(h.slotFolder(1));
           EXPECT_EQ(w.cell(row, kColDataStatus), "0");
           EXPECT_NE(w.dialog().model()->item(row, kColName)->background().color(), QColor(255, 0, 0));
         }});
  EXPECT_TRUE(rebuildOffered);
  EXPECT_TRUE(shown("information: データの再構築は適正に行われました。")) << transcript();
  EXPECT_EQ(listValue("DATA_STATUS", 1), "0");
  EXPECT_EQ(mark(h.slotFolder(1)), "台帳");
  EXPECT_EQ(iniValue(h.slotFolder(1), "DATASTS", "STATUS"), "1");
  EXPECT_FALSE(fs::exists(h.slotFolder(1) + "/qxacc.fd_"));
}

// ---- Restores ----

// F6 of a row into `folder` (the save box answered with it).
void saveInto(SentakuWindow& w, DataSetHarness& h, const std::string& row, const std::string& folder) {
  h.ui.answer(ModalResult::Ok, folder);
  w.call(kMenuParams, {[&] {
           w.select(row);
           w.press(Qt::Key_F6);
         }});
  ASSERT_TRUE(fs::exists(folder + "/qxacc.fbk")) << ::testing::PrintToString(h.ui.lines());
  h.ui.clear();
}

// The type-5 restore (the take-out's) stops where F7 stops: a locked data set, an operator
// without the right to use it, a data set the data check finds damaged (the check shows its own
// message; the row turns red).
TEST_F(SentakuWindowTest, TheTakeOutRestoreStopsWhereF7Stops) {
  const std::string backup = h.m_root.path() + "/backup";
  saveInto(w, h, h.slotFolder(1), backup);
  h.execData(h.slotFolder(1), "UPDATE ACCREG SET ATEXT='変更後' WHERE AGROUP='テスト';");
  h.m_attachments.clear();
  struct Row {
    const char* name;
    std::function<void()> arrange;
    std::function<void()> undo;
    const char* shown;  // the start of the refusal the window shows; null: the row turns red
  };
  const Row rows[] = {
      {"a data set locked by another operator",
       [&] {
         IniFile ini(h.slotFolder(1) + "/qxacc.ini");
         ini.writeInteger("DATASTS", "STATUS", 3);
         ini.writeInteger("DATASTS", "OPCODE", 100000009);
         ini.writeString("DATASTS", "OPERATOR", "鈴木");
         ASSERT_TRUE(ini.save());
       },
       [&] {
         IniFile ini(h.slotFolder(1) + "/qxacc.ini");
         ini.writeInteger("DATASTS", "STATUS", 1);
         ASSERT_TRUE(ini.save());
       },
       "message[選択データの状態]: このデータはデータロック中のため処理が行えません。"},
      {"an operator without the right to use it",
       [&] {
         h.state.sys.JobLevel = 1;
         h.state.sys.FullAccess = 0;
       },
       [&] {
         h.state.sys.JobLevel = 9;
         h.state.sys.FullAccess = 1;
       },
       "message[]: このデータを扱う権限がありません"},
      {"a data set the data check finds damaged",
       [&] {
         h.state.sys.DataCheckKbn = 1;
         h.state.hooks.DataCheckHook = [](const std::string&, const std::string&, bool, int& result) { result = 0; };
       },
       [&] { h.state.hooks.DataCheckHook = nullptr; },
       nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.arrange();
    // Should it ask, the restore would go on.
    h.ui.answer(ModalResult::Ok);
    h.ui.answer(ModalResult::Ok);
    std::string status;
    const int result = w.call("SyoriType=5\rOnlySA_Syori=Restore\rOnlySA_BackupPath=" + backup, {[&] {
                                w.select(h.slotFolder(1));
                                w.press(Qt::Key_F12);
                                status = w.cell(w.currentRow(), kColDataStatus);
                              }});
    EXPECT_EQ(result, static_cast<int>(ModalResult::Cancel)) << transcript();
    EXPECT_EQ(mark(h.slotFolder(1)), "変更後") << transcript();
    if (row.shown != nullptr) {
      ASSERT_FALSE(h.ui.lines().empty());
      EXPECT_EQ(h.ui.lines().front().rfind(row.shown, 0), 0u) << transcript();
    } else {
      EXPECT_EQ(status, "1");
    }
    row.undo();
    h.ui = testing::ScriptedUi();
  }
}

// A restore onto a consolidated data set removes its members: it names them first, and No
// changes nothing; Yes restores and the members go.
TEST_F(SentakuWindowTest, ARestoreOntoAConsolidatedDataSetNamesTheMembersItRemoves) {
  const std::string backup = h.m_root.path() + "/backup";
  saveInto(w, h, h.slotFolder(3), backup);
  h.execData(h.slotFolder(3), "UPDATE ACCREG SET ATEXT='変更後' WHERE AGROUP='テスト';");
  h.m_attachments.clear();
  for (const ModalResult answer : {ModalResult::No, ModalResult::Yes}) {
    SCOPED_TRACE(answer == ModalResult::Yes ? "yes" : "no");
    h.ui = testing::ScriptedUi();
    h.ui.answer(ModalResult::Ok, backup);  // the restore box
    h.ui.answer(answer);
    w.call(kMenuParams, {[&] {
             w.select(h.slotFolder(3));
             w.press(Qt::Key_F7);
           }});
    const std::vector<std::string> lines = h.ui.lines();
    const auto named = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
      return l.rfind("confirmation: ", 0) == 0 && l.find("01 本店") != std::string::npos &&
             l.find("02 支店") != std::string::npos;
    });
    EXPECT_NE(named, lines.end()) << transcript();
    const bool restored = answer == ModalResult::Yes;
    EXPECT_EQ(mark(h.slotFolder(3)), restored ? "合算" : "変更後");
    EXPECT_EQ(query(h.systemDb(), "SELECT COUNT(*) FROM CHILD_DATALIST WHERE REC=3"), restored ? "0" : "2");
    EXPECT_EQ(fs::exists(h.slotFolder(3) + "/a/qxacc.fdb"), !restored);
    EXPECT_EQ(fs::exists(h.slotFolder(3) + "/b/qxacc.fdb"), !restored);
  }
}

// ---- Paste ----

// The files of the operator's own that lay in the slot are not part of a data set: a paste
// keeps them in a folder it names, and a later paste into the slot leaves them there.
TEST_F(SentakuWindowTest, APasteKeepsTheOperatorsOwnFilesWhereItSays) {
  const std::string memo = h.slotFolder(4) + "/メモ.txt";
  std::ofstream(memo) << "決算の段取り";
  std::vector<std::string> firstPaste;
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    h.ui = testing::ScriptedUi();
    h.ui.answer(ModalResult::Ok);  // the comparison box, or the question before a named data set
    w.call(kMenuParams, {[&] {
             w.select(h.slotFolder(1));
             w.press(Qt::Key_F2);
             w.select(h.slotFolder(4));
             w.press(Qt::Key_F2);
           }});
    EXPECT_EQ(mark(h.slotFolder(4)), "台帳") << transcript();
    if (round == 1) firstPaste = h.ui.lines();
  }
  // The first paste said where the memo went; it is still there, in a folder one can see.
  std::string kept;
  for (const auto& entry : fs::recursive_directory_iterator(h.dataRoot()))
    if (entry.path().filename() == "メモ.txt") kept = entry.path().parent_path().string();
  ASSERT_FALSE(kept.empty()) << "the memo is gone";
  EXPECT_NE(fs::path(kept).filename().string().front(), '.') << kept;
  EXPECT_NE(std::find(firstPaste.begin(), firstPaste.end(),
                      "information: 貼り付け先のフォルダにあったデータ以外のファイルは、削除せずに次のフォルダへ移しました。\r" +
                          kept),
            firstPaste.end())
      << ::testing::PrintToString(firstPaste);
  std::ifstream in(kept + "/メモ.txt");
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "決算の段取り");
}

// ---- The wizard's selection ----

TEST_F(SentakuWindowTest, TheWizardsSelectionShowsTheStateOfADamagedDataSet) {
  IniFile ini(h.slotFolder(1) + "/qxacc.ini");
  ini.writeInteger("DATASTS", "STATUS", 10);
  ASSERT_TRUE(ini.save());
  w.call(kWizardParams, {[&] {
           w.select(h.slotFolder(1));
           w.press(Qt::Key_F12);
           EXPECT_TRUE(w.dialog().isVisible()) << "a refused choice keeps the window open";
         }});
  ASSERT_FALSE(h.ui.lines().empty());
  EXPECT_EQ(h.ui.lines().front().rfind("message[選択データの状態]: このデータは破損のため処理が行えません。", 0), 0u)
      << transcript();
}

// ---- The grid ----

TEST_F(SentakuWindowTest, PrintingTakesTheMemberRowsThatAreShown) {
  w.call(kMenuParams, {[&] { w.press(Qt::Key_F8); }});
  ASSERT_EQ(w.printed.size(), 1u);
  std::vector<std::string> names;
  for (const TDataListRec& row : w.printed[0]) names.push_back(row.DispName.empty() ? row.EntText : row.DispName);
  EXPECT_EQ(names, (std::vector<std::string>{"さくら商事", "", "合算会社", "01 本店", "02 支店", "旧版商事", "", ""}));
}

TEST_F(SentakuWindowTest, ASortKeepsTheCurrentRowCurrent) {
  w.call(kMenuParams, {[&] {
           w.select(h.slotFolder(4));
           w.clickHeader(kColName);
           EXPECT_EQ(w.box().RowFolder(w.currentRow()), h.slotFolder(4));
           EXPECT_EQ(w.box().RowFolder(w.box().CurrentRow()), h.slotFolder(4));
           w.clickHeader(kColName);
           EXPECT_EQ(w.box().RowFolder(w.currentRow()), h.slotFolder(4));
         }});
}

TEST_F(SentakuWindowTest, TheIncrementalSearchTakesKeysTypedWithShift) {
  w.call(kMenuParams, {[&] {
           w.select(h.slotFolder(1));
           w.type('A', Qt::ShiftModifier);
           w.type('4');
           EXPECT_EQ(w.box().SearchText(), "A4");
           QTest::qWait(1300);
           EXPECT_EQ(w.box().RowFolder(w.currentRow()), h.slotFolder(4));
         }});
}

TEST_F(SentakuWindowTest, TheGridShowsTheWholePeriodAndEachVersion) {
  h.exec(h.systemDb(), "UPDATE DATALIST SET KISHU='2024-04-01', KIMATU='2025-03-31', VER_TEXT='', VER_MAJOR=14, "
                       "VER_MINOR1=1, VER_MINOR2=2 WHERE REC=4;");
  h.m_attachments.clear();
  w.call(kMenuParams, {[&] {
           const int row = w.rowOf(h.slotFolder(4));
           QTableView* grid = w.dialog().grid();
           const std::string period = w.cell(row, kColKikan);
           EXPECT_EQ(period, "2024/04/01 ～ 2025/03/31");
           const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
           EXPECT_GE(grid->columnWidth(kColKikan),
                     grid->fontMetrics().horizontalAdvance(QString::fromStdString(period)) + margin);
           EXPECT_EQ(w.cell(row, kColVersion), "14.1.2");
           EXPECT_EQ(w.cell(w.rowOf(h.slotFolder(1)), kColVersion), "14.0.0");
           EXPECT_EQ(w.cell(w.rowOf(h.slotFolder(2)), kColVersion), "") << "a blank slot has no version";
         }});
}

}  // namespace
}  // namespace zr
