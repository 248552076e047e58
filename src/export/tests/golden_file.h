// Test helper: compares bytes with a golden file of export/tests/golden. On a difference it
// prints both sides as UTF-8, one element per line, around the first differing line. With the
// environment variable ZR_UPDATE_GOLDEN=1 it rewrites the golden file instead (review the change
// before committing it).
#pragma once

#include <string>

namespace zr::testing {

/// Path of a file in the golden folder.
std::string goldenPath(const std::string& name);

/// Checks `actual` (CP932 bytes) against the golden file `name`; reports through GoogleTest.
void expectMatchesGolden(const std::string& actual, const std::string& name);

}  // namespace zr::testing
