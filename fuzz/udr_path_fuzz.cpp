// The path check of the server routines: a located path is absolute, below its root, free of
// "..", and never an empty name; nothing is opened below the root here.
#include <cstdlib>

#include "fuzz_input.h"
#include "udr_roots.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const zr::udr::UdrRoots roots(std::vector<std::string>{"/tmp", "/var/tmp/zr-fuzz-root"});
  const std::string_view path = zr::fuzz::textOf(data, size);
  for (const auto use : {zr::udr::RootUse::BelowOnly, zr::udr::RootUse::BelowOrRoot}) {
    if (const auto located = roots.locate(path, use)) {
      if (use == zr::udr::RootUse::BelowOnly && located->parts.empty()) std::abort();
      for (const std::string& part : located->parts) {
        if (part.empty() || part == "." || part == ".." || part.find('/') != std::string::npos) std::abort();
      }
    }
    (void)roots.resolve(path, use);
  }
  (void)roots.holdsRoot(std::string(path));
  return 0;
}
