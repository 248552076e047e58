// UdrRoots: the folders the server-side file routines may touch, and the check every path
// argument passes before any file-system call. A refused path is std::nullopt, never an
// exception. Roots that are relative, contain "..", or canonicalise to "/" are dropped: with
// no usable root every path is refused. Safe to build once per call.
//
// locate() is what the routines act on: the path is matched by its written components (no
// link is resolved, "." and repeated separators go, ".." is refused) against a root as
// configured or in its canonical form, and comes back as the root's opened folder plus the
// names below it, to be opened beneath it (beneath.h). resolve() gives the canonical name only
// (LONGTOSHORTFILENAME and the check of the calling database).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "beneath.h"

namespace zr::udr {

/// Whether a root folder itself is an acceptable target, or only what lies below it.
enum class RootUse {
  BelowOnly,
  BelowOrRoot,
};

/// A path argument located below (or at) a root.
struct RootedPath {
  Fd root;                         ///< the root folder, opened
  std::vector<std::string> parts;  ///< the names below it; empty for the root itself
  std::filesystem::path path;      ///< the absolute path as located
};

/// The folder that holds a located name, opened beneath its root, and the name itself.
struct Place {
  Fd folder;
  std::string name;
};

/// Opens the folder of `located`'s last name (making missing folders with `createFolders`);
/// throws std::system_error. `located` must lie below its root (at least one name).
Place openPlace(const RootedPath& located, bool createFolders);

class UdrRoots final {
 public:
  /// Root folders as written in the configuration; each is canonicalised here.
  explicit UdrRoots(const std::vector<std::string>& entries);

  /// ZEIMON_UDR_ROOTS (":"-separated) when set in this process, else the file named by
  /// ZEIMON_UDR_ROOTS_FILE, else /etc/zeimon/udr-roots.conf (one absolute path per line,
  /// lines starting with "#" are comments). An unreadable file gives no roots.
  static UdrRoots fromEnvironment();

  const std::vector<std::filesystem::path>& roots() const { return m_roots; }

  /// The canonical form of `path` when it is absolute, free of "..", and lies inside a
  /// root (compared by whole components); std::nullopt otherwise.
  std::optional<std::filesystem::path> resolve(std::string_view path, RootUse use) const;

  /// `path` as names below the root it lies in (see the top of this file); std::nullopt when
  /// it is not absolute, holds "..", lies in no root (or is a root and `use` is BelowOnly), or
  /// the root folder cannot be opened.
  std::optional<RootedPath> locate(std::string_view path, RootUse use) const;

  /// True when a root is `dir` itself or lies below it: removing `dir` with its contents
  /// would remove that root.
  bool holdsRoot(const std::filesystem::path& dir) const;

 private:
  std::vector<std::filesystem::path> m_roots;    // canonical
  std::vector<std::filesystem::path> m_written;  // as configured, lexically normal
};

}  // namespace zr::udr
