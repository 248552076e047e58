// Files and texts as the tests write and compare them: the raw bytes of any file, a CP932 file
// read as UTF-8, and the CP932 form of a UTF-8 text. A missing file reads as empty; a text
// that CP932 cannot hold throws std::bad_optional_access (the test fails).
#pragma once

#include <string>

namespace zr::testing {

/// The raw bytes of the file; empty when it is missing.
std::string fileBytes(const std::string& path);
/// The file's CP932 bytes as UTF-8, "?" for each byte that is not CP932; empty when missing.
std::string cp932FileText(const std::string& path);
/// The CP932 bytes of a UTF-8 text.
std::string sjis(const std::string& utf8);

}  // namespace zr::testing
