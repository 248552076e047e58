// Byte-width text rules of the accounting library. Widths and cuts count the bytes of the
// text's Shift-JIS (CP932) form, where kanji and full-width signs take two bytes and
// half-width kana one; a cut never leaves half of a double-byte character behind. The
// functions take and give UTF-8 and never fail; the width functions turn characters CP932
// lacks into "?" (they could not be stored at the Shift-JIS edges anyway).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

/// Removes half-width blanks (the space and every control character) at both ends, then
/// full-width spaces "　" at either end together with the half-width blanks next to them.
std::string TrimBlanks(std::string_view text);

/// Removes every half-width space and every full-width space "　" anywhere in the text.
std::string StripBlanks(std::string_view text);

/// n half-width spaces; more than 510 (or a negative n) gives the empty text.
std::string BlankRun(int n);

/// The first n bytes, padded on the right with spaces; a double-byte character cut in two
/// becomes a space. The CP932 form of the result is always exactly n bytes.
std::string LeftFixed(std::string_view text, std::size_t n);

/// The last n bytes, padded on the left with spaces; a double-byte character cut in two
/// (lead and trail counted from the start of the text) becomes a space. The CP932 form of
/// the result is always exactly n bytes.
std::string RightFixed(std::string_view text, std::size_t n);

/// Repairs CP932 bytes in place: walking from the first byte, a lead byte followed by a byte
/// that is not a trail byte turns both into spaces, and a lead byte in the last position
/// turns into a space.
void repairSjisBytes(std::string& cp932);

/// repairSjisBytes on the CP932 form of a UTF-8 text. Text that came through the codec is
/// already sound; the form exists for texts assembled from CP932 pieces.
std::string RepairSjis(std::string_view text);

/// Cuts the text into pieces of `width` bytes from its start. A piece whose last byte would
/// be the lead byte of a double-byte character takes one byte less. An empty text gives one
/// empty piece; a width below 2 is taken as 2, so every piece holds at least one character.
std::vector<std::string> SplitByWidth(std::string_view text, std::size_t width);

}  // namespace zr
