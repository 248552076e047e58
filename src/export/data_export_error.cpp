/*
 * Fills the asset name into the "%s" of the code-4 detail format.
 */
#include "export/data_export_error.h"

namespace zr {

std::string noAcquisitionDateDetail(std::string_view assetName) {
  std::string detail(kDetailNoAcquisitionDate);
  const std::size_t at = detail.find("%s");
  detail.replace(at, 2, assetName);
  return detail;
}

}  // namespace zr
