// TBufFileStream: a file stream whose reads go through a buffer of 0 to 255 KiB, for reading
// large files in many small pieces. A read larger than the buffer throws std::length_error
// (with a buffer of 0 KiB every read of one byte or more does)
// with kBufferExceededMessage; opening and I/O failures throw std::system_error. The stream
// owns its file descriptor and closes it when destroyed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zr {

inline constexpr const char* kBufferExceededMessage = "バッファの大きさを越えています。";

class TBufFileStream final {
 public:
  enum class Mode {
    OpenRead,       ///< an existing file, reading only
    OpenWrite,      ///< an existing file, writing only
    OpenReadWrite,  ///< an existing file
    Create,         ///< created or emptied, reading and writing
  };

  enum class Origin {
    Beginning,
    Current,
    End,
  };

  /// A buffer of exactly `bufferKiB` KiB.
  TBufFileStream(const std::string& fileName, Mode mode, std::uint8_t bufferKiB);
  ~TBufFileStream();
  TBufFileStream(const TBufFileStream&) = delete;
  TBufFileStream& operator=(const TBufFileStream&) = delete;

  /// Copies up to `count` bytes; fewer only at the end of the file. Throws std::length_error
  /// when `count` is larger than the buffer.
  std::size_t read(void* buffer, std::size_t count);
  /// Writes straight to the file at the stream's position; unread buffered bytes are dropped
  /// first so that the bytes land where the caller has read up to.
  std::size_t write(const void* buffer, std::size_t count);
  /// Moves to a position (a position relative to the current one is taken from what the
  /// caller has read, not from what the buffer holds) and empties the buffer. Returns the new
  /// absolute position.
  std::int64_t seek(std::int64_t offset, Origin origin);

  /// The position of the next byte the caller reads or writes.
  std::int64_t position() const;
  std::int64_t size() const;
  std::size_t bufferSize() const { return m_buffer.size(); }

 private:
  void dropBuffer();

  int m_fd = -1;
  std::vector<char> m_buffer;
  std::size_t m_begin = 0;  // first unread byte in m_buffer
  std::size_t m_end = 0;    // end of the bytes read into m_buffer
};

}  // namespace zr
