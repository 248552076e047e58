// A seam for tests that play a failing disk or a killed program under the file layer of
// file_bytes.h: every byte written, every fsync and every step that gives a new file its name
// goes through it, and so does the exchange of two folders, which a test can take away as a
// network file system does. With no fault set (always in the programs) it does nothing but the
// call. Process-wide and meant for one test at a time.
#pragma once

#include <cstddef>
#include <sys/types.h>

namespace zr {

enum class FileFault {
  None,
  NoSpaceAfterBytes,  ///< writes fail with ENOSPC once `bytes` bytes have been written
  IoErrorOnFsync,     ///< every fsync fails with EIO
  KillAtRename,       ///< the process ends (_exit 137) where a new file would get its name
};

/// Sets the fault for every later write; FileFault::None clears it.
void SetFileFault(FileFault fault, std::size_t bytes = 0);

/// RAII form for a test body.
class ScopedFileFault final {
 public:
  explicit ScopedFileFault(FileFault fault, std::size_t bytes = 0) { SetFileFault(fault, bytes); }
  ~ScopedFileFault() { SetFileFault(FileFault::None); }
  ScopedFileFault(const ScopedFileFault&) = delete;
  ScopedFileFault& operator=(const ScopedFileFault&) = delete;
};

/// Plays a file system without the atomic exchange of two names (NFS, CIFS, many FUSE
/// mounts): every exchange fails with EINVAL until it is given back. Independent of the fault
/// above, so both can be played at once.
void SetFolderExchangeAvailable(bool available);

class ScopedNoFolderExchange final {
 public:
  ScopedNoFolderExchange() { SetFolderExchangeAvailable(false); }
  ~ScopedNoFolderExchange() { SetFolderExchangeAvailable(true); }
  ScopedNoFolderExchange(const ScopedNoFolderExchange&) = delete;
  ScopedNoFolderExchange& operator=(const ScopedNoFolderExchange&) = delete;
};

namespace fileio {

/// write(2) under the seam (one call, may be short).
ssize_t Write(int fd, const void* data, std::size_t size);
/// Every byte, retrying short writes and EINTR; false with errno set on failure.
bool WriteAll(int fd, const void* data, std::size_t size);
/// fsync(2) under the seam.
int Fsync(int fd);
/// Called right before a finished temporary file gets its final name.
void BeforeRename();
/// renameat2(RENAME_EXCHANGE) under the seam: -1 with errno EINVAL while the exchange is
/// taken away.
int ExchangeAt(int dirA, const char* a, int dirB, const char* b);

}  // namespace fileio

}  // namespace zr
