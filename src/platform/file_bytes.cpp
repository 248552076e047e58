/*
 * Implements whole-file reading and the writing paths of file_bytes.h on POSIX calls, and routes
 * every write, fsync and pre-rename step through the fileio seam so that tests can inject faults.
 * FileReplacement carries one replacement through three steps: the constructor checks the target
 * and opens the temporary file, write appends to it, and commit syncs it, names it and renames it.
 * The first failure is recorded once and discards the temporary file. ReplaceFileBytes and
 * CopyFileReplacing drive that sequence, and RemoveStaleCopies uses the same temporary-name prefix
 * to find leftovers.
 */
#include "platform/file_bytes.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_faults.h"

namespace zr {

namespace {

// The number of random names tried before giving up when every candidate already exists.
constexpr int kNameAttempts = 100;

// Folder part of a path: "x/y/z" gives "x/y", "/z" gives "/", and a bare "z" gives ".", so the
// folder can always be opened by some name.
std::string folderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The prefix of the temporary names beside `name`.
std::string tempPrefix(const std::string& name) { return "." + name + ".tmp"; }

// Eight characters from a 36-character alphabet; sizeof minus one leaves out the closing NUL, so
// it is never picked. Each thread has its own generator.
std::string randomSuffix() {
  static thread_local std::mt19937_64 generator{std::random_device{}()};
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string out;
  for (int i = 0; i < 8; ++i) out.push_back(kChars[generator() % (sizeof(kChars) - 1)]);
  return out;
}

// When no Umask line is found, the usual default 022 is assumed. Example: a line "Umask:\t0027"
// parses in base 8 to 027, so a new file gets 0666 & ~027 = 0640.
mode_t currentUmask() {
  // Linux 4.7+ shows the umask in /proc; umask(2) itself cannot be read without setting it.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  }
  return 022;
}

// Makes a rename in `folder` durable. A folder that cannot be opened or synced is skipped without
// error, because the rename has already happened.
void syncFolder(const std::string& folder) {
  const UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.ok()) (void)fileio::Fsync(dir.get());
}

}  // namespace

std::optional<std::string> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(bytes).str();
}

bool WriteFileBytes(const std::string& path, std::string_view bytes) {
  // With O_NONBLOCK, opening a FIFO that has no reader fails at once instead of waiting. The
  // S_ISREG check below then rejects any other non-regular file that did open.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && fileio::WriteAll(fd, bytes.data(), bytes.size());
  ok = ::close(fd) == 0 && ok;
  return ok;
}

bool WriteNewFileBytes(const std::string& path, std::string_view bytes, mode_t mode) {
  // O_EXCL with O_NOFOLLOW makes any existing name, a dangling link included, fail the open. If
  // the write fails, the partly written file is unlinked.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return false;
  bool ok = fileio::WriteAll(fd, bytes.data(), bytes.size()) && fileio::Fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok) ::unlink(path.c_str());
  return ok;
}

