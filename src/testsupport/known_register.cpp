#include "testsupport/known_register.h"

namespace zr::testing {

namespace {

// One asset: keys, account, method, name, acquisition date (an SQL date expression), life and
// the amounts in yen.
struct Asset {
  int rec;
  int kcode;
  int method;
  const char* name;
  std::string acquired;
  int life;
  const char* cost;          // SYUTOKIN
  const char* book;          // MATUMISYOUKIN
  const char* depreciation;  // SYOUKINKEI
  const char* ordinary;      // FUTUSYOUKIN
  const char* base;          // KISOKIN
  const char* rate;          // SYOURITU
  const char* residual;      // ZANKAHOSYOUGAKU
};

std::string date(const std::string& ymd) { return "DATE '" + ymd + "'"; }

}  // namespace

std::vector<std::string> KnownRegisterSql(const std::string& kishu, const std::string& kimatu) {
  std::vector<std::string> sql = {
      "UPDATE ACCDEF1 SET SDAI_HASUU1 = 2 WHERE REC = 1",
      "UPDATE OR INSERT INTO KAMOKUMST (KCODE, USERCODE, KNAME) VALUES (9801, '9801', '建物') MATCHING (KCODE)",
      "UPDATE OR INSERT INTO KAMOKUMST (KCODE, USERCODE, KNAME) VALUES (9802, '9802', '機械装置') MATCHING (KCODE)",
      "UPDATE OR INSERT INTO KAMOKUMST (KCODE, USERCODE, KNAME) VALUES (9803, '9803', 'リース資産') MATCHING (KCODE)",
      "UPDATE OR INSERT INTO KAMOKUMST (KCODE, USERCODE, KNAME) VALUES (9804, '9804', '繰延資産') MATCHING (KCODE)",
      "UPDATE OR INSERT INTO KAMOKUMST (KCODE, USERCODE, KNAME) VALUES (9805, '9805', '消耗品費') MATCHING (KCODE)",
      "UPDATE OR INSERT INTO KAMOKUMST (KCODE, USERCODE, KNAME) VALUES (9806, '9806', '一括償却資産') MATCHING (KCODE)",
  };
  const Asset assets[] = {
      // Straight line: 1,450,000 / 190,000 / 570,000; one asset all zero, one all negative.
      {9001, 9801, 1, "本社建物", date("2015-04-01"), 5, "1000000", "600000", "200000", "200000", "1000000", "0.2", "0"},
      {9002, 9801, 1, "倉庫", date("2016-04-01"), 10, "500000", "0", "0", "0", "0", "0.1", "0"},
      {9003, 9801, 1, "取得価額の訂正", date("2017-04-01"), 10, "-50000", "-30000", "-10000", "-10000", "-50000",
       "0.1", "0"},
      // Declining balance: 2,000,000 / 200,000 / 800,000.
      {9011, 9802, 2, "旋盤", date("2015-06-01"), 10, "2000000", "800000", "200000", "200000", "1000000", "0.2", "0"},
      {9012, 9802, 2, "予備機", date("2020-01-01"), 5, "0", "0", "0", "0", "0", "0.4", "0"},
      // Lease: 4,800,000 / 510,000 (the ordinary depreciation) / residual 300,000.
      {9021, 9803, 6, "車両リース", date("2021-07-15"), 5, "3600000", "2160000", "660000", "660000", "3300000", "0",
       "300000"},
      {9022, 9803, 6, "サーバー", date("2023-10-01"), 4, "1200000", "1050000", "-150000", "-150000", "1200000", "0",
       "0"},
      // Equal instalments: the amount spent 900,000, amortised 300,000.
      {9031, 9804, 3, "開業費", date("2022-04-01"), 3, "900000", "300000", "300000", "300000", "900000", "0", "0"},
      // Small amounts: the first and the last day of the year count, the day before does not.
      {9041, 9805, 5, "事務机", date(kishu), 0, "250000", "0", "250000", "250000", "0", "0", "0"},
      {9042, 9805, 5, "書棚", date(kimatu), 0, "98000", "0", "98000", "98000", "0", "0", "0"},
      {9043, 9805, 5, "前期の椅子", "DATEADD(-1 DAY TO " + date(kishu) + ")", 0, "70000", "0", "70000", "70000", "0",
       "0", "0"},
      // Lump sums: 300,001 in all, depreciated 100,000; the third 100,000.33... rounds up to 100,001.
      {9051, 9806, 4, "パソコン", date("2023-05-01"), 3, "100000", "66667", "33333", "33333", "100000", "0", "0"},
      {9052, 9806, 4, "タブレット", date("2023-09-01"), 3, "200001", "133334", "66667", "66667", "200001", "0", "0"},
  };
  for (const Asset& a : assets) {
    sql.push_back(
        "INSERT INTO KS_SISAN (REC, KANRI, KCODE, GSHOUHOU, MEISYOU, SYUTODATE, SYOUKIKANSTR, SYOUKIKANEND, "
        "TAIYOUYY, SYUTOKIN, MATUMISYOUKIN, SYOUKINKEI, FUTUSYOUKIN, WARISYOUKIN, KISOKIN, SYOURITU, "
        "ZANKAHOSYOUGAKU) VALUES (" +
        std::to_string(a.rec) + ", " + std::to_string(a.rec) + ", " + std::to_string(a.kcode) + ", " +
        std::to_string(a.method) + ", '" + a.name + "', " + a.acquired + ", 1, 12, " + std::to_string(a.life) + ", " +
        a.cost + ", " + a.book + ", " + a.depreciation + ", " + a.ordinary + ", 0, " + a.base + ", " + a.rate + ", " +
        a.residual + ")");
  }
  return sql;
}

std::string KnownRegisterScript(const std::string& kishu, const std::string& kimatu) {
  std::string script;
  for (const std::string& statement : KnownRegisterSql(kishu, kimatu)) script += statement + ";\n";
  return script;
}

const std::vector<std::string>& KnownRegisterTable() {
  // Columns: the name padded to 16 columns (a full-width character takes two), then each
  // figure right-aligned after two blanks in the width of its heading or widest figure:
  // 資産数 6, 行数 4, 取得価額 9, 当期償却額 10, 期末帳簿価額 12, 残価保証額 10, 損金算入限度額 14.
  auto blanks = [](std::size_t n) { return std::string(n, ' '); };
  static const std::vector<std::string> kTable = {
      "区分" + blanks(12) + "  資産数  行数   取得価額  当期償却額  期末帳簿価額  残価保証額  損金算入限度額",
      "定額法" + blanks(10) + "       3     3  1,450,000     190,000       570,000",
      "定率法" + blanks(10) + "       2     2  2,000,000     200,000       800,000",
      "リース期間定額法" "       2     3  4,800,000     510,000" + blanks(14) + "     300,000",
      "均等償却" + blanks(8) + "       1     1    900,000     300,000",
      "少額減価償却資産" "       2     2    348,000     348,000",
      "一括償却資産" + blanks(4) + "       2     3    300,001     100,000" + blanks(14) + blanks(12) +
          "         100,001",
      "合計" + blanks(12) + "      12    14  9,798,001   1,648,000     1,370,000     300,000         100,001",
  };
  return kTable;
}

}  // namespace zr::testing
