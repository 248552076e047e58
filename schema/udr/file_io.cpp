#include "file_io.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace zr::udr {

namespace {

[[noreturn]] void throwErrno(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

FileReader::FileReader(const std::filesystem::path& path) {
  // O_NONBLOCK only matters for a FIFO or device, which the stat check below refuses.
  m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (m_fd < 0) throwErrno("cannot open the file");
  struct stat st {};
  int err = 0;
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

ReplacingFile::ReplacingFile(const std::filesystem::path& target, mode_t mode) : m_target(target) {
  // A short fixed name: target name plus a suffix could pass the 255-byte name limit.
  std::string pattern = (target.parent_path() / ".zr-udr-XXXXXX").string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  m_fd = ::mkostemp(buf.data(), O_CLOEXEC);
  if (m_fd < 0) throwErrno("cannot create a file in the target folder");
  m_tempPath = buf.data();
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) mode = st.st_mode & 07777;
  if (::fchmod(m_fd, mode) != 0) {
    const int err = errno;
    ::close(m_fd);
    ::unlink(m_tempPath.c_str());
    throw std::system_error(err, std::generic_category(), "cannot set the file permissions");
  }
}

ReplacingFile::~ReplacingFile() {
  if (m_fd >= 0) ::close(m_fd);
  if (!m_committed && !m_tempPath.empty()) ::unlink(m_tempPath.c_str());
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
  m_fd = -1;
  if (::close(fd) != 0) throwErrno("cannot write the file");
  if (::rename(m_tempPath.c_str(), m_target.c_str()) != 0) throwErrno("cannot replace the file");
  m_committed = true;
}

}  // namespace zr::udr
