/*
 * Thin wrappers over the platform file and CP932 routines; value_or turns a missing file into an
 * empty string.
 */
#include "testsupport/test_files.h"

#include "platform/cp932.h"
#include "platform/file_bytes.h"

namespace zr::testing {

std::string fileBytes(const std::string& path) { return ReadFileBytes(path).value_or(""); }

std::string cp932FileText(const std::string& path) { return cp932ToUtf8Lossy(fileBytes(path)); }

std::string sjis(const std::string& utf8) { return utf8ToCp932(utf8).value(); }

}  // namespace zr::testing
