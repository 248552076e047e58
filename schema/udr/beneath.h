// Paths below a root, opened one folder at a time from the root's folder descriptor with
// O_NOFOLLOW (the walk that openat2's RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS does in the
// kernel), so that neither a symbolic link nor a folder swapped for one between a check and
// the use can lead out of the root: every later call acts on the descriptor of the folder
// that holds the name (openat, fstatat, unlinkat, renameat, mkdirat). Failures throw
// std::system_error.
#pragma once

#include <string>
#include <vector>

namespace zr::udr {

/// An owned file descriptor.
class Fd final {
 public:
  Fd() = default;
  explicit Fd(int fd) : m_fd(fd) {}
  ~Fd();
  Fd(Fd&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
  Fd& operator=(Fd&& other) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;

  int get() const { return m_fd; }
  explicit operator bool() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};

/// Folders created by the routines: owner and group only.
inline constexpr unsigned kNewFolderMode = 0750;

/// The folder `parts` names below `rootFd` (the root itself for no parts), opened component by
/// component, each without following a link; with `create` missing folders are made on the way.
Fd openFolderBeneath(int rootFd, const std::vector<std::string>& parts, bool create);

/// Removes the folder `name` in `parentFd` with everything in it, by descriptors only: a
/// symbolic link inside is removed itself, never followed.
void removeTreeAt(int parentFd, const std::string& name);

}  // namespace zr::udr
