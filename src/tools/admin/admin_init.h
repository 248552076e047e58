// Setting up the accounting product's common folder on this computer ("zeimon-admin init"):
// the folder layout, the application settings file with its initial content, the system and
// file-manager databases with the data list's slots, the product's registry key and the first
// administrator. It refuses to replace an existing system database unless forced. Failures
// throw AdminError; the values are checked before anything is written.
#pragma once

#include <iosfwd>
#include <string>

namespace zr::admin {

struct AdminContext;

inline constexpr const char* kDefaultProductName = "ルミナ財務";
inline constexpr const char* kDefaultProductVersion = "14.2.0";
inline constexpr int kAdminOperatorCode = 10;
inline constexpr const char* kAdminOperatorName = "管理者";

struct InitOptions {
  std::string productName = kDefaultProductName;
  std::string productVersion = kDefaultProductVersion;
  int adminCode = kAdminOperatorCode;
  std::string adminPassword;
  bool force = false;  ///< replace an existing system and file-manager database
};

/// Runs the set-up and writes what it did to `out`. Returns the context as it stands after the
/// settings file was written (its SYSDIR decides where the system database lies).
AdminContext runInit(const AdminContext& ctx, const InitOptions& options, std::ostream& out);

/// How to start the programs on what was just set up: the wizard and the data selection, with
/// the environment variables of a folder other than the default one, and their paths when
/// they are not installed.
void printHowToStart(const AdminContext& ctx, std::ostream& out);

/// The registry key of the product version `version` ("14.2.0" gives ...\LUMINA1400).
std::string productRegistryKey(const AdminContext& ctx, const std::string& version);

}  // namespace zr::admin
