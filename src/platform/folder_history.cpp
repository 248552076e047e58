/*
 * Stores the history as numbered keys of one section in an IniFile. read collects HIST0 to HIST9
 * in order, and add rebuilds the whole list and rewrites the section, so the keys always run on
 * from HIST0 without gaps.
 */
#include "platform/folder_history.h"

#include <algorithm>
#include <cstdio>

#include "platform/ini_file.h"
#include "platform/path_text.h"

namespace zr {

namespace {

// Index 3 gives "HIST3".
std::string keyOf(int index) {
  char key[16];
  std::snprintf(key, sizeof key, "HIST%d", index);
  return key;
}

// Two entries name the same folder when they differ only by trailing separators.
bool sameFolder(const std::string& a, const std::string& b) {
  return WithoutTrailingSeparator(a) == WithoutTrailingSeparator(b);
}

void addUnique(std::vector<std::string>& list, const std::string& folder) {
  if (folder.empty()) return;
  if (std::any_of(list.begin(), list.end(), [&](const std::string& f) { return sameFolder(f, folder); })) return;
  list.push_back(folder);
}

}  // namespace

FolderHistory::FolderHistory(std::string iniPath, std::string section)
    : m_path(std::move(iniPath)), m_section(std::move(section)) {}

std::string FolderHistory::PathIn(const std::string& iniDir) { return JoinPath(iniDir, kHistoryIniFile); }

std::vector<std::string> FolderHistory::read() const {
  const IniFile ini(m_path);
  std::vector<std::string> out;
  // Empty keys and repeats of an earlier folder are dropped, so gaps close up: HIST0=/a, HIST2=/a/
  // and HIST3=/b read as /a, /b.
  for (int i = 0; i < kMaxEntries; ++i) addUnique(out, ini.readString(m_section, keyOf(i), ""));
  return out;
}

bool FolderHistory::add(const std::string& folder) const {
  if (folder.empty()) return true;
  std::vector<std::string> list{folder};
  // The new folder is already first, so addUnique drops its older entry: adding /b to the list /a,
  // /b gives /b, /a.
  for (const std::string& f : read()) addUnique(list, f);
  if (list.size() > static_cast<std::size_t>(kMaxEntries)) list.resize(kMaxEntries);
  IniFile ini(m_path);
  // Other sections of the file (other dialogs' histories) stay as they are.
  ini.eraseSection(m_section);
  // The section was erased first, so keys left over from a longer list cannot remain.
  for (std::size_t i = 0; i < list.size(); ++i) ini.writeString(m_section, keyOf(static_cast<int>(i)), list[i]);
  return ini.save();
}

}  // namespace zr
