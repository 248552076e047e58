/*
 * Compares export output with a stored golden file and reports any difference through GoogleTest.
 * expectMatchesGolden builds the path under the compiled-in golden folder. If ZR_UPDATE_GOLDEN is
 * exactly "1" it writes the output there and returns; otherwise it reads the file and compares
 * bytes. Only on a mismatch does difference turn both sides into UTF-8 lines, split between
 * adjacent tags, and print a window around the first unequal line.
 */
#include "golden_file.h"

#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "platform/cp932.h"
#include "platform/file_bytes.h"

namespace zr::testing {

namespace {

// The file as UTF-8 with a line break between adjacent tags, so that a difference shows as the
// element it is in.
std::vector<std::string> readableLines(const std::string& cp932) {
  const std::string utf8 = cp932ToUtf8Lossy(cp932);
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\n') {
      lines.emplace_back();
      continue;
    }
    lines.back() += utf8[i];
    // Breaks only where '<' directly follows '>', so "<A><B>x</B>" gives the lines "<A>" and
    // "<B>x</B>".
    if (utf8[i] == '>' && i + 1 < utf8.size() && utf8[i + 1] == '<') lines.emplace_back();
  }
  return lines;
}

std::string difference(const std::string& expected, const std::string& actual) {
  const std::vector<std::string> e = readableLines(expected);
  const std::vector<std::string> a = readableLines(actual);
  std::size_t first = 0;
  while (first < e.size() && first < a.size() && e[first] == a[first]) ++first;
  // Up to three equal lines of context; when one file is a prefix of the other, first is the
  // shorter length and only the extra lines appear below.
  const std::size_t from = first >= 3 ? first - 3 : 0;
  std::ostringstream out;
  out << "first difference at line " << first + 1 << " (one element per line)\n";
  for (std::size_t i = from; i < first; ++i) out << "  " << e[i] << "\n";
  for (std::size_t i = first; i < e.size() && i < first + 5; ++i) out << "- " << e[i] << "\n";
  for (std::size_t i = first; i < a.size() && i < first + 5; ++i) out << "+ " << a[i] << "\n";
  return out.str();
}

}  // namespace

std::string goldenPath(const std::string& name) { return std::string(ZR_EXPORT_GOLDEN_DIR) + "/" + name; }

void expectMatchesGolden(const std::string& actual, const std::string& name) {
  const std::string path = goldenPath(name);
  const char* update = std::getenv("ZR_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    ASSERT_TRUE(WriteFileBytes(path, actual)) << "cannot write " << path;
    std::cout << "golden file rewritten: " << path << "\n";
    return;
  }
  const std::optional<std::string> expected = ReadFileBytes(path);
  ASSERT_TRUE(expected) << "no golden file " << path << " (run once with ZR_UPDATE_GOLDEN=1 and review it)";
  if (*expected != actual) ADD_FAILURE() << "differs from " << path << "\n" << difference(*expected, actual);
}

}  // namespace zr::testing
