// The one rule by which the safety checks decide whether two texts name the same folder, or
// whether one folder lies inside another. Each text is made absolute and canonical (links
// resolved as far as the folders exist, "." and ".." gone, no trailing separator) and the two
// are compared exactly, name by name. Letter case always counts: two names that differ only in
// case are two folders here. A text that cannot be resolved (a name too long, a folder that
// cannot be read) is compared in its absolute lexical form, again exactly, never folded.
// Nothing here changes the file system or fails.
#pragma once

#include <string>

namespace zr {

/// Whether `a` and `b` name the same folder. Two empty texts are the same; an empty text and
/// any other are not.
bool SameFolder(const std::string& a, const std::string& b);

/// Whether the folder `inner` is `outer` itself or lies below it. False when either is empty.
bool FolderWithin(const std::string& inner, const std::string& outer);

}  // namespace zr
