// The checks every subcommand applies to the texts and values it is given before anything is
// written: names that fit their columns and Shift-JIS, dates as YYYY-MM-DD, versions as X.Y.Z,
// whole numbers. Each check throws CreationError naming the value; the parsers return nullopt.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "data/schema_installer.h"
#include "platform/date_time.h"

namespace zr::creation {

/// Number of characters of a UTF-8 text (what a Firebird VARCHAR of a multi-byte set counts).
std::size_t characterCount(const std::string& utf8);

/// The refusal of a name with a control character, after the name (shown escaped) in 「」.
inline constexpr const char* kMsgControlCharacters =
    "には制御文字（改行・タブ・エスケープなど）が含まれています。名前に制御文字は使えません。";

/// A required name: not blank, without control characters, convertible to Shift-JIS, at most
/// `maxChars` characters.
void checkName(const std::string& label, const std::string& text, std::size_t maxChars);
/// The same for an optional text (blank allowed).
void checkOptionalText(const std::string& label, const std::string& text, std::size_t maxChars);

/// "YYYY-MM-DD" of an existing date.
std::optional<DateTime> parseIsoDate(const std::string& text);
/// "X.Y.Z" of three non-negative integers.
std::optional<SchemaVersion> parseVersion(const std::string& text);
/// A decimal integer, optionally signed, nothing else.
std::optional<long long> parseWholeNumber(const std::string& text);

}  // namespace zr::creation
