// The fault table of the file layer (platform/file_faults.h): each way a disk or a program can
// fail while a file is saved, and a runner that plays one of them around a save. A kill runs
// the save in a child process (it ends there); the other faults run it in this process.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_faults.h"

namespace zr::testing {

struct FaultCase {
  const char* name;
  FileFault fault;
  std::size_t bytes;  // for NoSpaceAfterBytes
};

/// Disk full at once and part-way, EIO on fsync, a kill where the new file gets its name.
const std::vector<FaultCase>& FaultTable();

/// Runs `save` under `fault` and gives its result; false when the process was killed (the
/// child of a kill must end by the fault, else the test fails).
bool SaveUnderFault(const FaultCase& fault, const std::function<bool()>& save);

/// The names in `folder` (not recursive), sorted.
std::vector<std::string> NamesIn(const std::string& folder);

}  // namespace zr::testing
