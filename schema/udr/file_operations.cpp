/*
 * Carries out the file modes of FILEOPERATION and DIRECTORYTEST, the file replacement behind
 * BLOBTOFILE and the canonical name of LONGTOSHORTFILENAME. Every entry first asks UdrRoots to
 * locate or resolve the path, and an empty result ends the call at once. Entries that touch the
 * disk then open a Place, which is a folder descriptor plus a final name, or a folder through
 * openFolderBeneath. They act on the name relative to that descriptor with the *at system calls.
 * The noexcept entries turn any std::exception into false or an empty string, while
 * replaceFileBeneath lets it reach the caller.
 */
#include "file_operations.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "beneath.h"
#include "file_io.h"
#include "udr_roots.h"

namespace fs = std::filesystem;

namespace zr::udr {

namespace {

// LONGTOSHORTFILENAME returns VARCHAR(1024) CHARACTER SET UTF8.
// Files the routines create: owner read/write, group read (a replaced file keeps its bits).
constexpr std::size_t kMaxNameChars = 1024;
constexpr mode_t kNewFileMode = 0640;

// Trims leading and trailing spaces, then maps a to z onto A to Z byte by byte and leaves every
// other byte as it is. For example " fdel " gives "FDEL". An empty or all-space mode gives an
// empty string, which matches no mode.
std::string upperAscii(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  const auto last = text.find_last_not_of(' ');
  std::string out;
  if (first == std::string_view::npos) return out;
  for (char c : text.substr(first, last - first + 1)) {
    out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  }
  return out;
}

// AT_SYMLINK_NOFOLLOW makes a symbolic link report as a link, so a link to a regular file does not
// count as one. A missing name makes fstatat fail, which also gives false.
bool isRegularAt(const Place& place) {
  struct stat st {};
  return ::fstatat(place.folder.get(), place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

// The source is opened before the target, so a missing source throws before openPlace with true
// creates any target folders. Data passes through a 64 KiB buffer until read returns 0, and commit
// then makes the new content replace the target.
void copyFile(const RootedPath& from, const RootedPath& to) {
  const Place source = openPlace(from, false);
  FileReader in(source.folder.get(), source.name);
  const Place target = openPlace(to, true);
  ReplacingFile out(target.folder.get(), target.name, kNewFileMode);
  std::array<char, 64 * 1024> buffer{};
  for (;;) {
    const std::size_t n = in.read(buffer.data(), buffer.size());
    if (n == 0) break;
    out.write(buffer.data(), n);
  }
  out.commit();
}

// Code points of valid UTF-8, or nullopt for bytes the engine would refuse as UTF8 text
// (a Linux file name is any bytes; a symbolic link can bring such a name into the result).
std::optional<std::size_t> utf8Length(std::string_view text) {
  std::size_t count = 0;
  // count rises once per pass and each pass consumes one whole sequence. For example "aé" (bytes
  // 61 C3 A9) counts 2.
  for (std::size_t i = 0; i < text.size(); ++count) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    if (lead < 0x80) {
      extra = 0;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
    } else {
      return std::nullopt;
    }
    // A lead needs `extra` more bytes, so when no more than `extra` bytes remain from i, the
    // sequence is cut off at the end of the text.
    if (text.size() - i <= extra) return std::nullopt;
    // The mask keeps the lead's payload bits, and the marker bit it also keeps is always 0. For
    // example, for C3 A9: C3 & 0x3F is 0x03, and (0x03 << 6) | (A9 & 0x3F) gives 0xE9.
    std::uint32_t cp = lead & (0x7Fu >> extra);
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (b & 0x3Fu);
    }
    // Rejects overlong three- and four-byte forms, UTF-16 surrogates and values above U+10FFFF.
    // Overlong two-byte forms were already excluded by the C2 lower bound on the lead.
    if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
        (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF))) {
      return std::nullopt;
    }
    i += extra + 1;
  }
  return count;
}

}  // namespace

