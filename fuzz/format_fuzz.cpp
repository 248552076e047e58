// Format with a format text from outside and one argument of each kind.
#include <cstdlib>

#include "fuzz_input.h"
#include "platform/text_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view format = zr::fuzz::textOf(data, size);
  const std::string out = zr::Format(format, {std::int64_t{-1234567}, 3.25e300, std::string("ルミナ"), std::int64_t{42}});
  // Each directive adds at most its bounded width or the longest number.
  if (out.size() > size * (zr::kMaxFormatWidth + 400) + 1) std::abort();
  return 0;
}
