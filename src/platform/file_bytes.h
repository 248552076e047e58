// Whole files as raw bytes: reading a file into memory and replacing a file with new bytes.
// A file that cannot be opened, read or written completely is an expected miss: the read
// gives nullopt and the write false; neither throws. Text files in CP932 go through
// platform/cp932.h around these calls.
//
// Files in data, shared and temporary folders are written through FileReplacement: the new
// bytes go into an unnamed temporary file in the target's folder (O_TMPFILE; an exclusively
// created, named one where the file system lacks it) that has its final permission bits
// before the first byte, is synced, and only then is linked and renamed onto the name itself.
// The old file stays whole until that rename, a killed program leaves no copy behind, and a
// name that is a symbolic link or not a regular file is refused, never written through.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <sys/types.h>

#include "platform/unique_fd.h"

namespace zr {

/// Every byte of the file at `path`; nullopt when it cannot be opened or read.
std::optional<std::string> ReadFileBytes(const std::string& path);

/// Creates or truncates the file at `path` and writes `bytes`; false when that fails (the file
/// may then hold part of the bytes) or the name is a link or no regular file. For files of the
/// tests and fresh private folders only: data files are written with ReplaceFileBytes.
[[nodiscard]] bool WriteFileBytes(const std::string& path, std::string_view bytes);

/// Creates the file `path`, which must not exist yet (not even as a link), with `mode` and
/// `bytes`, synced; false (and nothing left) when it exists or cannot be written.
[[nodiscard]] bool WriteNewFileBytes(const std::string& path, std::string_view bytes, mode_t mode = 0600);

enum class ReplaceOutcome {
  Replaced,
  Refused,  ///< the name is a symbolic link or not a regular file: nothing was written
  Failed,   ///< the folder or the disk failed; the old file (if any) is unchanged
};

class FileReplacement final {
 public:
  /// Prepares the new file for `path`. `mode`: its permission bits; nullopt keeps those of
  /// the file it replaces, or gives a new file 0666 minus the umask.
  explicit FileReplacement(std::string path, std::optional<mode_t> mode = std::nullopt);
  /// Discards the new file unless commit() succeeded.
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  /// False once anything failed (see outcome() and error()).
  bool good() const { return m_outcome == ReplaceOutcome::Replaced; }
  ReplaceOutcome outcome() const { return m_outcome; }
  /// The errno of the first failure; 0 while good().
  int error() const { return m_error; }

  bool write(std::string_view bytes);
  /// The new file's descriptor, open for reading too, so that what was written can be read
  /// back (pread) before commit(); -1 once anything failed or after commit().
  int descriptor() const { return good() && !m_committed ? m_fd.get() : -1; }
  /// Syncs the new file, gives it the name and syncs the folder.
  bool commit();

 private:
  bool fail(ReplaceOutcome outcome, int err);
  void discard() noexcept;

  std::string m_path;
  std::string m_folder;
  std::string m_name;
  std::string m_tempPath;  // only for the named fallback
  UniqueFd m_fd;
  ReplaceOutcome m_outcome = ReplaceOutcome::Replaced;
  int m_error = 0;
  bool m_committed = false;
};

/// `bytes` as the new content of `path` through FileReplacement; errno tells why when it was
/// not Replaced.
[[nodiscard]] ReplaceOutcome ReplaceFileBytes(const std::string& path, std::string_view bytes,
                                              std::optional<mode_t> mode = std::nullopt);

/// Copies the regular file `from` onto `to` through FileReplacement (the copy gets the source's
/// permission bits, or keeps those of the file it replaces). False when the source cannot be
/// read or the target is refused or fails; the old target then stays.
[[nodiscard]] bool CopyFileReplacing(const std::string& from, const std::string& to);

/// Appends `bytes` to the file at `path` (created with `mode` when missing) without ever
/// truncating it; refused (false) for a symbolic link or anything but a regular file. A failed
/// append may leave part of the bytes at the end, never less than the file held.
[[nodiscard]] bool AppendFileBytes(const std::string& path, std::string_view bytes, mode_t mode = 0666);

/// Flushes the regular file at `path` to the disk (fsync); false when it cannot be opened
/// (a symbolic link is refused) or the flush fails.
[[nodiscard]] bool SyncFile(const std::string& path);

/// Gives the finished file `from` the name `to` in the same folder in one step (replacing a
/// file of that name) and syncs the folder; false when the rename failed (both are unchanged).
[[nodiscard]] bool RenameFinishedFile(const std::string& from, const std::string& to);

/// Writes `bytes` into a new file of this user alone (0600) in `folder`, named `prefix`, six
/// random characters and `suffix` (mkstemps: never an existing name, never through a link).
/// The file's path, or nullopt when it could not be made or written (nothing is left then).
std::optional<std::string> WriteNewTempFile(const std::string& folder, const std::string& prefix,
                                            const std::string& suffix, std::string_view bytes);

/// A private work folder (0700, mkdtemp) below `base`, removed with everything in it when the
/// object goes. path() is empty when it could not be made.
class ScopedTempFolder final {
 public:
  ScopedTempFolder(const std::string& base, const std::string& prefix);
  ~ScopedTempFolder();
  ScopedTempFolder(ScopedTempFolder&& other) noexcept : m_path(std::move(other.m_path)) { other.m_path.clear(); }
  ScopedTempFolder(const ScopedTempFolder&) = delete;
  ScopedTempFolder& operator=(const ScopedTempFolder&) = delete;
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

/// Removes the temporary copies of `path` that a program killed while saving it left beside
/// it (the named form of FileReplacement, and that of earlier versions). Regular files only.
void RemoveStaleCopies(const std::string& path);

}  // namespace zr
