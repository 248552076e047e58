// Files of a shared data area: the lock file that makes the share-status check-and-set of an
// area atomic across computers, and the copying of a data set's files between an area and a
// working folder. Several computers reach the area through a network mount, so an instance lock
// of this computer cannot guard it: the exclusive create of a file in the area folder itself can.
// Nothing here throws; failures come back as false.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zr {

class Clock;

/// The lock of one shared area: the file kLockName in the area folder, made exclusively. It
/// names its owner (computer, process, start and a random token) and is renewed by a thread of
/// its own while held, so its modification time, set by the file server, tells when its owner
/// last showed life. Another computer breaks it only when that time lies longer than the limit
/// before the time the file server gives a file the breaker writes beside it: both times come
/// from the server, so computers whose clocks disagree never break a held lock, and a holder
/// slower than the limit keeps it. A holder that was stopped past the limit (a suspended
/// computer) may have lost it: stillHeld() tells, and a holder asks before it writes.
class ShareAreaLock final {
 public:
  static constexpr const char* kLockName = ".zeimon-share.lock";
  /// A lock not renewed for this long, by the file server's clock, is broken.
  static constexpr std::chrono::milliseconds kStaleAfter{60000};
  static constexpr std::chrono::milliseconds kRenewEvery{10000};
  static constexpr std::chrono::milliseconds kDefaultWait{10000};

  struct Options {
    std::chrono::milliseconds wait = kDefaultWait;
    std::chrono::milliseconds renewEvery = kRenewEvery;
    std::chrono::milliseconds staleAfter = kStaleAfter;
    const Clock* clock = nullptr;  ///< gives the start the lock names; this computer's when null
  };

  /// Takes the lock of `areaFolder` (never through a symbolic link), waiting up to `wait` while
  /// another holder has it; a stale lock is broken.
  explicit ShareAreaLock(const std::string& areaFolder, std::chrono::milliseconds wait = kDefaultWait);
  ShareAreaLock(const std::string& areaFolder, const Options& options);
  /// Removes the lock file when it is still the one this object created.
  ~ShareAreaLock();
  ShareAreaLock(const ShareAreaLock&) = delete;
  ShareAreaLock& operator=(const ShareAreaLock&) = delete;

  /// Whether the lock was taken.
  bool held() const { return m_fd >= 0; }
  /// Whether the lock file is still the one this object made (read from the share now): false
  /// once another computer broke it. Asked right before writing what the lock guards.
  [[nodiscard]] bool stillHeld() const;
  /// Stops the renewal and removes the lock now (the destructor then does nothing).
  void release() noexcept;

 private:
  bool tryCreate();
  void breakIfStale();
  bool writeOwner(std::uint64_t renewal);
  void renew();

  std::string m_folder;
  std::string m_path;
  Options m_options;
  std::string m_owner;  ///< the lines that name the owner, the token among them
  std::string m_token;
  int m_fd = -1;
  std::thread m_renewer;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_stopping = false;
};

/// Copies every regular file of the folder `from` whose name is `stem` with any extension
/// ("qxacc.fdb", "qxacc.ini") into the folder `to`, each through a temporary file beside its
/// name, fsync and rename; a symbolic link is neither read nor written through. False when a
/// file could not be copied or `from` cannot be listed.
bool CopyDataFiles(const std::string& from, const std::string& to, const std::string& stem);

/// The first-level sub-folders of `folder` that hold the file `dbFile`, by name, leaving out
/// the backup folders of the share folder. Symbolic links are not followed.
std::vector<std::string> DataSubFolders(const std::string& folder, const std::string& dbFile);

/// Every first-level sub-folder of `folder` by name, leaving out the backup folders.
std::vector<std::string> SubFolderNames(const std::string& folder);

/// Swaps two folders of one file system: at once where the file system allows it, else (NFS,
/// CIFS, FUSE) by three renames: `b`, the name in use, is parked under a hidden name beside it,
/// `a` takes its name, and the parked folder takes `a`'s name. What `b` held is never removed
/// on the way; a program killed between the renames leaves it parked (".<b>.exchange-<pid>").
/// False when the folders could not be swapped (both are then as they were).
bool ExchangeFolders(const std::string& a, const std::string& b);
/// The same for the names `a` and `b` in the folder `dirFd`.
bool ExchangeFoldersAt(int dirFd, const std::string& a, const std::string& b);

}  // namespace zr
