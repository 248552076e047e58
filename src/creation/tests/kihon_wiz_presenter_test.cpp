// The checks of the creation dialog's fields and the creation they give.
#include "creation/kihon_wiz_presenter.h"

#include <gtest/gtest.h>

namespace zr::creation {
namespace {

// Every table row starts from this form, which is DefaultKihonForm for 2024-05-01 with a company
// name filled in, and changes one field, so a refusal can only come from that field.
KihonWizForm valid() {
  KihonWizForm form = DefaultKihonForm(DateTime::date(2024, 5, 1));
  form.shougou = "株式会社さくら商事";
  return form;
}

// A May date opens the year on the preceding April 1, and 2025-03-31 still falls in the year that
// began 2024-04-01, so January to March belong to the previous April's year.
TEST(KihonWizForm, StartsWithTheFiscalYearOfTodayFromApril) {
  const KihonWizForm may = DefaultKihonForm(DateTime::date(2024, 5, 1));
  EXPECT_EQ(may.kishu, DateTime::date(2024, 4, 1));
  EXPECT_EQ(may.kimatu, DateTime::date(2025, 3, 31));
  EXPECT_EQ(may.sime, kSimeMonthEnd);
  const KihonWizForm march = DefaultKihonForm(DateTime::date(2025, 3, 31));
  EXPECT_EQ(march.kishu, DateTime::date(2024, 4, 1));
}

// Each row sits on a limit that a row of the refusing test crosses by one: 20 against 21
// characters, closing day 28 against 29, a ten-character code against eleven, and an end of
// 2025-03-31 against 2025-04-01.
TEST(KihonWizForm, AcceptsTheEdgesOfEachField) {
  struct Row {
    const char* name;
    void (*change)(KihonWizForm&);
  };
  const Row rows[] = {
      {"twenty characters", [](KihonWizForm& f) { f.shougou = "一二三四五六七八九十一二三四五六七八九十"; }},
      {"a period of one day", [](KihonWizForm& f) { f.kimatu = f.kishu; }},
      {"twelve months less a day", [](KihonWizForm& f) { f.kimatu = DateTime::date(2025, 3, 31); }},
      {"closing day 28", [](KihonWizForm& f) { f.sime = 28; }},
      {"a code of ten letters and digits", [](KihonWizForm& f) { f.code = "AB12cd3456"; }},
  };
  for (const Row& row : rows) {
    // A fresh form per row keeps one row's change from leaking into the next.
    KihonWizForm form = valid();
    row.change(form);
    EXPECT_FALSE(CheckKihonForm(form).has_value()) << row.name;
  }
}

TEST(KihonWizForm, RefusesTheFirstFieldAtFault) {
  struct Row {
    const char* name;
    void (*change)(KihonWizForm&);
    KihonField field;
    const char* message;
  };
  // The blank name mixes a full-width and an ASCII space, so blanks of both widths count as empty.
  // The rows also fix the order of the checks, because only the first field at fault is reported.
  const Row rows[] = {
      {"blank company name", [](KihonWizForm& f) { f.shougou = "　 "; }, KihonField::Shougou, kKihonNoShougou},
      {"21 characters", [](KihonWizForm& f) { f.shougou = "一二三四五六七八九十一二三四五六七八九十一"; },
       KihonField::Shougou, kKihonLongShougou},
      {"a character Shift-JIS lacks", [](KihonWizForm& f) { f.shougou = "😀商事"; }, KihonField::Shougou, kKihonBadChars},
      {"an escape sequence", [](KihonWizForm& f) { f.shougou = "株式会社\x1b[31m赤"; }, KihonField::Shougou,
       kKihonControlChars},
      {"a line break inside", [](KihonWizForm& f) { f.shougou = "一行目\n二行目"; }, KihonField::Shougou,
       kKihonControlChars},
      {"no start", [](KihonWizForm& f) { f.kishu = {}; }, KihonField::Kishu, kKihonNoKishu},
      {"no end", [](KihonWizForm& f) { f.kimatu = {}; }, KihonField::Kimatu, kKihonNoKimatu},
      {"end before start", [](KihonWizForm& f) { f.kimatu = DateTime::date(2024, 3, 31); }, KihonField::Kimatu,
       kKihonKimatuBeforeKishu},
      {"twelve months", [](KihonWizForm& f) { f.kimatu = DateTime::date(2025, 4, 1); }, KihonField::Kimatu,
       kKihonPeriodTooLong},
      {"closing day 29", [](KihonWizForm& f) { f.sime = 29; }, KihonField::Sime, kKihonBadSime},
      {"a code with a sign", [](KihonWizForm& f) { f.code = "A-1"; }, KihonField::Code, kKihonBadCode},
      {"a code of eleven", [](KihonWizForm& f) { f.code = "12345678901"; }, KihonField::Code, kKihonBadCode},
  };
  for (const Row& row : rows) {
    KihonWizForm form = valid();
    row.change(form);
    const auto refusal = CheckKihonForm(form);
    // ASSERT ends the test here, because the next lines read through refusal, which would be
    // empty.
    ASSERT_TRUE(refusal.has_value()) << row.name;
    EXPECT_EQ(refusal->field, row.field) << row.name;
    EXPECT_STREQ(refusal->message, row.message) << row.name;
  }
}

// The blanks around the name are trimmed from both name and shougou. Slot and folder pass through
// as given. Member is 0 and codeType is 1 for this form, and validateDataSet accepts the result.
TEST(KihonWizForm, GivesTheCreationOfTheRowInItsFolder) {
  KihonWizForm form = valid();
  form.shougou = " 株式会社さくら商事 ";
  form.dataType = 3;
  form.gassan = 1;
  form.sime = 20;
  form.code = "S01";
  const DataSetShape shape = ShapeOfKihonForm(form, 7, "/data/0007");
  EXPECT_EQ(shape.slot, 7);
  EXPECT_EQ(shape.member, 0);
  EXPECT_EQ(shape.folder, "/data/0007");
  EXPECT_EQ(shape.name, "株式会社さくら商事");
  EXPECT_EQ(shape.shougou, "株式会社さくら商事");
  EXPECT_EQ(shape.dataType, 3);
  EXPECT_EQ(shape.codeType, 1);
  EXPECT_EQ(shape.gassan, 1);
  EXPECT_EQ(shape.sime, 20);
  EXPECT_EQ(shape.dataCode, "S01");
  EXPECT_NO_THROW(validateDataSet(shape));
}

}  // namespace
}  // namespace zr::creation
