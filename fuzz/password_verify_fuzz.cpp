// Password verify over any stored value, with the iterations capped low so each run is quick.
#include "fuzz_input.h"
#include "password_hash.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto pieces = zr::fuzz::piecesOf(zr::fuzz::textOf(data, size), 2);
  const std::string password = pieces.size() == 2 ? pieces[0] : std::string();
  (void)zr::udr::verifyPassword(password, pieces.back(), 64);
  (void)zr::udr::needsRehash(pieces.back());
  return 0;
}
