// The consolidation control: the members (distributed input data, "分散データ") of a
// consolidated data set (GASSAN 1 or 2 in the data list). A member is a data set of its own in
// a sub-folder of the consolidated data set's folder ("01", "02", ...), registered as a
// CHILD_DATALIST row of the parent's REC (ROWNO = its number, PASNAME = its folder, GASSAN 10);
// the parent keeps the number of its members in its ACCREG setting "基本設定"/"合算データ数".
// Failures throw CreationError; what an addition had made is removed again.
#pragma once

#include <string>

#include "creation/data_set_creator.h"

namespace zr::creation {

inline constexpr int kMaxMembers = 99;
inline constexpr const char* kRegMemberCount = "合算データ数";
/// "これ以上の分散データの追加は行えません。(最大99件)"
inline constexpr const char* kMemberLimitReached = "これ以上の分散データの追加は行えません。(最大99件)";

/// The member rows of consolidated row `rec` in the data list.
int memberCount(const CreationSite& site, int rec);

/// Adds a member to the consolidated data set of data list row `rec` whose folder is
/// `parentFolder`: number count + 1 (or, when a deleted member left that number's row or
/// sub-folder in use, the next free number), a data set in its sub-folder with the parent's
/// company, period, data kind, closing day and code, its member row and the parent's new member
/// count. CreationError with kMemberLimitReached when the parent has kMaxMembers members or no
/// number up to kMaxMembers is free.
DataSetLocation addDistributedMember(const CreationSite& site, int rec, const std::string& parentFolder);

/// Writes the number of member rows of `rec` into the parent's "合算データ数" (after a member
/// was deleted).
void updateMemberCount(const CreationSite& site, int rec, const std::string& parentFolder);
/// The same inside the caller's system database transaction (rows it has not committed count).
void updateMemberCount(const CreationSite& site, fb::Transaction& sysTra, int rec, const std::string& parentFolder);

}  // namespace zr::creation
