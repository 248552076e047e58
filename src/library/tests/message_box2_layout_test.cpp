/*
 * Table tests of the message box layout and its behaviour. Each row builds a record from preset 3
 * with chosen lines and pairs it with fixed text measurements. It then checks the sizes and places
 * LayoutMessage2 returns, or the answers of the agreement, focus, key and clipboard functions.
 * Measurements come only from the metrics helper, so no expected number depends on a font: every
 * line is 15 high and as wide as asked, button captions are 15 high with the given widths, and the
 * agreement box is 20 high.
 */
#include "library/message_box2_layout.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

// Starts from preset 3 and overwrites the first lines in order, one per argument; lines past the
// arguments stay as the preset left them.
TMessage2InfoRec confirmation(std::initializer_list<const char*> lines) {
  TMessage2InfoRec rec;
  FillMessage2InfoRec(3, rec);
  std::size_t i = 0;
  for (const char* line : lines) rec.Lines[i++].Text = line;
  return rec;
}

Message2Metrics metrics(const TMessage2InfoRec& rec, int textWidth, std::vector<int> buttons, double scale = 1.0) {
  Message2Metrics m;
  m.scale = scale;
  m.lineHeight = 15;
  // An empty line measures 0 wide, as a real empty text would; every other line gets the row's
  // single width.
  for (std::size_t i = 0; i < rec.Lines.size(); ++i) m.lineWidths[i] = rec.Lines[i].Text.empty() ? 0 : textWidth;
  m.buttonTextWidths = std::move(buttons);
  m.buttonTextHeight = 15;
  m.agreeHeight = 20;
  return m;
}

TEST(Message2Layout, WidthFollowsTheLongestLineAndHeightTheLastOne) {
  struct Row {
    const char* name;
    TMessage2InfoRec rec;
    int textWidth;
    double scale;
    int width;
    int height;
  };
  // With lines "a", "", "", "d" the last non-empty line is index 3, at 20 + 3 × 19 = 77, ending at
  // 92, so the height is 92 + 16 + 45 = 153. With one or two lines the text ends above the icon's
  // 57, which then sets the height. At scale 1.5 the 20, 16, 45 and 530 become 30, 24, 68 and 795,
  // and the step between lines becomes 21, while the measured 15 of a line stays as it is.
  const Row rows[] = {
      // Lines at 20 + 19 n, 15 high; the icon reaches 57; 16 below them the button panel of 45.
      {"short lines keep the minimum of 500 plus 30", confirmation({"a", "b"}), 100, 1.0, 530, 57 + 16 + 45},
      {"a long line widens the box", confirmation({"a", "b"}), 600, 1.0, 72 + 600 + 30, 57 + 16 + 45},
      {"the height reaches the last non-empty line", confirmation({"a", "", "", "d"}), 100, 1.0, 530,
       20 + 3 * 19 + 15 + 16 + 45},
      {"one line keeps the icon whole", confirmation({"a"}), 100, 1.0, 530, 57 + 16 + 45},
      {"everything scales with the screen", confirmation({"a", "", "", "d"}), 100, 1.5, 795,
       30 + 3 * 21 + 15 + 24 + 68},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Captions of 30 and 50 keep the standard button width, so only the text and the scale move
    // the sizes here.
    const Message2Layout l = LayoutMessage2(row.rec, metrics(row.rec, row.textWidth, {30, 50}, row.scale));
    EXPECT_EQ(l.clientWidth, row.width);
    EXPECT_EQ(l.clientHeight, row.height);
  }
}

