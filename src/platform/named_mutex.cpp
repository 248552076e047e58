#include "platform/named_mutex.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace zr {

namespace {

constexpr const char* kPrefix = "zeimon-mutex-";
constexpr const char* kSuffix = ".lock";
constexpr mode_t kFileMode = 0644;

// O_NOFOLLOW: in a shared folder such as /tmp a planted link must not make us create or lock
// another file.
int openLockFile(const std::string& path, bool mayCreate) {
  int fd = -1;
  if (mayCreate) {
    do {
      fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kFileMode);
    } while (fd < 0 && errno == EINTR);
    // A protected sticky folder refuses O_CREAT on another user's file; it can still be locked.
    if (fd >= 0 || errno != EACCES) return fd;
  }
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int lockNow(int fd, int operation) {
  int rc = -1;
  do {
    rc = ::flock(fd, operation | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

}  // namespace

bool NamedMutex::isValidName(const std::string& name) {
  if (name.empty()) return false;
  for (const char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::string NamedMutex::lockFilePath(const std::string& folder, const std::string& name) {
  return folder + "/" + kPrefix + name + kSuffix;
}

bool NamedMutex::exists(const std::string& folder, const std::string& name) {
  if (!isValidName(name)) return false;
  const int fd = openLockFile(lockFilePath(folder, name), false);
  if (fd < 0) return false;  // no file: nobody ever held it
  bool held = false;
  if (lockNow(fd, LOCK_SH) == 0)
    ::flock(fd, LOCK_UN);
  else
    held = errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

std::optional<NamedMutex> NamedMutex::create(const std::string& folder, const std::string& name) {
  if (!isValidName(name)) return std::nullopt;
  std::string path = lockFilePath(folder, name);
  const int fd = openLockFile(path, true);
  if (fd < 0) return std::nullopt;
  if (lockNow(fd, LOCK_EX) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  return NamedMutex(fd, std::move(path));
}

NamedMutex::NamedMutex(NamedMutex&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)) {}

NamedMutex& NamedMutex::operator=(NamedMutex&& other) noexcept {
  if (this != &other) {
    release();
    m_fd = std::exchange(other.m_fd, -1);
    m_path = std::move(other.m_path);
  }
  return *this;
}

NamedMutex::~NamedMutex() { release(); }

void NamedMutex::release() {
  if (m_fd < 0) return;
  // Unlock first: a child forked meanwhile shares the descriptor and would keep the lock.
  ::flock(m_fd, LOCK_UN);
  ::close(m_fd);
  m_fd = -1;
}

}  // namespace zr
