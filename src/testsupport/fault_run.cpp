/*
 * Runs a save under one injected file fault and lists a folder's entries, so a test can check what
 * a failed save left behind. A kill-at-rename fault forks, so that only the child can be ended by
 * it. The other faults run in this process inside a scoped fault.
 */
#include "testsupport/fault_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace zr::testing {

const std::vector<FaultCase>& FaultTable() {
  static const std::vector<FaultCase> table = {
      {"the disk is full at the first byte", FileFault::NoSpaceAfterBytes, 0},
      {"the disk fills up after 7 bytes", FileFault::NoSpaceAfterBytes, 7},
      {"fsync fails with EIO", FileFault::IoErrorOnFsync, 0},
      {"the program is killed at the rename", FileFault::KillAtRename, 0},
  };
  return table;
}

bool SaveUnderFault(const FaultCase& fault, const std::function<bool()>& save) {
  if (fault.fault != FileFault::KillAtRename) {
    ScopedFileFault scoped(fault.fault, fault.bytes);
    return save();
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    SetFileFault(fault.fault, fault.bytes);
    (void)save();
    ::_exit(0);  // not killed: the save never reached its rename
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // The only passing outcome is a child that exited with status 137. A child whose save() returned
  // exits with 0 and fails this check.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 137) << "the save never reached its rename";
  return false;
}

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // If the folder cannot be opened, ec is set and the list comes back empty instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace zr::testing
