// The CP932 codec both ways and the byte-width cuts, which must never split a character.
#include <cstdlib>

#include "fuzz_input.h"
#include "platform/cp932.h"
#include "platform/sjis_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = zr::fuzz::textOf(data, size);
  const std::size_t width = size == 0 ? 0 : data[0] % 64;
  // As CP932 bytes: decoded, and a valid text encodes back to the same bytes.
  if (const auto utf8 = zr::cp932ToUtf8(bytes)) {
    if (zr::utf8ToCp932(*utf8) != std::optional<std::string>(std::string(bytes))) {
      // CP932 has several codes for a few characters (NEC and IBM extensions): decoding
      // those again must give the same text.
      if (zr::cp932ToUtf8(zr::utf8ToCp932(*utf8).value_or("")) != utf8) std::abort();
    }
  }
  const std::string utf8 = zr::cp932ToUtf8Lossy(bytes);
  (void)zr::utf8ToCp932Lossy(bytes);
  (void)zr::cp932Width(bytes);
  (void)zr::RepairSjis(utf8);
  (void)zr::TrimBlanks(utf8);
  (void)zr::StripBlanks(utf8);
  const std::string left = zr::LeftFixed(utf8, width);
  (void)zr::RightFixed(utf8, width);
  for (const std::string& part : zr::SplitByWidth(utf8, width == 0 ? 1 : width)) (void)part;
  std::string repaired(bytes);
  zr::repairSjisBytes(repaired);
  (void)left;
  return 0;
}
