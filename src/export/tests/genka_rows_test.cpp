/*
 * Checks the functions that turn one asset row and the fiscal-2023 context into the text items of
 * each depreciation schedule: straight line, declining balance, lease, equal instalments, small
 * amount and lump sum. Most cases start from baseAsset, change a few fields, run the filler into a
 * vector, and compare the result with expectRow against the schedule's item id list. Any item a
 * case does not name must come out empty. Further tests cover the error for a missing acquisition
 * date, reuse of one output vector, and the lump-sum totals for each rounding mode.
 */
#include "export/genka_rows.h"

#include <map>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/data_export_error.h"
#include "export/item_ids.h"
#include "genka_test_context.h"

namespace zr {
namespace {

using testing::fiscal2023;
using Expected = std::map<std::string, std::string>;
using Filler = void (*)(const KsSisanRow&, const GenkaContext&, std::vector<std::string>&);

Currency yen(std::int64_t y) { return Currency::fromYen(y); }
DateTime date(int y, int m, int d) { return DateTime::date(y, m, d); }

// Every item of `row` is the expected text, and every item not named is empty.
void expectRow(const std::vector<std::string>& row, std::span<const char* const> ids, const Expected& expected) {
  // ASSERT_EQ only returns from this helper, so on a size mismatch the item checks are skipped but
  // the calling loop goes on to its next case.
  ASSERT_EQ(row.size(), ids.size());
  // Every expected key must be one of the schedule's ids, so a mistyped id in a table fails here
  // instead of quietly expecting nothing.
  for (const auto& [id, value] : expected) {
    bool known = false;
    for (const char* i : ids) known = known || id == i;
    EXPECT_TRUE(known) << "not an item of the schedule: " << id;
  }
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // Items are compared by position: ids[i] names the item at row[i], and an id missing from the
    // map must hold the empty string.
    const auto it = expected.find(ids[i]);
    EXPECT_EQ(row[i], it == expected.end() ? std::string() : it->second) << ids[i];
  }
}

// An asset acquired on 1 May 2019 with round amounts.
KsSisanRow baseAsset() {
  // Book value 600,000 plus this period's 200,000 depreciation gives the 800,000 that several rows
  // expect, and 180,000 plus 20,000 make up the 200,000.
  KsSisanRow a;
  a.KNAME = "器具備品";
  a.MEISYOU = "複合機";
  a.SYUTODATE = date(2019, 5, 1);
  a.SYOUKIKANSTR = 1;
  a.SYOUKIKANEND = 12;
  a.TAIYOUYY = 5;
  a.SYUTOKIN = yen(1000000);
  a.MATUMISYOUKIN = yen(600000);
  a.SYOUKINKEI = yen(200000);
  a.FUTUSYOUKIN = yen(180000);
  a.WARISYOUKIN = yen(20000);
  a.KISOKIN = yen(1000000);
  a.SYOURITU = 0.2;
  return a;
}

// The items every straight-line row has, for baseAsset-like values.
Expected teigakuCommon(const KsSisanRow& a) {
  // Both names are padded with blanks to 16 CP932 bytes. 0540 and 0550 are both the 12 of
  // SYOUKIKANEND, and 0600 is the useful life.
  return {
      {"TEIGAKU_MEISAI_19_ZOKUSEI", "2"},
      {"TEIGAKU_MEISAI_19_0100", "器具備品        "},
      {"TEIGAKU_MEISAI_19_0300", "複合機          "},
      {"TEIGAKU_MEISAI_19_0540", "12"},
      {"TEIGAKU_MEISAI_19_0550", "12"},
      {"TEIGAKU_MEISAI_19_0600", std::to_string(a.TAIYOUYY)},
      {"TEIGAKU_MEISAI_19_0700", "1000000"},
      {"TEIGAKU_MEISAI_19_0900", "1000000"},
  };
}

TEST(GenkaRowsTest, StraightLineRows) {
  struct Row {
    const char* name;
    KsSisanRow asset;
    Expected expected;  // besides teigakuCommon
  };
  // New-method asset with all depreciation amounts zero: "#"-style items such as 1400 stay empty,
  // while 2900, 3000, 3400 and 3500 print "0".
  KsSisanRow fresh = baseAsset();
  fresh.SYOUKINKEI = Currency();
  fresh.FUTUSYOUKIN = Currency();
  fresh.WARISYOUKIN = Currency();
  // Acquired on the last old-method day. Residual 10% is 100,000 (1700), five percent is 50,000
  // (1800) and the base is 1,000,000 − 100,000 = 900,000 (1900). Book plus depreciation is
  // 800,000, which is above 50,000, so the five-percent rule is not reached and 2100 + 2220 =
  // 2320.
  KsSisanRow old = baseAsset();
  old.SYUTODATE = date(2007, 3, 31);
  old.SYOURITU = 0.166;
  // Book 30,000 plus depreciation 10,000 makes 40,000 in 1600. That is not above the 50,000 five
  // percent, so the depreciation moves to 2400 and the 2100 to 2320 items stay empty.
  KsSisanRow reached = old;
  reached.MATUMISYOUKIN = yen(30000);
  reached.SYOUKINKEI = yen(10000);
  const Row rows[] = {
      {"new method with no depreciation: # items empty, 0 items write 0",
       fresh,
       {{"TEIGAKU_MEISAI_19_0410", "令和"}, {"TEIGAKU_MEISAI_19_0420", "1"}, {"TEIGAKU_MEISAI_19_0430", "5"},
        {"TEIGAKU_MEISAI_19_0440", "1"}, {"TEIGAKU_MEISAI_19_0510", "令和"}, {"TEIGAKU_MEISAI_19_0520", "1"},
        {"TEIGAKU_MEISAI_19_0530", "5"}, {"TEIGAKU_MEISAI_19_1000", "600000"}, {"TEIGAKU_MEISAI_19_1300", "600000"},
        {"TEIGAKU_MEISAI_19_1600", "600000"}, {"TEIGAKU_MEISAI_19_2500", "1000000"},
        {"TEIGAKU_MEISAI_19_2600", "0.200"}, {"TEIGAKU_MEISAI_19_2900", "0"}, {"TEIGAKU_MEISAI_19_3000", "0"},
        {"TEIGAKU_MEISAI_19_3400", "0"}, {"TEIGAKU_MEISAI_19_3500", "0"}}},
      {"old method (31 March 2007), five percent not reached",
       old,
       {{"TEIGAKU_MEISAI_19_0410", "平成"}, {"TEIGAKU_MEISAI_19_0420", "19"}, {"TEIGAKU_MEISAI_19_0430", "3"},
        {"TEIGAKU_MEISAI_19_0440", "31"}, {"TEIGAKU_MEISAI_19_0510", "平成"}, {"TEIGAKU_MEISAI_19_0520", "19"},
        {"TEIGAKU_MEISAI_19_0530", "3"}, {"TEIGAKU_MEISAI_19_1000", "600000"}, {"TEIGAKU_MEISAI_19_1300", "600000"},
        {"TEIGAKU_MEISAI_19_1400", "200000"}, {"TEIGAKU_MEISAI_19_1600", "800000"},
        {"TEIGAKU_MEISAI_19_1700", "100000"}, {"TEIGAKU_MEISAI_19_1800", "50000"},
        {"TEIGAKU_MEISAI_19_1900", "900000"}, {"TEIGAKU_MEISAI_19_2000", "0.166"},
        {"TEIGAKU_MEISAI_19_2100", "180000"}, {"TEIGAKU_MEISAI_19_2220", "20000"},
        {"TEIGAKU_MEISAI_19_2310", "(21)+(22)"}, {"TEIGAKU_MEISAI_19_2320", "200000"},
        {"TEIGAKU_MEISAI_19_3000", "200000"}, {"TEIGAKU_MEISAI_19_3400", "200000"},
        {"TEIGAKU_MEISAI_19_3500", "200000"}}},
      {"old method, five percent reached (50,000 not smaller than 40,000)",
       reached,
       {{"TEIGAKU_MEISAI_19_0410", "平成"}, {"TEIGAKU_MEISAI_19_0420", "19"}, {"TEIGAKU_MEISAI_19_0430", "3"},
        {"TEIGAKU_MEISAI_19_0440", "31"}, {"TEIGAKU_MEISAI_19_0510", "平成"}, {"TEIGAKU_MEISAI_19_0520", "19"},
        {"TEIGAKU_MEISAI_19_0530", "3"}, {"TEIGAKU_MEISAI_19_1000", "30000"}, {"TEIGAKU_MEISAI_19_1300", "30000"},
        {"TEIGAKU_MEISAI_19_1400", "10000"}, {"TEIGAKU_MEISAI_19_1600", "40000"},
        {"TEIGAKU_MEISAI_19_1700", "100000"}, {"TEIGAKU_MEISAI_19_1800", "50000"},
        {"TEIGAKU_MEISAI_19_2400", "10000"}, {"TEIGAKU_MEISAI_19_3000", "10000"},
        {"TEIGAKU_MEISAI_19_3400", "10000"}, {"TEIGAKU_MEISAI_19_3500", "10000"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Expected expected = teigakuCommon(row.asset);
    // std::map::insert keeps keys that already exist, so a row's extras can add items but cannot
    // override teigakuCommon.
    expected.insert(row.expected.begin(), row.expected.end());
    std::vector<std::string> out;
    fillTeigakuRow(row.asset, fiscal2023(), out);
    expectRow(out, kTeigakuItems, expected);
  }
}

TEST(GenkaRowsTest, DecliningBalanceRows) {
  struct Row {
    const char* name;
    KsSisanRow asset;
    Expected expected;  // the items after TEIRITU_MEISAI_19_1800 (and 0450, 0910)
  };
  // Life 10 from 1 April 2012: 200% table (guarantee 0.06552, revised 0.250).
  KsSisanRow r200 = baseAsset();
  r200.SYUTODATE = date(2012, 4, 1);
  r200.TAIYOUYY = 10;
  r200.KISOKIN = yen(300000);
  r200.SYOURITU = 0.2;
  r200.KAITEISYUTOKUKAGAKU = yen(350000);
  // With the 250% table the guarantee is 44,480, below 60,000, so 2900 to 3100 stay empty. 0450 is
  // 1 in both rows that set TEIRITU250.
  KsSisanRow r250 = r200;  // the 250% flag: guarantee 0.04448, revised 0.334
  r250.TEIRITU250 = 1;
  r250.HasTEIRITU250 = true;
  // 0910 is 1,000,000 − 900,001 = 99,999, and the guarantee 900,001 × 0.06552 = 58,968.06552 is
  // cut to 58,968. That is below 60,000, so no revised items.
  KsSisanRow both = r250;  // both flags: 200% again, with the adjusted acquisition cost
  both.TEIRITU200 = 1;
  both.SYUTOKUKAGAKUCHOSEI = yen(900001);
  // An asset acquired in 2006 takes the old-method items 1900 to 2320 instead of the guarantee and
  // revised items.
  KsSisanRow old = baseAsset();
  old.SYUTODATE = date(2006, 10, 15);
  old.SYOURITU = 0.369;
  const Row rows[] = {
      {"200% table, revised method applies (65,520 > 60,000)",
       r200,
       {{"TEIRITU_MEISAI_19_0450", "0"}, {"TEIRITU_MEISAI_19_1800", "300000"}, {"TEIRITU_MEISAI_19_2500", "0.200"},
        {"TEIRITU_MEISAI_19_2600", "60000"}, {"TEIRITU_MEISAI_19_2700", "0.06552"},
        {"TEIRITU_MEISAI_19_2800", "65520"}, {"TEIRITU_MEISAI_19_2900", "350000"},
        {"TEIRITU_MEISAI_19_3000", "0.250"}, {"TEIRITU_MEISAI_19_3100", "180000"},
        {"TEIRITU_MEISAI_19_3220", "20000"}, {"TEIRITU_MEISAI_19_3300", "200000"}}},
      {"250% flag from 1 April 2012: 250% table, 44,480 < 60,000, no revised method",
       r250,
       {{"TEIRITU_MEISAI_19_0450", "1"}, {"TEIRITU_MEISAI_19_1800", "300000"}, {"TEIRITU_MEISAI_19_2500", "0.200"},
        {"TEIRITU_MEISAI_19_2600", "60000"}, {"TEIRITU_MEISAI_19_2700", "0.04448"},
        {"TEIRITU_MEISAI_19_2800", "44480"}, {"TEIRITU_MEISAI_19_3220", "20000"},
        {"TEIRITU_MEISAI_19_3300", "200000"}}},
      {"both flags: 200% table on the adjusted cost, with the cost difference",
       both,
       {{"TEIRITU_MEISAI_19_0450", "1"}, {"TEIRITU_MEISAI_19_0910", "99999"}, {"TEIRITU_MEISAI_19_1800", "300000"},
        {"TEIRITU_MEISAI_19_2500", "0.200"}, {"TEIRITU_MEISAI_19_2600", "60000"},
        {"TEIRITU_MEISAI_19_2700", "0.06552"}, {"TEIRITU_MEISAI_19_2800", "58968"},
        {"TEIRITU_MEISAI_19_3220", "20000"}, {"TEIRITU_MEISAI_19_3300", "200000"}}},
      {"old method, five percent not reached",
       old,
       {{"TEIRITU_MEISAI_19_0450", "0"}, {"TEIRITU_MEISAI_19_1800", "1000000"}, {"TEIRITU_MEISAI_19_1900", "50000"},
        {"TEIRITU_MEISAI_19_2000", "0.369"}, {"TEIRITU_MEISAI_19_2100", "180000"},
        {"TEIRITU_MEISAI_19_2220", "20000"}, {"TEIRITU_MEISAI_19_2310", "(21)+(22)"},
        {"TEIRITU_MEISAI_19_2320", "200000"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The date items are computed from the same era conversion the filler uses, so this table does
    // not restate each row's era date by hand.
    const TWarekiRec w = ToWareki(row.asset.SYUTODATE, builtInEraTable());
    Expected expected = {
        {"TEIRITU_MEISAI_19_ZOKUSEI", "2"},
        {"TEIRITU_MEISAI_19_0100", "器具備品        "},
        {"TEIRITU_MEISAI_19_0300", "複合機          "},
        {"TEIRITU_MEISAI_19_0410", w.Name},
        {"TEIRITU_MEISAI_19_0420", std::to_string(w.Year)},
        {"TEIRITU_MEISAI_19_0430", std::to_string(w.Month)},
        {"TEIRITU_MEISAI_19_0440", std::to_string(w.Day)},
        {"TEIRITU_MEISAI_19_0510", w.Name},
        {"TEIRITU_MEISAI_19_0520", std::to_string(w.Year)},
        {"TEIRITU_MEISAI_19_0530", std::to_string(w.Month)},
        {"TEIRITU_MEISAI_19_0540", "12"},
        {"TEIRITU_MEISAI_19_0550", "12"},
        {"TEIRITU_MEISAI_19_0600", std::to_string(row.asset.TAIYOUYY)},
        {"TEIRITU_MEISAI_19_0700", "1000000"},
        {"TEIRITU_MEISAI_19_0900", "1000000"},
        {"TEIRITU_MEISAI_19_1000", "600000"},
        {"TEIRITU_MEISAI_19_1300", "600000"},
        {"TEIRITU_MEISAI_19_1400", "200000"},
        {"TEIRITU_MEISAI_19_1600", "800000"},
        {"TEIRITU_MEISAI_19_3400", "200000"},
        {"TEIRITU_MEISAI_19_3800", "200000"},
        {"TEIRITU_MEISAI_19_3900", "200000"},
    };
    expected.insert(row.expected.begin(), row.expected.end());
    std::vector<std::string> out;
    fillTeirituRow(row.asset, fiscal2023(), out);
    expectRow(out, kTeirituItems, expected);
  }
}

TEST(GenkaRowsTest, LeaseEqualInstalmentSmallAmountAndLumpSumRows) {
  KsSisanRow lease = baseAsset();
  // The account name has 15 single-byte characters followed by a double-byte one. The cut
  // character becomes a blank in LEASE_MEISAI_0100, and 1900 is 1,000,000 minus the 100,000
  // residual guarantee.
  lease.KNAME = "ABCDEFGHIJKLMNO漢字";
  lease.ZANKAHOSYOUGAKU = yen(100000);
  KsSisanRow kintou = baseAsset();
  // A life of 3 years shows as 36 months in 0400. 0300 is the 450,000 base and 0600 and 0700 are
  // the 150,000 depreciation.
  kintou.TAIYOUYY = 3;
  kintou.KISOKIN = yen(450000);
  kintou.SYOUKINKEI = yen(150000);
  KsSisanRow shougaku = baseAsset();
  shougaku.KNAME = "消耗品費";
  shougaku.MEISYOU = "ABCDEFGHIJKLMNOPQRST";
  shougaku.SYUTODATE = date(2023, 7, 20);
  shougaku.SYUTOKIN = yen(250000);
  // 40 bytes of hiragana split into three 16-byte pieces. The row has only two name items, so the
  // third piece, ちつてと, is dropped.
  KsSisanRow longName = shougaku;
  longName.MEISYOU = "あいうえおかきくけこさしすせそたちつてと";
  KsSisanRow ikkatu = baseAsset();
  // The months 5 to 12 count as 8 in IKKATU_MEISAI_0300. The lump-sum row writes no date, so an
  // empty acquisition date raises no error here.
  ikkatu.SYUTODATE = DateTime();  // the lump-sum schedule shows no date
  ikkatu.KISOKIN = yen(150000);
  ikkatu.SYOUKINKEI = yen(50000);
  ikkatu.SYOUKIKANSTR = 5;
  struct Row {
    const char* name;
    Filler fill;
    KsSisanRow asset;
    std::span<const char* const> ids;
    Expected expected;
  };
  const Row rows[] = {
      {"lease: 15 bytes and a cut double-byte character",
       fillLeaseRow,
       lease,
       kLeaseItems,
       {{"LEASE_MEISAI_ZOKUSEI", "1"}, {"LEASE_MEISAI_0100", "ABCDEFGHIJKLMNO "}, {"LEASE_MEISAI_0300", "複合機          "},
        {"LEASE_MEISAI_0410", "令和"}, {"LEASE_MEISAI_0420", "1"}, {"LEASE_MEISAI_0430", "5"},
        {"LEASE_MEISAI_0440", "1"}, {"LEASE_MEISAI_0510", "令和"}, {"LEASE_MEISAI_0520", "1"},
        {"LEASE_MEISAI_0530", "5"}, {"LEASE_MEISAI_1700", "1000000"}, {"LEASE_MEISAI_1800", "100000"},
        {"LEASE_MEISAI_1900", "900000"}, {"LEASE_MEISAI_2420", "5"}, {"LEASE_MEISAI_2500", "12"},
        {"LEASE_MEISAI_2600", "180000"}}},
      {"equal instalments: useful life in months",
       fillKintouRow,
       kintou,
       kKintouItems,
       {{"KINTOUSHOUKYAKU_MEISAI_ZOKUSEI", "1"}, {"KINTOUSHOUKYAKU_MEISAI_0110", "器具備品        "},
        {"KINTOUSHOUKYAKU_MEISAI_0130", "複合機          "}, {"KINTOUSHOUKYAKU_MEISAI_0210", "令和"},
        {"KINTOUSHOUKYAKU_MEISAI_0220", "1"}, {"KINTOUSHOUKYAKU_MEISAI_0230", "5"},
        {"KINTOUSHOUKYAKU_MEISAI_0300", "450000"}, {"KINTOUSHOUKYAKU_MEISAI_0400", "36"},
        {"KINTOUSHOUKYAKU_MEISAI_0500", "12"}, {"KINTOUSHOUKYAKU_MEISAI_0600", "150000"},
        {"KINTOUSHOUKYAKU_MEISAI_0700", "150000"}}},
      {"small amount: a 20-byte name splits 16 + 4",
       fillShougakuRow,
       shougaku,
       kShougakuItems,
       {{"SHOUGAKU_MEISAI_0110", "消耗品費"}, {"SHOUGAKU_MEISAI_0310", "ABCDEFGHIJKLMNOP"},
        {"SHOUGAKU_MEISAI_0320", "QRST"}, {"SHOUGAKU_MEISAI_0410", "令和"}, {"SHOUGAKU_MEISAI_0420", "5"},
        {"SHOUGAKU_MEISAI_0430", "7"}, {"SHOUGAKU_MEISAI_0500", "250000"}, {"SHOUGAKU_MEISAI_0700", "250000"}}},
      {"small amount: a name of three pieces keeps the first two",
       fillShougakuRow,
       longName,
       kShougakuItems,
       {{"SHOUGAKU_MEISAI_0110", "消耗品費"}, {"SHOUGAKU_MEISAI_0310", "あいうえおかきく"},
        {"SHOUGAKU_MEISAI_0320", "けこさしすせそた"}, {"SHOUGAKU_MEISAI_0410", "令和"},
        {"SHOUGAKU_MEISAI_0420", "5"}, {"SHOUGAKU_MEISAI_0430", "7"}, {"SHOUGAKU_MEISAI_0500", "250000"},
        {"SHOUGAKU_MEISAI_0700", "250000"}}},
      {"lump sum: no names or dates, so no acquisition date needed",
       fillIkkatuRow,
       ikkatu,
       kIkkatuItems,
       {{"IKKATU_MEISAI_0200", "150000"}, {"IKKATU_MEISAI_0300", "8"}, {"IKKATU_MEISAI_0400", "50000"},
        {"IKKATU_MEISAI_0500", "50000"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> out;
    // The table calls each filler through the same pointer type, with the same fiscal-2023 context
    // for every row.
    row.fill(row.asset, fiscal2023(), out);
    expectRow(out, row.ids, row.expected);
  }
}

TEST(GenkaRowsTest, AnAssetWithoutAcquisitionDateIsRefused) {
  struct Row {
    const char* name;
    Filler fill;
  };
  // The lump-sum filler is left out because, as the previous test shows, it accepts an asset with
  // no acquisition date.
  const Row rows[] = {
      {"straight line", fillTeigakuRow}, {"declining balance", fillTeirituRow}, {"lease", fillLeaseRow},
      {"equal instalments", fillKintouRow}, {"small amount", fillShougakuRow},
  };
  KsSisanRow asset = baseAsset();
  asset.SYUTODATE = DateTime();
  asset.MEISYOU = "応接セット";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> out;
    try {
      row.fill(asset, fiscal2023(), out);
      // Reached only if the filler returns normally; any other exception type escapes the try and
      // fails the test through gtest.
      ADD_FAILURE() << "no error";
    } catch (const EDataExportError& e) {
      EXPECT_STREQ(e.what(), "取得年月が設定されていません。");
      // Detail carries the asset's name, so the message can point to the asset that failed.
      EXPECT_EQ(e.Detail, "資産名:応接セット");
      EXPECT_EQ(e.Code, 4);
    }
  }
}

TEST(GenkaRowsTest, ARowVectorIsReusedWithoutLeftovers) {
  // The 2000 acquisition fills old-method items that the 2019 baseAsset leaves empty, so equality
  // with a fresh vector shows that each fill overwrites every item.
  KsSisanRow old = baseAsset();
  old.SYUTODATE = date(2000, 1, 1);
  std::vector<std::string> reused;
  fillTeigakuRow(old, fiscal2023(), reused);
  fillTeigakuRow(baseAsset(), fiscal2023(), reused);
  std::vector<std::string> fresh;
  fillTeigakuRow(baseAsset(), fiscal2023(), fresh);
  EXPECT_EQ(reused, fresh);
}

TEST(GenkaRowsTest, LumpSumTotals) {
  struct Row {
    const char* name;
    int mode;
    std::vector<std::string> expected;
  };
  // Base amounts 100,000 and 200,001.
  const Row rows[] = {
      {"mode 0 cuts", 0, {"300001", "12", "100000", "100000", "", "", "", "", ""}},
      {"mode 1 rounds", 1, {"300001", "12", "100000", "100000", "", "", "", "", ""}},
      {"mode 2 rounds up", 2, {"300001", "12", "100001", "100001", "", "", "", "", ""}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ikkatuToukiValues(yen(100000) + yen(200001), row.mode), row.expected);
  }
}

}  // namespace
}  // namespace zr
