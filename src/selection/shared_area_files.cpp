#include "selection/shared_area_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string_view>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ascii_text.h"
#include "platform/date_time.h"
#include "platform/environment.h"
#include "platform/file_faults.h"
#include "platform/unique_fd.h"

namespace zr {

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::milliseconds kRetryPause{50};
// Backup folders of the share folder are never areas or members.
constexpr std::string_view kBackupFolders[] = {"VOVIZAVORAD_BACKUP", "TARVEXZAIMU_BACKUP"};

bool isBackupFolder(const std::string& name) {
  const std::string upper = AsciiUpper(name);
  return std::find(std::begin(kBackupFolders), std::end(kBackupFolders), upper) != std::end(kBackupFolders);
}

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// One file from the folder `fromDir` into the folder `toDir`: read without following a link,
// written into a temporary file of the target folder that then replaces the name.
bool copyOne(int fromDir, int toDir, const std::string& name) {
  UniqueFd in(::openat(fromDir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!in.ok()) return false;
  struct stat st {};
  if (::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::string temp;
  UniqueFd out;
  for (int n = 0; n < 100 && !out.ok(); ++n) {
    temp = "." + name + ".copy-" + std::to_string(::getpid()) + "-" + std::to_string(n);
    out.reset(::openat(toDir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!out.ok() && errno != EEXIST) return false;
  }
  if (!out.ok()) return false;
  char buffer[1 << 16];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (!writeAll(out.get(), buffer, static_cast<std::size_t>(n))) {
      ok = false;
      break;
    }
  }
  ok = ok && ::fsync(out.get()) == 0;
  if (ok) ok = ::renameat(toDir, temp.c_str(), toDir, name.c_str()) == 0;
  if (!ok) ::unlinkat(toDir, temp.c_str(), 0);
  return ok;
}

bool isDirectoryNoFollow(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(fs::symlink_status(p, ec));
}

std::string hostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "unknown";
  return name;
}

std::chrono::nanoseconds mtimeOf(const struct stat& st) {
  return std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec);
}

// The time of the file server that holds `folder`: the modification time it gives a file this
// process writes there now. Nullopt when no file can be written there.
std::optional<std::chrono::nanoseconds> shareNow(const std::string& folder) {
  const std::string probe = (fs::path(folder) / (std::string(ShareAreaLock::kLockName) + ".probe-" + hostName() +
                                                  "-" + std::to_string(::getpid())))
                                .string();
  ::unlink(probe.c_str());  // one left by this process id before
  UniqueFd fd(::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!fd.ok()) return std::nullopt;
  struct stat st {};
  const bool ok = writeAll(fd.get(), "probe\n", 6) && ::fsync(fd.get()) == 0 && ::fstat(fd.get(), &st) == 0;
  ::unlink(probe.c_str());
  if (!ok) return std::nullopt;
  return mtimeOf(st);
}

// The text of the lock file at `path` (a regular file only, never through a link); empty when
// it cannot be read.
std::string readLockFile(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  if (!fd.ok() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  char buffer[1024];
  const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

ShareAreaLock::ShareAreaLock(const std::string& areaFolder, std::chrono::milliseconds wait)
    : ShareAreaLock(areaFolder, Options{wait}) {}

ShareAreaLock::ShareAreaLock(const std::string& areaFolder, const Options& options)
    : m_folder(areaFolder), m_path((fs::path(areaFolder) / kLockName).string()), m_options(options) {
  const SystemClock systemClock;
  const Clock& clock = m_options.clock != nullptr ? *m_options.clock : systemClock;
  std::random_device random;
  char token[33];
  std::snprintf(token, sizeof token, "%08x%08x%08x%08x", random(), random(), random(), random());
  m_token = token;
  m_owner = "computer=" + hostName() + "\nprocess=" + std::to_string(::getpid()) +
            "\nstart=" + formatDateTime("yyyy/mm/dd hh:nn:ss.zzz", clock.now()) + "\ntoken=" + m_token + "\n";
  const auto deadline = std::chrono::steady_clock::now() + m_options.wait;
  for (;;) {
    if (tryCreate()) return;
    if (errno != EEXIST) return;
    breakIfStale();
    if (tryCreate()) return;
    if (errno != EEXIST || std::chrono::steady_clock::now() >= deadline) return;
    std::this_thread::sleep_for(kRetryPause);
  }
}

ShareAreaLock::~ShareAreaLock() { release(); }

bool ShareAreaLock::writeOwner(std::uint64_t renewal) {
  const std::string text = m_owner + "renewal=" + std::to_string(renewal) + "\n";
  // The write itself gives the file the file server's time of this renewal.
  return ::pwrite(m_fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()) &&
         ::ftruncate(m_fd, static_cast<off_t>(text.size())) == 0 && ::fsync(m_fd) == 0;
}

bool ShareAreaLock::tryCreate() {
  const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  m_fd = fd;
  if (!writeOwner(0)) {
    // A lock that names no owner could only be broken as stale: it is not taken.
    ::unlink(m_path.c_str());
    ::close(m_fd);
    m_fd = -1;
    errno = EIO;
    return false;
  }
  m_renewer = std::thread([this] { renew(); });
  return true;
}

void ShareAreaLock::renew() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (std::uint64_t renewal = 1;; ++renewal) {
    if (m_wake.wait_for(lock, m_options.renewEvery, [this] { return m_stopping; })) return;
    // A lock broken while this process stood still is another's now: it is left alone.
    if (!stillHeld()) return;
    (void)writeOwner(renewal);
  }
}

bool ShareAreaLock::stillHeld() const {
  if (m_fd < 0) return false;
  return readLockFile(m_path).find("\ntoken=" + m_token + "\n") != std::string::npos;
}

void ShareAreaLock::breakIfStale() {
  struct stat st {};
  if (::lstat(m_path.c_str(), &st) != 0) return;
  // The age by the file server's own clock: a file written now beside the lock.
  const auto now = shareNow(m_folder);
  if (!now || *now - mtimeOf(st) < m_options.staleAfter) return;
  // Move the lock aside under a name of our own and remove it there only when it is still the
  // file that was found stale and unrenewed: its owner may have renewed it meanwhile, or another
  // program may have broken it and taken a fresh lock, and that lock goes back.
  const std::string aside = m_path + ".stale-" + hostName() + "-" + std::to_string(::getpid());
  if (::rename(m_path.c_str(), aside.c_str()) != 0) return;
  struct stat moved {};
  if (::lstat(aside.c_str(), &moved) == 0 && moved.st_ino == st.st_ino && moved.st_dev == st.st_dev &&
      mtimeOf(moved) == mtimeOf(st)) {
    ::unlink(aside.c_str());
    return;
  }
  if (::link(aside.c_str(), m_path.c_str()) == 0 || errno == EEXIST) {
    ::unlink(aside.c_str());
    return;
  }
  // A file system without hard links (CIFS, many FUSE mounts): renamed back unless a fresh
  // lock has been taken meanwhile.
  struct stat fresh {};
  if (::lstat(m_path.c_str(), &fresh) != 0 && errno == ENOENT) ::rename(aside.c_str(), m_path.c_str());
  else ::unlink(aside.c_str());
}

void ShareAreaLock::release() noexcept {
  if (m_fd < 0) return;
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  if (m_renewer.joinable()) m_renewer.join();
  // A lock broken as stale and taken by another program is not ours to remove.
  if (stillHeld()) ::unlink(m_path.c_str());
  ::close(m_fd);
  m_fd = -1;
}

bool CopyDataFiles(const std::string& from, const std::string& to, const std::string& stem) {
  UniqueFd fromDir(::open(from.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  UniqueFd toDir(::open(to.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fromDir.ok() || !toDir.ok()) return false;
  std::error_code ec;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(from, ec)) {
    const std::string name = entry.path().filename().string();
    if (fs::path(name).stem().string() != stem || !entry.is_regular_file(ec) || entry.is_symlink(ec)) continue;
    names.push_back(name);
  }
  if (ec) return false;
  std::sort(names.begin(), names.end());
  for (const std::string& name : names)
    if (!copyOne(fromDir.get(), toDir.get(), name)) return false;
  return true;
}

std::vector<std::string> SubFolderNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name[0] == '.' || isBackupFolder(name) || !isDirectoryNoFollow(entry.path())) continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> DataSubFolders(const std::string& folder, const std::string& dbFile) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const std::string& name : SubFolderNames(folder)) {
    const fs::path db = fs::path(folder) / name / dbFile;
    if (fs::is_regular_file(fs::symlink_status(db, ec))) names.push_back(name);
  }
  return names;
}

namespace {

// The exchange of ExchangeFolders; `a` and `b` are names in `dirA` and `dirB`.
bool exchange(int dirA, const std::string& a, int dirB, const std::string& b) {
  if (fileio::ExchangeAt(dirA, a.c_str(), dirB, b.c_str()) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
  // The file system has no exchange: b -> parking, a -> b, parking -> a.
  const fs::path named(b);
  const std::string parking =
      (named.parent_path() / ("." + named.filename().string() + ".exchange-" + std::to_string(::getpid()))).string();
  fileio::BeforeRename();
  if (::renameat(dirB, b.c_str(), dirB, parking.c_str()) != 0) return false;
  if (::renameat(dirA, a.c_str(), dirB, b.c_str()) != 0) {
    const int err = errno;
    (void)::renameat(dirB, parking.c_str(), dirB, b.c_str());
    errno = err;
    return false;
  }
  // `b` holds the new folder now; should the last step fail, the old one stays parked.
  (void)::renameat(dirB, parking.c_str(), dirA, a.c_str());
  return true;
}

}  // namespace

bool ExchangeFolders(const std::string& a, const std::string& b) { return exchange(AT_FDCWD, a, AT_FDCWD, b); }

bool ExchangeFoldersAt(int dirFd, const std::string& a, const std::string& b) { return exchange(dirFd, a, dirFd, b); }

}  // namespace zr
