/*
 * Decides whether a folder lies inside one of the roots configured for the plugin's file routines.
 * configuredRoots reads the list, canonicalOf resolves each path, and inside compares the paths
 * component by component.
 */
#include "tools/admin/udr_roots_check.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/ascii_text.h"
#include "platform/environment.h"

namespace fs = std::filesystem;

namespace zr::admin {

namespace {

std::vector<std::string> configuredRoots(const Environment& env) {
  std::vector<std::string> roots;
  // A set variable, even an empty one, replaces the file entirely. "/a::/b:" yields /a and /b,
  // because empty items are dropped and the trailing colon ends the loop with an empty item.
  if (const auto list = env.variable(kUdrRootsVariable)) {
    std::string rest = *list;
    std::size_t start = 0;
    while (start <= rest.size()) {
      const auto colon = rest.find(':', start);
      const std::string item = rest.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
      if (!item.empty()) roots.push_back(item);
      if (colon == std::string::npos) break;
      start = colon + 1;
    }
    return roots;
  }
  // A file that cannot be opened reads no lines and so gives no roots; trimmed lines starting with
  // # are skipped.
  std::ifstream in(udrRootsFile(env));
  std::string line;
  while (std::getline(in, line)) {
    const std::string item(TrimAscii(line));
    if (!item.empty() && item.front() != '#') roots.push_back(item);
  }
  return roots;
}

fs::path canonicalOf(const std::string& path) {
  std::error_code ec;
  fs::path canonical = fs::weakly_canonical(fs::path(path), ec);
  // A resolution error gives an empty path, which udrRootsCover treats as not covered. The empty
  // filename of a trailing separator is stripped next, so "/srv/data/" becomes "/srv/data".
  if (ec) return {};
  while (canonical.has_relative_path() && canonical.filename().empty()) canonical = canonical.parent_path();
  return canonical;
}

bool inside(const fs::path& path, const fs::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    // Whole components only, so /srv/database is not inside /srv/data.
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

}  // namespace

std::string udrRootsFile(const Environment& env) {
  // An empty variable also falls back to the default file.
  if (const auto file = env.variable(kUdrRootsFileVariable); file && !file->empty()) return *file;
  return kDefaultUdrRootsFile;
}

bool udrRootsCover(const Environment& env, const std::string& folder) {
  const fs::path target = canonicalOf(folder);
  if (target.empty() || !target.is_absolute()) return false;
  for (const std::string& entry : configuredRoots(env)) {
    // front() needs no guard, because configuredRoots never keeps an empty entry.
    if (entry.front() != '/') continue;  // the plugin ignores relative roots
    const fs::path root = canonicalOf(entry);
    // "/" is never a root of the plugin.
    if (root.empty() || root.relative_path().empty()) continue;
    if (inside(target, root)) return true;
  }
  return false;
}

}  // namespace zr::admin
