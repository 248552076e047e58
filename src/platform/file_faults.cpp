/*
 * Implements the fault seam with three process-wide atomics that every call reads: the active
 * fault, the remaining byte budget, and whether the folder exchange is available. Each fileio
 * wrapper checks its fault and either plays the failure or makes the real system call.
 */
#include "platform/file_faults.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace zr {

namespace {

std::atomic<FileFault> gFault{FileFault::None};
std::atomic<std::size_t> gBudget{0};
std::atomic<bool> gExchange{true};

}  // namespace

// The budget is stored before the fault, so a writer that sees NoSpaceAfterBytes also sees the
// budget set with it.
void SetFileFault(FileFault fault, std::size_t bytes) {
  gBudget = bytes;
  gFault = fault;
}

void SetFolderExchangeAvailable(bool available) { gExchange = available; }

namespace fileio {

ssize_t Write(int fd, const void* data, std::size_t size) {
  if (gFault.load() == FileFault::NoSpaceAfterBytes) {
    const std::size_t left = gBudget.load();
    if (left == 0) {
      errno = ENOSPC;
      return -1;
    }
    // Example: with a budget of 10, a write of 25 bytes writes at most 10. WriteAll then tries the
    // rest, finds the budget at 0 and fails with ENOSPC.
    if (size > left) size = left;
    const ssize_t n = ::write(fd, data, size);
    if (n > 0) gBudget -= static_cast<std::size_t>(n);
    return n;
  }
  return ::write(fd, data, size);
}

bool WriteAll(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = Write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

int Fsync(int fd) {
  if (gFault.load() == FileFault::IoErrorOnFsync) {
    errno = EIO;
    return -1;
  }
  return ::fsync(fd);
}

void BeforeRename() {
  if (gFault.load() == FileFault::KillAtRename) ::_exit(137);
}

int ExchangeAt(int dirA, const char* a, int dirB, const char* b) {
  if (!gExchange.load()) {
    errno = EINVAL;
    return -1;
  }
  // RENAME_EXCHANGE swaps the two names in one step; neither name may be missing.
  return ::renameat2(dirA, a, dirB, b, RENAME_EXCHANGE);
}

}  // namespace fileio

}  // namespace zr
