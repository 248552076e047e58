/*
 * Reads and writes a file through a POSIX descriptor, with reads served from an in-memory buffer
 * that is refilled in large chunks. m_begin and m_end mark the unread bytes inside m_buffer, so
 * the kernel's file offset runs ahead of the caller's position by m_end - m_begin. Each operation
 * that moves or writes the file first reconciles that gap: position subtracts it, seek empties the
 * buffer, and write rewinds the descriptor before writing. Interrupted system calls are retried,
 * and other failures become std::system_error carrying errno.
 */
#include "data/buf_file_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace zr {

namespace {

[[noreturn]] void throwErrno(const std::string& what) { throw std::system_error(errno, std::generic_category(), what); }

int openFlags(TBufFileStream::Mode mode) {
  switch (mode) {
    case TBufFileStream::Mode::OpenRead: return O_RDONLY;
    case TBufFileStream::Mode::OpenWrite: return O_WRONLY;
    case TBufFileStream::Mode::OpenReadWrite: return O_RDWR;
    case TBufFileStream::Mode::Create: return O_RDWR | O_CREAT | O_TRUNC;
  }
  return O_RDONLY;
}

}  // namespace

TBufFileStream::TBufFileStream(const std::string& fileName, Mode mode, std::uint8_t bufferKiB)
    : m_buffer(bufferKiB * std::size_t{1024}) {
  do {
    // The retry loop repeats open only while it fails with EINTR. The 0666 mode applies only when
    // O_CREAT is set, which happens only for Create, and the process umask still narrows it.
    m_fd = ::open(fileName.c_str(), openFlags(mode) | O_CLOEXEC, 0666);
  } while (m_fd < 0 && errno == EINTR);
  if (m_fd < 0) throwErrno("cannot open " + fileName);
}

TBufFileStream::~TBufFileStream() {
  if (m_fd >= 0) ::close(m_fd);
}

std::size_t TBufFileStream::read(void* buffer, std::size_t count) {
  if (count > m_buffer.size()) throw std::length_error(kBufferExceededMessage);
  // A refill happens only when fewer unread bytes remain than were asked for. For example, with a
  // 4096-byte buffer, m_begin at 4000, m_end at 4096 and count 200, the 96 unread bytes move to
  // the front and up to 4000 more are read behind them.
  if (m_end - m_begin < count) {
    std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
    m_end -= m_begin;
    m_begin = 0;
    // Reading continues until the buffer is full or read returns 0 at end of file, so a short read
    // from the kernel does not end the fill early.
    while (m_end < m_buffer.size()) {
      const ssize_t n = ::read(m_fd, m_buffer.data() + m_end, m_buffer.size() - m_end);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throwErrno("read");
      if (n == 0) break;
      m_end += static_cast<std::size_t>(n);
    }
  }
  // The count is smaller than requested only when end of file left fewer bytes buffered.
  const std::size_t n = std::min(count, m_end - m_begin);
  if (n > 0) std::memcpy(buffer, m_buffer.data() + m_begin, n);
  m_begin += n;
  return n;
}

std::size_t TBufFileStream::write(const void* buffer, std::size_t count) {
  dropBuffer();
  const char* p = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(m_fd, p + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throwErrno("write");
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::int64_t TBufFileStream::seek(std::int64_t offset, Origin origin) {
  std::int64_t target = offset;
  int whence = SEEK_SET;
  // A Current offset is made absolute from position(), which is the caller's read point, and then
  // passed with SEEK_SET.
  if (origin == Origin::Current) target = position() + offset;
  if (origin == Origin::End) whence = SEEK_END;
  const off_t result = ::lseek(m_fd, static_cast<off_t>(target), whence);
  if (result < 0) throwErrno("seek");
  // Emptying the buffer keeps position() equal to the kernel offset after the move.
  m_begin = m_end = 0;
  return result;
}

std::int64_t TBufFileStream::position() const {
  const off_t filePos = ::lseek(m_fd, 0, SEEK_CUR);
  if (filePos < 0) throwErrno("seek");
  return filePos - static_cast<std::int64_t>(m_end - m_begin);
}

std::int64_t TBufFileStream::size() const {
  struct stat st {};
  if (::fstat(m_fd, &st) != 0) throwErrno("stat");
  return st.st_size;
}

void TBufFileStream::dropBuffer() {
  const std::size_t unread = m_end - m_begin;
  m_begin = m_end = 0;
  // Rewinding by the unread count moves the kernel offset back to where the caller has read up to.
  if (unread > 0 && ::lseek(m_fd, -static_cast<off_t>(unread), SEEK_CUR) < 0) throwErrno("seek");
}

}  // namespace zr
