// Reading SQL text the way Firebird does, for the wrapper's own rewriting of it: string
// literals ('...' with '' inside, and q'{...}'), quoted identifiers ("..." with "" inside) and
// comments (-- to the end of the line, /* ... */) are opaque. Pure functions; they never fail
// (an unterminated literal or comment runs to the end of the text).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zr::fb {

/// Length of the literal, quoted identifier or comment that starts at `pos`; 0 when the text
/// at `pos` is plain SQL.
std::size_t quotedLength(std::string_view sql, std::size_t pos);

/// True when the quoted piece starting at `pos` (see quotedLength) is a comment.
bool isCommentAt(std::string_view sql, std::size_t pos);

/// The statements of an isql-style script, without their terminators and leading comments.
/// A statement ends with the terminator, ";" until "SET TERM <new> <old>" changes it. The isql
/// commands that only steer isql itself (SET TERM, SET AUTODDL, SET NAMES, SET SQL DIALECT,
/// SET ECHO, ..., COMMIT) are not returned: every statement runs in its own committed
/// transaction anyway.
std::vector<std::string> splitSqlScript(std::string_view script);

}  // namespace zr::fb
