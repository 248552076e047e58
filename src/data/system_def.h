// The process-wide state of the accounting library: the settings record TSystemDef, the data
// location mode, the edition and launch bytes, the settings copied from the application-
// information file, and the fatal-error flag of the failure log. One LibraryState lives for
// the whole process; it is created by the program entry and passed by reference to every
// object that reads or writes it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/message_records.h"

namespace zr {

/// Where the databases are: files on this computer, or on a data server.
enum class ConnectMode : std::uint8_t {
  StandAlone = 0,
  ClientServer = 1,  ///< "クライアント(C/S)"
  ServerBased = 2,
};

inline constexpr const char* kSystemDbFile = "qxaccdef.fdb";
inline constexpr const char* kUserDbFile = "qxacc.fdb";
inline constexpr const char* kFileManDbFile = "qxfileman.fdb";

/// The library's settings record. Folders are stored without a trailing separator.
struct TSystemDef {
  std::string AppName;
  std::string AppName2;
  std::string WinUserName;
  std::string PcName;
  int WinMajorVersion = 0;
  int MenuHeight = 0;
  int CaptionHeight = 0;
  int FrameHeight = 0;

  std::string ExeDir;
  std::string BaseDir;
  std::string PrintDir;
  std::string HelpDir;
  std::string SqlDir;
  std::string CommonDir;
  std::string IniDir;
  std::string LogDir;
  std::string TempDir;
  std::string WinTempDir;
  std::string WinSystemDir;
  std::string DocumentDir;
  std::string DIrediDir;
  std::string SysDir;
  std::string SettingsFile;

  std::string DataDir;       ///< folder of the chosen data set; empty when none
  std::string DataListPath;  ///< data place of the chosen data set
  std::string DataVersion;   ///< "major.minor1.minor2" of the opened data set
  std::string HostName;      ///< data server; empty in stand-alone mode
  std::string ServerTempPath;
  std::string DbUser = "LUMINA";
  std::string DbPassword;
  bool GoGlobal = false;
  bool UseGroup = false;
  std::int32_t GroupId = 10000;

  std::int32_t OpCode = 0;     ///< GroupId × 10000 + LoginCode
  std::int32_t LoginCode = 0;
  std::string OpName;
  std::int32_t JobLevel = 0;
  bool OfficeStaff = false;
  bool MyNumberAdmin = false;
  bool Shonin = false;
  std::int32_t Okiniiri = 0;
  std::int32_t FullAccess = 0;
  std::int32_t DataCheckKbn = 1;
  bool EraDisplay = false;  ///< operator shows dates with eras

  bool SharedAutoSync = false;
  bool DataDamaged = false;
  /// The two folders a destination choice hands back: "PATH1=<folder>\rPATH2=<list path>".
  std::string SelectedPaths;
  std::int32_t DataPlaceRec = 0;  ///< data place last shown (server modes)
  std::string ZenkaiDrive;        ///< shared-data mount point last used
};

/// Settings the library takes from the application-information file (ApplyAppInfo).
struct TLibrarySettings {
  std::string CompanyName;
  std::string CompanyUrl;
  std::string Since;
  std::string AppName;  ///< base name of the application settings file, e.g. "varozuz"
  std::string AppTitle; ///< product title, e.g. "ルミナ財務"
  std::string HomeDir;
  std::string ShareDir;
  std::string ServerDir;
  std::string ServerTempDir;
  std::string DataDefFile = kSystemDbFile;
  std::string DataFile = kUserDbFile;
  std::string DataBackupFile = "qxacc.fbk";
  std::string DataIniFile = "qxacc.ini";
  /// Template backups formed from DataInitFile with 11, 21, 22, 23 and 31.
  std::array<std::string, 5> InitBackupFiles;
  std::string DIrediDataDir;
  std::string OtherHomeDir;
  std::string RevozuraDataDir;
  std::string RevozuraBackupFile;
  std::int32_t DataListCnt = 120;
  /// Highlight colours of the data selection list.
  std::array<Color, 3> HighlightColors = {0xE1F0FF, 0x8EC7FF, 0x246BFF};
};

/// The three procedure slots through which the shared library reaches its host program.
/// Empty slots mean no host is installed.
struct LibraryHooks {
  /// Starts a library module by its registered name; -1 when nothing was started.
  std::function<int(const std::string& moduleName, int mode, const std::string& params)> ModuleCallHook;
  /// Asks the host a question identified by a number.
  std::function<int(int request, const std::string& text)> HostQueryHook;
  /// Verifies a data set and records damage; `result` is non-zero when it passed.
  std::function<void(const std::string& host, const std::string& dataFolder, bool silent, int& result)> DataCheckHook;

  void clear() { *this = LibraryHooks{}; }
};

struct LibraryState {
  TSystemDef sys;
  TLibrarySettings lib;
  ConnectMode connectMode = ConnectMode::StandAlone;
  std::uint8_t EditionKind = 0;  ///< 1 in the OEM edition
  std::uint8_t LaunchMode = 0;   ///< always 0 in this program
  std::string AppVersion;        ///< version text of this program, for the failure log
  bool FatalDbError = false;
  LibraryHooks hooks;
};

}  // namespace zr
