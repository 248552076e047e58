// CreationError: why a data set could not be created, in one line that names the value or the
// step at fault (database errors with the database's own message). The checks of the values
// throw it before anything is written; zeimon-admin prints it as it stands.
#pragma once

#include <stdexcept>
#include <string>

namespace zr::creation {

struct CreationError : std::runtime_error {
  explicit CreationError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace zr::creation
