// Files of a shared data area: the lock file that makes the share-status check-and-set of an
// area atomic across computers, and the copying of a data set's files between an area and a
// working folder. Several computers reach the area through a network mount, so an instance lock
// of this computer cannot guard it: the exclusive create of a file in the area folder itself can.
// Nothing here throws; failures come back as false.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/unique_fd.h"

namespace zr {

class ShareAreaLock final {
 public:
  static constexpr const char* kLockName = ".zeimon-share.lock";
  /// A lock older than this was left by a program that ended without removing it.
  static constexpr std::chrono::seconds kStaleAfter{60};
  static constexpr std::chrono::milliseconds kDefaultWait{10000};

  /// Takes the lock of `areaFolder` (exclusive create of kLockName, never through a symbolic
  /// link), waiting up to `wait` while another holder has it; a stale lock is broken.
  explicit ShareAreaLock(const std::string& areaFolder, std::chrono::milliseconds wait = kDefaultWait);
  /// Removes the lock file when it is still the one this object created.
  ~ShareAreaLock();
  ShareAreaLock(const ShareAreaLock&) = delete;
  ShareAreaLock& operator=(const ShareAreaLock&) = delete;

  bool held() const { return m_fd.ok(); }
  /// Removes the lock now (the destructor then does nothing).
  void release() noexcept;

 private:
  bool tryCreate();
  void breakIfStale();

  std::string m_path;
  UniqueFd m_fd;
  unsigned long m_dev = 0;
  unsigned long m_ino = 0;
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

/// Swaps two folders of one file system at once where the file system allows it, else by two
/// renames; false when neither worked (both folders are then as they were).
bool ExchangeFolders(const std::string& a, const std::string& b);

}  // namespace zr
