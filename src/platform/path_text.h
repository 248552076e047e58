// Native path texts built and tidied as text, without touching the file system: joining a
// folder and a name, turning the other system's "\" into the native "/", dropping trailing
// separators. The root "/" stays the root. Nothing here fails.
#pragma once

#include <string>

namespace zr {

/// `folder` + "/" + `name`, with no doubled separator when `folder` ends with one; just `name`
/// when `folder` is empty.
std::string JoinPath(const std::string& folder, const std::string& name);

/// Every "\" turned into the native separator "/": folders written on the other system still
/// name the same folder here.
std::string NativeSeparators(std::string path);

/// Without separators at the end; "/" itself (and "") is kept.
std::string WithoutTrailingSeparator(std::string path);

}  // namespace zr
