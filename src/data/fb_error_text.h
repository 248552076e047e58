// GetFbErrorText: the Japanese explanation of a Firebird status code, shown with database errors
// and written to the failure log. Each text is enclosed in "（" and "）"; arguments of the
// Firebird message are written as <""> (a name or other text), <digit> (a count of things) or
// <long> (any other number). Unknown codes give a single blank " "; the function never fails.
#pragma once

#include <cstdint>
#include <string>

namespace zr {

/// Two codes are explained only with the SQL code they arrive with: 335544788 with −901 and
/// 336330817 with −902; with any other SQL code they give " " like an unknown code.
std::string GetFbErrorText(std::int64_t code, int sqlCode);

}  // namespace zr
