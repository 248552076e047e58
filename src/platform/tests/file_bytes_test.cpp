/*
 * Tests WriteFileBytes and ReadFileBytes. Every byte written reads back unchanged, and each write
 * replaces the whole file. A missing file reads as std::nullopt, while a write into a missing
 * folder returns false and creates nothing.
 */
#include "platform/file_bytes.h"

#include <gtest/gtest.h>

#include "testsupport/temp_dir.h"

namespace zr {
namespace {

TEST(FileBytes, WritesAndReadsEveryByte) {
  testing::TempDir dir;
  const std::string path = dir.file("trailer.bin");
  struct Row {
    const char* name;
    std::string bytes;
  };
  // The rows reuse one path in order, so the second row checks that the 8-byte file is cut to 1
  // byte and the third that it is cut to nothing.
  const Row rows[] = {
      {"binary bytes with NUL and CR LF", std::string("A\0B\xff\r\n\x83\x5c", 8)},
      {"a shorter file replaces a longer one", "x"},
      {"an empty file", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(WriteFileBytes(path, row.bytes));
    EXPECT_EQ(ReadFileBytes(path), std::optional<std::string>(row.bytes));
    // dir.read checks the bytes on disk apart from ReadFileBytes.
    EXPECT_EQ(dir.read("trailer.bin"), row.bytes);
  }
}

TEST(FileBytes, MissesAreNotErrors) {
  testing::TempDir dir;
  EXPECT_EQ(ReadFileBytes(dir.file("missing.bin")), std::nullopt);
  EXPECT_FALSE(WriteFileBytes(dir.file("no-folder/file.bin"), "bytes"));
  EXPECT_EQ(ReadFileBytes(dir.file("no-folder/file.bin")), std::nullopt);
}

}  // namespace
}  // namespace zr
