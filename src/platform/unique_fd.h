// UniqueFd: the one owner of a file descriptor. The descriptor is closed when its owner goes
// (the error of that close is lost: a caller who must know it calls close() first); an owner
// moves but is never copied, and gives its descriptor up with release(). -1 means none.
#pragma once

namespace zr {

class UniqueFd final {
 public:
  UniqueFd() noexcept = default;
  explicit UniqueFd(int fd) noexcept : m_fd(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(UniqueFd&& other) noexcept : m_fd(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const noexcept { return m_fd; }
  bool ok() const noexcept { return m_fd >= 0; }
  /// The descriptor, no longer owned.
  [[nodiscard]] int release() noexcept;
  /// Closes the descriptor held (if any) and takes `fd`.
  void reset(int fd = -1) noexcept;
  /// Closes the descriptor now; false, with errno set, when close(2) failed. An owner without
  /// a descriptor closes successfully.
  [[nodiscard]] bool close() noexcept;

 private:
  int m_fd = -1;
};

}  // namespace zr
