/*
 * Checks that FillMessage2InfoRec resets a record by kind, and how shownMsg2Buttons and
 * joinedMsg2Lines read that record back. Each kind gets its title and button captions; the first
 * three set buttons are shown in order with replaced captions; lines are joined with "\r".
 */
#include "platform/message_records.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(Message2InfoRec, FillerSetsTitleAndButtonsByKind) {
  struct Row {
    int kind;
    const char* title;
    std::vector<std::string> captions;
  };
  const Row rows[] = {
      {0, "警告", {"OK(&O)"}},
      {1, "エラー", {"OK(&O)"}},
      {2, "情報", {"OK(&O)"}},
      {3, "確認", {"OK(&O)", "ｷｬﾝｾﾙ(&C)"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    TMessage2InfoRec rec;
    // Stale values are planted first to show that the filler clears a reused record, not just the
    // fields it sets.
    rec.Lines[4].Text = "left over";
    rec.AgreeState = 1;
    FillMessage2InfoRec(row.kind, rec);
    EXPECT_EQ(rec.Title, row.title);
    EXPECT_EQ(rec.Lines[4].Text, "");
    EXPECT_EQ(rec.AgreeState, 0);
    std::vector<std::string> captions;
    for (const auto& b : shownMsg2Buttons(rec)) captions.push_back(b.caption);
    EXPECT_EQ(captions, row.captions);
  }
}

TEST(Message2InfoRec, ShowsTheFirstThreeButtonsInSetOrderWithReplacedCaptions) {
  TMessage2InfoRec rec;
  FillMessage2InfoRec(3, rec);
  rec.Buttons = msg2Bit(Msg2Button::Help) | msg2Bit(Msg2Button::Cancel) | msg2Bit(Msg2Button::Yes) |
                msg2Bit(Msg2Button::Retry);
  // The expectations show this caption lands on the second shown button, Cancel, while its result
  // stays Cancel; Help is the fourth set button and is not shown.
  rec.ButtonCaptions[1] = "やめる";
  const auto shown = shownMsg2Buttons(rec);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].caption, "はい(&Y)");
  EXPECT_EQ(shown[1].caption, "やめる");
  EXPECT_EQ(shown[1].result, ModalResult::Cancel);
  EXPECT_EQ(shown[2].caption, "再試行(&R)");
}

TEST(Message2InfoRec, JoinsLinesUpToTheLastFilledOne) {
  TMessage2InfoRec rec;
  FillMessage2InfoRec(3, rec);
  rec.Lines[0].Text = "a";
  rec.Lines[2].Text = "c";
  EXPECT_EQ(joinedMsg2Lines(rec), "a\r\rc");
}

}  // namespace
}  // namespace zr
