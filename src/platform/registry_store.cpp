/*
 * Reads the INI file anew on every query and treats each section name as a key path split at "\".
 * keyExists, subKeys and readString each match the requested path against those parts without
 * case. No state is kept beyond the file path, so changes to the file show on the next call.
 */
#include "platform/registry_store.h"

#include <algorithm>

#include "platform/ascii_text.h"
#include "platform/environment.h"
#include "platform/ini_file.h"

namespace zr {

namespace {

constexpr const char* kDefaultPath = "/etc/zeimon/registry.ini";
constexpr const char* kPathVariable = "ZEIMON_REGISTRY";

// The parts of a key path; leading, trailing and doubled "\" are not parts.
std::vector<std::string> keyParts(const std::string& keyPath) {
  // Example: "\SOFTWARE\\Quosbex\" gives the two parts "SOFTWARE" and "Quosbex".
  std::vector<std::string> parts;
  std::size_t start = 0;
  // "<=" lets an empty path run once and end with no parts.
  while (start <= keyPath.size()) {
    std::size_t end = keyPath.find('\\', start);
    if (end == std::string::npos) end = keyPath.size();
    if (end > start) parts.push_back(keyPath.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// True when `parts` begins with every part of `key` (compared without case).
bool startsWithKey(const std::vector<std::string>& parts, const std::vector<std::string>& key) {
  if (parts.size() < key.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i)
    if (!EqualsIgnoringAsciiCase(parts[i], key[i])) return false;
  return true;
}

}  // namespace

RegistryStore::RegistryStore(std::string iniPath) : m_path(std::move(iniPath)) {}

std::string RegistryStore::defaultPath(const Environment& env) {
  // An empty variable counts as unset.
  if (auto value = env.variable(kPathVariable); value && !value->empty()) return *value;
  return kDefaultPath;
}

bool RegistryStore::keyExists(const std::string& keyPath) const {
  const std::vector<std::string> key = keyParts(keyPath);
  // The root exists even when the file is missing or has no sections.
  if (key.empty()) return true;  // the root
  const IniFile ini(m_path);
  const std::vector<std::string> sections = ini.readSections();
  return std::any_of(sections.begin(), sections.end(),
                     [&](const std::string& name) { return startsWithKey(keyParts(name), key); });
}

std::vector<std::string> RegistryStore::subKeys(const std::string& keyPath) const {
  const std::vector<std::string> key = keyParts(keyPath);
  const IniFile ini(m_path);
  std::vector<std::string> names;
  for (const std::string& section : ini.readSections()) {
    const std::vector<std::string> parts = keyParts(section);
    // Only sections deeper than the key yield a child; the part right below the key is the subkey
    // name.
    if (parts.size() <= key.size() || !startsWithKey(parts, key)) continue;
    const std::string& child = parts[key.size()];
    // Duplicates are found without case, so the first spelling met in the file is the one listed.
    if (std::none_of(names.begin(), names.end(),
                     [&](const std::string& n) { return EqualsIgnoringAsciiCase(n, child); }))
      names.push_back(child);
  }
  // The registry lists subkeys in the order of their upper-case names: "AB" comes before "A_B"
  // and "a1" before "B1".
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return AsciiUpper(a) < AsciiUpper(b); });
  return names;
}

std::optional<std::string> RegistryStore::readString(const std::string& keyPath, const std::string& valueName) const {
  const std::vector<std::string> key = keyParts(keyPath);
  const IniFile ini(m_path);
  for (const std::string& section : ini.readSections()) {
    const std::vector<std::string> parts = keyParts(section);
    // Only a section naming exactly this key counts, and the first such section in the file
    // decides.
    if (parts.size() != key.size() || !startsWithKey(parts, key)) continue;
    // valueExists tells a missing value apart from an empty one, since readString is given "" as
    // its default.
    if (!ini.valueExists(section, valueName)) return std::nullopt;
    return ini.readString(section, valueName, "");
  }
  return std::nullopt;
}

}  // namespace zr
