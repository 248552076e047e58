/*
 * Opens and removes folders below a root through descriptors only. openFolderBeneath opens each
 * part inside the folder opened before it, starting from the root's descriptor, so no link is
 * followed on the way. removeTreeAt empties a folder depth first, then removes it through its
 * parent's descriptor. Fd closes each descriptor when it is destroyed or reassigned.
 */
#include "beneath.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace zr::udr {

namespace {

[[noreturn]] void throwErrno(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

}  // namespace

Fd::~Fd() {
  if (m_fd >= 0) ::close(m_fd);
}

// The self check keeps a self-move from closing the descriptor it is meant to keep.
Fd& Fd::operator=(Fd&& other) noexcept {
  if (this != &other) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = other.m_fd;
    other.m_fd = -1;
  }
  return *this;
}

Fd openFolderBeneath(int rootFd, const std::vector<std::string>& parts, bool create) {
  // Opening "." gives a descriptor of its own, so the caller's rootFd is never closed, and an
  // empty parts list returns the root itself.
  Fd current(::openat(rootFd, ".", kFolderFlags));
  if (!current) throwErrno("cannot open the root folder");
  for (const auto& part : parts) {
    // Only plain names: the caller has removed "." and refused "..", and no name holds "/".
    if (part.empty() || part == "." || part == ".." || part.find('/') != std::string::npos) {
      throw std::system_error(EINVAL, std::generic_category(), "not a plain name");
    }
    Fd next(::openat(current.get(), part.c_str(), kFolderFlags));
    // A folder made by someone else between the two calls is accepted through EEXIST, and the
    // reopen still refuses a link.
    if (!next && errno == ENOENT && create) {
      if (::mkdirat(current.get(), part.c_str(), kNewFolderMode) != 0 && errno != EEXIST) {
        throwErrno("cannot create the folder");
      }
      next = Fd(::openat(current.get(), part.c_str(), kFolderFlags));
    }
    if (!next) {
      // O_NOFOLLOW with O_DIRECTORY meets a link as "not a folder": name it for what it is.
      struct stat st {};
      if (errno == ENOTDIR && ::fstatat(current.get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISLNK(st.st_mode)) {
        errno = ELOOP;
      }
      throwErrno("cannot open the folder");
    }
    current = std::move(next);
  }
  return current;
}

void removeTreeAt(int parentFd, const std::string& name) {
  Fd folder(::openat(parentFd, name.c_str(), kFolderFlags));
  if (!folder) throwErrno("cannot open the folder");
  // closedir closes the descriptor that fdopendir was given, so a duplicate is handed over and
  // folder stays open for fstatat and unlinkat.
  const int listFd = ::dup(folder.get());
  if (listFd < 0) throwErrno("cannot read the folder");
  DIR* dir = ::fdopendir(listFd);
  if (dir == nullptr) {
    ::close(listFd);
    throwErrno("cannot read the folder");
  }
  // All names are collected, and the stream is closed, before anything is removed.
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string child = entry->d_name;
    if (child != "." && child != "..") names.push_back(child);
  }
  ::closedir(dir);
  for (const auto& child : names) {
    struct stat st {};
    // A child that is gone since the listing is skipped; AT_SYMLINK_NOFOLLOW reports a link as a
    // link, so it is unlinked rather than entered.
    if (::fstatat(folder.get(), child.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) continue;
      throwErrno("cannot read the folder");
    }
    if (S_ISDIR(st.st_mode)) {
      removeTreeAt(folder.get(), child);
    } else if (::unlinkat(folder.get(), child.c_str(), 0) != 0 && errno != ENOENT) {
      throwErrno("cannot remove a file");
    }
  }
  if (::unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) != 0) throwErrno("cannot remove the folder");
}

}  // namespace zr::udr
