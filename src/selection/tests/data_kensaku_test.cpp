// The search conditions of the data list: each condition against a fixed list of rows, the
// folding of names, the stored sort code, and the operator's row of conditions in a real
// system database (created for a new operator, written whole, sort only, errors reported).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "selection/data_kensaku.h"
#include "selection/data_list_kensaku_box.h"
#include "testsupport/data_set_fixture.h"

namespace zr {
namespace {

using testing::DataSetHarness;

// Fills only the fields the cases below match on: kind, name, person in charge, three-part version
// and code. Every other field keeps its default.
TDataSentakuRec row(int rec, const char* name, int dataType, int codeType, int tanto, int major, int minor1,
                    int minor2, const char* code) {
  TDataSentakuRec r;
  r.Rec = rec;
  r.EntText = name;
  r.DataTypeOfRow = dataType;
  r.CodeTypeOfRow = codeType;
  r.Tantou = tanto;
  r.VerMajor = major;
  r.VerMinor1 = minor1;
  r.VerMinor2 = minor2;
  r.DataCode = code;
  return r;
}

// The fixture list: one row of each kind, names in mixed widths, three versions.
TDataSentakuRecArray fixtureRows() {
  return {
      row(1, "ＡＢＣ商事", 1, 1, 11, 14, 0, 3, "A100"),
      row(2, "abc不動産", 2, 2, 12, 14, 1, 0, "a200"),
      row(3, "医療法人ｶﾞｸｴﾝ", 3, 1, 11, 15, 0, 0, "B300"),
      row(4, "山田 クリニック", 2, 3, 0, 13, 2, 1, "B310"),
      row(5, "田中農園", 2, 4, 12, 14, 1, 5, "C1"),
      row(6, "個人一般", 2, 1, 11, 12, 0, 0, ""),
  };
}

// ApplyKensaku returns indices into the row array, not slot numbers. Each index is mapped back
// through the same local list to its Rec, so index 0 gives slot 1. The expected lists therefore
// read in fixture order.
std::vector<int> shownRecs(const TDataKensakuRec& rec) {
  const TDataSentakuRecArray rows = fixtureRows();
  std::vector<int> out;
  for (std::int32_t i : ApplyKensaku(rec, rows)) out.push_back(rows[static_cast<std::size_t>(i)].Rec);
  return out;
}

TEST(DataKensakuTest, EveryConditionAgainstTheFixtureList) {
  struct Case {
    const char* rule;
    TDataKensakuRec rec;
    std::vector<int> recs;
  };
  // Starts from a default record, so each case sets only the fields of its own rule. A field left
  // at its default adds no condition, which is why the first case shows all six rows.
  const auto with = [](auto set) {
    TDataKensakuRec r;
    set(r);
    return r;
  };
  // Fixture versions for slots 1 to 6 are 14.0.3, 14.1.0, 15.0.0, 13.2.1, 14.1.5 and 12.0.0. Equal
  // 14.1 ignores the third part and takes 2 and 5. SameMajor adds 14.0.3 of slot 1. OrLater 14.1
  // adds 15.0.0 and still leaves out 14.0.3. OrLater 13 drops only 12.0.0. For codes, " a " is
  // trimmed and matches A100 and a200, and "C10" fails against the shorter code C1.
  const Case cases[] = {
      {"no condition shows every row", {}, {1, 2, 3, 4, 5, 6}},
      {"kind (1,1) corporation", with([](auto& r) { r.DataType = 1, r.CodeType = 1; }), {1}},
      {"kind (2,2) real estate", with([](auto& r) { r.DataType = 2, r.CodeType = 2; }), {2}},
      {"kind (2,3) clinic", with([](auto& r) { r.DataType = 2, r.CodeType = 3; }), {4}},
      {"data type 2 with code type 0: every individual",
       with([](auto& r) { r.DataType = 2; }),
       {2, 4, 5, 6}},
      {"-13: data type 1 or 3", with([](auto& r) { r.DataType = kDataTypeCorporations; }), {1, 3}},
      {"name in half-width finds full-width and lower case",
       with([](auto& r) { r.DataName = "ABC"; }),
       {1, 2}},
      {"name in full-width lower case finds half-width",
       with([](auto& r) { r.DataName = "ａｂｃ"; }),
       {1, 2}},
      {"half-width kana with a voicing mark matches its full-width form",
       with([](auto& r) { r.DataName = "ガクエン"; }),
       {3}},
      {"a space in the condition matches the space of the name",
       with([](auto& r) { r.DataName = "山田 ク"; }),
       {4}},
      {"person in charge", with([](auto& r) { r.Tanto = 12; }), {2, 5}},
      {"version equal compares major.minor",
       with([](auto& r) { r.DataVer = "14.1"; }),
       {2, 5}},
      {"version same major", with([](auto& r) {
         r.DataVer = "14.1";
         r.VerMode = KensakuVersionMode::SameMajor;
       }),
       {1, 2, 5}},
      {"version 14.1 or later shows 14.1.x and 15.0.0, hides 14.0.x", with([](auto& r) {
         r.DataVer = "14.1";
         r.VerMode = KensakuVersionMode::OrLater;
       }),
       {2, 3, 5}},
      {"version text without a minor counts it 0", with([](auto& r) {
         r.DataVer = "13";
         r.VerMode = KensakuVersionMode::OrLater;
       }),
       {1, 2, 3, 4, 5}},
      {"code prefix, case-blind and trimmed", with([](auto& r) { r.DataCode = " a "; }), {1, 2}},
      {"code prefix longer than the row's code", with([](auto& r) { r.DataCode = "C10"; }), {}},
      {"code prefix of several characters", with([](auto& r) { r.DataCode = "b3"; }), {3, 4}},
      {"conditions combine", with([](auto& r) {
         // All three must hold. Data type 2 keeps 2, 4, 5 and 6; person 12 narrows that to 2 and
         // 5; prefix C then leaves only code C1 of slot 5.
         r.DataType = 2;
         r.Tanto = 12;
         r.DataCode = "C";
       }),
       {5}},
  };
  for (const Case& c : cases) {
    // Every case shares one EXPECT, so the trace names the rule of a failing case.
    SCOPED_TRACE(c.rule);
    EXPECT_EQ(shownRecs(c.rec), c.recs);
  }
}

TEST(DataKensakuTest, FoldsNamesToFullWidthUpperCase) {
  // Letters become full-width upper case, and digits, the space and the hyphen become their
  // full-width forms.
  EXPECT_EQ(FullWidthUpper("aZ9 -"), "ＡＺ９　－");
  // A half-width kana followed by a voicing or semi-voicing mark folds into one full-width
  // character, as ｶﾞ gives ガ and ﾊﾟ gives パ. A small ｯ keeps its small form.
  EXPECT_EQ(FullWidthUpper("ｶﾞｯｺｳ ﾊﾟﾝ ｳﾞ"), "ガッコウ　パン　ヴ");
  EXPECT_EQ(FullWidthUpper("ｱﾞ"), "ア゛");  // a kana that takes no mark keeps it apart
  // A half-width lower-case letter is folded while the kanji after it pass through unchanged.
  EXPECT_EQ(FullWidthUpper("ｂ漢字"), "Ｂ漢字");
}

TEST(DataKensakuTest, SortCodesAndColumns) {
  // Stored codes 1 to 5 name columns 3 to 7, code 6 names column 1, and 0 names column 0. Each
  // pair is checked in both directions, so the mapping has to stay one-to-one for these seven
  // values.
  const std::pair<int, int> codeToColumn[] = {{0, 0}, {1, 3}, {2, 4}, {3, 5}, {4, 6}, {5, 7}, {6, 1}};
  for (auto [code, column] : codeToColumn) {
    EXPECT_EQ(SortColumnOfCode(code), column) << code;
    EXPECT_EQ(SortCodeOfColumn(column), code) << column;
  }
  // Codes outside 0 to 6 fall back to column 0 instead of failing.
  EXPECT_EQ(SortColumnOfCode(7), 0);
  EXPECT_EQ(SortColumnOfCode(-1), 0);
  EXPECT_EQ(SortCodeOfColumn(2), 0);  // the kind column has no stored code
  // Column 3 sorts by name and column 1 by data code. Column 2, which has no stored code, sorts by
  // slot.
  EXPECT_EQ(ListOrderOfColumn(3), DataListOrder::Name);
  EXPECT_EQ(ListOrderOfColumn(1), DataListOrder::DataCode);
  EXPECT_EQ(ListOrderOfColumn(2), DataListOrder::Rec);
}

TEST(DataKensakuTest, KindsOfTheDialog) {
  // Dialog kind entries are numbered from 1, so (1,1) is entry 1 and (2,4) is entry 6. The pair
  // (3,2) gives 0, and the unknown pair (9,9) gives an empty text.
  EXPECT_EQ(DataKindIndex(1, 1), 1);
  EXPECT_EQ(DataKindIndex(2, 4), 6);
  EXPECT_EQ(DataKindIndex(3, 2), 0);
  EXPECT_EQ(DataKindText(2, 3), "個人(クリニック)");
  EXPECT_EQ(DataKindText(9, 9), "");
}

// Each test gets a fresh system database. row() returns the stored condition row of one operator
// and list type joined by commas, or an empty text when no such row exists.
class KensakuRecordTest : public ::testing::Test {
 protected:
  void SetUp() override { h.createSystemDatabase(1); }
  // The columns are joined as use flag, data type, code type, code, name, person, version, product
  // text, sort code and direction. The expected strings below follow this order.
  std::string row(int op, int listType) {
    return h.query(h.systemDb(), "SELECT JYOKENUSE||','||DATATYPE||','||CODETYPE||','||DATACODE||','||DATANAME||','||"
                                 "TANTO||','||DATAVER||','||SEIHINNAME||','||SORTCOL||','||SORTTYPE FROM KENSAKUJYOKEN "
                                 "WHERE OPCODE=" +
                                     std::to_string(op) + " AND LISTTYPE=" + std::to_string(listType));
  }
  DataSetHarness h;
};

TEST_F(KensakuRecordTest, ANewOperatorGetsAnEmptyRow) {
  TDataKensakuRec rec;
  ASSERT_TRUE(KensakuSelectRecord(*h.dm, 10012, KensakuListType::DataList, rec));
  EXPECT_EQ(rec, EmptyKensakuRec(10012, KensakuListType::DataList));
  // Reading for an unknown operator inserts a row for list type 0 only, with zeros and empty
  // texts, and shows nothing to the user.
  EXPECT_EQ(row(10012, 0), "0,0,0,,,0,,,0,0");
  EXPECT_EQ(row(10012, 1), "");
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{});
}

TEST_F(KensakuRecordTest, TheConditionsAndTheSortPersistPerOperator) {
  TDataKensakuRec rec;
  ASSERT_TRUE(KensakuSelectRecord(*h.dm, 10012, KensakuListType::DataList, rec));
  rec.JyokenUse = 1;
  rec.DataType = 2;
  rec.CodeType = 3;
  rec.DataCode = "B3";
  rec.DataName = "クリニック";
  rec.Tanto = 12;
  rec.DataVer = "14.0";
  rec.SeihinName = "ルミナ財務 Ver.14.0";
  // SortCol holds a list column, but it is stored as its sort code, so column 7 is written as code
  // 5.
  rec.SortCol = 7;
  rec.SortDesc = 1;
  ASSERT_TRUE(KensakuUpdateRecord(*h.dm, rec));
  EXPECT_EQ(row(10012, 0), "1,2,3,B3,クリニック,12,14.0,ルミナ財務 Ver.14.0,5,1");

  TDataKensakuRec other;
  ASSERT_TRUE(KensakuSelectRecord(*h.dm, 10013, KensakuListType::DataList, other));
  // Conditions belong to one operator: operator 10013 gets its own empty row, not the conditions
  // of 10012.
  EXPECT_EQ(other.DataName, "");

  TDataKensakuRec again;
  ASSERT_TRUE(KensakuSelectRecord(*h.dm, 10012, KensakuListType::DataList, again));
  // The read gives back every written field, with stored code 5 turned back into column 7.
  EXPECT_EQ(again, rec);

  // On close only the sort is written: the conditions on the record are not.
  again.DataName = "消えない";
  // Column 1 is stored as code 6, while the name change on the record stays out of the table.
  again.SortCol = 1;
  again.SortDesc = 0;
  ASSERT_TRUE(KensakuUpdateRecordSortField(*h.dm, again));
  EXPECT_EQ(row(10012, 0), "1,2,3,B3,クリニック,12,14.0,ルミナ財務 Ver.14.0,6,0");
  // A column without a stored code is written as 0.
  again.SortCol = 2;
  ASSERT_TRUE(KensakuUpdateRecordSortField(*h.dm, again));
  // Compares only the tail of the row, which holds the stored code and the direction.
  EXPECT_EQ(row(10012, 0).substr(row(10012, 0).size() - 3), "0,0");
  EXPECT_EQ(h.ui.lines(), std::vector<std::string>{});
}

TEST_F(KensakuRecordTest, AStoredSortCodeOutOfRangeReadsAsTheFirstColumn) {
  // Raw row for list type 1 with sort code 42, outside the range 0 to 6.
  h.exec(h.systemDb(), "INSERT INTO KENSAKUJYOKEN (OPCODE, LISTTYPE, SORTCOL, SORTTYPE) VALUES (10012, 1, 42, 1);");
  TDataKensakuRec rec;
  ASSERT_TRUE(KensakuSelectRecord(*h.dm, 10012, KensakuListType::SharedAreaList, rec));
  // The out-of-range code reads as column 0, while the direction is taken as stored.
  EXPECT_EQ(rec.SortCol, 0);
  EXPECT_EQ(rec.SortDesc, 1);
}

TEST_F(KensakuRecordTest, AFailedReadIsReportedAndLeavesTheRecordEmpty) {
  TDataKensakuRec rec;
  rec.DataName = "前の値";
  // With the system database disconnected, every access fails.
  h.dm->AccDefDisconnect();
  EXPECT_FALSE(KensakuSelectRecord(*h.dm, 10012, KensakuListType::DataList, rec));
  // The failed read still resets the caller's record to the empty one for this operator and list
  // type, overwriting the earlier name.
  EXPECT_EQ(rec, EmptyKensakuRec(10012, KensakuListType::DataList));
  ASSERT_FALSE(h.ui.transcript().empty());
  EXPECT_NE(h.ui.transcript().back().text.find("検索条件レコードの参照に失敗しました。"), std::string::npos)
      << h.ui.transcript().back().text;
  // Cleared so that the last transcript entry checked next can only come from the sort write.
  h.ui.clear();
  EXPECT_FALSE(KensakuUpdateRecordSortField(*h.dm, rec));
  ASSERT_FALSE(h.ui.transcript().empty());
  EXPECT_NE(h.ui.transcript().back().text.find("検索条件レコードの更新に失敗しました。"), std::string::npos);
}

TEST_F(KensakuRecordTest, TheDialogShowsAndReturnsTheRecord) {
  // Two operators belong to group 10000 and one to 20000, so loading group 10000 must list only
  // the first two.
  h.exec(h.systemDb(), "DELETE FROM OPERATOR;\n"
                       "INSERT INTO OPERATOR (GROUPID, OPCODE, OPNAME) VALUES (10000, 11, '佐藤');\n"
                       "INSERT INTO OPERATOR (GROUPID, OPCODE, OPNAME) VALUES (10000, 12, '鈴木');\n"
                       "INSERT INTO OPERATOR (GROUPID, OPCODE, OPNAME) VALUES (20000, 13, '他社');\n");
  TDataListKensakuBox box(*h.dm, h.ui);
  ASSERT_TRUE(box.load(10000, fixtureRows()));
  ASSERT_EQ(box.users().items().size(), 2u);
  // The known versions and 14.1 of the list, newest first.
  ASSERT_GE(box.versions().items().size(), 3u);
  EXPECT_EQ(box.versions().items()[0].VerText, "15.0");
  EXPECT_EQ(box.versions().items()[1].VerText, "14.1");
  EXPECT_EQ(box.versions().items()[2].VerText, "14.0");

  TDataKensakuRec rec = EmptyKensakuRec(10012, KensakuListType::DataList);
  rec.DataType = 2;
  rec.CodeType = 2;
  rec.Tanto = 12;
  rec.DataVer = "14.0";
  rec.JyokenUse = 1;
  // Dialog indices reserve 0 for no choice. Kind (2,2) is entry 3; person 12 is the second
  // operator, index 2; version 14.0 is the third list item, index 3. JyokenUse 1 sets always.
  KensakuFields f = box.fieldsOf(rec);
  EXPECT_EQ(f.kind, 3);
  EXPECT_EQ(f.person, 2);
  EXPECT_EQ(f.version, 3);
  EXPECT_TRUE(f.always);
  // A person or version no longer known shows "選択なし".
  rec.Tanto = 99;
  rec.DataVer = "9.9";
  // The combined corporation type is no single dialog kind, so it shows as entry 0 like the
  // unknown person and version.
  rec.DataType = kDataTypeCorporations;
  f = box.fieldsOf(rec);
  EXPECT_EQ(f.kind, 0);
  EXPECT_EQ(f.person, 0);
  EXPECT_EQ(f.version, 0);

  KensakuFields typed;
  typed.kind = 6;
  typed.code = "X1";
  typed.name = "農園";
  typed.person = 1;
  typed.version = 2;
  typed.always = false;
  rec.VerMode = KensakuVersionMode::OrLater;
  rec.DataVer2 = "x";
  // applyFields writes indices back. Kind 6 becomes (2,4), person 1 becomes operator 11, and
  // version 2 becomes the second item 14.1 with SeihinName built from it. The mode returns to
  // Equal with the second version cleared, and always off stores JyokenUse 0.
  box.applyFields(typed, rec);
  EXPECT_EQ(rec.DataType, 2);
  EXPECT_EQ(rec.CodeType, 4);
  EXPECT_EQ(rec.DataCode, "X1");
  EXPECT_EQ(rec.DataName, "農園");
  EXPECT_EQ(rec.Tanto, 11);
  EXPECT_EQ(rec.DataVer, "14.1");
  EXPECT_EQ(rec.SeihinName, "Ver.14.1");
  EXPECT_EQ(rec.VerMode, KensakuVersionMode::Equal);
  EXPECT_EQ(rec.DataVer2, "");
  EXPECT_EQ(rec.JyokenUse, 0);
  typed.kind = 0;
  typed.version = 0;
  // Index 0 for kind and version clears them: both type codes become 0 and the version becomes
  // empty.
  box.applyFields(typed, rec);
  EXPECT_EQ(rec.DataType, 0);
  EXPECT_EQ(rec.CodeType, 0);
  EXPECT_EQ(rec.DataVer, "");
}

}  // namespace
}  // namespace zr
