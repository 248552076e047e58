// TComDataExport: the export job: target identity, the installed product's name and version
// (registry store), the chosen data set and the file path; it writes the header nodes and keeps
// three values in "Zeimon.ini" (read when created, written when destroyed). The fields keep the
// system's names and are public: the wizard reads and writes them. SetBasicNode throws
// EDataExportError; errors of the writer pass through.
#pragma once

#include <string>
#include <string_view>

#include "platform/date_time.h"

namespace zr {

class Environment;
class RegisterTotals;
class TXmlSaveDoc;

/// Identity of this program's target and the product version it needs.
inline constexpr char kTargetCodeHojinZeiGenka[] = "HJ_G";
inline constexpr char kGyoumuPrefixHojinZeiGenka[] = "HJ19";
inline constexpr char kConnectedProgramVer[] = "14.0.0";
inline constexpr char kTargetNameHojinZeiGenka[] = "法人税のゼイモン（減価償却）";
inline constexpr char kCaptionHead[] = "法人税のゼイモン（平成21年度版 以降） from ";
inline constexpr char kCaptionTail[] = "（減価償却）";
inline constexpr int kRequiredMajor = 14;
inline constexpr int kRequiredMinor = 0;
inline constexpr int kRequiredRelease = 0;
inline constexpr int kFormatVersion = 1;

/// The settings file in FIniDir and its keys.
inline constexpr char kSettingsFileName[] = "Zeimon.ini";
inline constexpr char kSettingsKeyData[] = "DATA";
inline constexpr char kSettingsKeyKomonsaki[] = "KOMONSAKI";
inline constexpr char kSettingsKeyExportFile[] = "EXPORTFILE";

/// Registry value names of the accounting product.
inline constexpr char kRegValueProduct[] = "Product";
inline constexpr char kRegValueVersion[] = "Version";

/// What the job takes from its surroundings when it is created.
struct ExportJobSetup {
  std::string ProgramPath;     ///< full path of the running program
  std::string ExportFile;      ///< file named by a calling program; empty when started without one
  int FunctionId = 0;          ///< function number of a calling program; 0 when started without one
  /// A calling program named the file (also with function number 0): the remembered file is
  /// then neither read nor written.
  bool FileFromCaller = false;
  std::string ProductKeyPath;  ///< the product's registry key path (application information Application/RegKey)
  std::string ProductCode;     ///< the product code (application information Zaimu/RegKey)
  std::string RegistryPath;    ///< the registry store file; empty: RegistryStore::defaultPath
};

/// The values of the chosen data set that the wizard hands to the job after data selection.
struct ExportDataSet {
  std::string DataFolder;
  std::string Shougou;  ///< company name (SHOUGOU)
  int Nendo = 0;
  DateTime Kishu;
  DateTime Kimatu;
  int Sime = 99;
  int StartSlot = 0;
  int EndSlot = 0;
  int TaxDefUH = 0;
  int TaxKanni = 0;
  int TaxJigyou = 0;
  int DataType = 0;
  int CodeType = 0;
};

class TComDataExport {
 public:
  /// Builds the job: folders (creating FIniDir when missing; a failure there is not reported),
  /// the product's name and version from the registry store, the target constants, then
  /// ReadSettings. `env` gives the common application-data folder; it is not kept.
  TComDataExport(const Environment& env, ExportJobSetup setup);
  /// Writes the settings (WriteSettings) unless FWriteSettingsOnDestroy was cleared; a failure
  /// is ignored, because a destructor cannot report it. Call WriteSettings first where a failure
  /// must be seen.
  virtual ~TComDataExport();
  TComDataExport(const TComDataExport&) = delete;
  TComDataExport& operator=(const TComDataExport&) = delete;

  /// Reads DATA, KOMONSAKI and, unless a caller chose the file, EXPORTFILE from the section of
  /// FTargetCode; a missing file, section or key reads as empty, an unknown target code reads
  /// nothing.
  void ReadSettings();
  /// Writes the same keys in the same order. False when the file could not be written (or
  /// exists but could not be read, so it is not overwritten); true for an unknown target code.
  [[nodiscard]] bool WriteSettings();

  /// Writes the document element "REPORT" and its SYSTEM node; the first call on a new writer.
  void SetSystemNode(TXmlSaveDoc& doc);
  /// Writes the BASIC node for FGyoumuPrefix; EDataExportError code 256 for a prefix without a
  /// branch (KOMONSAKINAME is written by then).
  void SetBasicNode(TXmlSaveDoc& doc);
  /// Writes the DATA node of the target; EDataExportError when there is nothing to write.
  virtual void WriteDataNode(TXmlSaveDoc& doc) = 0;
  /// Reads what WriteDataNode would write and keeps its totals (LastTotals), writing nothing;
  /// the same errors. A target without totals: std::logic_error.
  virtual void MakeTotals();
  /// The totals of the last WriteDataNode or MakeTotals whose reading went through; null
  /// before one did, and for a target without totals.
  virtual const RegisterTotals* LastTotals() const { return nullptr; }

  /// One string value of the accounting product's registry key: the last subkey (in listing
  /// order) whose lower-case name contains the lower-case product code followed by the major
  /// version as two digits. Empty when the key, a matching subkey or the value is missing.
  std::string ReadProductRegValue(int majorVersion, const std::string& valueName) const;

  /// Copies the chosen data set's values into the data-set fields, with FUriageZeigakuKeisan 0
  /// and FSyotokuSyurui 0, or for data type 2: 1, 3 for code type 2, 4 for code type 4.
  void SetDataSet(const ExportDataSet& data);

  /// The processing type for the data selection: 2 when the code contains "ST", else 0 when
  /// it contains "SY", else 1.
  static int SyoriTypeFor(std::string_view targetCode);
  /// Full path of the settings file.
  std::string SettingsPath() const;

  std::string FExeName;
  std::string FExeDir;
  std::string FExeDrive;  ///< "/" for a program on an absolute path: Linux has one root
  std::string FCommonDir;
  std::string FIniDir;
  std::string FCaption;
  std::string FTargetName;
  std::string FTargetCode;
  int FCallerFunctionId = 0;
  /// The file came from a calling program (a function number other than 0, or FileFromCaller).
  bool FFileFromCaller = false;
  /// Cleared by a program that stops before it ran: a job that never worked writes nothing.
  bool FWriteSettingsOnDestroy = true;
  std::string FGyoumuPrefix;
  int FVersion = 0;
  int FFunctionId = 0;
  std::string FConnectedProgramVer;
  std::string FProgramName;
  std::string FProgramVer;
  std::string FRequiredVersion;
  std::string FKomonsakiName;
  int FNendo = 0;
  DateTime FJigyouNendoFrom;
  DateTime FJigyouNendoTo;
  int FSimeDay = 99;
  int FSyotokuSyurui = 0;
  int FHasuuSyoukyaku = 0;
  bool FIncludeUtiwake = false;
  std::string FDataFolder;
  std::string FIniData;
  int FStartMonthNo = 0;
  int FEndMonthNo = 0;
  int FLastMonthNo = 0;
  int FTaxDefUH = 0;
  int FTaxKanni = 0;
  int FTaxJigyou = 0;
  int FUriageZeigakuKeisan = 0;
  int FDataType = 0;
  int FCodeType = 0;
  std::string FExportFile;
  int FSyoriType = 0;
  std::string FDataVerMinor;
  std::string FDataVerMajor;

 private:
  std::string m_productKeyPath;
  std::string m_productCode;
  std::string m_registryPath;
};

}  // namespace zr
