// The application-information file "AppInfo.ini" among the program's files (beside the
// program, or in the installation's data folder, see ProgramFilesDir): what the installed
// accounting product looks like (edition, folder and file names, titles). ReadAppInfo fills
// the record and reports a missing, empty or unreadable file by its result; ApplyAppInfo
// copies the values the shared library needs into its settings.
#pragma once

#include <cstdint>
#include <string>

namespace zr {

class IniFile;

struct LibraryState;

inline constexpr const char* kOemEditionValue = "VelnoraData";

struct TAppInfoRec {
  // [Application]
  std::string OEM;
  std::string Since;
  std::string RegKey;  ///< key path of the product in the registry
  std::string VerTest;
  std::int32_t VerMajorDiff = 0;
  std::int32_t VerMinorDiff = 0;
  std::int32_t VerRevDiff = 0;
  std::string YojitsuServer;
  // [Company]
  std::string CompanyName;
  std::string CompanyZipCode;
  std::string CompanyAddr;
  std::string CompanyTel;
  std::string CompanyFax;
  std::string CompanyMail;
  std::string CompanyUrl;
  // [Zaimu]
  std::string ZaimuAppName;  ///< base name of the application settings file, e.g. "varozuz"
  std::string ZaimuAppTitle; ///< product title, e.g. "ルミナ財務"
  std::string ZaimuAppTitleCL;
  std::string ZaimuRegKey;   ///< product code that names the registry subkeys
  std::string ZaimuHomeDir;
  std::string ZaimuShareDir;
  std::string ZaimuServerDir;
  std::string ZaimuServerTempDir;
  std::string ZaimuDataDefFile;
  std::string ZaimuDataFile;
  std::string ZaimuDataBackupFile;
  std::string ZaimuDataIniFile;
  std::string ZaimuDataInitFile;  ///< e.g. "acc%d.gbk"
  std::int32_t ZaimuDataListCnt = 120;
  // [DIredi]
  std::string DIrediAppTitle;
  std::string DIrediDataDir;
  std::string DIrediWriteDirFmt;
  // [Revozura]
  std::string RevozuraAppTitle;
  std::string RevozuraRegKey;
  std::string RevozuraDataDir;
  std::string RevozuraDataBackupFile;
  // [Menu]
  std::string MenuDataCon;
  std::string MenuDataCon01;
  std::string MenuDataCon02;
  std::string MenuDataCon03;
  // Keys of the maker's budgeting product; stored, not used: [Yojitsu] AppTitle, RegKey,
  // HomeDir; [Application] YojitsuRegKey, YojitsuSince; [Menu] Yojitsu01, Yojitsu02;
  // [Zaimu] YojitsuServerDir.
  std::string YojitsuAppTitle;
  std::string YojitsuRegKey;
  std::string YojitsuHomeDir;
  std::string AppYojitsuRegKey;
  std::string AppYojitsuSince;
  std::string MenuYojitsu01;
  std::string MenuYojitsu02;
  std::string ZaimuYojitsuServerDir;
};

/// Where the program at `programPath` keeps "AppInfo.ini": in ProgramFilesDir.
std::string AppInfoFile(const std::string& programPath);
/// Reads AppInfoFile(`programPath`).
/// 1 read; 0 file missing; -1 OEM value empty (the record is reset); -10 reading failed (the
/// values read so far stay). A folder in place of the file counts as a failed read.
int ReadAppInfo(const std::string& programPath, TAppInfoRec& info);
/// The reading of ReadAppInfo from the file's content: 1 read, -1 OEM value empty.
int AppInfoFromIni(const IniFile& ini, TAppInfoRec& info);
/// The built-in values of the standard edition, OEM "-".
void ResetAppInfo(TAppInfoRec& info);
/// Copies the values the shared library uses into `state.lib`, including the five template
/// backup names and, in the OEM editions, the data list's highlight colours.
void ApplyAppInfo(const TAppInfoRec& info, LibraryState& state);

/// `format` with its first "%d" replaced by `number`; the only place a text from the file is
/// used as a format, so it never reaches printf.
std::string FormatTemplateName(const std::string& format, int number);

}  // namespace zr
