// Where the administration program gets a password it was not given on the command line: from
// an environment variable or, when the program runs on a terminal, by asking with the echo
// turned off. PasswordSource is the seam the tests replace. A password is never printed or logged.
#pragma once

#include <optional>
#include <string>

namespace zr::admin {

class PasswordSource {
 public:
  virtual ~PasswordSource() = default;
  /// Asks for a password; when `confirm`, asks twice and gives nullopt when the two differ.
  /// nullopt when there is no one to ask.
  virtual std::optional<std::string> ask(const std::string& prompt, bool confirm) = 0;
  /// Asks for a text that is no secret (an operator code); nullopt when there is no one to ask.
  virtual std::optional<std::string> askText(const std::string& prompt) { return ask(prompt, false); }
};

/// Asks on the controlling terminal (standard input when it is one, prompts on standard error)
/// with the echo off; nullopt without a terminal.
class TerminalPasswordSource final : public PasswordSource {
 public:
  std::optional<std::string> ask(const std::string& prompt, bool confirm) override;
  /// Asks with the echo on.
  std::optional<std::string> askText(const std::string& prompt) override;
};

}  // namespace zr::admin
