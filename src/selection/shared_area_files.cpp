#include "selection/shared_area_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ascii_text.h"
#include "platform/unique_fd.h"

namespace zr {

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::milliseconds kRetryPause{20};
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

}  // namespace

ShareAreaLock::ShareAreaLock(const std::string& areaFolder, std::chrono::milliseconds wait)
    : m_path((fs::path(areaFolder) / kLockName).string()) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (tryCreate()) return;
    if (errno != EEXIST) return;
    breakIfStale();
    if (tryCreate()) return;
    if (std::chrono::steady_clock::now() >= deadline) return;
    std::this_thread::sleep_for(kRetryPause);
  }
}

ShareAreaLock::~ShareAreaLock() { release(); }

bool ShareAreaLock::tryCreate() {
  UniqueFd fd(::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!fd.ok()) return false;
  const std::string owner = std::to_string(::getpid()) + "\n";
  [[maybe_unused]] const bool written = writeAll(fd.get(), owner.data(), owner.size());
  struct stat st {};
  if (::fstat(fd.get(), &st) == 0) {
    m_dev = st.st_dev;
    m_ino = st.st_ino;
  }
  m_fd = std::move(fd);
  return true;
}

void ShareAreaLock::breakIfStale() {
  struct stat st {};
  if (::lstat(m_path.c_str(), &st) != 0) return;
  const auto age = std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(st.st_mtime);
  if (age < kStaleAfter) return;
  // Move the old lock aside under a name of our own and remove it there only when it is still
  // the file that was found stale: another program may have broken it and taken a fresh lock
  // in between, and that lock goes back.
  const std::string aside = m_path + ".stale-" + std::to_string(::getpid());
  if (::rename(m_path.c_str(), aside.c_str()) != 0) return;
  struct stat moved {};
  if (::lstat(aside.c_str(), &moved) == 0 && moved.st_ino == st.st_ino && moved.st_dev == st.st_dev) {
    ::unlink(aside.c_str());
    return;
  }
  if (::link(aside.c_str(), m_path.c_str()) == 0) ::unlink(aside.c_str());
}

void ShareAreaLock::release() noexcept {
  if (!m_fd.ok()) return;
  struct stat st {};
  // A lock broken as stale and taken by another program is not ours to remove.
  if (::lstat(m_path.c_str(), &st) == 0 && st.st_ino == m_ino && st.st_dev == m_dev) ::unlink(m_path.c_str());
  m_fd.reset();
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

bool ExchangeFolders(const std::string& a, const std::string& b) {
  if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return true;
  // Without an atomic exchange: a -> parking name, b -> a, parking -> b.
  const std::string parking = a + ".exchange-" + std::to_string(::getpid());
  if (::rename(a.c_str(), parking.c_str()) != 0) return false;
  if (::rename(b.c_str(), a.c_str()) != 0) {
    ::rename(parking.c_str(), a.c_str());
    return false;
  }
  return ::rename(parking.c_str(), b.c_str()) == 0;
}

}  // namespace zr
