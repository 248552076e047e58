/*
 * Member bodies of UniqueFd that move, release, replace and close its one owned descriptor.
 */
#include "platform/unique_fd.h"

#include <unistd.h>

namespace zr {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) reset(other.release());
  return *this;
}

int UniqueFd::release() noexcept {
  const int fd = m_fd;
  m_fd = -1;
  return fd;
}

void UniqueFd::reset(int fd) noexcept {
  // Resetting to the descriptor already held keeps it open instead of closing the value it then
  // stores.
  if (m_fd >= 0 && m_fd != fd) ::close(m_fd);
  m_fd = fd;
}

bool UniqueFd::close() noexcept {
  if (m_fd < 0) return true;
  const int fd = release();
  return ::close(fd) == 0;
}

}  // namespace zr
