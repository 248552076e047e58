/*
 * Exercises TBufFileStream, a buffered file stream built from a path, an open mode and a buffer
 * size in KiB. Each test writes its input into a testing::TempDir. It then checks that reads,
 * seeks and writes follow the caller's logical position rather than how far the buffer has been
 * filled, that one read larger than the buffer throws std::length_error, and that a failed open
 * throws.
 */
#include "data/buf_file_stream.h"

#include <stdexcept>
#include <system_error>

#include <gtest/gtest.h>

#include "testsupport/temp_dir.h"

namespace zr {
namespace {

std::string pattern(std::size_t n) {
  std::string s(n, '\0');
  // Yields only lowercase letters; for example index 0 gives 'a' and index 1 gives 'h', since (1 *
  // 7 + 0) % 26 is 7.
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
  return s;
}

std::string readText(TBufFileStream& stream, std::size_t count) {
  std::string out(count, '\0');
  // Shrinks the string to the count actually read, so a short read near the end of the file gives
  // a shorter string and end of file gives an empty one.
  out.resize(stream.read(out.data(), count));
  return out;
}

TEST(BufFileStream, ReadsInPiecesAcrossRefills) {
  testing::TempDir dir;
  const std::string content = pattern(5000);
  TBufFileStream stream(dir.write("data.bin", content), TBufFileStream::Mode::OpenRead, 1);
  // The last constructor argument counts KiB, so 1 gives 1024 bytes.
  ASSERT_EQ(stream.bufferSize(), 1024u);
  std::string got;
  std::size_t lastRead = 0;
  for (std::string piece; !(piece = readText(stream, 300)).empty();) {
    got += piece;
    lastRead = piece.size();
  }
  EXPECT_EQ(got, content);
  // 5000 is 16 pieces of 300 plus 200, so the last non-empty read is 200 bytes; pieces such as the
  // fourth, bytes 900 to 1200, straddle a refill of the 1024-byte buffer.
  EXPECT_EQ(lastRead, 5000u % 300u);
  EXPECT_EQ(stream.position(), 5000);
}

TEST(BufFileStream, ReadLargerThanTheBufferFails) {
  testing::TempDir dir;
  TBufFileStream stream(dir.write("data.bin", pattern(3000)), TBufFileStream::Mode::OpenRead, 1);
  std::string buf(1025, '\0');
  try {
    stream.read(buf.data(), 1025);
    FAIL() << "no exception";
  } catch (const std::length_error& e) {
    EXPECT_STREQ(e.what(), "バッファの大きさを越えています。");
  }
  // The refused read leaves the stream usable, and a read of exactly the buffer size still fits.
  EXPECT_EQ(stream.read(buf.data(), 1024), 1024u);
}

TEST(BufFileStream, SeekStartsFromWhatTheCallerRead) {
  testing::TempDir dir;
  const std::string content = pattern(3000);
  TBufFileStream stream(dir.write("data.bin", content), TBufFileStream::Mode::OpenRead, 1);
  struct Row {
    const char* name;
    std::int64_t offset;
    TBufFileStream::Origin origin;
    std::int64_t expected;
  };
  // All rows share one stream and each first reads 10 bytes, so the seeks start at 10, 28, 2013
  // and 526; 2013 - 1500 gives 513 and 3000 - 3 gives 2997.
  const Row rows[] = {
      {"relative to the bytes read, not to the buffer", 5, TBufFileStream::Origin::Current, 15},
      {"absolute", 2000, TBufFileStream::Origin::Beginning, 2000},
      {"backwards", -1500, TBufFileStream::Origin::Current, 513},
      {"from the end", -3, TBufFileStream::Origin::End, 2997},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    readText(stream, 10);
    EXPECT_EQ(stream.seek(row.offset, row.origin), row.expected);
    EXPECT_EQ(stream.position(), row.expected);
    const std::string want = content.substr(static_cast<std::size_t>(row.expected), 3);
    EXPECT_EQ(readText(stream, 3), want);
  }
}

TEST(BufFileStream, WritingAfterReadingLandsAtTheCallersPosition) {
  testing::TempDir dir;
  const std::string path = dir.file("out.bin");
  {
    TBufFileStream stream(path, TBufFileStream::Mode::Create, 1);
    EXPECT_EQ(stream.write("0123456789", 10), 10u);
    stream.seek(0, TBufFileStream::Origin::Beginning);
    EXPECT_EQ(readText(stream, 3), "012");
    // Overwrites bytes 3 and 4 at the caller's position 3, not at the point the buffer was filled
    // to.
    EXPECT_EQ(stream.write("ab", 2), 2u);
    EXPECT_EQ(stream.position(), 5);
    EXPECT_EQ(readText(stream, 2), "56");
    EXPECT_EQ(stream.size(), 10);
  }
  // The file is checked only after the stream's scope has closed.
  EXPECT_EQ(dir.read("out.bin"), "012ab56789");
}

TEST(BufFileStream, OpenFailuresThrow) {
  testing::TempDir dir;
  EXPECT_THROW(TBufFileStream(dir.file("missing.bin"), TBufFileStream::Mode::OpenRead, 4), std::system_error);
  TBufFileStream empty(dir.write("empty.bin", ""), TBufFileStream::Mode::OpenRead, 255);
  // 255 KiB is 261120 bytes.
  EXPECT_EQ(empty.bufferSize(), 255u * 1024u);
  EXPECT_EQ(readText(empty, 10), "");
}

// The size is the one asked for, 0 KiB included: then no read of a byte or more fits.
TEST(BufFileStream, ABufferOfNoKilobytesRefusesEveryRead) {
  testing::TempDir dir;
  TBufFileStream stream(dir.write("data.bin", "abc"), TBufFileStream::Mode::OpenRead, 0);
  EXPECT_EQ(stream.bufferSize(), 0u);
  EXPECT_THROW(readText(stream, 1), std::length_error);
  // A zero-byte read does not exceed a zero-byte buffer and returns nothing.
  EXPECT_EQ(readText(stream, 0), "");
}

}  // namespace
}  // namespace zr
