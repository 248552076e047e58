// NamedMutex: the Linux form of a named mutex, a lock file "zeimon-mutex-<name>.lock" in the
// runtime folder (KnownFolders::runtimeDir) held with flock(LOCK_EX). A mutex "exists" while a
// live process holds its lock; a file left behind by a process that ended is free again.
// The object owns the lock for its life; the file itself is never removed (removing a lock
// file races with the next process that opens it). Nothing here throws.
#pragma once

#include <optional>
#include <string>

namespace zr {

class NamedMutex final {
 public:
  /// Mutex names are [A-Za-z0-9_-] only, so that a name can never leave the folder.
  static bool isValidName(const std::string& name);
  /// folder + "/zeimon-mutex-" + name + ".lock"
  static std::string lockFilePath(const std::string& folder, const std::string& name);

  /// True while a process (this one included, through another NamedMutex) holds the lock. The
  /// test takes a shared lock for an instant and drops it; a holder is never disturbed, but a
  /// create() that runs in that instant fails as if the mutex existed. False for an invalid name.
  static bool exists(const std::string& folder, const std::string& name);
  /// Takes the lock; nullopt when it is held already, the name is invalid or the file cannot
  /// be opened. Callers treat nullopt as "exists": checking exists() first leaves a window.
  static std::optional<NamedMutex> create(const std::string& folder, const std::string& name);

  NamedMutex(NamedMutex&& other) noexcept;
  NamedMutex& operator=(NamedMutex&& other) noexcept;
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;
  /// Releases the lock.
  ~NamedMutex();

  const std::string& path() const { return m_path; }

 private:
  NamedMutex(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
  void release();

  int m_fd = -1;
  std::string m_path;
};

}  // namespace zr
