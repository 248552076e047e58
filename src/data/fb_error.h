// Turns the status of a failed libfbclient call into DbError: the first status code of the
// vector as iscCode, its SQL code, and all lines of its message joined by "\n" (UTF-8; the
// client hands them over in CP932). Internal to the Firebird wrapper; callers see only DbError.
#pragma once

#include <cstdint>
#include <string_view>

#include "data/db_error.h"

namespace Firebird {
class IStatus;
class FbException;
}  // namespace Firebird

namespace zr::fb {

DbError dbErrorFromStatus(Firebird::IStatus* status);
[[noreturn]] void throwDbError(const Firebird::FbException& e);

/// The DbError Firebird itself raises for `code` with one text argument (the wrapper finds
/// some faults before the engine would: a value that fits no column, a dead transaction).
DbError dbErrorFromCode(std::int64_t code, std::string_view argument = {}, std::int64_t secondCode = 0);

}  // namespace zr::fb