FileReplacement::FileReplacement(std::string path, std::optional<mode_t> mode)
    : m_path(std::move(path)), m_folder(folderOf(m_path)), m_name(nameOf(m_path)) {
  // A path ending in "/", or naming "." or "..", has no file name to replace.
  if (m_name.empty() || m_name == "." || m_name == "..") {
    fail(ReplaceOutcome::Failed, EINVAL);
    return;
  }
  struct stat old {};
  if (::lstat(m_path.c_str(), &old) == 0) {
    if (S_ISLNK(old.st_mode)) {
      fail(ReplaceOutcome::Refused, ELOOP);
      return;
    }
    if (!S_ISREG(old.st_mode)) {
      fail(ReplaceOutcome::Refused, EISDIR);
      return;
    }
    // Without a requested mode, the old file's full permission bits carry over, including setuid,
    // setgid and sticky.
    if (!mode) mode = old.st_mode & 07777;
  } else if (errno != ENOENT) {
    fail(ReplaceOutcome::Failed, errno);
    return;
  }
  const mode_t finalMode = mode ? *mode : static_cast<mode_t>(0666 & ~currentUmask());

  // Created with no permission for others, so no byte is ever readable beyond the final mode.
  // Open for reading as well, so that what was written can be checked before the commit.
  m_fd.reset(::open(m_folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  // These errors mean the kernel or the file system offers no O_TMPFILE. Any other error is a real
  // failure and skips the fallback.
  if (!m_fd.ok() && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    for (int attempt = 0; attempt < kNameAttempts && !m_fd.ok(); ++attempt) {
      m_tempPath = m_folder + "/" + tempPrefix(m_name) + randomSuffix();
      m_fd.reset(::open(m_tempPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
      // Only a name collision is worth another attempt; any other errno ends the loop and is
      // reported below.
      if (!m_fd.ok() && errno != EEXIST) break;
    }
    if (!m_fd.ok()) m_tempPath.clear();
  }
  if (!m_fd.ok()) {
    fail(ReplaceOutcome::Failed, errno);
    return;
  }
  // fchmod is not reduced by the umask, so the still empty file gets exactly finalMode.
  if (::fchmod(m_fd.get(), finalMode) != 0) fail(ReplaceOutcome::Failed, errno);
}

FileReplacement::~FileReplacement() {
  if (!m_committed) discard();
}

// Only the first failure is recorded, so outcome() and error() tell its cause and not a later
// consequence. The temporary file is always discarded, and false is returned so that callers can
// return this result directly.
bool FileReplacement::fail(ReplaceOutcome outcome, int err) {
  if (m_outcome == ReplaceOutcome::Replaced) {
    m_outcome = outcome;
    m_error = err;
  }
  discard();
  return false;
}

// Closing the descriptor alone removes an unnamed O_TMPFILE file; only the named fallback needs an
// unlink.
void FileReplacement::discard() noexcept {
  m_fd.reset();
  if (!m_tempPath.empty()) {
    ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
  }
}

bool FileReplacement::write(std::string_view bytes) {
  if (!good()) return false;
  if (!fileio::WriteAll(m_fd.get(), bytes.data(), bytes.size())) return fail(ReplaceOutcome::Failed, errno);
  return true;
}

bool FileReplacement::commit() {
  if (!good()) return false;
  // The data reach the disk before any name points at them, so a crash after the rename cannot
  // leave an empty or partial file under the name.
  if (fileio::Fsync(m_fd.get()) != 0) return fail(ReplaceOutcome::Failed, errno);
  fileio::BeforeRename();
  if (m_tempPath.empty()) {
    // An unnamed file gets a name of its own first: linkat cannot replace an existing name.
    const std::string self = "/proc/self/fd/" + std::to_string(m_fd.get());
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
      const std::string candidate = m_folder + "/" + tempPrefix(m_name) + randomSuffix();
      // AT_SYMLINK_FOLLOW makes linkat follow the /proc link to the open file itself instead of
      // linking the link.
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        m_tempPath = candidate;
        break;
      }
      if (errno != EEXIST) return fail(ReplaceOutcome::Failed, errno);
    }
    if (m_tempPath.empty()) return fail(ReplaceOutcome::Failed, EEXIST);
  }
  // Closing before the rename means a close error, which some file systems report only there,
  // keeps the old file in place.
  if (!m_fd.close()) return fail(ReplaceOutcome::Failed, errno);
  // rename replaces the name itself: had it become a link meanwhile, the link is replaced,
  // never the file it points to.
  if (::rename(m_tempPath.c_str(), m_path.c_str()) != 0) return fail(ReplaceOutcome::Failed, errno);
  m_tempPath.clear();
  m_committed = true;
  // m_committed is set before the folder sync, so the destructor never discards a file that
  // already has its final name.
  syncFolder(m_folder);
  return true;
}

ReplaceOutcome ReplaceFileBytes(const std::string& path, std::string_view bytes, std::optional<mode_t> mode) {
  FileReplacement file(path, mode);
  // A failed write skips commit(), and the destructor then discards the temporary file.
  if (file.write(bytes)) file.commit();
  // errno is set again from the recorded first failure, because the clean-up calls may have
  // changed it.
  if (!file.good()) errno = file.error();
  return file.outcome();
}

bool CopyFileReplacing(const std::string& from, const std::string& to) {
  const UniqueFd in(::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!in.ok()) return false;
  struct stat st {};
  bool ok = ::fstat(in.get(), &st) == 0 && S_ISREG(st.st_mode);
  if (ok) {
    struct stat old {};
    // An existing target passes nullopt and so keeps its own bits, or FileReplacement refuses it;
    // a new target gets the source's bits.
    const bool replaces = ::lstat(to.c_str(), &old) == 0;
    FileReplacement out(to, replaces ? std::nullopt : std::optional<mode_t>(st.st_mode & 07777));
    char block[64 * 1024];
    for (;;) {
      const ssize_t n = ::read(in.get(), block, sizeof block);
      // An interrupted read is retried. Zero means end of file and is the only success; a negative
      // count fails the copy.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = n == 0;
        break;
      }
      // After a failed write, ok is still true, but commit() then returns false because the
      // replacement is no longer good.
      if (!out.write(std::string_view(block, static_cast<std::size_t>(n)))) break;
    }
    ok = ok && out.commit();
  }
  return ok;
}

bool AppendFileBytes(const std::string& path, std::string_view bytes, mode_t mode) {
  // O_APPEND places each write at the current end, so existing bytes are never overwritten.
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode));
  if (!fd.ok()) return false;
  struct stat st {};
  bool ok = ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode);
  if (ok) ok = fileio::WriteAll(fd.get(), bytes.data(), bytes.size());
  // The close result counts as well, since some file systems report write errors only at close.
  return fd.close() && ok;
}

