// The wizard's command line: up to four arguments, cut from the input at NUL bytes.
#include "app/command_line.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)zr::ParseCommandLine(zr::fuzz::piecesOf(zr::fuzz::textOf(data, size), 4));
  return 0;
}
