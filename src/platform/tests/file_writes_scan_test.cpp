// Every file the programs write goes through the file layer (platform/file_bytes.h or the
// no-follow descriptors of the folder code): a stream or stdio call opens a name as it finds
// it, so a link planted in a group-writable data, log, shared or temporary folder would lead
// the write elsewhere. This reads the sources of the programs and the UDR plugin and names
// every place that opens a file for writing in one of those ways.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace zr {
namespace {

namespace fs = std::filesystem;

// Writers that follow a link at the name they are given.
const std::regex kWriter(R"(\bofstream\b|\bstd::fstream\b|\bf(re|d)?open\s*\(|\bQSaveFile\b|QIODevice::(WriteOnly|ReadWrite|Append))");

bool isSource(const fs::path& p) { return p.extension() == ".cpp" || p.extension() == ".h"; }

// Tests and their support write the fixtures of private temporary folders.
bool isTestCode(const fs::path& p) {
  const std::string s = p.generic_string();
  return s.find("/tests/") != std::string::npos || s.find("/testsupport/") != std::string::npos;
}

std::string withoutLineComment(const std::string& line) {
  const auto comment = line.find("//");
  return comment == std::string::npos ? line : line.substr(0, comment);
}

TEST(FileWritesScanTest, NoProgramCodeWritesAFileThroughAStreamOrStdio) {
  std::vector<std::string> found;
  std::size_t scanned = 0;
  for (const char* folder : {"src", "schema/udr"}) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(ZR_SOURCE_DIR) / folder)) {
      if (!entry.is_regular_file() || !isSource(entry.path()) || isTestCode(entry.path())) continue;
      ++scanned;
      std::ifstream in(entry.path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        if (std::regex_search(withoutLineComment(line), kWriter))
          found.push_back(fs::relative(entry.path(), ZR_SOURCE_DIR).string() + ":" + std::to_string(number) + ": " + line);
      }
    }
  }
  EXPECT_GT(scanned, 100u) << "the sources were not found at " << ZR_SOURCE_DIR;
  std::ostringstream list;
  for (const std::string& f : found) list << f << "\n";
  EXPECT_TRUE(found.empty()) << list.str();
}

}  // namespace
}  // namespace zr