TEST(Message2Layout, ButtonsSitAroundTheCentre) {
  TMessage2InfoRec rec = confirmation({"a"});
  struct Row {
    const char* name;
    std::vector<int> textWidths;
    std::vector<LayoutRect> buttons;
  };
  // Client width 530: the centre is at 265; the button row's top is 16 + 41 + 16 + 10.
  const int top = 83;
  // Buttons are 75 × 25 with 10 between them, the group centred on 265. One sits at 265 − 37.5,
  // rounded to 228; two sit at 265 − 10 − 75 = 180 and 265 + 10 = 275; three put the middle one at
  // 228 and the others 85 to either side, at 143 and 313. A caption 100 wide gives a button 130
  // wide, at 265 − 65 = 200.
  const Row rows[] = {
      {"one button is centred", {20}, {{228, top, 75, 25}}},
      {"two sit 10 left and right of the centre", {20, 50}, {{180, top, 75, 25}, {275, top, 75, 25}}},
      {"of three the middle one is centred", {20, 50, 30}, {{143, top, 75, 25}, {228, top, 75, 25}, {313, top, 75, 25}}},
      {"a caption wider than the button widens it to 1.3 times", {100}, {{200, top, 130, 25}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Message2Layout l = LayoutMessage2(rec, metrics(rec, 100, row.textWidths));
    EXPECT_EQ(l.buttons, row.buttons);
  }
}

TEST(Message2Layout, TheAgreementBoxNeedsAModeAndACaption) {
  struct Row {
    const char* name;
    std::int32_t mode;
    const char* caption;
    bool visible;
    bool enabledUnticked;
    bool focusOnBox;
  };
  // Only mode 1 makes the first button wait for the tick: unticked, the button is disabled and the
  // focus starts on the box. Once ticked, the first button is enabled in every row. A caption of
  // blanks only, a full-width space among them, counts as none and hides the box whatever the
  // mode.
  const Row rows[] = {
      {"mode 0 hides the box", 0, "同意する", false, true, false},
      {"mode 1 shows it and holds the first button", 1, "同意する", true, false, true},
      {"mode 1 with a blank caption hides it and frees the button", 1, "　 ", false, true, false},
      {"another mode shows it without the rule", 2, "同意する", true, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TMessage2InfoRec rec = confirmation({"a", "b"});
    rec.AgreeMode = row.mode;
    rec.AgreeCaption = row.caption;
    EXPECT_EQ(Message2AgreeVisible(rec), row.visible);
    EXPECT_EQ(Message2FirstButtonEnabled(rec, false), row.enabledUnticked);
    EXPECT_TRUE(Message2FirstButtonEnabled(rec, true));
    EXPECT_EQ(Message2InitialFocus(rec, false).agreeBox, row.focusOnBox);
    // A visible box adds 24 to the 118 of two lines: its 20 and 4 of spacing.
    const Message2Layout l = LayoutMessage2(rec, metrics(rec, 100, {30, 50}));
    EXPECT_EQ(l.agree.height, row.visible ? 20 : 0);
    EXPECT_EQ(l.clientHeight, 57 + 16 + 45 + (row.visible ? 24 : 0));
  }
}

TEST(Message2Layout, TheFocusGoesToAUsableDefaultButton) {
  struct Row {
    const char* name;
    std::int32_t defaultButton;
    std::int32_t agreeMode;
    int focus;
  };
  // Preset 3 has no button at position 2, so no button takes the focus and -1 comes back.
  const Row rows[] = {
      {"the first button by default", 0, 0, 0},
      {"the second when asked", 1, 0, 1},
      {"a position without a button takes none", 2, 0, -1},
      {"a disabled first button takes none", 0, 3, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TMessage2InfoRec rec = confirmation({"a"});
    rec.DefaultButton = row.defaultButton;
    rec.AgreeMode = row.agreeMode;
    rec.AgreeCaption = "同意する";
    EXPECT_EQ(Message2InitialFocus(rec, false).button, row.focus);
  }
}

TEST(Message2Keys, EscCancelsAndCtrlCCopies) {
  struct Row {
    const char* name;
    Message2Key key;
    bool ctrl;
    Message2KeyAction action;
  };
  // Ctrl with either C or the numeric-pad 3 copies, C without Ctrl does nothing, and Esc closes as
  // a cancel.
  const Row rows[] = {
      {"Esc", Message2Key::Escape, false, Message2KeyAction::CloseWithCancel},
      {"Ctrl+C", Message2Key::C, true, Message2KeyAction::CopyText},
      {"Ctrl with numeric-pad 3", Message2Key::Numpad3, true, Message2KeyAction::CopyText},
      {"C alone", Message2Key::C, false, Message2KeyAction::None},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Message2KeyDown(row.key, row.ctrl), row.action);
  }
}

TEST(Message2Keys, TheClipboardGetsTitleAndAllTenLines) {
  TMessage2InfoRec rec = confirmation({"データの接続に失敗しました。", "データ選択画面を開き、別のデータを選択しますか？"});
  // The title stands between two rows of dashes, then every one of the ten lines follows with its
  // own break, empty ones included: the second line's break and the eight empty lines make the
  // nine trailing breaks.
  EXPECT_EQ(Message2ClipboardText(rec),
            "---------------------------\n確認\n---------------------------\n"
            "データの接続に失敗しました。\nデータ選択画面を開き、別のデータを選択しますか？\n\n\n\n\n\n\n\n\n");
}

}  // namespace
}  // namespace zr
