/*
 * Builds a list of mounts once, at construction: first the mount table, then the roots from
 * ZEIMON_NETWORK_ROOTS, each marked as network or local. Each query canonicalises its path and
 * picks, through networkMountOf, the longest mount point that holds it. It answers only when that
 * mount is a network one. The list is never changed afterwards, so every query is const and sees
 * the same order.
 */
#include "platform/network_path.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "platform/environment.h"

namespace zr {

namespace {

// Compared exactly against the third field of each mount table line, so "fuse.sshfs" has to be
// listed apart from "sshfs".
constexpr std::array<std::string_view, 7> kNetworkTypes = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "sshfs"};

// Makes the path absolute and resolves links as far as the path exists; if that fails, it falls
// back to the absolute lexical form. Trailing "/" are then dropped, so "/mnt/share/" matches the
// mount point "/mnt/share", while "/" itself is kept.
std::string canonical(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path result = fs::weakly_canonical(fs::absolute(path, ec), ec);
  if (ec) result = fs::absolute(path, ec).lexically_normal();
  std::string text = result.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// True when `path` is `mountPoint` or lies below it (whole components only).
bool liesOn(const std::string& path, const std::string& mountPoint) {
  // The root holds every absolute path. Otherwise the character right after the prefix must be
  // "/", so "/mnt/share2" does not lie on "/mnt/share".
  if (mountPoint == "/") return !path.empty() && path.front() == '/';
  return path.size() >= mountPoint.size() && path.compare(0, mountPoint.size(), mountPoint) == 0 &&
         (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

}  // namespace

std::string NetworkPath::unescapeMountField(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    // An escape is a "\" followed by three octal digits; for example "\040" gives the byte 32, a
    // blank.
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string_view digits(field.data() + i + 1, 3);
      if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
        out += static_cast<char>(((digits[0] - '0') << 6) | ((digits[1] - '0') << 3) | (digits[2] - '0'));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

NetworkPath::NetworkPath(const Environment& env, const std::string& mountsFile) {
  std::ifstream in(mountsFile);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string source;
    std::string mountPoint;
    std::string type;
    // Lines with fewer than three whitespace-separated fields are skipped; any further fields on a
    // line are not read.
    if (!(fields >> source >> mountPoint >> type)) continue;
    const bool network = std::find(kNetworkTypes.begin(), kNetworkTypes.end(), type) != kNetworkTypes.end();
    // Both the mount point and the source are unescaped, because either may hold encoded blanks;
    // root entries below are taken as written.
    m_mounts.push_back(Mount{unescapeMountField(mountPoint), unescapeMountField(source), network});
  }

  // Listed after the mount table, so that a root wins over a mount at the same point.
  const std::string roots = env.variable(kRootsVariable).value_or("");
  // Example: "/mnt/a=//srv/a;;/mnt/b" gives mount "/mnt/a" with source "//srv/a", skips the empty
  // entry, and gives "/mnt/b" as its own source.
  std::size_t start = 0;
  while (start < roots.size()) {
    std::size_t end = roots.find(';', start);
    if (end == std::string::npos) end = roots.size();
    const std::string entry = roots.substr(start, end - start);
    start = end + 1;
    const auto eq = entry.find('=');
    const std::string point = entry.substr(0, eq);
    // Empty and relative points are skipped. Only the point is canonicalised; the source is kept
    // as text.
    if (point.empty() || point.front() != '/') continue;
    const std::string mountPoint = canonical(point);
    const std::string source = eq == std::string::npos ? std::string() : entry.substr(eq + 1);
    m_mounts.push_back(Mount{mountPoint, source.empty() ? mountPoint : source, true});
  }
}

const NetworkPath::Mount* NetworkPath::networkMountOf(const std::string& canonicalPath) const {
  const Mount* best = nullptr;
  for (const Mount& mount : m_mounts) {
    // Later entries win at the same length: a mount over another hides it.
    if (liesOn(canonicalPath, mount.mountPoint) && (best == nullptr || mount.mountPoint.size() >= best->mountPoint.size()))
      best = &mount;
  }
  // Only the winning mount counts: if the longest mount holding the path is local, the path is
  // local even when a shorter network mount also holds it.
  return best != nullptr && best->network ? best : nullptr;
}

bool NetworkPath::isNetworkPath(const std::string& path) const {
  return !path.empty() && networkMountOf(canonical(path)) != nullptr;
}

std::string NetworkPath::universalName(const std::string& path) const {
  if (path.empty()) return path;
  const std::string full = canonical(path);
  const Mount* mount = networkMountOf(full);
  if (mount == nullptr) return path;
  // Example: a mount "/mnt/share" with source "//fileserver/share" turns "/mnt/share/data/x" into
  // the rest "/data/x", giving "//fileserver/share/data/x". For a mount at "/", the whole path is
  // the rest.
  std::string rest = mount->mountPoint == "/" ? full : full.substr(mount->mountPoint.size());
  // A source ending in "/" would double the separator, so the rest loses its leading one.
  if (!rest.empty() && !mount->source.empty() && mount->source.back() == '/') rest.erase(0, 1);
  return mount->source + rest;
}

std::string NetworkPath::mountPointOf(const std::string& path) const {
  if (path.empty()) return "/";
  const Mount* mount = networkMountOf(canonical(path));
  return mount != nullptr ? mount->mountPoint : "/";
}

std::vector<NetworkPath::NetworkMount> NetworkPath::networkMounts() const {
  std::vector<NetworkMount> out;
  for (std::size_t i = 0; i < m_mounts.size(); ++i) {
    const Mount& mount = m_mounts[i];
    bool hidden = false;
    // Only later entries are checked, so the last entry at a mount point decides; if that entry is
    // local, nothing at that point is listed.
    for (std::size_t k = i + 1; k < m_mounts.size() && !hidden; ++k) hidden = m_mounts[k].mountPoint == mount.mountPoint;
    if (hidden || !mount.network) continue;
    out.push_back(NetworkMount{mount.mountPoint, mount.source});
  }
  return out;
}

}  // namespace zr
