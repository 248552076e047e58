/*
 * Loads the allowed root folders from ZEIMON_UDR_ROOTS or from a roots file, keeping each root in
 * two parallel lists: canonical, and as written in lexically normal form. resolve() canonicalises
 * a path and matches it against the canonical roots. locate() matches the written components
 * against both forms of each root and returns the canonical root opened as a descriptor, plus the
 * names below it. openPlace() then opens the folder of the last name beneath that descriptor.
 * holdsRoot() tells whether a folder contains a root.
 */
#include "udr_roots.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <fcntl.h>
#include <fstream>

namespace fs = std::filesystem;

namespace zr::udr {

namespace {

// Precedence when reading the roots: this variable first, then the file variable, then the default
// file.
constexpr const char* kRootsVariable = "ZEIMON_UDR_ROOTS";
constexpr const char* kRootsFileVariable = "ZEIMON_UDR_ROOTS_FILE";
constexpr const char* kDefaultRootsFile = "/etc/zeimon/udr-roots.conf";

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  // For example, "  ab \n" gives first=2 and last=3, so substr(2, 2) is "ab"; a string of only
  // whitespace gives an empty view.
  return text.substr(first, last - first + 1);
}

// Absolute, no NUL byte, no ".." component; then weakly_canonical (symbolic links of the
// existing part resolved, "." and repeated separators gone) without a trailing separator.
std::optional<fs::path> canonicalOf(std::string_view text) {
  if (text.empty() || text.front() != '/' || text.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  const fs::path raw{std::string(text)};
  // ".." is refused before canonicalising, because weakly_canonical would otherwise fold it away
  // and let a path climb above a root without being noticed.
  for (const auto& part : raw) {
    if (part == "..") return std::nullopt;
  }
  std::error_code ec;
  fs::path canonical = fs::weakly_canonical(raw, ec);
  if (ec || !canonical.is_absolute()) return std::nullopt;
  // Strips a trailing empty filename, so "/srv/root/" becomes "/srv/root"; "/" has no relative
  // path, so the loop stops there.
  while (canonical.has_relative_path() && canonical.filename().empty()) {
    canonical = canonical.parent_path();
  }
  return canonical;
}

// 0: `path` is not inside `root`; 1: it is `root` itself; 2: it lies below `root`.
int placeIn(const fs::path& path, const fs::path& root) {
  // Compares whole components, so "/srv/rootx" is not inside "/srv/root". For example, path
  // "/srv/root/a" against root "/srv/root" matches "/", "srv" and "root", leaving "a", which gives
  // 2.
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (p == path.end() || *p != *r) return 0;
  }
  return p == path.end() ? 1 : 2;
}

// Absolute, no NUL byte, no ".." component; "." and empty components dropped. No link is
// resolved.
std::optional<fs::path> lexicalOf(std::string_view text) {
  if (text.empty() || text.front() != '/' || text.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  fs::path out("/");
  // Repeated separators are already merged by the path iteration, and "." or a trailing empty name
  // is skipped, so "/a//./b/" yields "/a/b".
  for (const auto& part : fs::path(std::string(text))) {
    if (part == "..") return std::nullopt;
    if (part.empty() || part == "." || part == "/") continue;
    out /= part;
  }
  return out;
}

}  // namespace

UdrRoots::UdrRoots(const std::vector<std::string>& entries) {
  for (const auto& entry : entries) {
    auto canonical = canonicalOf(entry);
    // "/" as a root would open the whole machine to the routines: it is never a root.
    if (!canonical || canonical->relative_path().empty()) continue;
    m_roots.push_back(std::move(*canonical));
    // Both lists grow together, so index i names the same root in m_roots and in m_written.
    m_written.push_back(lexicalOf(entry).value_or(m_roots.back()));
  }
}

UdrRoots UdrRoots::fromEnvironment() {
  std::vector<std::string> entries;
  // A set but empty variable still wins: it yields no roots and the file is not read. Empty items
  // are skipped, so "/a::/b" yields "/a" and "/b".
  if (const char* list = std::getenv(kRootsVariable); list != nullptr) {
    std::string_view rest(list);
    while (!rest.empty()) {
      const auto colon = rest.find(':');
      const std::string_view item = rest.substr(0, colon);
      if (!item.empty()) entries.emplace_back(item);
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
    return UdrRoots(entries);
  }
  const char* fileName = std::getenv(kRootsFileVariable);
  // An empty file variable means the default file. If the file cannot be opened, getline fails at
  // once and there are no roots.
  std::ifstream in(fileName != nullptr && *fileName != '\0' ? fileName : kDefaultRootsFile);
  std::string line;
  while (std::getline(in, line)) {
    const std::string_view item = trimmed(line);
    if (item.empty() || item.front() == '#') continue;
    entries.emplace_back(item);
  }
  return UdrRoots(entries);
}

// Links are resolved first, so a name inside a root whose link points outside is refused; the
// first root that qualifies decides.
std::optional<fs::path> UdrRoots::resolve(std::string_view path, RootUse use) const {
  auto canonical = canonicalOf(path);
  if (!canonical) return std::nullopt;
  for (const auto& root : m_roots) {
    const int place = placeIn(*canonical, root);
    if (place == 2 || (place == 1 && use == RootUse::BelowOrRoot)) return canonical;
  }
  return std::nullopt;
}

Place openPlace(const RootedPath& located, bool createFolders) {
  std::vector<std::string> folders = located.parts;
  if (folders.empty()) throw std::system_error(EINVAL, std::generic_category(), "a root has no name to open");
  std::string name = std::move(folders.back());
  folders.pop_back();
  // The last name is split off, and the folders before it are opened beneath the root descriptor,
  // made when missing if `createFolders` is set.
  return Place{openFolderBeneath(located.root.get(), folders, createFolders), std::move(name)};
}

std::optional<RootedPath> UdrRoots::locate(std::string_view path, RootUse use) const {
  const auto lexical = lexicalOf(path);
  if (!lexical) return std::nullopt;
  for (std::size_t i = 0; i < m_roots.size(); ++i) {
    // The written spelling is tried first, then the canonical one, so a path matches whichever
    // form of the root it was written with.
    for (const auto* root : {&m_written[i], &m_roots[i]}) {
      const int place = placeIn(*lexical, *root);
      if (place == 0 || (place == 1 && use == RootUse::BelowOnly)) continue;
      RootedPath located;
      // The descriptor is always opened on the canonical root. O_PATH serves only as a base for
      // opening names beneath it.
      located.root = Fd(::open(m_roots[i].c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
      if (!located.root) return std::nullopt;
      auto part = lexical->begin();
      // Skips as many components as the matched root has. For example, root "/srv/root" and path
      // "/srv/root/a/b.txt" give the parts {"a", "b.txt"}.
      for (auto r = root->begin(); r != root->end(); ++r) ++part;
      for (; part != lexical->end(); ++part) located.parts.push_back(part->string());
      located.path = *lexical;
      return located;
    }
  }
  return std::nullopt;
}

bool UdrRoots::holdsRoot(const fs::path& dir) const {
  for (const auto* roots : {&m_roots, &m_written}) {
    for (const auto& root : *roots) {
      // The arguments are reversed on purpose, asking whether the root lies in `dir`: "/srv" with
      // the root "/srv/root" gives 2, so it returns true. Both spellings of each root are checked.
      if (placeIn(root, dir) != 0) return true;
    }
  }
  return false;
}

}  // namespace zr::udr
