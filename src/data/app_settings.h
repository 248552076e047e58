// AppSettings: the application settings file of the accounting product ("varozuz.ini" in the
// common data folder, Shift-JIS): the last data location (APPLICATION/CONNECT) and, per location
// mode, the data server, system database folder and database account (LOCAL, SERVER, SBC).
// Every call reads or writes the file afresh; a write that cannot be saved returns false and
// leaves the old file. The database password is a secret: it is never logged nor shown, and
// the file is never readable by others (kSettingsFileMode for a new file; an existing file
// keeps its owner and group bits, set on the temporary copy before any byte is written).
// Creating an AppSettings removes the temporary copies a program killed while saving left.
#pragma once

#include <string>

#include "data/system_def.h"

namespace zr {

class Environment;

inline constexpr const char* kSettingsApplication = "APPLICATION";
inline constexpr const char* kSettingsLocal = "LOCAL";
inline constexpr const char* kSettingsServer = "SERVER";
inline constexpr const char* kSettingsSbc = "SBC";
/// Owner read/write, group read.
inline constexpr unsigned kSettingsFileMode = 0640;

/// The database account used when the settings file names none. The password has a default of
/// its own that an installation replaces through kDbPasswordVariable; it is kept here, once.
inline constexpr const char* kDefaultDbUser = "LUMINA";
inline constexpr const char* kDefaultDbPassword = "tovmir";
inline constexpr const char* kDbPasswordVariable = "ZEIMON_DB_PASSWORD";

struct DbAccount {
  std::string user = kDefaultDbUser;
  std::string password = kDefaultDbPassword;
};

/// The default account: LUMINA with ZEIMON_DB_PASSWORD when that is set and not empty, else
/// with the built-in default password.
DbAccount DefaultDbAccount(const Environment& env);

/// LOCAL for stand-alone, SERVER for client/server, SBC for server-based.
const char* SettingsSection(ConnectMode mode);

class AppSettings final {
 public:
  AppSettings(std::string path, DbAccount defaults);

  const std::string& path() const { return m_path; }
  bool exists() const;
  /// True when the section LOCAL, read as name=value lines, is blank after trimming (also when
  /// the file is missing).
  bool localSectionBlank() const;

  /// The start-up read of LOCAL: HOSTNAME, GOGLOBAL and GROUP ("YES" in any case sets the
  /// flag), SYSDIR with its separators made native, USER upper-cased, PASSWORD lower-cased; a
  /// missing key gives the empty text.
  void ReadStartupLocal(TSystemDef& sys) const;
  /// The read of a location mode's section at logon and in the data-server settings: HOSTNAME,
  /// GOGLOBAL (only "YES" exactly sets it), SYSDIR exactly as written, USER (default account)
  /// upper-cased, PASSWORD (default account) lower-cased; UseGroup is cleared. False, with
  /// `sys` untouched, when the file exists but cannot be read.
  [[nodiscard]] bool ReadSection(ConnectMode mode, TSystemDef& sys) const;
  /// Writes HOSTNAME, GOGLOBAL and GROUP ("YES"/"NO"), SYSDIR, USER and PASSWORD of `sys` into
  /// the section of `mode`.
  [[nodiscard]] bool WriteSection(ConnectMode mode, const TSystemDef& sys) const;
  /// The initial file: APPLICATION (window 0, 0, 1024, 738 and CONNECT 0), LOCAL with SYSDIR
  /// `commonDir`/data and SERVER with an empty SYSDIR, both with the default account; the
  /// obsolete sections DATABASE and MAINFORM are erased, any other section is kept.
  [[nodiscard]] bool WriteInitialFile(const std::string& commonDir) const;

  /// APPLICATION/CONNECT as an integer, 0 when missing or not a number.
  int ReadConnect() const;
  [[nodiscard]] bool WriteConnect(int mode) const;

 private:
  std::string m_path;
  DbAccount m_defaults;
};

}  // namespace zr