// path2 is read only by FCOPY. A mode that is neither FEXIST, FCOPY nor FDEL returns false without
// locating either path.
bool fileOperation(const UdrRoots& roots, std::string_view mode, std::string_view path1,
                   std::string_view path2) noexcept {
  try {
    const std::string name = upperAscii(mode);
    if (name == "FEXIST") {
      const auto path = roots.locate(path1, RootUse::BelowOnly);
      // openPlace throws when a folder on the way is missing, and the catch turns that into false.
      return path && isRegularAt(openPlace(*path, false));
    }
    if (name == "FCOPY") {
      const auto from = roots.locate(path1, RootUse::BelowOnly);
      const auto to = roots.locate(path2, RootUse::BelowOnly);
      // Both paths are checked before anything is opened, so a refused target stops the copy
      // before the source is read.
      if (!from || !to) return false;
      copyFile(*from, *to);
      return true;
    }
    if (name == "FDEL") {
      const auto path = roots.locate(path1, RootUse::BelowOnly);
      if (!path) return false;
      const Place place = openPlace(*path, false);
      // Swapped for a folder meanwhile, the name is not removed (unlinkat without
      // AT_REMOVEDIR); swapped for a link, the link itself goes.
      return isRegularAt(place) && ::unlinkat(place.folder.get(), place.name.c_str(), 0) == 0;
    }
    return false;
  } catch (const std::exception&) {
    return false;
  }
}

// DEXIST and MKDIR use BelowOrRoot and so accept the root itself. RMDIR and RMEMPTY use BelowOnly
// and also ask holdsRoot, so a folder that is a root or holds one is refused.
bool directoryTest(const UdrRoots& roots, std::string_view mode, std::string_view path) noexcept {
  try {
    const std::string name = upperAscii(mode);
    if (name == "DEXIST") {
      const auto dir = roots.locate(path, RootUse::BelowOrRoot);
      if (!dir) return false;
      (void)openFolderBeneath(dir->root.get(), dir->parts, false);
      return true;
    }
    if (name == "MKDIR") {
      const auto dir = roots.locate(path, RootUse::BelowOrRoot);
      if (!dir) return false;
      (void)openFolderBeneath(dir->root.get(), dir->parts, true);
      return true;
    }
    if (name == "RMDIR") {
      const auto dir = roots.locate(path, RootUse::BelowOnly);
      if (!dir || roots.holdsRoot(dir->path)) return false;
      const Place place = openPlace(*dir, false);
      // removeTreeAt takes the entry with its contents. The RMDIR test shows that links inside are
      // removed without their targets being touched.
      removeTreeAt(place.folder.get(), place.name);
      return true;
    }
    if (name == "RMEMPTY") {
      const auto dir = roots.locate(path, RootUse::BelowOnly);
      if (!dir || roots.holdsRoot(dir->path)) return false;
      const Place place = openPlace(*dir, false);
      // rmdir(2) itself refuses a folder that holds anything, and a link (not a folder).
      return ::unlinkat(place.folder.get(), place.name.c_str(), AT_REMOVEDIR) == 0;
    }
    return false;
  } catch (const std::exception&) {
    return false;
  }
}

// Unlike FCOPY, the folder is opened with false, so a missing folder throws instead of being
// created. Exceptions from openPlace, fill or commit all reach the caller.
bool replaceFileBeneath(const UdrRoots& roots, std::string_view path, const std::function<void(ReplacingFile&)>& fill) {
  const auto located = roots.locate(path, RootUse::BelowOnly);
  if (!located) return false;
  const Place place = openPlace(*located, false);
  ReplacingFile file(place.folder.get(), place.name, kNewFileMode);
  fill(file);
  file.commit();
  return true;
}

std::string longToShortFileName(const UdrRoots& roots, std::string_view longName) noexcept {
  try {
    // resolve, unlike locate, yields the canonical form: the tests show repeated separators and
    // "." dropped and links inside the root resolved.
    const auto path = roots.resolve(longName, RootUse::BelowOnly);
    if (!path) return {};
    std::string text = path->string();
    const auto chars = utf8Length(text);
    // The name must be valid UTF-8 of at most 1024 code points to fit the VARCHAR result. A
    // 1025-character path gives an empty string, even though a byte count is never checked.
    if (!chars || *chars > kMaxNameChars) return {};
    return text;
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace zr::udr
