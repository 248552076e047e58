// AdminError: why a subcommand of the administration program could not do its work, in one
// line the program prints as it stands. Every subcommand throws it (database errors included,
// with the database's own message); the command line turns it into exit code 1. It is the
// error of the data-set creation library the program fronts, so a failure of either reaches
// the same handler.
#pragma once

#include "creation/creation_error.h"

namespace zr::admin {

using AdminError = creation::CreationError;

}  // namespace zr::admin
