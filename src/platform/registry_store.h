// RegistryStore: the local-machine registry of the accounting product, kept as an INI file
// (ZEIMON_REGISTRY, default /etc/zeimon/registry.ini). Each section name is a key path such as
// "SOFTWARE\Quosbex\Lumina\qxacc1400"; a key's subkeys are listed from the section names.
// Paths and value names compare case-insensitively. A missing file is an empty registry.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zr {

class Environment;

class RegistryStore final {
 public:
  explicit RegistryStore(std::string iniPath);
  /// The path from ZEIMON_REGISTRY, else /etc/zeimon/registry.ini.
  static std::string defaultPath(const Environment& env);

  const std::string& path() const { return m_path; }

  /// A key exists when a section names it or any key below it.
  bool keyExists(const std::string& keyPath) const;
  /// Names of the direct subkeys, in the order the registry enumerates them (case-insensitive
  /// alphabetical order), each once.
  std::vector<std::string> subKeys(const std::string& keyPath) const;
  /// A string value of a key; nullopt when the key or the value is missing.
  std::optional<std::string> readString(const std::string& keyPath, const std::string& valueName) const;

 private:
  std::string m_path;
};

}  // namespace zr
