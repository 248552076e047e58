// The checks of a data set that need no database: the data password dialogue and the data-list
// row of a stand-alone folder.
#include <gtest/gtest.h>

#include "data/acc_info.h"
#include "data/data_list_rec_no.h"
#include "data/data_set_rights.h"
#include "testsupport/data_set_fixture.h"

namespace zr {
namespace {

using testing::ScriptedUi;

/// Forwards to the scripted UI and keeps what each input box was shown with.
class InputRecorder final : public UiPort {
 public:
  // Only a reference is kept, so the ScriptedUi must outlive the recorder. Every call except
  // inputBox is forwarded unchanged.
  explicit InputRecorder(ScriptedUi& ui) : m_ui(ui) {}
  std::vector<InputRequest> requests;

  ModalResult inputBox(InputRequest& request) override {
    // The copy is taken before the scripted answer fills in the request, so it shows what the
    // dialog was opened with, including the cleared value on retries.
    requests.push_back(request);
    return m_ui.inputBox(request);
  }
  ModalResult messageBox(MessageKind kind, const std::string& text, MessageButtons buttons) override {
    return m_ui.messageBox(kind, text, buttons);
  }
  ModalResult showMessage2(TMessage2InfoRec& rec) override { return m_ui.showMessage2(rec); }
  ModalResult showMessage(const TMessageInfoRec& rec) override { return m_ui.showMessage(rec); }
  std::unique_ptr<ProgressWindow> showProgress(const ProgressRequest& request) override {
    return m_ui.showProgress(request);
  }
  std::optional<std::string> chooseSaveFile(const SaveFileRequest& request) override {
    return m_ui.chooseSaveFile(request);
  }
  std::optional<std::string> chooseFolder(const FolderRequest& request) override { return m_ui.chooseFolder(request); }
  ModalResult fileOperationBox(FileOperationRequest& request) override { return m_ui.fileOperationBox(request); }
  std::optional<WhichDataSet> whichDataSet() override { return m_ui.whichDataSet(); }
  void setCursor(Cursor cursor) override { m_ui.setCursor(cursor); }
  Cursor cursor() const override { return m_ui.cursor(); }
  void processPendingMessages() override { m_ui.processPendingMessages(); }

 private:
  ScriptedUi& m_ui;
};

TEST(InputDataPassword, Dialogue) {
  struct Row {
    const char* name;
    std::string password;
    std::vector<std::pair<ModalResult, std::string>> answers;
    bool accepted;
  };
  // Each row queues its answers, and the dialog must ask exactly once per answer. For example, a
  // cancel at the second try ends after two prompts and reads no third answer.
  const Row rows[] = {
      {"no password asks nothing", "", {}, true},
      {"the right password at the first try", "Pass1234", {{ModalResult::Ok, "Pass1234"}}, true},
      {"blanks around the input are trimmed", "Pass1234", {{ModalResult::Ok, "　Pass1234 "}}, true},
      {"the comparison is case-sensitive; the third try counts", "Pass1234",
       {{ModalResult::Ok, "pass1234"}, {ModalResult::Ok, "PASS1234"}, {ModalResult::Ok, "Pass1234"}}, true},
      {"three wrong passwords", "Pass1234",
       {{ModalResult::Ok, "a"}, {ModalResult::Ok, "b"}, {ModalResult::Ok, "c"}}, false},
      {"cancel at the first try ends at once", "Pass1234", {{ModalResult::Cancel, ""}}, false},
      {"cancel at the second try", "Pass1234", {{ModalResult::Ok, "x"}, {ModalResult::Cancel, ""}}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScriptedUi scripted;
    InputRecorder ui(scripted);
    for (const auto& [result, value] : row.answers) scripted.answer(result, value);
    TACCINF info;
    info.DataPassword = row.password;
    EXPECT_EQ(InputDataPassword(ui, info), row.accepted);
    // No queued answer may be left, which shows the dialog stopped exactly where the row expects.
    EXPECT_EQ(scripted.pendingAnswers(), 0u);
    ASSERT_EQ(ui.requests.size(), row.answers.size());
    for (std::size_t i = 0; i < ui.requests.size(); ++i) {
      const InputRequest& r = ui.requests[i];
      EXPECT_EQ(r.kind, InputKind::Secret);
      EXPECT_EQ(r.title, "パスワードの確認");
      EXPECT_EQ(r.maxLength, 8);
      EXPECT_EQ(r.hint,
                "パスワード(英数字8文字以内)を入力し、[OK]ボタンを押して下さい。3回続けて失敗すると「データ選択」画面に戻ります。");
      EXPECT_TRUE(r.centerOnScreen);
      // The first prompt asks in the window text colour. Every later prompt asks again in red,
      // with the previous input cleared.
      if (i == 0) {
        EXPECT_EQ(r.message, "パスワードを入力して下さい。");
        EXPECT_EQ(r.messageColor, kColorWindowText);
      } else {
        EXPECT_EQ(r.message, "正しいパスワードを入力して下さい。");
        EXPECT_EQ(r.messageColor, kColorRed);
        EXPECT_EQ(r.value, "");  // the previous input is cleared
      }
    }
  }
}

TEST(GetDataListRecNo, StandAloneFolders) {
  struct Row {
    const char* name;
    std::string folder;
    std::int32_t rec;
    std::int32_t rowNo;
  };
  // The parts after the first DATA or CB_DATA part are read as numbers. For example,
  // "/var/lib/corvel/DATA/00012/003" gives Rec 12 and RowNo 3, and a part that is not a number
  // gives 0.
  const Row rows[] = {
      {"slot and member folder after DATA", "/var/lib/corvel/DATA/00012/003", 12, 3},
      {"a parent folder has no row number", "/var/lib/corvel/DATA/0007", 7, 0},
      {"CB_DATA in any case, blanks removed", "/srv/x/cb_data/ 0004 /0002", 4, 2},
      {"the first part named DATA in any case counts", "/data/0005/DATA/0006", 5, 0},
      {"a part that is no number gives 0", "/var/lib/DATA/abc/0002", 0, 2},
      {"no DATA part", "/home/user/accounting/0001", 0, 0},
      {"DATA as the last part", "/home/user/DATA", 0, 0},
      {"blank folder", "　 ", 0, 0},
  };
  // One harness serves every row, since the folder is only parsed here.
  testing::DataSetHarness h;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const DataListRecNo no = GetDataListRecNo(*h.dm, row.folder);
    EXPECT_EQ(no.Rec, row.rec);
    EXPECT_EQ(no.RowNo, row.rowNo);
  }
}

}  // namespace
}  // namespace zr
