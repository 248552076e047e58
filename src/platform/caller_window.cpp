/*
 * Carries window events from the wizard to its caller over Unix datagram sockets named after the
 * caller's handle. The sending side opens a fresh socket for each line, sends without waiting and
 * reports success only when the whole datagram went out. The listener binds the name, taking over
 * a socket file that nobody serves, and removes the file when it goes away. Both sides build the
 * path with callerSocketPath, so they meet only when given the same folder and handle.
 */
#include "platform/caller_window.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <system_error>
#include <unistd.h>

namespace zr {

namespace {

constexpr const char* kSocketPrefix = "zeimon-caller-";
// Largest datagram read at once; a longer datagram is cut to this size by recv.
constexpr std::size_t kMaxLine = 4096;

// False when the path does not fit into a socket address.
bool makeAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  // The path needs room for its terminating zero, so a path exactly as long as sun_path is refused
  // too.
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Owns one socket descriptor and closes it, unless release has handed it over.
class Socket final {
 public:
  Socket() : m_fd(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}
  ~Socket() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return m_fd; }
  int release() {
    const int fd = m_fd;
    m_fd = -1;
    return fd;
  }

 private:
  int m_fd;
};

// A socket file whose listener has ended refuses connections.
bool isStaleSocket(const sockaddr_un& address) {
  Socket probe;
  if (probe.fd() < 0) return false;
  // Only a refused connection proves the file stale; success or any other error leaves the file
  // alone, so a live listener's name is not taken over.
  return ::connect(probe.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
         errno == ECONNREFUSED;
}

}  // namespace

std::string callerSocketPath(const std::string& folder, long long handle) {
  return folder + "/" + kSocketPrefix + std::to_string(handle);
}

CallerWindow::CallerWindow(std::string folder, long long handle) : m_folder(std::move(folder)), m_handle(handle) {}

bool CallerWindow::enableWindow(bool enable) const { return send(enable ? "ENABLE 1" : "ENABLE 0"); }

bool CallerWindow::bringToFront() const { return send("FOREGROUND"); }

bool CallerWindow::postMessage(unsigned msg, long long wparam, long long lparam) const {
  return send("POST " + std::to_string(msg) + " " + std::to_string(wparam) + " " + std::to_string(lparam));
}

bool CallerWindow::send(const std::string& line) const {
  // Handle 0 returns false without opening any socket.
  if (m_handle == 0) return false;
  sockaddr_un address{};
  if (!makeAddress(callerSocketPath(m_folder, m_handle), address)) return false;
  Socket socket;
  if (socket.fd() < 0) return false;
  const std::string datagram = line + "\n";
  ssize_t sent = -1;
  do {
    // MSG_DONTWAIT: a listener that stopped reading must not hang the wizard.
    sent = ::sendto(socket.fd(), datagram.data(), datagram.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                    reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (sent < 0 && errno == EINTR);
  // A short send counts as failure, like an error or a missing or full listener.
  return sent == static_cast<ssize_t>(datagram.size());
}

CallerWindowListener::CallerWindowListener(const std::string& folder, long long handle)
    : m_path(callerSocketPath(folder, handle)) {
  sockaddr_un address{};
  if (!makeAddress(m_path, address)) throw std::system_error(ENAMETOOLONG, std::generic_category(), m_path);
  Socket socket;
  if (socket.fd() < 0) throw std::system_error(errno, std::generic_category(), "socket");
  // Yields the errno of a failed bind, or 0 on success, so the first failure can be inspected and
  // the retry judged the same way.
  const auto bindOnce = [&] {
    return ::bind(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ? 0 : errno;
  };
  int error = bindOnce();
  // The name is taken over only when nobody answers on it; the retry happens once, and its error,
  // if any, is thrown.
  if (error == EADDRINUSE && isStaleSocket(address)) {
    ::unlink(m_path.c_str());
    error = bindOnce();
  }
  if (error != 0) throw std::system_error(error, std::generic_category(), m_path);
  // The descriptor is released only now, so on any throw above, the Socket closes it.
  m_fd = socket.release();
}

CallerWindowListener::~CallerWindowListener() {
  ::close(m_fd);
  ::unlink(m_path.c_str());
}

std::optional<std::string> CallerWindowListener::receive(int timeoutMs) {
  pollfd waitFor{m_fd, POLLIN, 0};
  int ready = -1;
  do {
    ready = ::poll(&waitFor, 1, timeoutMs);
  } while (ready < 0 && errno == EINTR);
  // A timeout (0) and a failed poll both give nullopt.
  if (ready <= 0) return std::nullopt;
  std::string line(kMaxLine, '\0');
  const ssize_t n = ::recv(m_fd, line.data(), line.size(), 0);
  if (n < 0) return std::nullopt;
  line.resize(static_cast<std::size_t>(n));
  // Only one trailing line break is removed.
  if (!line.empty() && line.back() == '\n') line.pop_back();
  return line;
}

}  // namespace zr
