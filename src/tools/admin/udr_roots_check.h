// Whether the server-side file routines of the UDR plugin may touch a folder: the plugin accepts
// only paths inside its roots, read in the engine's process from ZEIMON_UDR_ROOTS (":"-separated),
// else the file named by ZEIMON_UDR_ROOTS_FILE, else /etc/zeimon/udr-roots.conf. This reads the
// same configuration as seen from `env` (the embedded engine runs in the program's own process).
// A missing or unreadable file means no roots; nothing here throws.
#pragma once

#include <string>

namespace zr {
class Environment;
}

namespace zr::admin {

inline constexpr const char* kUdrRootsVariable = "ZEIMON_UDR_ROOTS";
inline constexpr const char* kUdrRootsFileVariable = "ZEIMON_UDR_ROOTS_FILE";
inline constexpr const char* kDefaultUdrRootsFile = "/etc/zeimon/udr-roots.conf";

/// True when `folder` is a configured root or lies below one (whole path components, after
/// resolving symbolic links of the part that exists).
bool udrRootsCover(const Environment& env, const std::string& folder);

/// The roots file the plugin reads when the variable is not set.
std::string udrRootsFile(const Environment& env);

}  // namespace zr::admin
