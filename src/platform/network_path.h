// NetworkPath: network drives and universal names. A path is on the network when it lies on a
// mount of a network file system (nfs, nfs4, cifs, smb3, smbfs, sshfs) or below a root listed in
// ZEIMON_NETWORK_ROOTS; its universal name is that mount's source followed by the rest of the
// path. The mount table is read once, at construction; an unreadable table means no network
// mounts. Nothing here throws.
#pragma once

#include <string>
#include <vector>

namespace zr {

class Environment;

class NetworkPath final {
 public:
  static constexpr const char* kDefaultMountsFile = "/proc/self/mounts";
  /// ZEIMON_NETWORK_ROOTS holds entries separated by ";", each "mountpoint=source" (for example
  /// "/mnt/share=//fileserver/share") or only "mountpoint", which is then its own source.
  /// Relative mount points are ignored.
  static constexpr const char* kRootsVariable = "ZEIMON_NETWORK_ROOTS";

  explicit NetworkPath(const Environment& env, const std::string& mountsFile = kDefaultMountsFile);

  /// A field of the mount table as it is: the table writes blanks, tabs, line ends and "\" as
  /// "\ooo" octal escapes.
  static std::string unescapeMountField(const std::string& field);

  /// Paths are compared in their canonical form (symbolic links resolved as far as they exist),
  /// by whole components; the longest mount point holding the path decides, so a local mount
  /// inside a network mount is local.
  bool isNetworkPath(const std::string& path) const;
  /// The source plus the rest of the path on a network mount ("//fileserver/share/data/x"); any
  /// other path unchanged.
  std::string universalName(const std::string& path) const;
  /// The network mount point or root that the path lies on; "/" for every local path.
  std::string mountPointOf(const std::string& path) const;

  struct NetworkMount {
    std::string mountPoint;
    std::string source;
  };
  /// Every network mount and root in table order, each mount point once (a later entry at
  /// the same point hides an earlier one; a local mount over it hides it altogether).
  std::vector<NetworkMount> networkMounts() const;

 private:
  struct Mount {
    std::string mountPoint;
    std::string source;
    bool network = false;
  };
  /// The network mount holding a canonical path; nullptr for a local path.
  const Mount* networkMountOf(const std::string& canonicalPath) const;

  std::vector<Mount> m_mounts;
};

}  // namespace zr
