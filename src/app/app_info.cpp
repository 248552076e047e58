/*
 * Reads the application-information file into a TAppInfoRec and copies part of that record into
 * the shared library's settings. ReadAppInfo checks that the file exists and loads it, then hands
 * the parsed file to AppInfoFromIni, which fills the record section by section. An empty OEM value
 * makes AppInfoFromIni fall back to ResetAppInfo's built-in values. ApplyAppInfo copies whatever
 * the record holds, so the record should be read or reset before it is called.
 */
#include "app/app_info.h"

#include <filesystem>

#include "data/system_def.h"
#include "platform/ini_file.h"
#include "platform/known_folders.h"

namespace zr {

namespace {

// Holds the IniFile by reference, so it must not outlive `ini`. A missing string key reads as an
// empty string, and a missing number reads as the default passed in.
struct Reader {
  const IniFile& ini;
  std::string str(const char* section, const char* key) const { return ini.readString(section, key, ""); }
  std::int32_t num(const char* section, const char* key, int def) const { return ini.readInteger(section, key, def); }
};

}  // namespace

std::string AppInfoFile(const std::string& programPath) {
  return (std::filesystem::path(ProgramFilesDir(programPath)) / "AppInfo.ini").string();
}

int ReadAppInfo(const std::string& programPath, TAppInfoRec& info) {
  const std::filesystem::path file = AppInfoFile(programPath);
  std::error_code ec;
  // The error_code overload does not throw: an error while checking, such as a denied lookup, also
  // counts as a missing file and returns 0.
  if (!std::filesystem::exists(file, ec)) return 0;
  const IniFile ini(file.string());
  // Any load status other than Loaded returns -10 before `info` is touched, so the record keeps
  // whatever it held before the call.
  if (ini.status() != IniFile::LoadStatus::Loaded) return -10;
  return AppInfoFromIni(ini, info);
}

int AppInfoFromIni(const IniFile& ini, TAppInfoRec& info) {
  const Reader r{ini};

  info.OEM = r.str("Application", "OEM");
  // OEM decides whether the file counts at all. When the key is empty or absent, the record is
  // reset and -1 is returned, and none of the other sections are read.
  if (info.OEM.empty()) {
    ResetAppInfo(info);
    return -1;
  }
  info.Since = r.str("Application", "Since");
  info.RegKey = r.str("Application", "RegKey");
  info.VerTest = r.str("Application", "VerTest");
  // The version differences default to 0 when their keys are missing. DataListCnt below defaults
  // to 120, the same value as the struct's default and ResetAppInfo's value.
  info.VerMajorDiff = r.num("Application", "VerMajorDiff", 0);
  info.VerMinorDiff = r.num("Application", "VerMinorDiff", 0);
  info.VerRevDiff = r.num("Application", "VerRevDiff", 0);
  info.YojitsuServer = r.str("Application", "YojitsuServer");
  info.AppYojitsuRegKey = r.str("Application", "YojitsuRegKey");
  info.AppYojitsuSince = r.str("Application", "YojitsuSince");

  info.CompanyName = r.str("Company", "Name");
  info.CompanyZipCode = r.str("Company", "ZipCode");
  info.CompanyAddr = r.str("Company", "Addr");
  info.CompanyTel = r.str("Company", "TEL");
  info.CompanyFax = r.str("Company", "FAX");
  info.CompanyMail = r.str("Company", "Mail");
  info.CompanyUrl = r.str("Company", "URL");

  info.ZaimuAppName = r.str("Zaimu", "AppName");
  info.ZaimuAppTitle = r.str("Zaimu", "AppTitle");
  info.ZaimuAppTitleCL = r.str("Zaimu", "AppTitle_CL");
  info.ZaimuRegKey = r.str("Zaimu", "RegKey");
  info.ZaimuHomeDir = r.str("Zaimu", "HomeDir");
  info.ZaimuShareDir = r.str("Zaimu", "ShareDir");
  info.ZaimuServerDir = r.str("Zaimu", "ServerDir");
  info.ZaimuServerTempDir = r.str("Zaimu", "ServerTempDir");
  info.ZaimuDataDefFile = r.str("Zaimu", "DataDefFile");
  info.ZaimuDataFile = r.str("Zaimu", "DataFile");
  info.ZaimuDataBackupFile = r.str("Zaimu", "DataBackupFile");
  info.ZaimuDataIniFile = r.str("Zaimu", "DataIniFile");
  info.ZaimuDataInitFile = r.str("Zaimu", "DataInitFile");
  info.ZaimuDataListCnt = r.num("Zaimu", "DataListCnt", 120);
  info.ZaimuYojitsuServerDir = r.str("Zaimu", "YojitsuServerDir");

  info.DIrediAppTitle = r.str("DIredi", "AppTitle");
  info.DIrediDataDir = r.str("DIredi", "DataDir");
  info.DIrediWriteDirFmt = r.str("DIredi", "WriteDirFmt");

  info.RevozuraAppTitle = r.str("Revozura", "AppTitle");
  info.RevozuraRegKey = r.str("Revozura", "RegKey");
  info.RevozuraDataDir = r.str("Revozura", "DataDir");
  info.RevozuraDataBackupFile = r.str("Revozura", "DataBackupFile");

  info.MenuDataCon = r.str("Menu", "DataCon");
  info.MenuDataCon01 = r.str("Menu", "DataCon01");
  info.MenuDataCon02 = r.str("Menu", "DataCon02");
  info.MenuDataCon03 = r.str("Menu", "DataCon03");
  info.MenuYojitsu01 = r.str("Menu", "Yojitsu01");
  info.MenuYojitsu02 = r.str("Menu", "Yojitsu02");

  info.YojitsuAppTitle = r.str("Yojitsu", "AppTitle");
  info.YojitsuRegKey = r.str("Yojitsu", "RegKey");
  info.YojitsuHomeDir = r.str("Yojitsu", "HomeDir");
  return 1;
}

void ResetAppInfo(TAppInfoRec& info) {
  // Assigning a value-initialised record first clears every field the lines below do not set, such
  // as company contacts, the other sections and the version differences, which all become empty or
  // 0.
  info = TAppInfoRec{};
  info.OEM = "-";
  info.RegKey = "SOFTWARE\\Corvel\\Vovizavorad";
  info.CompanyName = "コルヴェル";
  info.ZaimuAppName = "varozuz";
  info.ZaimuAppTitle = "ルミナ財務";
  info.ZaimuRegKey = "Lumina";
  info.ZaimuHomeDir = "corvel/vovizavorad";
  info.ZaimuShareDir = "share";
  info.ZaimuServerDir = "/vovizavorad/data";
  info.ZaimuServerTempDir = "/vovizavorad/temp";
  // The two database file names come from the system definitions rather than literals, so they
  // stay in step with the rest of the program.
  info.ZaimuDataDefFile = kSystemDbFile;
  info.ZaimuDataFile = kUserDbFile;
  info.ZaimuDataBackupFile = "qxacc.fbk";
  info.ZaimuDataIniFile = "qxacc.ini";
  info.ZaimuDataInitFile = "acc%d.gbk";
  info.ZaimuDataListCnt = 120;
}

std::string FormatTemplateName(const std::string& format, int number) {
  std::string out = format;
  // Only the first "%d" is replaced, and any other % sequence stays as plain text. For example,
  // "acc%d.gbk" with 11 gives "acc11.gbk". A format without "%d" comes back unchanged, so every
  // generated name is then the same.
  if (const auto pos = out.find("%d"); pos != std::string::npos) out.replace(pos, 2, std::to_string(number));
  return out;
}

void ApplyAppInfo(const TAppInfoRec& info, LibraryState& state) {
  TLibrarySettings& lib = state.lib;
  lib.CompanyName = info.CompanyName;
  lib.CompanyUrl = info.CompanyUrl;
  lib.Since = info.Since;
  lib.AppName = info.ZaimuAppName;
  lib.AppTitle = info.ZaimuAppTitle;
  lib.HomeDir = info.ZaimuHomeDir;
  lib.ShareDir = info.ZaimuShareDir;
  lib.ServerDir = info.ZaimuServerDir;
  lib.ServerTempDir = info.ZaimuServerTempDir;
  lib.DataDefFile = info.ZaimuDataDefFile;
  lib.DataFile = info.ZaimuDataFile;
  lib.DataBackupFile = info.ZaimuDataBackupFile;
  lib.DataIniFile = info.ZaimuDataIniFile;
  // There are five numbers here, and the loop runs to InitBackupFiles.size(), so that array must
  // hold no more than five entries.
  static constexpr int kTemplateNumbers[] = {11, 21, 22, 23, 31};
  for (std::size_t i = 0; i < lib.InitBackupFiles.size(); ++i)
    lib.InitBackupFiles[i] = FormatTemplateName(info.ZaimuDataInitFile, kTemplateNumbers[i]);
  lib.DIrediDataDir = info.DIrediDataDir;
  lib.OtherHomeDir = info.YojitsuHomeDir;
  lib.RevozuraDataDir = info.RevozuraDataDir;
  lib.RevozuraBackupFile = info.RevozuraDataBackupFile;
  lib.DataListCnt = info.ZaimuDataListCnt;
  // The highlight colours are written only when EditionKind is 1 or 2. In any other edition they
  // are left as they were, not reset.
  if (state.EditionKind == 1 || state.EditionKind == 2) lib.HighlightColors = {0xF2FFEE, 0xD6FFC8, 0x008000};
}

}  // namespace zr
