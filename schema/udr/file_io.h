// Plain POSIX file streams for the server-side routines: FileReader reads a regular file
// (anything else is refused, so a FIFO cannot stall the engine); ReplacingFile writes a new
// file beside the target and renames it over the target on commit(), so a failed write never
// leaves a half-written target. Failures throw std::system_error; each object owns its fd.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <sys/types.h>

namespace zr::udr {

class FileReader final {
 public:
  /// Opens `path`; throws when it is missing, unreadable or not a regular file.
  explicit FileReader(const std::filesystem::path& path);
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  /// Up to `size` bytes; 0 at the end of the file.
  std::size_t read(char* buffer, std::size_t size);
  /// The permission bits of the file.
  mode_t mode() const { return m_mode; }

 private:
  int m_fd = -1;
  mode_t m_mode = 0;
};

class ReplacingFile final {
 public:
  /// Creates the temporary file in the target's folder; the target is untouched until
  /// commit(). New files get `mode`; an existing target keeps its permission bits.
  ReplacingFile(const std::filesystem::path& target, mode_t mode);
  /// Removes the temporary file unless commit() succeeded.
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  void write(const char* data, std::size_t size);
  /// Flushes the data to disk and renames the temporary file over the target.
  void commit();

 private:
  std::filesystem::path m_target;
  std::string m_tempPath;
  int m_fd = -1;
  bool m_committed = false;
};

}  // namespace zr::udr
