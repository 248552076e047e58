// The summary trailer at the end of a backup file; the offset found must lie inside the bytes.
#include <cstdlib>

#include "data/backup_restore_thread.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view tail = zr::fuzz::textOf(data, size);
  const auto found = zr::FindSummaryTrailer(tail);
  if (found && (found->offset >= tail.size() || tail.size() - found->offset > zr::kMaxTrailerBytes)) std::abort();
  return 0;
}
