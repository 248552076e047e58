/*
 * Builds a fixed demo installation: operators 11 and 12 and seven data sets in slots 1 to 5, each
 * filled with assets. loadDemo runs init first when no system database exists, checks that every
 * slot it needs is blank, adds the operators not yet present, then creates each data set and
 * writes its assets into the new folder. The tables below hold the demo data as plain values;
 * demoSets and assetSpecs turn them into the shapes the creation and asset-register calls take.
 */
#include "tools/admin/demo_environment.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "data/db_error.h"
#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "platform/sjis_text.h"
#include "tools/admin/admin_context.h"
#include "tools/admin/admin_error.h"
#include "tools/admin/admin_init.h"
#include "tools/admin/asset_register.h"
#include "tools/admin/data_set_creator.h"
#include "tools/admin/operator_admin.h"

namespace zr::admin {

namespace {

using M = DepreciationMethod;

struct DemoOperator {
  int code;
  const char* name;
  int jobLevel;
};

// Operator 10 comes from init; the other two use the operator password.
constexpr DemoOperator kOperators[] = {
    {11, "経理 花子", 5},
    {12, "入力 次郎", 1},
};

// One demo asset: the acquisition date as year, month and day, and the cost and residual in whole
// yen, converted by assetSpecs.
struct DemoAsset {
  M method;
  const char* name;
  const char* account;
  int year, month, day;
  std::int64_t cost;
  int life;
  std::int64_t residual;
};

// One data-set row for createDataSet together with its assets. kishu and kimatu are {year, month,
// day}; password says whether the data set takes DemoOptions' data password.
struct DemoSet {
  int slot;
  int member;
  const char* name;
  const char* shougou;
  const char* kana;
  const char* code;
  int dataType;
  int codeType;
  int nendo;
  int kishu[3];
  int kimatu[3];
  int gassan;
  bool password;
  std::vector<DemoAsset> assets;
};

// A corporation with every method: new and old straight-line (one old asset past its 5% and in
// its five-year spread), declining balance of the 250% and the 200% period, equal instalments,
// lump sums of this and the last year, small amounts inside and before the fiscal year, and
// leases with a guaranteed residual value.
const std::vector<DemoAsset> kSakura = {
    {M::StraightLine, "本社ビル", "建物", 2015, 6, 15, 85'000'000, 50, 0},
    {M::StraightLine, "旧本社別館", "建物", 2005, 4, 1, 36'000'000, 50, 0},
    {M::StraightLine, "旧型フォークリフト", "車両運搬具", 2001, 5, 10, 2'400'000, 4, 0},
    {M::StraightLine, "空調設備", "建物附属設備", 2019, 7, 20, 4'800'000, 15, 0},
    {M::StraightLine, "販売管理システム", "ソフトウェア", 2023, 10, 1, 2'400'000, 5, 0},
    {M::DecliningBalance, "広告塔（鉄骨造）", "構築物", 2010, 8, 1, 6'500'000, 30, 0},
    {M::DecliningBalance, "倉庫用ラック", "工具器具備品", 2011, 11, 15, 1'200'000, 15, 0},
    {M::DecliningBalance, "レーザー加工機", "機械装置", 2022, 5, 10, 18'500'000, 10, 0},
    {M::DecliningBalance, "営業車（ハイブリッド）", "車両運搬具", 2024, 6, 25, 3'200'000, 6, 0},
    {M::EqualInstalments, "事務所賃借権利金", "繰延資産", 2022, 4, 1, 1'500'000, 5, 0},
    {M::LumpSum, "ノートパソコン（営業部）", "一括償却資産", 2024, 5, 10, 168'000, 3, 0},
    {M::LumpSum, "複合機", "一括償却資産", 2023, 8, 1, 190'000, 3, 0},
    {M::SmallAmount, "タブレット端末", "工具器具備品", 2024, 9, 3, 128'000, 4, 0},
    {M::SmallAmount, "事務用デスク", "工具器具備品", 2023, 12, 1, 98'000, 8, 0},
    {M::Lease, "複合機リース", "リース資産", 2023, 4, 1, 2'400'000, 5, 200'000},
    {M::Lease, "社用車リース", "リース資産", 2024, 7, 1, 3'600'000, 4, 600'000},
};

const std::vector<DemoAsset> kYamada = {
    {M::StraightLine, "店舗", "建物", 1999, 6, 1, 9'800'000, 22, 0},
    {M::StraightLine, "軽トラック", "車両運搬具", 2021, 3, 15, 1'380'000, 4, 0},
    {M::StraightLine, "業務用冷蔵庫", "工具器具備品", 2024, 2, 20, 520'000, 6, 0},
    {M::LumpSum, "パソコン", "一括償却資産", 2024, 4, 15, 158'000, 3, 0},
    {M::SmallAmount, "プリンター", "工具器具備品", 2024, 6, 1, 89'800, 5, 0},
    {M::Lease, "POSレジ", "リース資産", 2022, 10, 1, 1'200'000, 5, 100'000},
};

const std::vector<DemoAsset> kAoba = {
    {M::StraightLine, "診療所建物", "建物", 2012, 9, 1, 120'000'000, 39, 0},
    {M::StraightLine, "電気設備", "建物附属設備", 2018, 4, 1, 6'300'000, 15, 0},
    {M::DecliningBalance, "超音波診断装置", "医療用器械備品", 2021, 9, 1, 9'800'000, 6, 0},
    {M::DecliningBalance, "レントゲン装置", "医療用器械備品", 2009, 6, 1, 12'000'000, 6, 0},
    {M::StraightLine, "電子カルテシステム", "ソフトウェア", 2022, 4, 1, 3'000'000, 5, 0},
    {M::LumpSum, "診察台", "一括償却資産", 2024, 8, 1, 180'000, 3, 0},
    {M::SmallAmount, "血圧計", "医療用器械備品", 2024, 11, 11, 65'000, 5, 0},
    {M::Lease, "CTスキャナー", "リース資産", 2020, 10, 1, 45'000'000, 7, 4'500'000},
};

const std::vector<DemoAsset> kMinato = {
    {M::StraightLine, "本社社屋", "建物", 2012, 4, 1, 150'000'000, 50, 0},
};
const std::vector<DemoAsset> kMinatoHead = {
    {M::DecliningBalance, "フォークリフト", "車両運搬具", 2020, 4, 10, 2'800'000, 4, 0},
    {M::DecliningBalance, "応接セット", "工具器具備品", 2016, 5, 20, 850'000, 8, 0},
};
const std::vector<DemoAsset> kMinatoOsaka = {
    {M::DecliningBalance, "陳列棚", "工具器具備品", 2019, 3, 1, 620'000, 8, 0},
    {M::LumpSum, "ノートPC", "一括償却資産", 2024, 6, 1, 150'000, 3, 0},
};

const std::vector<DemoAsset> kHimawari = {
    {M::StraightLine, "看板", "構築物", 2023, 11, 1, 880'000, 10, 0},
    {M::DecliningBalance, "電気窯", "機械装置", 2025, 1, 10, 1'650'000, 9, 0},
};

// Slot 4's consolidated data set (member 0, gassan 1) is listed before its members 1 and 2, whose
// folders the create-dataset usage places below the slot's folder. Rows are created in this order.
std::vector<DemoSet> demoSets() {
  return {
      {1, 0, "さくら商事 第25期", "株式会社さくら商事", "ｶﾌﾞｼｷｶﾞｲｼｬｻｸﾗｼｮｳｼﾞ", "1001", 1, 1, 25, {2024, 4, 1}, {2025, 3, 31}, 0, false, kSakura},
      {2, 0, "山田商店 令和6年分", "山田 太郎", "ﾔﾏﾀﾞ ﾀﾛｳ", "2001", 2, 1, 6, {2024, 1, 1}, {2024, 12, 31}, 0, false, kYamada},
      {3, 0, "青葉会 第12期", "医療法人社団青葉会", "ｲﾘｮｳﾎｳｼﾞﾝｼｬﾀﾞﾝｱｵﾊﾞｶｲ", "3001", 3, 1, 12, {2024, 4, 1}, {2025, 3, 31}, 0, false, kAoba},
      {4, 0, "みなと物産 合算", "株式会社みなと物産", "ｶﾌﾞｼｷｶﾞｲｼｬﾐﾅﾄﾌﾞｯｻﾝ", "4001", 1, 1, 40, {2024, 4, 1}, {2025, 3, 31}, 1, false, kMinato},
      {4, 1, "みなと物産 本社", "株式会社みなと物産", "ｶﾌﾞｼｷｶﾞｲｼｬﾐﾅﾄﾌﾞｯｻﾝ", "4001", 1, 1, 40, {2024, 4, 1}, {2025, 3, 31}, 0, false, kMinatoHead},
      {4, 2, "みなと物産 大阪支店", "株式会社みなと物産", "ｶﾌﾞｼｷｶﾞｲｼｬﾐﾅﾄﾌﾞｯｻﾝ", "4001", 1, 1, 40, {2024, 4, 1}, {2025, 3, 31}, 0, false, kMinatoOsaka},
      {5, 0, "ひまわり工房 第3期", "有限会社ひまわり工房", "ﾕｳｹﾞﾝｶﾞｲｼｬﾋﾏﾜﾘｺｳﾎﾞｳ", "5001", 1, 1, 3, {2024, 10, 1}, {2025, 9, 30}, 0, true, kHimawari},
  };
}

// Reads the name of one data-list row by its slot number, within kGroupId.
constexpr const char* kSelectSlotName = "SELECT ENTTEXT FROM DATALIST WHERE (REC=:REC) AND (GROUPID=:GROUPID)";

// Every slot the demo uses must be blank; checked before anything is made.
void requireBlankSlots(const AdminContext& ctx, const std::vector<DemoSet>& sets) {
  fb::Attachment att = connectSystemDatabase(ctx);
  try {
    fb::Transaction tra(att, fb::TransactionKind::ReadCommitted);
    tra.start();
    for (const DemoSet& set : sets) {
      // Members are skipped, so only each slot's own row is checked; a name made only of blanks
      // counts as blank.
      if (set.member != 0) continue;
      fb::Statement st(tra, kSelectSlotName);
      st.setInt("REC", set.slot);
      st.setInt("GROUPID", kGroupId);
      st.open();
      // A slot with no row, for example when the data list has fewer than five slots, stops the
      // demo as well.
      if (!st.next()) throw AdminError("the data list has no slot " + std::to_string(set.slot));
      const std::string name = st.getString("ENTTEXT");
      if (!TrimBlanks(name).empty()) {
        throw AdminError("slot " + std::to_string(set.slot) + " holds \"" + name +
                         "\" already; the demo needs slots 1 to 5 blank");
      }
    }
    // Commit and detach happen only when every slot passed. A DbError raised while reading becomes
    // AdminError.
    tra.commit();
    att.detach();
  } catch (const DbError& e) {
    throw AdminError("cannot read the data list: " + e.message);
  }
}

// kanri is 0 in every entry, so each asset takes its record number as its management number.
std::vector<AssetEntry> assetSpecs(const std::vector<DemoAsset>& assets) {
  std::vector<AssetEntry> entries;
  for (const DemoAsset& a : assets) {
    entries.push_back(AssetEntry{a.method, a.name, a.account, DateTime::date(a.year, a.month, a.day),
                              Currency::fromYen(a.cost), a.life, Currency::fromYen(a.residual), 0});
  }
  return entries;
}

}  // namespace

DemoReport loadDemo(const AdminContext& ctx, const DemoOptions& options, std::ostream& out) {
  DemoReport report;
  std::error_code ec;
  const bool haveSystem = std::filesystem::exists(ctx.systemDbPath(), ec);
  // The same test runDemoCommand makes: with --if-missing and an existing system database nothing
  // is made, and the report returns before created is set.
  if (haveSystem && options.ifMissing) {
    out << "The demo environment exists already: " << ctx.systemDbPath() << "\n";
    return report;
  }
  // The operator password is validated for both operators before init or any write is made.
  for (const DemoOperator& op : kOperators) {
    validateOperator(OperatorSpec{op.code, op.name, op.jobLevel, options.operatorPassword});
  }
  const std::vector<DemoSet> sets = demoSets();

  // current starts as ctx and is replaced by the context runInit returns, which every later call
  // uses. Only the admin password is set on InitOptions; the rest keep their defaults.
  AdminContext current = ctx;
  if (!haveSystem) {
    InitOptions init;
    init.adminPassword = options.adminPassword;
    current = runInit(ctx, init, out);
  }
  // Runs after init, so a fresh folder's new data list is checked too, and before any operator or
  // data set is added.
  requireBlankSlots(current, sets);

  const std::vector<int> existing = operatorCodes(current);
  for (const DemoOperator& op : kOperators) {
    // Operators already present are skipped, so a second run on an existing database keeps their
    // names, levels and passwords.
    if (std::find(existing.begin(), existing.end(), op.code) != existing.end()) continue;
    addOperator(current, OperatorSpec{op.code, op.name, op.jobLevel, options.operatorPassword});
    out << "Operator " << op.code << " " << op.name << " (job level " << op.jobLevel << ")\n";
  }

  for (const DemoSet& set : sets) {
    DataSetShape shape;
    shape.slot = set.slot;
    shape.member = set.member;
    shape.name = set.name;
    shape.shougou = set.shougou;
    shape.kana = set.kana;
    shape.dataCode = set.code;
    shape.dataType = set.dataType;
    shape.codeType = set.codeType;
    shape.nendo = set.nendo;
    shape.kishu = DateTime::date(set.kishu[0], set.kishu[1], set.kishu[2]);
    shape.kimatu = DateTime::date(set.kimatu[0], set.kimatu[1], set.kimatu[2]);
    shape.gassan = set.gassan;
    // Only rows marked with password (slot 5) receive the data password.
    if (set.password) shape.dataPassword = options.dataPassword;
    const DataSetLocation where = createDataSet(current, shape);
    // The assets go into the folder createDataSet returned; the report counts the entries
    // addAssetsToFolder gives back.
    const auto added = addAssetsToFolder(current, where.folder, assetSpecs(set.assets));
    report.dataSets.push_back(DemoDataSet{set.slot, set.member, where.folder, set.name, static_cast<int>(added.size())});
    out << "Data set " << where.folder << "  " << set.name << " (" << added.size() << " assets"
        << (set.gassan != 0 ? ", consolidated" : "") << (set.member != 0 ? ", member" : "")
        << (set.password ? ", data password" : "") << ")\n";
  }
  // Reached only after every data set and its assets were made.
  report.created = true;
  return report;
}

}  // namespace zr::admin