bool SyncFile(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.ok()) return false;
  const bool ok = fileio::Fsync(fd.get()) == 0;
  return fd.close() && ok;
}

bool RenameFinishedFile(const std::string& from, const std::string& to) {
  // The seam sits before the rename, so a test can end the process while the finished file still
  // has its old name.
  fileio::BeforeRename();
  if (::rename(from.c_str(), to.c_str()) != 0) return false;
  syncFolder(folderOf(to));
  return true;
}

std::optional<std::string> WriteNewTempFile(const std::string& folder, const std::string& prefix,
                                            const std::string& suffix, std::string_view bytes) {
  std::string name = folder + "/" + prefix + "XXXXXX" + suffix;
  // mkostemps replaces the six X characters in place and keeps the last suffix.size() characters,
  // so `name` holds the created path afterwards.
  UniqueFd fd(::mkostemps(name.data(), static_cast<int>(suffix.size()), O_CLOEXEC));
  if (!fd.ok()) return std::nullopt;
  bool ok = fileio::WriteAll(fd.get(), bytes.data(), bytes.size());
  ok = fd.close() && ok;
  if (!ok) {
    ::unlink(name.c_str());
    return std::nullopt;
  }
  return name;
}

ScopedTempFolder::ScopedTempFolder(const std::string& base, const std::string& prefix) {
  std::string pattern = base + "/" + prefix + "XXXXXX";
  // mkdtemp fills in the pattern in place. On failure m_path stays empty, and the destructor does
  // nothing.
  if (::mkdtemp(pattern.data()) != nullptr) m_path = pattern;
}

ScopedTempFolder::~ScopedTempFolder() {
  if (m_path.empty()) return;
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of a destructor.
  std::filesystem::remove_all(m_path, ec);
}

void RemoveStaleCopies(const std::string& path) {
  // For "/d/a.ini" the prefix is ".a.ini.tmp", the same one that FileReplacement gives its named
  // temporary files.
  const std::string prefix = tempPrefix(nameOf(path));
  UniqueFd folder(::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.ok()) return;
  DIR* dir = ::fdopendir(folder.get());
  if (dir == nullptr) return;
  // closedir closes the descriptor.
  const int dirFd = folder.release();
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.rfind(prefix, 0) != 0) continue;
    struct stat st {};
    // Only regular files of this effective user are removed; links, folders and other users' files
    // with a matching name are left alone.
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_uid == ::geteuid()) {
      ::unlinkat(dirFd, name.c_str(), 0);
    }
  }
  ::closedir(dir);
}

}  // namespace zr
