#include "platform/known_folders.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/environment.h"
#include "platform/path_text.h"

namespace zr {

namespace {

constexpr const char* kCommonAppDataDefault = "/var/lib";
constexpr const char* kSystemDir = "/usr/lib";
constexpr const char* kTempDefault = "/tmp";
// The data folder of an installation, relative to its prefix; the build's install rules put
// the program's files there.
constexpr const char* kInstalledFilesDir = ZR_PROGRAM_FILES_DIR;
constexpr const char* kUserDirsFile = "user-dirs.dirs";

bool isFolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(path, ec);
}

// A variable that is set and not empty.
std::optional<std::string> setVariable(const Environment& env, const char* name) {
  auto value = env.variable(name);
  if (value && value->empty()) return std::nullopt;
  return value;
}

// The freedesktop base-directory rule: a relative path in such a variable is ignored.
std::optional<std::string> absoluteVariable(const Environment& env, const char* name) {
  auto value = setVariable(env, name);
  if (value && value->front() != '/') return std::nullopt;
  return value;
}

// Reads NAME="$HOME/Folder" or NAME="/abs/folder" from the user's user-dirs.dirs (the file the
// desktop's user-dirs tool writes); nullopt when the file or the line is missing.
std::optional<std::string> userDirsEntry(const Environment& env, const std::string& name) {
  const std::string home = env.homeDir();
  std::string configHome;
  if (auto value = absoluteVariable(env, "XDG_CONFIG_HOME"))
    configHome = *value;
  else if (!home.empty())
    configHome = home + "/.config";
  else
    return std::nullopt;
  std::ifstream in(configHome + "/" + kUserDirsFile);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    const auto eq = line.find('=', start);
    if (eq == std::string::npos || line.compare(start, eq - start, name) != 0) continue;
    std::string value = line.substr(eq + 1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) {
      if (home.empty()) return std::nullopt;
      value = home + value.substr(5);
    }
    if (value.empty() || value.front() != '/') return std::nullopt;
    return WithoutTrailingSeparator(value);
  }
  return std::nullopt;
}

// A desktop folder: the variable, then the user-dirs.dirs line, then the home folder's child.
std::string userFolder(const Environment& env, const char* variable, const char* fallbackName) {
  if (auto value = absoluteVariable(env, variable)) return WithoutTrailingSeparator(*value);
  if (auto value = userDirsEntry(env, variable)) return *value;
  const std::string home = env.homeDir();
  if (home.empty()) return {};
  return WithoutTrailingSeparator(home) + "/" + fallbackName;
}

}  // namespace

std::string KnownFolders::commonAppData() const {
  if (auto value = setVariable(m_env, "ZEIMON_COMMON_APPDATA")) return WithoutTrailingSeparator(*value);
  return kCommonAppDataDefault;
}

std::string KnownFolders::userAppData() const {
  if (auto value = absoluteVariable(m_env, "XDG_DATA_HOME")) return WithoutTrailingSeparator(*value);
  const std::string home = m_env.homeDir();
  if (home.empty()) return {};
  return WithoutTrailingSeparator(home) + "/.local/share";
}

std::string KnownFolders::documents() const { return userFolder(m_env, "XDG_DOCUMENTS_DIR", "Documents"); }

std::string KnownFolders::desktop() const { return userFolder(m_env, "XDG_DESKTOP_DIR", "Desktop"); }

std::string KnownFolders::temp() const {
  for (const char* name : {"TEMP", "TMPDIR"}) {
    if (auto value = setVariable(m_env, name); value && isFolder(*value)) return WithoutTrailingSeparator(*value);
  }
  return kTempDefault;
}

std::string KnownFolders::systemDir() const { return kSystemDir; }

std::string KnownFolders::runtimeDir() const {
  if (auto value = absoluteVariable(m_env, "XDG_RUNTIME_DIR"); value && isFolder(*value))
    return WithoutTrailingSeparator(*value);
  // Without a session's runtime folder the lock files and sockets go to a folder of this user
  // alone: in /tmp itself another user could create and hold them first.
  const std::string folder = std::string(kTempDefault) + "/zeimon-" + std::to_string(::geteuid());
  ::mkdir(folder.c_str(), 0700);
  struct stat st {};
  if (::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
      (st.st_mode & 077) == 0)
    return folder;
  return {};
}

std::string KnownFolders::programDir() const {
  const std::string program = m_env.programPath();
  if (program.empty()) return {};
  return WithoutTrailingSeparator(std::filesystem::path(program).parent_path().string());
}

namespace {

std::string programFilesDirOf(const std::filesystem::path& folder) {
  if (folder.filename() == "bin") {
    const std::filesystem::path installed = folder.parent_path() / kInstalledFilesDir;
    if (isFolder(installed.string())) return WithoutTrailingSeparator(installed.string());
  }
  return WithoutTrailingSeparator(folder.string());
}

}  // namespace

std::string ProgramFilesDir(const std::string& programPath) {
  if (programPath.empty()) return {};
  return programFilesDirOf(std::filesystem::path(programPath).parent_path());
}

std::string ProgramFilePath(const std::string& programDir, const std::string& name) {
  if (programDir.empty()) return {};
  return (std::filesystem::path(programFilesDirOf(WithoutTrailingSeparator(programDir))) / name).string();
}

}  // namespace zr
