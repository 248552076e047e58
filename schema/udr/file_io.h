// Plain POSIX file streams for the server-side routines, on a name inside an opened folder
// (beneath.h): FileReader reads a regular file (anything else, a symbolic link included, is
// refused, so a FIFO cannot stall the engine); ReplacingFile writes a new file in the target's
// folder and renames it over the target on commit(), so a failed write never leaves a
// half-written target and a link under the target's name is replaced, never followed.
// Failures throw std::system_error; each object owns its fd.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace zr::udr {

class FileReader final {
 public:
  /// Opens `name` in the folder `dirFd`; throws when it is missing, unreadable or not a
  /// regular file.
  FileReader(int dirFd, const std::string& name);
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
  /// Creates the temporary file (".zr-udr-" and a random part) in the folder `dirFd`; the
  /// target `name` is untouched until commit(). New files get `mode`; an existing regular
  /// target keeps its permission bits. The file has them before the first byte is written.
  ReplacingFile(int dirFd, std::string name, mode_t mode);
  /// Removes the temporary file unless commit() succeeded.
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  void write(const char* data, std::size_t size);
  /// Flushes the data to disk and renames the temporary file over the target.
  void commit();

 private:
  int m_dirFd;
  std::string m_name;
  std::string m_tempName;
  int m_fd = -1;
  bool m_committed = false;
};

}  // namespace zr::udr
