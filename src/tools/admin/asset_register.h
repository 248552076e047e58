// Adding assets to the asset register (KS_SISAN) of an existing data set: the account is named
// as in the account master, and the schedule values of the data set's current fiscal year are
// computed from cost, acquisition date and useful life (see depreciation_schedule.h). For demos
// and tests; each call writes all its assets in one transaction or none. Failures throw AdminError.
#pragma once

#include <string>
#include <vector>

#include "platform/currency.h"
#include "platform/date_time.h"
#include "tools/admin/depreciation_schedule.h"

namespace zr::admin {

struct AdminContext;

struct AssetEntry {
  DepreciationMethod method = DepreciationMethod::StraightLine;
  std::string name;     ///< MEISYOU
  std::string account;  ///< KAMOKUMST.KNAME of the asset's account
  DateTime acquired;
  Currency cost;
  int life = 0;         ///< useful life (lease term) in years; lump sums always 3
  Currency residual;    ///< guaranteed residual value of a lease
  int kanri = 0;        ///< management number; 0 = the record number
};

struct AddedAsset {
  int rec = 0;
  ScheduleValues values;
};

/// Adds the assets to the user database in `folder`, in order.
std::vector<AddedAsset> addAssetsToFolder(const AdminContext& ctx, const std::string& folder,
                                          const std::vector<AssetEntry>& assets);

/// Adds the assets to the data set of a slot (member 0) or of a member of its consolidated data set.
std::vector<AddedAsset> addAssets(const AdminContext& ctx, int slot, int member, const std::vector<AssetEntry>& assets);

}  // namespace zr::admin
