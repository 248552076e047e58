/*
 * Adds fixed assets to a data set's user database, writing one KS_SISAN row per entry with a
 * depreciation schedule computed from the data set's period in ACCDEF1. All names are checked
 * before connecting, records are numbered on from the table's highest REC, and every row goes into
 * one transaction that is committed only after the last insert. addAssets only maps a slot and
 * member to the data set's folder.
 */
#include "tools/admin/asset_register.h"

#include "data/db_error.h"
#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "export/rate_tables.h"
#include "tools/admin/admin_context.h"
#include "tools/admin/admin_error.h"
#include "tools/admin/data_set_creator.h"
#include "tools/admin/text_rules.h"

namespace zr::admin {

namespace {

constexpr std::size_t kMaxAssetName = 40;  // KS_SISAN.MEISYOU

constexpr const char* kSelectPeriod = "SELECT KISHU,KIMATU FROM ACCDEF1 WHERE REC=1";
constexpr const char* kSelectAccount = "SELECT KCODE FROM KAMOKUMST WHERE KNAME=:KNAME";
constexpr const char* kSelectLastRec = "SELECT COALESCE(MAX(REC),0) AS LASTREC FROM KS_SISAN";
// WARISYOUKIN, SYUTOKUKAGAKUCHOSEI and the last two revised-cost columns are always written as 0.
constexpr const char* kInsertAsset =
    "INSERT INTO KS_SISAN (REC,KANRI,KCODE,GSHOUHOU,MEISYOU,SYUTODATE,SYOUKIKANSTR,SYOUKIKANEND,TAIYOUYY,"
    "SYUTOKIN,MATUMISYOUKIN,SYOUKINKEI,FUTUSYOUKIN,WARISYOUKIN,KISOKIN,SYOURITU,SYUTOKUKAGAKUCHOSEI,"
    "KAITEISYUTOKUKAGAKU,ISINPKAITEISYUTOKUKAGAKU,KAITEISYUTOKUKAGAKU_INPUT,ZANKAHOSYOUGAKU) "
    "VALUES (:REC,:KANRI,:KCODE,:GSHOUHOU,:MEISYOU,:SYUTODATE,:SYOUKIKANSTR,:SYOUKIKANEND,:TAIYOUYY,"
    ":SYUTOKIN,:MATUMISYOUKIN,:SYOUKINKEI,:FUTUSYOUKIN,0,:KISOKIN,:SYOURITU,0,"
    ":KAITEISYUTOKUKAGAKU,0,0,:ZANKAHOSYOUGAKU)";

int accountCode(fb::Transaction& tra, const std::string& name) {
  fb::Statement st(tra, kSelectAccount);
  st.setString("KNAME", name);
  st.open();
  // An account is found only by its exact name, and a missing one aborts the whole batch before
  // commit.
  if (!st.next()) throw AdminError("the account master has no account \"" + name + "\"");
  return static_cast<int>(st.getInt("KCODE"));
}

}  // namespace

std::vector<AddedAsset> addAssetsToFolder(const AdminContext& ctx, const std::string& folder,
                                          const std::vector<AssetEntry>& assets) {
  // Validated up front, so one bad entry leaves the database untouched.
  for (const AssetEntry& asset : assets) {
    checkName("the asset name", asset.name, kMaxAssetName);
    if (asset.kanri < 0) throw AdminError("management number " + std::to_string(asset.kanri) + " is below 0");
  }
  const std::string database = folder + "/" + ctx.userDbFile();
  try {
    fb::Attachment att = fb::Attachment::connect(database, ctx.connectParams());
    fb::Transaction tra(att, fb::TransactionKind::Consistency);
    tra.start();
    DateTime kishu;
    DateTime kimatu;
    {
      fb::Statement st(tra, kSelectPeriod);
      st.open();
      // This AdminError is not a DbError, so it passes the catch below unchanged and the
      // transaction is never committed.
      if (!st.next()) throw AdminError(database + " has no basic settings (ACCDEF1)");
      kishu = st.getDateTime("KISHU");
      kimatu = st.getDateTime("KIMATU");
    }
    int rec = 0;
    {
      fb::Statement st(tra, kSelectLastRec);
      st.open();
      // COALESCE makes an empty table give 0; with a highest REC of 5, two assets get 6 and 7.
      if (st.next()) rec = static_cast<int>(st.getInt("LASTREC"));
    }
    std::vector<AddedAsset> added;
    // One statement serves every asset, and each pass rebinds all its parameters before execute.
    fb::Statement insert(tra, kInsertAsset);
    for (const AssetEntry& asset : assets) {
      const int kcode = accountCode(tra, asset.account);
      const ScheduleValues v =
          computeSchedule(DepreciationInput{asset.method, asset.cost, asset.acquired, asset.life, asset.residual, kishu, kimatu});
      ++rec;
      insert.setInt("REC", rec);
      // A management number of 0 takes the record number, so an entry with 0 written as record 6
      // gets 6.
      insert.setInt("KANRI", asset.kanri != 0 ? asset.kanri : rec);
      insert.setInt("KCODE", kcode);
      insert.setInt("GSHOUHOU", static_cast<int>(asset.method));
      insert.setString("MEISYOU", asset.name);
      insert.setDateTime("SYUTODATE", asset.acquired);
      insert.setInt("SYOUKIKANSTR", v.startMonth);
      insert.setInt("SYOUKIKANEND", v.endMonth);
      insert.setInt("TAIYOUYY", v.life);
      insert.setCurrency("SYUTOKIN", asset.cost);
      insert.setCurrency("MATUMISYOUKIN", v.bookValueEnd);
      insert.setCurrency("SYOUKINKEI", v.depreciation);
      // The same depreciation is stored both as the total and as the ordinary amount.
      insert.setCurrency("FUTUSYOUKIN", v.depreciation);
      insert.setCurrency("KISOKIN", v.base);
      // The rate is a scaled integer, and dividing by kRateScale stores it as a plain fraction.
      insert.setDouble("SYOURITU", static_cast<double>(v.rate) / static_cast<double>(kRateScale));
      insert.setCurrency("KAITEISYUTOKUKAGAKU", v.revisedCost);
      insert.setCurrency("ZANKAHOSYOUGAKU", asset.residual);
      insert.execute();
      added.push_back(AddedAsset{rec, v});
    }
    tra.commit();
    att.detach();
    return added;
  } catch (const DbError& e) {
    throw AdminError("cannot add assets to " + database + ": " + e.message);
  }
}

std::vector<AddedAsset> addAssets(const AdminContext& ctx, int slot, int member, const std::vector<AssetEntry>& assets) {
  return addAssetsToFolder(ctx, dataSetFolder(ctx, slot, member), assets);
}

}  // namespace zr::admin
