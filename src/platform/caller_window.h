// CallerWindow: the window of the program that started the wizard, reached through a Unix
// datagram socket "zeimon-caller-<CallerWnd>" in the runtime folder. Each event is one line
// ("ENABLE 0", "ENABLE 1", "FOREGROUND", "POST <msg> <wparam> <lparam>", decimal, ending in
// "\n") in one datagram. A missing or full socket, or handle 0, only makes the send return
// false: the caller's window is never a reason to fail. CallerWindowListener is the other end.
#pragma once

#include <optional>
#include <string>

namespace zr {

/// The socket path of a caller handle: folder + "/zeimon-caller-" + decimal handle.
std::string callerSocketPath(const std::string& folder, long long handle);

class CallerWindow final {
 public:
  CallerWindow(std::string folder, long long handle);

  long long handle() const { return m_handle; }

  /// True when the line was handed to the listener; never blocks and never throws.
  bool enableWindow(bool enable) const;
  bool bringToFront() const;
  bool postMessage(unsigned msg, long long wparam, long long lparam) const;

 private:
  bool send(const std::string& line) const;

  std::string m_folder;
  long long m_handle;
};

/// Binds the socket of a handle and receives its lines; the socket file is removed when the
/// listener goes away. A socket file left by a listener that ended is replaced; construction
/// throws std::system_error when the socket cannot be bound (a live listener holds the name,
/// the folder is missing, the path is too long).
class CallerWindowListener final {
 public:
  CallerWindowListener(const std::string& folder, long long handle);
  ~CallerWindowListener();
  CallerWindowListener(const CallerWindowListener&) = delete;
  CallerWindowListener& operator=(const CallerWindowListener&) = delete;

  const std::string& path() const { return m_path; }

  /// The next line without its "\n"; nullopt when none arrives within `timeoutMs`
  /// (a negative value waits without limit).
  std::optional<std::string> receive(int timeoutMs);

 private:
  std::string m_path;
  int m_fd = -1;
};

}  // namespace zr
