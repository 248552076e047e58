/*
 * Tests RunExport with a TestJob whose data node is a single DATA element or a thrown
 * EDataExportError. Each case checks the outcome (Created, Stopped or Failed), the message boxes
 * that ScriptedUi records, the progress animation calls and what is left on disk. A saved file
 * replaces the old one whole. A failed run leaves the earlier file and no temporary file. Control
 * characters in the data become "?" with a warning, and errors that are not export errors reach
 * the caller.
 */
#include "export/export_run.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/com_data_export.h"
#include "export/data_export_error.h"
#include "export/xml_save_doc.h"
#include "job_test_env.h"
#include "testsupport/scripted_ui.h"
#include "xml_read_back.h"

namespace zr {
namespace {

using testing::JobTestEnv;

// A job whose DATA node is one empty element, or an export error.
class TestJob final : public TComDataExport {
 public:
  TestJob(const Environment& env, ExportJobSetup setup) : TComDataExport(env, std::move(setup)) {}
  // A nonzero code throws before any node is added, so the DATA node is never written.
  void WriteDataNode(TXmlSaveDoc& doc) override {
    if (code != 0) throw EDataExportError(message, detail, code);
    const XmlNode data = doc.AddNode(nullptr, "DATA");
    if (!assetName.empty()) doc.AddTextNode(data, "MEISYOU", assetName);
  }
  int code = 0;
  std::string assetName;
  std::string message;
  std::string detail;
};

// Records only the animation switches. cancelled() always returns false, so no case ends by
// cancelling.
class RecordingProgress final : public ProgressWindow {
 public:
  void setCaption(const std::string&) override {}
  void setInfoLabel(const std::string&) override {}
  void setAnimeActive(bool active) override { calls.push_back(active); }
  bool cancelled() const override { return false; }
  std::vector<bool> calls;
};

TEST(ExportRunTest, ExportErrorsStopTheRunWithInformationOrAsAFailure) {
  struct Row {
    const char* name;
    int code;
    const char* message;
    const char* detail;
    ExportOutcome result;
    std::string box;
  };
  // Codes 16 and 6 stop with an information box; 7 and 4 fail with an error box. The box text is
  // the kind, the message, a CR, the detail and a final CR.
  const Row rows[] = {
      {"saved", 0, "", "", ExportOutcome::Created, ""},
      {"code 16: no assets, information", 16, "対象の減価償却資産が登録されていません。", "", ExportOutcome::Stopped,
       "information: 対象の減価償却資産が登録されていません。\r\r"},
      {"code 6: information", 6, "中止しました。", "", ExportOutcome::Stopped, "information: 中止しました。\r\r"},
      {"code 7: reading failed, error", 7, "減価償却資産の取得に失敗しました。", "", ExportOutcome::Failed,
       "error: 減価償却資産の取得に失敗しました。\r\r"},
      {"code 4 with its detail on the second line", 4, "取得年月が設定されていません。", "資産名:机", ExportOutcome::Failed,
       "error: 取得年月が設定されていません。\r資産名:机\r"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    JobTestEnv t;
    testing::ScriptedUi ui;
    RecordingProgress progress;
    TestJob job(t.env, t.setup());
    job.FExportFile = t.dir.file("out.xml");
    job.code = row.code;
    job.message = row.message;
    job.detail = row.detail;
    EXPECT_EQ(RunExport(job, ui, &progress), row.result);
    const bool saved = row.result == ExportOutcome::Created;
    EXPECT_EQ(ui.lines(), saved ? std::vector<std::string>{} : std::vector<std::string>{row.box});
    // Only a run that did not save turns the animation off, exactly once.
    EXPECT_EQ(progress.calls, saved ? std::vector<bool>{} : std::vector<bool>{false}) << "animation stopped";
    EXPECT_EQ(std::filesystem::exists(job.FExportFile), saved);
  }
}

TEST(ExportRunTest, UnknownPrefixFailsWithoutTouchingTheFile) {
  JobTestEnv t;
  testing::ScriptedUi ui;
  TestJob job(t.env, t.setup());
  // A prefix the basic-node step does not know fails before anything is written.
  job.FGyoumuPrefix = "XX99";
  job.FExportFile = t.dir.write("out.xml", "previous");
  EXPECT_EQ(RunExport(job, ui, nullptr), ExportOutcome::Failed);
  EXPECT_EQ(ui.lines(),
            (std::vector<std::string>{"error: 業務Prefixが条件に加えられていません。\rSetBasicNode(BASICﾉｰﾄﾞを作成)\r"}));
  EXPECT_EQ(t.dir.read("out.xml"), "previous");
  // No directory entry may begin with ".out.xml", so the temporary file was removed.
  for (const auto& entry : std::filesystem::directory_iterator(t.dir.path()))
    EXPECT_NE(entry.path().filename().string().rfind(".out.xml", 0), 0u) << "temporary file left: " << entry.path();
}

TEST(ExportRunTest, ASavedFileReplacesTheOldOneWhole) {
  JobTestEnv t;
  testing::ScriptedUi ui;
  TestJob job(t.env, t.setup());
  job.FExportFile = t.dir.write("out.xml", "previous");
  EXPECT_EQ(RunExport(job, ui, nullptr), ExportOutcome::Created);
  const auto root = testing::readXmlFile(job.FExportFile);
  ASSERT_TRUE(root.has_value());
  EXPECT_NE(testing::child(*root, "DATA"), nullptr);
}

// A data set whose names hold control characters is still exported: they are written as "?",
// and the user is told so (zeimon-export on its standard error).
TEST(ExportRunTest, ControlCharactersInTheDataAreReplacedAndReported) {
  JobTestEnv t;
  testing::ScriptedUi ui;
  TestJob job(t.env, t.setup());
  job.FExportFile = t.dir.file("out.xml");
  // ESC and BEL are the two control characters. "[2J" is printable and is kept, which gives
  // "?[2J?" and a count of 2.
  job.assetName = "パソコン\x1b[2J\x07";
  EXPECT_EQ(RunExport(job, ui, nullptr), ExportOutcome::Created);
  EXPECT_EQ(ui.lines(), (std::vector<std::string>{
                            "warning: 会社名や資産名などに、中間ファイル（XML）に書けない制御文字が 2 文字含まれていたため、"
                            "「?」に置き換えて出力しました。"}));
  const auto root = testing::readXmlFile(job.FExportFile);
  ASSERT_TRUE(root.has_value());
  EXPECT_EQ(testing::child(*testing::child(*root, "DATA"), "MEISYOU")->text, "パソコン?[2J?");
}

TEST(ExportRunTest, OtherErrorsPassToTheCaller) {
  JobTestEnv t;
  testing::ScriptedUi ui;
  TestJob job(t.env, t.setup());
  // A missing folder raises std::runtime_error, which RunExport lets through without showing a
  // box.
  job.FExportFile = t.dir.file("no such folder/out.xml");
  EXPECT_THROW(static_cast<void>(RunExport(job, ui, nullptr)), std::runtime_error);
  EXPECT_TRUE(ui.lines().empty());
}

}  // namespace
}  // namespace zr
