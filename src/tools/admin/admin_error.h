// AdminError: why a subcommand of the administration program could not do its work, in one
// line the program prints as it stands. Every subcommand throws it (database errors included,
// with the database's own message); the command line turns it into exit code 1.
#pragma once

#include <stdexcept>
#include <string>

namespace zr::admin {

struct AdminError : std::runtime_error {
  explicit AdminError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace zr::admin
