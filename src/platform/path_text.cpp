/*
 * Joins and tidies path texts by string operations alone, keeping the root "/" intact.
 */
#include "platform/path_text.h"

#include <algorithm>

namespace zr {

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  // Example: "/srv/" and "x" give "/srv/x", and "/srv" and "x" give the same.
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string NativeSeparators(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string WithoutTrailingSeparator(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace zr
