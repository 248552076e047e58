// Control characters in UTF-8 text that comes from the data (names of companies, data sets,
// operators): the C0 controls, DEL and the C1 controls (U+0080 to U+009F). On a terminal they
// move the cursor, change colours or end a line; in a name they have no business. Nothing here
// fails; text that is not valid UTF-8 is taken byte by byte.
#pragma once

#include <string>
#include <string_view>

namespace zr {

/// Whether `utf8` holds a control character.
bool HasControlCharacters(std::string_view utf8);

/// `utf8` with every control character but those in `keep` shown as an escape a user can read
/// and a terminal does not act on: "\t", "\n", "\r", "\x1b" (C0 and DEL) and "\u009b" (C1).
std::string EscapeControlCharacters(std::string_view utf8, std::string_view keep = {});

}  // namespace zr
