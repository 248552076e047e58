/*
 * Both functions pass each text through resolved and compare the results: SameFolder as whole
 * paths, FolderWithin component by component.
 */
#include "platform/same_folder.h"

#include <filesystem>
#include <system_error>

namespace zr {

namespace {

namespace fs = std::filesystem;

fs::path resolved(const std::string& text) {
  std::error_code ec;
  fs::path path = fs::absolute(fs::path(text), ec);
  // If no absolute form can be made, the text is used as given; if weakly_canonical fails, the
  // absolute form is kept.
  if (ec) path = fs::path(text);
  const fs::path canonical = fs::weakly_canonical(path, ec);
  if (!ec) path = canonical;
  path = path.lexically_normal();
  // "/a/b/" has an empty last name; the root keeps its separator.
  if (!path.has_filename() && path != path.root_path()) path = path.parent_path();
  return path;
}

}  // namespace

bool SameFolder(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return a.empty() && b.empty();
  return resolved(a) == resolved(b);
}

bool FolderWithin(const std::string& inner, const std::string& outer) {
  if (inner.empty() || outer.empty()) return false;
  const fs::path i = resolved(inner);
  const fs::path o = resolved(outer);
  auto it = i.begin();
  // Components are compared, not characters, so "/srv/zr/data" lies within "/srv/zr" but
  // "/srv/zrx" does not.
  for (auto ot = o.begin(); ot != o.end(); ++ot, ++it) {
    if (ot->empty()) continue;
    if (it == i.end() || *it != *ot) return false;
  }
  return true;
}

}  // namespace zr
