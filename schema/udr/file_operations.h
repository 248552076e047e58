// The work behind the procedures FILEOPERATION, DIRECTORYTEST and LONGTOSHORTFILENAME.
// Mode names are compared without regard to case. Every path goes through UdrRoots first; a
// refused path, an unknown mode or any file-system failure is `false` (or an empty name) and
// nothing is touched. Never throws.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zr::udr {

class ReplacingFile;
class UdrRoots;

/// FEXIST: `path1` is a regular file. FCOPY: copy `path1` over `path2`, creating the missing
/// folders of `path2`. FDEL: delete the regular file `path1`.
bool fileOperation(const UdrRoots& roots, std::string_view mode, std::string_view path1,
                   std::string_view path2) noexcept;

/// DEXIST: `path` is a directory. MKDIR: create it with its parents (true when it already is
/// a directory). RMDIR: remove the directory with its contents; refused for a root and for a
/// folder that holds a root. RMEMPTY: remove the directory only when it is empty; refused as
/// RMDIR is.
bool directoryTest(const UdrRoots& roots, std::string_view mode, std::string_view path) noexcept;

/// The file side of BLOBTOFILE: `fill` writes the new content of the file `path` (its folder
/// must exist), which then replaces it; a new file is 0640. False, with nothing touched, when
/// the path is refused; throws std::system_error when the file system fails.
bool replaceFileBeneath(const UdrRoots& roots, std::string_view path, const std::function<void(ReplacingFile&)>& fill);

/// The canonical form of `longName` when it lies inside the roots; empty otherwise.
std::string longToShortFileName(const UdrRoots& roots, std::string_view longName) noexcept;

}  // namespace zr::udr
