// The version gate: whether an installed version text ("14.0", "14.0.0") is at least a minimum
// version text. Used at start-up for the accounting product and after data selection for the
// data set's database version. Never fails; texts that are not versions count as 0.
#pragma once

#include <string_view>

namespace zr {

/// A version text of one to three pieces cut at "." as a number with two digits per piece:
/// "14.0.0" and "14.0" give 140000, "13.5.12" gives 130512. Any other number of pieces gives
/// 0, and so does a piece that is not an integer (that piece alone counts as 0) or a result
/// that does not fit in 32 bits.
int versionNumber(std::string_view version);

/// True when the installed version's number is above 0 and not below the minimum's.
bool IsVersionSupported(std::string_view installed, std::string_view minimum);

}  // namespace zr
