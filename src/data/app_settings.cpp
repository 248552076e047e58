/*
 * Reads and writes the settings file through IniFile, loading it afresh from m_path in each call.
 * Nothing is cached between calls, and a write starts from the file's current contents, keeping
 * the sections it does not touch. Every write ends in saveSecret, which stores the whole file with
 * owner and group bits only and reports success only when the file was replaced. The start-up read
 * of LOCAL and the section read both fill TSystemDef but differ in case folding, key defaults and
 * the GROUP flag.
 */
#include "data/app_settings.h"

#include <sys/stat.h>

#include "platform/ascii_text.h"
#include "platform/environment.h"
#include "platform/ini_file.h"
#include "platform/path_text.h"

namespace zr {

namespace {

constexpr const char* kKeyTop = "TOP";
constexpr const char* kKeyLeft = "LEFT";
constexpr const char* kKeyWidth = "WIDTH";
constexpr const char* kKeyHeight = "HEIGHT";
constexpr const char* kKeyConnect = "CONNECT";
constexpr const char* kKeyHostName = "HOSTNAME";
constexpr const char* kKeyGoGlobal = "GOGLOBAL";
constexpr const char* kKeyGroup = "GROUP";
constexpr const char* kKeySysDir = "SYSDIR";
constexpr const char* kKeyUser = "USER";
constexpr const char* kKeyPassword = "PASSWORD";
constexpr const char* kYes = "YES";
constexpr const char* kNo = "NO";
constexpr const char* kObsoleteDatabase = "DATABASE";
constexpr const char* kObsoleteMainForm = "MAINFORM";
constexpr const char* kDataSubfolder = "/data";

const char* yesNo(bool value) { return value ? kYes : kNo; }

// The file holds the database password: it is never readable by others. A new file is for its
// owner and group; a file that exists keeps its owner and group bits. The bits are set on the
// temporary copy before the first byte, and a failure to set them fails the save.
bool saveSecret(const IniFile& ini) {
  struct stat old {};
  mode_t mode = kSettingsFileMode;
  // lstat does not follow a link, so only a regular file keeps its bits, masked to owner and
  // group. For example, 0664 becomes 0660, while a missing file or a symbolic link gets 0640.
  if (::lstat(ini.path().c_str(), &old) == 0 && S_ISREG(old.st_mode)) mode = old.st_mode & 0770;
  // Any outcome but Replaced counts as a failed save.
  return ini.store(mode) == ReplaceOutcome::Replaced;
}

// Used by WriteInitialFile: no host, GOGLOBAL and GROUP off, and the given folder and account.
void writeServerSection(IniFile& ini, const char* section, const std::string& sysDir, const DbAccount& account) {
  ini.writeString(section, kKeyHostName, "");
  ini.writeString(section, kKeyGoGlobal, kNo);
  ini.writeString(section, kKeyGroup, kNo);
  ini.writeString(section, kKeySysDir, sysDir);
  ini.writeString(section, kKeyUser, account.user);
  ini.writeString(section, kKeyPassword, account.password);
}

}  // namespace

DbAccount DefaultDbAccount(const Environment& env) {
  DbAccount account;
  // An empty variable counts as unset, so the built-in password stays.
  if (auto password = env.variable(kDbPasswordVariable); password && !password->empty()) account.password = *password;
  return account;
}

const char* SettingsSection(ConnectMode mode) {
  switch (mode) {
    case ConnectMode::StandAlone: return kSettingsLocal;
    case ConnectMode::ClientServer: return kSettingsServer;
    case ConnectMode::ServerBased: return kSettingsSbc;
  }
  // Reached only for a value outside the three enumerators.
  return kSettingsLocal;
}

AppSettings::AppSettings(std::string path, DbAccount defaults)
    : m_path(std::move(path)), m_defaults(std::move(defaults)) {
  // A program killed while saving may have left a copy holding the password beside the file.
  RemoveStaleCopies(m_path);
}

bool AppSettings::exists() const { return IniFile(m_path).status() != IniFile::LoadStatus::Missing; }

bool AppSettings::localSectionBlank() const {
  std::string text;
  // The lines are joined with CR LF so IsBlank sees one text. A missing file or section gives no
  // lines and so reads as blank.
  for (const std::string& line : IniFile(m_path).readSectionValues(kSettingsLocal)) text += line + "\r\n";
  return IsBlank(text);
}

void AppSettings::ReadStartupLocal(TSystemDef& sys) const {
  const IniFile ini(m_path);
  sys.HostName = ini.readString(kSettingsLocal, kKeyHostName, "");
  // The value is upper-cased before the comparison, so "yes" or "Yes" also sets the flag.
  sys.GoGlobal = AsciiUpper(ini.readString(kSettingsLocal, kKeyGoGlobal, "")) == kYes;
  sys.UseGroup = AsciiUpper(ini.readString(kSettingsLocal, kKeyGroup, "")) == kYes;
  sys.SysDir = NativeSeparators(ini.readString(kSettingsLocal, kKeySysDir, ""));
  sys.DbUser = AsciiUpper(ini.readString(kSettingsLocal, kKeyUser, ""));
  sys.DbPassword = AsciiLower(ini.readString(kSettingsLocal, kKeyPassword, ""));
}

bool AppSettings::ReadSection(ConnectMode mode, TSystemDef& sys) const {
  const IniFile ini(m_path);
  // Returns before sys is touched. A missing file is not Unreadable, so it reads as true with each
  // key's default.
  if (ini.status() == IniFile::LoadStatus::Unreadable) return false;
  const char* section = SettingsSection(mode);
  sys.HostName = ini.readString(section, kKeyHostName, "");
  sys.GoGlobal = ini.readString(section, kKeyGoGlobal, kNo) == kYes;
  // A path is never case-folded here: Linux file names are case-sensitive.
  sys.SysDir = ini.readString(section, kKeySysDir, "");
  // Unlike the start-up read, USER and PASSWORD fall back to the default account given to the
  // constructor.
  sys.DbUser = AsciiUpper(ini.readString(section, kKeyUser, m_defaults.user));
  sys.DbPassword = AsciiLower(ini.readString(section, kKeyPassword, m_defaults.password));
  sys.UseGroup = false;
  return true;
}

bool AppSettings::WriteSection(ConnectMode mode, const TSystemDef& sys) const {
  IniFile ini(m_path);
  const char* section = SettingsSection(mode);
  ini.writeString(section, kKeyHostName, sys.HostName);
  ini.writeString(section, kKeyGoGlobal, yesNo(sys.GoGlobal));
  ini.writeString(section, kKeyGroup, yesNo(sys.UseGroup));
  ini.writeString(section, kKeySysDir, sys.SysDir);
  ini.writeString(section, kKeyUser, sys.DbUser);
  ini.writeString(section, kKeyPassword, sys.DbPassword);
  return saveSecret(ini);
}

bool AppSettings::WriteInitialFile(const std::string& commonDir) const {
  IniFile ini(m_path);
  ini.eraseSection(kObsoleteDatabase);
  ini.eraseSection(kObsoleteMainForm);
  ini.writeString(kSettingsApplication, kKeyTop, "0");
  ini.writeString(kSettingsApplication, kKeyLeft, "0");
  ini.writeString(kSettingsApplication, kKeyWidth, "1024");
  ini.writeString(kSettingsApplication, kKeyHeight, "738");
  ini.writeString(kSettingsApplication, kKeyConnect, "0");
  // LOCAL points at commonDir with native separators, followed by /data.
  writeServerSection(ini, kSettingsLocal, NativeSeparators(commonDir) + kDataSubfolder, m_defaults);
  writeServerSection(ini, kSettingsServer, "", m_defaults);
  return saveSecret(ini);
}

int AppSettings::ReadConnect() const { return IniFile(m_path).readInteger(kSettingsApplication, kKeyConnect, 0); }

bool AppSettings::WriteConnect(int mode) const {
  IniFile ini(m_path);
  ini.writeInteger(kSettingsApplication, kKeyConnect, mode);
  return saveSecret(ini);
}

}  // namespace zr
