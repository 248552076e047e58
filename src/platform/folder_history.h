// FolderHistory: the folders a user chose before in a file operation dialog, kept in the
// history file "history.ini" as "HIST%d=<folder>" lines of one section (the data backup folder
// dialogs use "DataBackFolder"), HIST0 the newest. Reading skips empty and repeated entries;
// adding puts the folder in front, drops its earlier entry and keeps at most kMaxEntries. A
// missing file is an empty history; the file is written through IniFile::save (a temporary
// file renamed onto the name, never through a symbolic link).
#pragma once

#include <string>
#include <vector>

namespace zr {

inline constexpr const char* kHistoryIniFile = "history.ini";
inline constexpr const char* kDataBackFolderSection = "DataBackFolder";

class FolderHistory final {
 public:
  static constexpr int kMaxEntries = 10;

  /// `iniPath`: the history file's full path; `section`: the dialog's section.
  FolderHistory(std::string iniPath, std::string section);

  /// The history file in the settings folder `iniDir`: `iniDir` + "/history.ini".
  static std::string PathIn(const std::string& iniDir);

  /// The folders, newest first.
  std::vector<std::string> read() const;
  /// Puts `folder` in front and saves the file; false when it could not be written (errno
  /// tells why). An empty folder changes nothing and gives true.
  [[nodiscard]] bool add(const std::string& folder) const;

 private:
  std::string m_path;
  std::string m_section;
};

}  // namespace zr
