// The date reader and the version comparisons of the data checks.
#include "data/acc_helpers.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto pieces = zr::fuzz::piecesOf(zr::fuzz::textOf(data, size), 2);
  (void)zr::parseDate(pieces.front());
  const std::string other = pieces.size() == 2 ? pieces[1] : std::string("14.0.0");
  (void)zr::IsVersionAtLeast(pieces.front(), other);
  (void)zr::IsVersionAbove(pieces.front(), other);
  return 0;
}
