/*
 * Reads and replaces files by name inside an opened folder. FileReader opens without following a
 * link and then checks the opened descriptor itself, so the check and the reads act on the same
 * file. ReplacingFile writes a randomly named temporary file beside the target; only commit()
 * renames it over the target, and until then the destructor removes it.
 */
#include "file_io.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <random>
#include <string>

namespace zr::udr {

namespace {

[[noreturn]] void throwErrno(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

FileReader::FileReader(int dirFd, const std::string& name) {
  // O_NONBLOCK only matters for a FIFO or device, which the stat check below refuses.
  m_fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
  if (m_fd < 0) throwErrno("cannot open the file");
  struct stat st {};
  int err = 0;
  // The error code is saved first because close may change errno.
  if (::fstat(m_fd, &st) != 0) {
    err = errno;
  } else if (!S_ISREG(st.st_mode)) {
    err = EINVAL;
  }
  if (err != 0) {
    ::close(m_fd);
    m_fd = -1;
    throw std::system_error(err, std::generic_category(), "not a regular file");
  }
  m_mode = st.st_mode & 07777;
}

FileReader::~FileReader() {
  if (m_fd >= 0) ::close(m_fd);
}

std::size_t FileReader::read(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(m_fd, buffer, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) throwErrno("cannot read the file");
  }
}

ReplacingFile::ReplacingFile(int dirFd, std::string name, mode_t mode)
    : m_dirFd(dirFd), m_name(std::move(name)) {
  // A short name of its own: target name plus a suffix could pass the 255-byte name limit.
  static thread_local std::mt19937_64 generator{std::random_device{}()};
  // Only a name clash (EEXIST) is retried, up to 100 times; any other failure ends the loop and
  // throws below.
  for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
    // The random part has at most twelve digits, so the name stays at 20 bytes or fewer.
    m_tempName = ".zr-udr-" + std::to_string(generator() % 1000000000000ULL);
    m_fd = ::openat(dirFd, m_tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_fd < 0 && errno != EEXIST) break;
  }
  if (m_fd < 0) {
    m_tempName.clear();
    throwErrno("cannot create a file in the target folder");
  }
  struct stat st {};
  // Only a regular target passes on its permission bits; a missing target or a link leaves the
  // given `mode`.
  if (::fstatat(dirFd, m_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
    mode = st.st_mode & 07777;
  }
  // Unlike the 0600 given to openat, fchmod is not reduced by the umask, so the file gets exactly
  // `mode`.
  if (::fchmod(m_fd, mode) != 0) {
    const int err = errno;
    ::close(m_fd);
    m_fd = -1;
    ::unlinkat(dirFd, m_tempName.c_str(), 0);
    m_tempName.clear();
    throw std::system_error(err, std::generic_category(), "cannot set the file permissions");
  }
}

ReplacingFile::~ReplacingFile() {
  if (m_fd >= 0) ::close(m_fd);
  if (!m_committed && !m_tempName.empty()) ::unlinkat(m_dirFd, m_tempName.c_str(), 0);
}

void ReplacingFile::write(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(m_fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      throwErrno("cannot write the file");
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void ReplacingFile::commit() {
  if (::fsync(m_fd) != 0) throwErrno("cannot write the file");
  const int fd = m_fd;
  // m_fd is cleared before close, so the destructor never closes it twice; if close or rename
  // fails, the destructor still removes the temporary file.
  m_fd = -1;
  if (::close(fd) != 0) throwErrno("cannot write the file");
  if (::renameat(m_dirFd, m_tempName.c_str(), m_dirFd, m_name.c_str()) != 0) throwErrno("cannot replace the file");
  m_committed = true;
}

}  // namespace zr::udr
