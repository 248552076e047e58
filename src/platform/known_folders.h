// KnownFolders: the Linux forms of the Windows special folders. Every folder is returned
// without a trailing separator; an empty text means the system gives none.
//   common application data  ZEIMON_COMMON_APPDATA, default /var/lib
//   user application data    XDG_DATA_HOME, default ~/.local/share
//   documents, desktop       XDG_DOCUMENTS_DIR / XDG_DESKTOP_DIR (also read from
//                            ~/.config/user-dirs.dirs), default ~/Documents, ~/Desktop
//   temporary folder         TEMP, then TMPDIR, then /tmp
//   system folder            /usr/lib
//   runtime folder           XDG_RUNTIME_DIR when it exists, else /tmp/zeimon-<uid>, made
//                            for this user alone (0700); empty when that folder exists but
//                            is not this user's private folder (lock files, sockets)
//   program's files          the program's folder; <prefix>/share/zeimon for a program
//                            installed in <prefix>/bin beside that folder (the Debian package)
#pragma once

#include <string>

namespace zr {

class Environment;

class KnownFolders final {
 public:
  explicit KnownFolders(const Environment& env) : m_env(env) {}

  std::string commonAppData() const;
  std::string userAppData() const;
  /// XDG_DOCUMENTS_DIR, else its line in $XDG_CONFIG_HOME (default ~/.config)/user-dirs.dirs,
  /// else ~/Documents; empty when there is no home folder either.
  std::string documents() const;
  std::string desktop() const;
  /// The first of TEMP and TMPDIR that names an existing folder, else /tmp.
  std::string temp() const;
  std::string systemDir() const;
  std::string runtimeDir() const;
  /// Folder of the running program.
  std::string programDir() const;

 private:
  const Environment& m_env;
};

/// The program's own files lie beside the program (a build folder, a private copy), except
/// in an installation that keeps programs and data apart: a program in "<prefix>/bin" takes
/// "<prefix>/share/zeimon" when that folder exists (/usr/bin and /usr/share/zeimon of the
/// package). Empty for an empty path; no trailing separator.
std::string ProgramFilesDir(const std::string& programPath);
/// `name` among the program's own files, for a program that lies in the folder `programDir`
/// (the progress window's animation). Empty for an empty folder.
std::string ProgramFilePath(const std::string& programDir, const std::string& name);

}  // namespace zr
