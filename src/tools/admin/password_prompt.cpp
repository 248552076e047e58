/*
 * Reads a password from standard input with the terminal echo off, and writes its prompts to
 * standard error. Both ask and askText return nullopt at once when standard input is not a
 * terminal. When confirm is set, ask reads twice and compares the two entries.
 */
#include "tools/admin/password_prompt.h"

#include <termios.h>
#include <unistd.h>

#include <iostream>

namespace zr::admin {

namespace {

// Restores the terminal's mode when the read is over, also after an exception.
class EchoOff final {
 public:
  EchoOff() {
    // If the terminal modes cannot be read, m_active stays false. The read then happens with the
    // echo on, and the destructor restores nothing.
    if (::tcgetattr(STDIN_FILENO, &m_saved) != 0) return;
    termios quiet = m_saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // TCSAFLUSH drops any input typed before the echo was turned off.
    m_active = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
  }
  ~EchoOff() {
    if (m_active) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  termios m_saved{};
  bool m_active = false;
};

std::optional<std::string> readHidden(const std::string& prompt) {
  std::cerr << prompt << std::flush;
  std::string line;
  bool ok = false;
  {
    const EchoOff echoOff;
    // The scope puts the echo back before the newline below is printed. That newline stands in for
    // the Enter key, which was not echoed.
    ok = static_cast<bool>(std::getline(std::cin, line));
  }
  std::cerr << '\n';
  if (!ok) return std::nullopt;
  // Drops the carriage return that a CRLF line ending leaves behind.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

std::optional<std::string> TerminalPasswordSource::ask(const std::string& prompt, bool confirm) {
  if (::isatty(STDIN_FILENO) == 0) return std::nullopt;
  auto first = readHidden(prompt + ": ");
  if (!first || !confirm) return first;
  auto second = readHidden("Again: ");
  if (!second || *second != *first) {
    std::cerr << "The two passwords differ.\n";
    return std::nullopt;
  }
  return first;
}

std::optional<std::string> TerminalPasswordSource::askText(const std::string& prompt) {
  if (::isatty(STDIN_FILENO) == 0) return std::nullopt;
  std::cerr << prompt << ": " << std::flush;
  std::string line;
  if (!std::getline(std::cin, line)) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace zr::admin
