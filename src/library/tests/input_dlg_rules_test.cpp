/*
 * Table-driven checks of the dialog rules that need no window: the key filters, the amount field's
 * formatting and value, the refusal of an empty required input, the period limits, the era
 * calendar and the shape of the older message box. Each test walks an array of rows under
 * SCOPED_TRACE, so a failing expectation names its row. The rows mark the edges: the first and
 * last allowed day, the day an era changes and the empty or zero input.
 */
#include "library/input_dlg_rules.h"

#include <gtest/gtest.h>

#include "library/era_calendar.h"
#include "library/message_box_rules.h"

namespace zr {
namespace {

// Each row lists characters its filter must let through and characters it must refuse. Backspace
// and carriage return are in every accepted list, so no filter may block editing or confirming.
TEST(InputKeyFilters, LetThroughTheirCharacters) {
  struct Row {
    const char* name;
    InputKeyFilter filter;
    std::u32string accepted;
    std::u32string refused;
  };
  const Row rows[] = {
      {"10: digits, minus, point, backspace", InputKeyFilter::Numeric, U"0189-.\b\r", U"aZ+,あ "},
      {"20: letters and backspace", InputKeyFilter::Letters, U"aZ\b\r", U"09-. あ"},
      {"30: letters, digits and backspace", InputKeyFilter::Alphanumeric, U"aZ09\b\r", U"-._ あ"},
      {"40: all but the file-name signs", InputKeyFilter::FileName, U"aZ09-._ あ()\b\r", U"\"*,/:;<>?\\|"},
      {"0: every character", InputKeyFilter::None, U"aZ09-.\"*/ あ\b\r", U""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The code point is printed as a number, so a failing character is named even when it would
    // print blank or garbled.
    for (char32_t c : row.accepted) EXPECT_TRUE(KeyFilterAccepts(row.filter, c)) << static_cast<unsigned>(c);
    for (char32_t c : row.refused) EXPECT_FALSE(KeyFilterAccepts(row.filter, c)) << static_cast<unsigned>(c);
  }
  // The amount field has its own filter, stricter than Numeric: it takes the minus but refuses the
  // point and the comma, because separators are added by the formatting and never typed.
  for (char32_t c : std::u32string(U"0123456789-\b\r")) EXPECT_TRUE(AmountKeyAccepts(c));
  for (char32_t c : std::u32string(U".,a+ ")) EXPECT_FALSE(AmountKeyAccepts(c));
}

// The shown text is fed back to AmountValue, so the value is read from the separated form.
// Example: "12-34" drops the inner minus to give "1234", shown as "1,234", whose value is "1234".
TEST(InputAmount, ShowsSeparatorsAndReturnsThePlainNumber) {
  struct Row {
    const char* name;
    const char* typed;
    const char* shown;
    const char* value;
  };
  const Row rows[] = {
      {"thousands are separated", "1234567", "1,234,567", "1234567"},
      {"a minus in front is kept", "-1234", "-1,234", "-1234"},
      {"a minus inside is dropped", "12-34", "1,234", "1234"},
      {"old separators are regrouped", "1,23,4567", "1,234,567", "1234567"},
      {"three digits need no separator", "999", "999", "999"},
      {"an empty field gives 0", "", "", "0"},
      {"a lone minus gives 0", "-", "-", "0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FormatAmountText(row.typed), row.shown);
    EXPECT_EQ(AmountValue(row.shown), row.value);
  }
}

// A nullopt refusal means OK is allowed. Blanks, including the full-width space, count as empty. A
// Choice gets its own wording, and Secret is refused while empty even with required false.
TEST(InputRequired, RefusesAnEmptyRequiredInput) {
  struct Row {
    const char* name;
    InputKind kind;
    bool required;
    const char* text;
    std::optional<std::string> refusal;
  };
  const Row rows[] = {
      {"required text, empty", InputKind::Text, true, "", "入力してから[OK]ボタンを押して下さい。"},
      {"required text of blanks", InputKind::Text, true, " 　 ", "入力してから[OK]ボタンを押して下さい。"},
      {"required choice", InputKind::Choice, true, "", "入力または選択してから[OK]ボタンを押して下さい。"},
      {"secret input is always required", InputKind::Secret, false, "", "入力してから[OK]ボタンを押して下さい。"},
      {"required text given", InputKind::Text, true, "abc", std::nullopt},
      {"optional text may stay empty", InputKind::Text, false, "", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    InputRequest request;
    request.kind = row.kind;
    request.required = row.required;
    EXPECT_EQ(RequiredRefusal(request, row.text), row.refusal);
  }
}

// Both limits are inclusive: the limit days themselves pass, and one day outside either limit
// fails. An end before its start, or a zero DateTime as a date, is refused.
TEST(InputPeriod, StaysWithinItsLimits) {
  InputRequest request;
  request.kind = InputKind::Period;
  request.dateMin = DateTime::date(2024, 4, 1);
  request.dateMax = DateTime::date(2025, 3, 31);
  struct Row {
    const char* name;
    DateTime from;
    DateTime to;
    bool accepted;
  };
  const Row rows[] = {
      {"the whole year", DateTime::date(2024, 4, 1), DateTime::date(2025, 3, 31), true},
      {"before the first limit", DateTime::date(2024, 3, 31), DateTime::date(2025, 3, 31), false},
      {"after the last limit", DateTime::date(2024, 4, 1), DateTime::date(2025, 4, 1), false},
      {"the end before the start", DateTime::date(2024, 6, 1), DateTime::date(2024, 5, 31), false},
      {"a date not given", DateTime(), DateTime::date(2024, 5, 31), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(PeriodAccepted(request, row.from, row.to), row.accepted);
  }
  // With both limits set to the zero DateTime no bound applies, so a span of a century passes.
  request.dateMin = DateTime();
  request.dateMax = DateTime();
  EXPECT_TRUE(PeriodAccepted(request, DateTime::date(1990, 1, 1), DateTime::date(2090, 1, 1))) << "no limits";
}

// The rows sit on era changes. 30 April 2019 is still Heisei 31 and 1 May is Reiwa 01. Years,
// months and days are padded to two digits.
TEST(EraCalendar, WritesAndReadsEraDates) {
  const EraCalendar eras;
  struct Row {
    const char* name;
    DateTime date;
    const char* text;
  };
  const Row rows[] = {
      {"the first day of Reiwa", DateTime::date(2019, 5, 1), "令和 01/05/01"},
      {"the day before is Heisei 31", DateTime::date(2019, 4, 30), "平成 31/04/30"},
      {"Heisei 1 began on 8 January", DateTime::date(1989, 1, 8), "平成 01/01/08"},
      {"Showa 64", DateTime::date(1989, 1, 7), "昭和 64/01/07"},
      {"day 0 has no era", DateTime(), ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(eras.text(row.date), row.text);
    // The zero date has no era text, so its round trip through toEra and fromEra is not checked.
    if (!row.date.isZero()) {
      EXPECT_EQ(eras.fromEra(eras.toEra(row.date)), row.date);
    }
  }
  // Going by the messages, the braced fields read as era, year, month and day. An impossible day,
  // year 0 and an unknown era each give nullopt.
  EXPECT_EQ(eras.fromEra({0, 6, 2, 30}), std::nullopt) << "30 February";
  EXPECT_EQ(eras.fromEra({0, 0, 1, 1}), std::nullopt) << "era year 0";
  EXPECT_EQ(eras.fromEra({9, 1, 1, 1}), std::nullopt) << "no such era";
}

// Kinds 2 and 3 show the agreement box, but only kind 2 makes OK wait for it. Kind 2 keeps the
// default caption while kind 3 takes AgreeCaption. Without details the height is 150 less than the
// full 293.
TEST(MessageBoxRules, KindsGiveButtonsAndAgreement) {
  struct Row {
    const char* name;
    std::uint8_t kind;
    const char* caption;
    std::vector<std::string> buttons;
    bool agree;
    bool okNeedsAgree;
    std::string agreeCaption;
  };
  const Row rows[] = {
      {"0: OK and Cancel", 0, "", {"OK", "キャンセル"}, false, false, ""},
      {"1: OK only", 1, "", {"OK"}, false, false, ""},
      {"2: the agreement enables OK", 2, "", {"OK", "キャンセル"}, true, true, "同意する"},
      {"3: the agreement without the rule, own caption", 3, "内容を確認した", {"OK", "キャンセル"}, true, false,
       "内容を確認した"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TMessageInfoRec rec;
    FillMessageInfoRec(rec);
    rec.Kind = row.kind;
    rec.AgreeCaption = row.caption;
    const MessageBoxShape shape = MessageBoxShapeOf(rec);
    EXPECT_EQ(shape.buttons, row.buttons);
    EXPECT_EQ(shape.agreeVisible, row.agree);
    EXPECT_EQ(shape.okNeedsAgree, row.okNeedsAgree);
    EXPECT_EQ(shape.agreeCaption, row.agreeCaption);
    EXPECT_FALSE(shape.memoVisible);
    EXPECT_EQ(shape.height, 293 - 150);
  }
  TMessageInfoRec rec;
  FillMessageInfoRec(rec);
  // A single detail line is enough to show the memo and bring back the full 293 height.
  rec.Details = {"共有パス: /mnt/share/DATA/00001"};
  EXPECT_TRUE(MessageBoxShapeOf(rec).memoVisible);
  EXPECT_EQ(MessageBoxShapeOf(rec).height, 293);
  EXPECT_EQ(MessageBoxColor(rec), kColorRed) << "the default colour 255 is red";
}

}  // namespace
}  // namespace zr
