// UdrRoots: the folders the server-side file routines may touch, and the check every path
// argument passes before any file-system call. A refused path is std::nullopt, never an
// exception. Roots that are relative, contain "..", or canonicalise to "/" are dropped: with
// no usable root every path is refused. Values only; safe to build once per call.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zr::udr {

/// Whether a root folder itself is an acceptable target, or only what lies below it.
enum class RootUse {
  BelowOnly,
  BelowOrRoot,
};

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

  /// True when a root is `dir` itself or lies below it: removing `dir` with its contents
  /// would remove that root.
  bool holdsRoot(const std::filesystem::path& dir) const;

 private:
  std::vector<std::filesystem::path> m_roots;
};

}  // namespace zr::udr
