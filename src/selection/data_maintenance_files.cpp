/*
 * Copies and removes data-set folders only beneath the configured data roots: each path is checked
 * against the roots, its parent is opened as a descriptor under the root, and every later step
 * works relative to that descriptor with links not followed. A paste happens in two steps.
 * BuildPasteCopy fills a hidden work folder next to the target, then SwapInPasteCopy renames or
 * exchanges it into place, or DiscardPasteCopy drops it. After a swap the target's old content is
 * cleared of its data set, and any other files it held are moved to a visible kept folder.
 * RemoveDataSetFiles deletes only the database, files sharing its stem and member subfolders.
 */
#include "selection/data_maintenance_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/file_faults.h"
#include "selection/shared_area_files.h"
#include "platform/same_folder.h"
#include "platform/unique_fd.h"

namespace zr {

namespace fs = std::filesystem;

namespace {

// The work folder is a hidden sibling of the target, e.g. target "1" gives ".1.paste_".
constexpr const char* kPasteWorkSuffix = ".paste_";

// Compares whole components, so "/data/ab" is not within "/data/a" but "/data/a/b" is.
bool within(const fs::path& inner, const fs::path& outer) {
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;  // a trailing separator
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

// Also drops a trailing separator: "/data/x/../co/" becomes "/data/co/" and then "/data/co".
fs::path normal(const std::string& path) {
  fs::path p = fs::path(path).lexically_normal();
  if (!p.empty() && p.filename().empty()) p = p.parent_path();
  return p;
}

// Opens `relative` beneath the directory `rootFd`: no component may leave it or be a symbolic
// link. Kernels without openat2 walk the components with O_NOFOLLOW.
UniqueFd openBeneath(int rootFd, const fs::path& relative, int flags) {
  // An empty path means the root itself, opened again with the caller's flags.
  if (relative.empty() || relative == ".") return UniqueFd(::openat(rootFd, ".", flags | O_CLOEXEC));
  open_how how{};
  how.flags = static_cast<unsigned long long>(flags | O_CLOEXEC | O_NOFOLLOW);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
  // RESOLVE_BENEATH rejects ".." escapes and absolute paths, and RESOLVE_NO_SYMLINKS rejects a
  // link anywhere. Any error other than a missing syscall is returned as an invalid descriptor.
  const long fd = ::syscall(SYS_openat2, rootFd, relative.c_str(), &how, sizeof how);
  if (fd >= 0 || errno != ENOSYS) return UniqueFd(static_cast<int>(fd));
  // The fallback opens each middle component as a directory and refuses ".." outright. O_NOFOLLOW
  // makes a link component fail to open.
  UniqueFd current(::openat(rootFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  std::vector<fs::path> parts(relative.begin(), relative.end());
  for (std::size_t i = 0; i < parts.size() && current.ok(); ++i) {
    if (parts[i] == "..") return UniqueFd();
    const bool last = i + 1 == parts.size();
    current = UniqueFd(::openat(current.get(), parts[i].c_str(),
                          (last ? flags : O_RDONLY | O_DIRECTORY) | O_NOFOLLOW | O_CLOEXEC));
  }
  return current;
}

// Later calls use the parent descriptor and a plain name, so the folder is looked up again only
// inside that opened directory.
struct Resolved {
  UniqueFd parent;   ///< the folder's parent, opened beneath the root
  std::string name;  ///< the folder's name in it
};

// The parent of `folder` beneath its root; nullopt outside the roots or for the root itself.
std::optional<Resolved> resolveParent(const std::vector<std::string>& roots, const std::string& folder) {
  // Example: root "/data" and folder "/data/co/1" give rel "co/1", the opened parent "co" and the
  // name "1". A folder equal to its root yields nullopt, so a root is never removed or replaced.
  const std::string root = DataRootOf(roots, folder);
  if (root.empty()) return std::nullopt;
  const fs::path rel = normal(folder).lexically_relative(normal(root));
  if (rel.empty() || rel == ".") return std::nullopt;
  UniqueFd rootFd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!rootFd.ok()) return std::nullopt;
  Resolved r{openBeneath(rootFd.get(), rel.parent_path(), O_RDONLY | O_DIRECTORY), rel.filename().string()};
  if (!r.parent.ok()) return std::nullopt;
  return r;
}

// Reads a fresh duplicate because closedir closes the descriptor given to fdopendir, and the
// caller's dirFd must stay open. Sorting makes the walk order deterministic.
std::vector<std::string> entriesOf(int dirFd) {
  std::vector<std::string> names;
  UniqueFd dup(::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dup.ok()) return names;
  DIR* dir = ::fdopendir(dup.get());
  if (dir == nullptr) return names;
  (void)dup.release();  // closedir closes it
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

enum class Kind { Missing, File, Directory, Other };

// Does not follow links, so a link counts as Other. Any stat failure is reported as Missing.
Kind kindOf(int dirFd, const std::string& name) {
  struct stat st {};
  if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return Kind::Missing;
  if (S_ISREG(st.st_mode)) return Kind::File;
  if (S_ISDIR(st.st_mode)) return Kind::Directory;
  return Kind::Other;
}

// Matches by stem: for "X.db", the files "X.db" and "X.log" match but "Y.db" does not.
bool isDataSetFile(const std::string& name, const std::string& dbFile) {
  return fs::path(name).stem() == fs::path(dbFile).stem();
}

// The known files of the data set in `dirFd`, the database first, then its members.
bool removeKnown(int dirFd, const std::string& dbFile) {
  bool ok = true;
  if (kindOf(dirFd, dbFile) == Kind::File && ::unlinkat(dirFd, dbFile.c_str(), 0) != 0) return false;
  const std::vector<std::string> names = entriesOf(dirFd);
  for (const std::string& name : names) {
    if (kindOf(dirFd, name) == Kind::File && isDataSetFile(name, dbFile))
      ok = ::unlinkat(dirFd, name.c_str(), 0) == 0 && ok;
  }
  for (const std::string& name : names) {
    // Only a subfolder holding its own database file counts as a member. A non-empty subfolder is
    // left in place, because files outside the data set remain in it.
    if (kindOf(dirFd, name) != Kind::Directory) continue;
    UniqueFd sub(::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!sub.ok() || kindOf(sub.get(), dbFile) != Kind::File) continue;
    ok = removeKnown(sub.get(), dbFile) && ok;
    if (::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOTEMPTY && errno != EEXIST) ok = false;
  }
  return ok;
}

// Everything below `dirFd` (a work folder of our own), links removed as links.
bool removeTree(int dirFd) {
  bool ok = true;
  for (const std::string& name : entriesOf(dirFd)) {
    if (kindOf(dirFd, name) == Kind::Directory) {
      UniqueFd sub(::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      ok = sub.ok() && removeTree(sub.get()) && ok;
      ok = ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) == 0 && ok;
    } else {
      ok = ::unlinkat(dirFd, name.c_str(), 0) == 0 && ok;
    }
  }
  return ok;
}

// Takes only regular files and keeps their permission bits. O_EXCL fails on an existing name
// instead of overwriting it. A partial file left by a failure is removed later by discardWork.
bool copyFile(int fromDir, int toDir, const std::string& name) {
  UniqueFd in(::openat(fromDir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (!in.ok() || ::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  UniqueFd out(::openat(toDir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, st.st_mode & 0777));
  if (!out.ok()) return false;
  std::vector<char> block(1 << 20);
  for (;;) {
    const ssize_t got = ::read(in.get(), block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    if (!fileio::WriteAll(out.get(), block.data(), static_cast<std::size_t>(got))) return false;
  }
  // The data is flushed before the caller renames the folder into place.
  return fileio::Fsync(out.get()) == 0;
}

// With onlyDatabase just the database file is copied. Otherwise the whole tree is copied, skipping
// links and special files, and each directory is flushed after its entries.
bool copyTree(int fromDir, int toDir, const std::string& dbFile, bool onlyDatabase) {
  if (onlyDatabase) return copyFile(fromDir, toDir, dbFile);
  for (const std::string& name : entriesOf(fromDir)) {
    switch (kindOf(fromDir, name)) {
      case Kind::File:
        if (!copyFile(fromDir, toDir, name)) return false;
        break;
      case Kind::Directory: {
        UniqueFd sub(::openat(fromDir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!sub.ok() || ::mkdirat(toDir, name.c_str(), 0777) != 0) return false;
        UniqueFd subTo(::openat(toDir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!subTo.ok() || !copyTree(sub.get(), subTo.get(), dbFile, false)) return false;
        break;
      }
      case Kind::Missing:
      case Kind::Other:
        break;  // links and special files are not part of a data set
    }
  }
  return fileio::Fsync(toDir) == 0;
}

std::string workName(const std::string& name) { return "." + name + kPasteWorkSuffix; }

// Renames the folder `from` of `parentFd` to the first free visible name for files kept from
// the folder `name`; the new name, or empty when no name could be taken.
std::string moveToKeptName(int parentFd, const std::string& from, const std::string& name) {
  constexpr int kAttempts = 100;
  for (int n = 1; n <= kAttempts; ++n) {
    const std::string kept = name + kKeptFilesSuffix + (n == 1 ? std::string() : std::to_string(n));
    if (::renameat2(parentFd, from.c_str(), parentFd, kept.c_str(), RENAME_NOREPLACE) == 0) return kept;
    if (errno == EEXIST || errno == ENOTEMPTY) continue;
    // A file system without the no-replace rename: the name is checked first.
    if (errno != EINVAL || kindOf(parentFd, kept) != Kind::Missing) return {};
    if (::renameat(parentFd, from.c_str(), parentFd, kept.c_str()) == 0) return kept;
    return {};
  }
  return {};
}

// The old content of the folder `name` now lies in `from` (a work folder): its data set goes,
// an empty folder goes, and whatever else it held is kept under a visible name. The kept
// folder's name (empty when nothing was kept).
std::string settleOldContent(int parentFd, const std::string& from, const std::string& name, const std::string& dbFile) {
  if (kindOf(parentFd, from) != Kind::Directory) return {};
  UniqueFd old(::openat(parentFd, from.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (old.ok()) (void)removeKnown(old.get(), dbFile);
  if (::unlinkat(parentFd, from.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT) return {};
  return moveToKeptName(parentFd, from, name);
}

std::string pathIn(const std::string& folder, const std::string& name) { return (fs::path(folder) / name).string(); }

void discardWork(int parentFd, const std::string& name) {
  const std::string work = workName(name);
  if (kindOf(parentFd, work) != Kind::Directory) return;
  UniqueFd fd(::openat(parentFd, work.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.ok()) (void)removeTree(fd.get());
  (void)::unlinkat(parentFd, work.c_str(), AT_REMOVEDIR);
}

}  // namespace

// Both checks must pass: the text must lie below the root, and so must its resolved form, with
// links followed by weakly_canonical. Empty and relative paths match no root. The first root that
// matches wins, and it is returned in normalized form.
std::string DataRootOf(const std::vector<std::string>& roots, const std::string& folder) {
  if (folder.empty() || !fs::path(folder).is_absolute()) return {};
  const fs::path lexical = normal(folder);
  std::error_code ec;
  const fs::path resolved = fs::weakly_canonical(lexical, ec);
  if (ec) return {};
  for (const std::string& root : roots) {
    if (root.empty() || !fs::path(root).is_absolute()) continue;
    const fs::path r = normal(root);
    // The text stays below the root, and so does the folder it names.
    if (within(lexical, r) && FolderWithin(resolved.string(), r.string())) return r.string();
  }
  return {};
}

// A folder that is already missing counts as Done. With removeFolder, a folder still holding other
// files stays, and the result is still Done.
FolderFilesOutcome RemoveDataSetFiles(const std::vector<std::string>& roots, const std::string& folder,
                                      const std::string& dbFile, bool removeFolder) {
  std::optional<Resolved> at = resolveParent(roots, folder);
  if (!at) return FolderFilesOutcome::OutsideRoots;
  if (kindOf(at->parent.get(), at->name) == Kind::Missing) return FolderFilesOutcome::Done;
  UniqueFd dir(::openat(at->parent.get(), at->name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!dir.ok()) return FolderFilesOutcome::Failed;
  if (!removeKnown(dir.get(), dbFile)) return FolderFilesOutcome::Failed;
  if (removeFolder && ::unlinkat(at->parent.get(), at->name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOTEMPTY &&
      errno != EEXIST)
    return FolderFilesOutcome::Failed;
  return FolderFilesOutcome::Done;
}

// Example: "/data/co/1/" gives "/data/co/.1.paste_".
std::string PasteWorkFolder(const std::string& target) {
  const fs::path t = normal(target);
  return (t.parent_path() / workName(t.filename().string())).string();
}

// The target itself is not changed here. A work folder left by an earlier attempt is settled
// first, and if it cannot be cleared the paste is refused.
bool BuildPasteCopy(const std::vector<std::string>& roots, const std::string& source, const std::string& target,
                    const std::string& dbFile, bool onlyDatabase, std::string* kept) {
  std::optional<Resolved> from = resolveParent(roots, source);
  std::optional<Resolved> to = resolveParent(roots, target);
  if (!from || !to) return false;
  UniqueFd fromDir(::openat(from->parent.get(), from->name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fromDir.ok()) return false;
  // A work folder of an earlier paste may hold the old content of the target: its own files stay.
  const std::string leftover = settleOldContent(to->parent.get(), workName(to->name), to->name, dbFile);
  if (!leftover.empty() && kept != nullptr) *kept = pathIn(normal(target).parent_path().string(), leftover);
  if (kindOf(to->parent.get(), workName(to->name)) != Kind::Missing) return false;
  const std::string work = workName(to->name);
  if (::mkdirat(to->parent.get(), work.c_str(), 0777) != 0) return false;
  UniqueFd workDir(::openat(to->parent.get(), work.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  // A copy without the database file is discarded, so a swap only ever brings in a folder that
  // holds one.
  const bool ok = workDir.ok() && copyTree(fromDir.get(), workDir.get(), dbFile, onlyDatabase) &&
                  kindOf(workDir.get(), dbFile) == Kind::File;
  if (!ok) discardWork(to->parent.get(), to->name);
  return ok;
}

// Without a prepared work folder, or when the target exists but is not a directory, this returns
// false and the work folder stays for DiscardPasteCopy.
bool SwapInPasteCopy(const std::vector<std::string>& roots, const std::string& target, const std::string& dbFile,
                     std::string* kept) {
  std::optional<Resolved> to = resolveParent(roots, target);
  if (!to) return false;
  const int parent = to->parent.get();
  const std::string work = workName(to->name);
  if (kindOf(parent, work) != Kind::Directory) return false;
  fileio::BeforeRename();
  // A missing target takes the work folder by a plain rename, and nothing old needs settling.
  if (kindOf(parent, to->name) == Kind::Missing) {
    if (::renameat(parent, work.c_str(), parent, to->name.c_str()) != 0) return false;
    (void)fileio::Fsync(parent);
    return true;
  }
  if (kindOf(parent, to->name) != Kind::Directory) return false;
  // An exchange rather than a remove-then-rename: at every moment the target name holds either the
  // complete old folder or the complete new one.
  if (!ExchangeFoldersAt(parent, work, to->name)) return false;
  (void)fileio::Fsync(parent);
  // The old content now has the work folder's name.
  const std::string keptName = settleOldContent(parent, work, to->name, dbFile);
  if (!keptName.empty() && kept != nullptr) *kept = pathIn(normal(target).parent_path().string(), keptName);
  return true;
}

// Does nothing when the target lies outside the roots or no work folder exists.
void DiscardPasteCopy(const std::vector<std::string>& roots, const std::string& target) {
  std::optional<Resolved> to = resolveParent(roots, target);
  if (to) discardWork(to->parent.get(), to->name);
}

}  // namespace zr
