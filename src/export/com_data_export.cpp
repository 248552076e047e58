/*
 * Sets up an export job for the HJ_G target and writes the header of its XML document. The
 * constructor works out the program, common and settings folders from the setup and the
 * environment, reads the product's name and version from the registry store, sets the fixed target
 * values, and reads the remembered settings last. The wizard then copies a data set in with
 * SetDataSet, and the writer calls SetSystemNode, which creates the root and must come first, then
 * SetBasicNode, whose content is chosen by the business prefix. The destructor writes the settings
 * back unless FWriteSettingsOnDestroy was cleared.
 */
#include "export/com_data_export.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "export/data_export_error.h"
#include "export/xml_save_doc.h"
#include "platform/ascii_text.h"
#include "platform/environment.h"
#include "platform/ini_file.h"
#include "platform/known_folders.h"
#include "platform/registry_store.h"

namespace zr {

namespace {

// Below the common application-data folder: the accounting product's common folder, and the
// settings folder below that.
constexpr char kMakerFolder[] = "corvel";
constexpr char kProductFolder[] = "vovizavorad";
constexpr char kIniFolder[] = "ini";
// Registry key paths are joined with a backslash on every platform.
constexpr char kRegistrySeparator = '\\';

// Maps a target code to its section in the settings file. A code missing from the table makes both
// ReadSettings and WriteSettings do nothing.
struct SettingsSection {
  const char* targetCode;
  const char* section;
};

constexpr std::array<SettingsSection, 9> kSettingsSections{{
    {"HJ", "HOJINZEI"},
    {"HJ_G", "HOJINZEI_G"},
    {"SY", "SYOUHIZEI"},
    {"UG", "UTIWAKESYO"},
    {"UG_G", "GAIKYOUSYO"},
    {"ST", "SYOTOKUZEI"},
    {"ST_G", "SYOTOKUZEI_G"},
    {"RC", "RENKETUNOUZEI"},
    {"RC_G", "RENKETUNOUZEI_G"},
}};

// The match is exact, so "HJ" does not find "HJ_G". For example, "HJ_G" gives "HOJINZEI_G", and
// "XX" gives null.
const char* settingsSection(std::string_view targetCode) {
  for (const auto& row : kSettingsSections) {
    if (targetCode == row.targetCode) return row.section;
  }
  return nullptr;
}

// Used with "%.2d": 14 gives "14", and 5 gives "05". snprintf cuts anything longer than 31
// characters.
std::string formatInt(const char* pattern, int value) {
  std::array<char, 32> buf{};
  std::snprintf(buf.data(), buf.size(), pattern, value);
  return buf.data();
}

// Dates in the BASIC node are written as eight digits, year first.
std::string yyyymmdd(DateTime value) { return formatDateTime("yyyymmdd", value); }

// Element names of the header.
constexpr char kReport[] = "REPORT";
constexpr char kSystem[] = "SYSTEM";
constexpr char kBasic[] = "BASIC";

// Business prefixes by branch of the BASIC node.
constexpr std::array<std::string_view, 8> kCorporatePrefixes{"HJ16", "HJ13", "UG16", "UG13",
                                                             "HJ18", "HJ19", "HJ21", "RC25"};
// Both entries are also in kCorporatePrefixes, so PATTERN is only reached from inside the
// corporate branch of SetBasicNode.
constexpr std::array<std::string_view, 2> kPatternPrefixes{"HJ21", "RC25"};
constexpr std::array<std::string_view, 3> kConsumptionTaxPrefixes{"SY13", "SY26", "SY31"};
constexpr char kIncomeTaxPrefix[] = "ST14";

// A linear scan with exact comparison; the lists have at most eight entries.
template <std::size_t N>
bool oneOf(const std::array<std::string_view, N>& list, std::string_view value) {
  for (const auto item : list) {
    if (item == value) return true;
  }
  return false;
}

// The fixed PATTERN subtree of the prefixes that carry it.
void addPattern(TXmlSaveDoc& doc, XmlNode basic) {
  // The subtree is constant: BS with CA, PPE and IOA, then PL. No job field goes into it.
  const XmlNode pattern = doc.AddNode(basic, "PATTERN");
  const XmlNode bs = doc.AddNode(pattern, "BS");
  const XmlNode ca = doc.AddNode(bs, "CA");
  doc.AddTextNode(ca, "Doubtful", "A2");
  const XmlNode ppe = doc.AddNode(bs, "PPE");
  doc.AddTextNode(ppe, "DepImp", "B6");
  const XmlNode ioa = doc.AddNode(bs, "IOA");
  doc.AddTextNode(ioa, "Doubtful", "C2");
  doc.AddTextNode(ioa, "DepImp", "D6");
  const XmlNode pl = doc.AddNode(pattern, "PL");
  doc.AddTextNode(pl, "Sales", "E3");
  doc.AddTextNode(pl, "Cos", "F1");
  doc.AddTextNode(pl, "Sga", "G1");
}

}  // namespace

// An empty registry path in the setup falls back to RegistryStore::defaultPath for this
// environment.
TComDataExport::TComDataExport(const Environment& env, ExportJobSetup setup)
    : m_productKeyPath(std::move(setup.ProductKeyPath)),
      m_productCode(std::move(setup.ProductCode)),
      m_registryPath(setup.RegistryPath.empty() ? RegistryStore::defaultPath(env) : std::move(setup.RegistryPath)) {
  // For example, "/opt/app/zeimon" gives FExeName "ZEIMON", FExeDir "/opt/app" and FExeDrive "/".
  // A bare "zeimon" gives an empty FExeDir and FExeDrive.
  const std::filesystem::path program(setup.ProgramPath);
  FExeName = AsciiUpper(program.filename().string());
  FExeDir = program.parent_path().string();
  FExeDrive = (!FExeDir.empty() && FExeDir.front() == '/') ? "/" : "";

  // Without a common application-data folder, the program's folder is used. A trailing '/' is
  // dropped so the join below adds exactly one. If both are empty, FCommonDir starts at the root.
  std::string common = KnownFolders(env).commonAppData();
  if (common.empty()) common = FExeDir;
  if (!common.empty() && common.back() == '/') common.pop_back();
  FCommonDir = common + "/" + kMakerFolder + "/" + kProductFolder;

  FIniDir = FCommonDir + "/" + kIniFolder;
  if (FIniDir != "/") {
    // The settings file is optional: when the folder cannot be made, reads give empty values.
    std::error_code ec;
    // The error_code overloads keep a failed check or creation from throwing, and ec is not looked
    // at afterward.
    if (!std::filesystem::is_directory(FIniDir, ec)) std::filesystem::create_directories(FIniDir, ec);
  }

  // Both values come from the subkey matched with major version 14. They are empty when the key or
  // value is missing, and then the caption carries no product name.
  FProgramName = ReadProductRegValue(kRequiredMajor, kRegValueProduct);
  FProgramVer = ReadProductRegValue(kRequiredMajor, kRegValueVersion);

  // With the constants shown this gives "14.0.0". FDataVerMinor and FDataVerMajor below give
  // "14.0" and "14".
  FRequiredVersion = std::to_string(kRequiredMajor) + "." + std::to_string(kRequiredMinor) + "." +
                     std::to_string(kRequiredRelease);

  FCaption = std::string(kCaptionHead) + FProgramName + kCaptionTail;

  FConnectedProgramVer = kConnectedProgramVer;
  FTargetName = kTargetNameHojinZeiGenka;
  FTargetCode = kTargetCodeHojinZeiGenka;
  FCallerFunctionId = setup.FunctionId;
  // A nonzero function number alone marks the file as coming from the caller, even when
  // FileFromCaller is false.
  FFileFromCaller = setup.FunctionId != 0 || setup.FileFromCaller;
  FGyoumuPrefix = kGyoumuPrefixHojinZeiGenka;

  FVersion = kFormatVersion;
  // FCallerFunctionId keeps the caller's raw number, including 0. FFunctionId, written to SYSTEM
  // and tested in SetBasicNode, becomes 1 when the caller gave none.
  FFunctionId = setup.FunctionId != 0 ? setup.FunctionId : 1;

  // "HJ_G" contains neither "ST" nor "SY", so the type is 1.
  FSyoriType = SyoriTypeFor(FTargetCode);

  FDataVerMinor = std::to_string(kRequiredMajor) + "." + std::to_string(kRequiredMinor);
  FDataVerMajor = std::to_string(kRequiredMajor);

  // The data-set fields get the same defaults as a default ExportDataSet, including closing day
  // 99, until SetDataSet replaces them.
  FKomonsakiName.clear();
  FNendo = 0;
  FJigyouNendoFrom = DateTime();
  FJigyouNendoTo = DateTime();
  FSimeDay = 99;
  FSyotokuSyurui = 0;
  FHasuuSyoukyaku = 0;
  FIncludeUtiwake = false;
  FDataFolder.clear();
  FStartMonthNo = FEndMonthNo = FLastMonthNo = 0;
  FTaxDefUH = FTaxKanni = FTaxJigyou = 0;
  FUriageZeigakuKeisan = FDataType = FCodeType = 0;

  // This must come before ReadSettings. Without a calling program, the remembered path then
  // replaces whatever the setup named.
  FExportFile = std::move(setup.ExportFile);

  // Runs last because it needs FTargetCode, FIniDir and FFileFromCaller set.
  ReadSettings();
}

TComDataExport::~TComDataExport() {
  if (!FWriteSettingsOnDestroy) return;
  try {
    (void)WriteSettings();
  } catch (...) {
    // The settings are a convenience for the next start; losing them must not end the program.
  }
}

// The order of the checks decides codes that contain both strings: "ST" is tested first, so such a
// code gives 2. For example, "SY" gives 0, and "ST_G" gives 2.
int TComDataExport::SyoriTypeFor(std::string_view targetCode) {
  if (targetCode.find("ST") != std::string_view::npos) return 2;
  if (targetCode.find("SY") != std::string_view::npos) return 0;
  return 1;
}

std::string TComDataExport::SettingsPath() const { return FIniDir + "/" + kSettingsFileName; }

void TComDataExport::ReadSettings() {
  const char* section = settingsSection(FTargetCode);
  if (section == nullptr) return;
  const IniFile ini(SettingsPath());
  FIniData = ini.readString(section, kSettingsKeyData, "");
  FKomonsakiName = ini.readString(section, kSettingsKeyKomonsaki, "");
  // A calling program chose the file; the remembered path is not used then, also when the
  // caller's function number is 0.
  if (!FFileFromCaller) FExportFile = ini.readString(section, kSettingsKeyExportFile, "");
}

// An unknown target code counts as success, because there is nothing to write. An Unreadable load
// returns false before any write, so a file that exists but could not be parsed is not replaced.
// Any other load status goes on to write and save.
bool TComDataExport::WriteSettings() {
  const char* section = settingsSection(FTargetCode);
  if (section == nullptr) return true;
  IniFile ini(SettingsPath());
  if (ini.status() == IniFile::LoadStatus::Unreadable) return false;
  ini.writeString(section, kSettingsKeyData, FIniData);
  ini.writeString(section, kSettingsKeyKomonsaki, FKomonsakiName);
  // This mirrors the condition in ReadSettings, so the remembered path is only kept for runs the
  // user started themselves.
  if (!FFileFromCaller) ini.writeString(section, kSettingsKeyExportFile, FExportFile);
  return ini.save();
}

std::string TComDataExport::ReadProductRegValue(int majorVersion, const std::string& valueName) const {
  const RegistryStore registry(m_registryPath);
  if (!registry.keyExists(m_productKeyPath)) return {};
  // Registry names are ASCII; the product's code and the subkey names are compared in lower case.
  const std::string pattern = AsciiLower(m_productCode) + formatInt("%.2d", majorVersion);
  const std::vector<std::string> names = registry.subKeys(m_productKeyPath);
  std::string keyPath = m_productKeyPath;
  while (!keyPath.empty() && keyPath.back() == kRegistrySeparator) keyPath.pop_back();
  // The scan runs from the end, so the last matching subkey in listing order wins. The first match
  // found returns even when it lacks the value, and earlier subkeys are not tried.
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (AsciiLower(*it).find(pattern) == std::string::npos) continue;
    const std::string subKey = keyPath.empty() ? *it : keyPath + kRegistrySeparator + *it;
    return registry.readString(subKey, valueName).value_or(std::string());
  }
  return {};
}

void TComDataExport::SetDataSet(const ExportDataSet& data) {
  FDataFolder = data.DataFolder;
  FKomonsakiName = data.Shougou;
  FNendo = data.Nendo;
  FJigyouNendoFrom = data.Kishu;
  FJigyouNendoTo = data.Kimatu;
  FSimeDay = data.Sime;
  FStartMonthNo = data.StartSlot;
  FEndMonthNo = data.EndSlot;
  // FLastMonthNo follows the end slot too, so both start out equal after each call.
  FLastMonthNo = data.EndSlot;
  FTaxDefUH = data.TaxDefUH;
  FTaxKanni = data.TaxKanni;
  FTaxJigyou = data.TaxJigyou;
  // This is reset on every call, so the consumption-tax branch writes "1" unless the field is set
  // afterward.
  FUriageZeigakuKeisan = 0;
  FDataType = data.DataType;
  FCodeType = data.CodeType;
  FSyotokuSyurui = 0;
  // For example, data type 2 with code type 4 gives 4, with code type 1 gives 1, and data type 1
  // gives 0 whatever the code type.
  if (data.DataType == 2) {
    FSyotokuSyurui = 1;
    if (data.CodeType == 2) FSyotokuSyurui = 3;
    if (data.CodeType == 4) FSyotokuSyurui = 4;
  }
}

void TComDataExport::SetSystemNode(TXmlSaveDoc& doc) {
  // CreateRootNode must run before any AddNode. SYSTEM's children are written in a fixed order,
  // with the numbers as decimal text.
  doc.CreateRootNode(kReport, "");
  const XmlNode system = doc.AddNode(nullptr, kSystem);
  doc.AddTextNode(system, "GYOUMUPREFIX", FGyoumuPrefix);
  doc.AddTextNode(system, "VERSION", std::to_string(FVersion));
  doc.AddTextNode(system, "FUNCTIONID", std::to_string(FFunctionId));
  doc.AddTextNode(system, "CONNECTEDPROGRAMVER", FConnectedProgramVer);
  doc.AddTextNode(system, "PROGRAMNAME", FProgramName);
  doc.AddTextNode(system, "PROGRAMVER", FProgramVer);
}

// The first branch whose prefix list matches wins. For this target's "HJ19" that is the corporate
// branch without PATTERN, so BASIC holds the name and the two dates.
void TComDataExport::SetBasicNode(TXmlSaveDoc& doc) {
  const XmlNode basic = doc.AddNode(nullptr, kBasic);
  doc.AddTextNode(basic, "KOMONSAKINAME", FKomonsakiName);

  if (oneOf(kCorporatePrefixes, FGyoumuPrefix)) {
    doc.AddTextNode(basic, "JIGYOUNENDOFROM", yyyymmdd(FJigyouNendoFrom));
    doc.AddTextNode(basic, "JIGYOUNENDOTO", yyyymmdd(FJigyouNendoTo));
    if (oneOf(kPatternPrefixes, FGyoumuPrefix)) addPattern(doc, basic);
    return;
  }
  if (oneOf(kConsumptionTaxPrefixes, FGyoumuPrefix)) {
    // A nonzero setting gives "2", otherwise "1". The same text is reused for the purchase side
    // below.
    const std::string uriage = FUriageZeigakuKeisan != 0 ? "2" : "1";
    doc.AddTextNode(basic, "JIGYOUNENDOFROM", yyyymmdd(FJigyouNendoFrom));
    doc.AddTextNode(basic, "JIGYOUNENDOTO", yyyymmdd(FJigyouNendoTo));
    doc.AddTextNode(basic, "HOUJINKOJINKUBUN", FDataType == 2 ? "2" : "1");
    doc.AddTextNode(basic, "KAZEIKUBUN", FTaxKanni != 0 ? "2" : "1");
    // Only "SY13" among the consumption-tax prefixes writes "2" here.
    doc.AddTextNode(basic, "KEIKASHOCHIKAZEISHISAN", FGyoumuPrefix == "SY13" ? "2" : "1");
    doc.AddTextNode(basic, "URIAGEZEIGAKUKEISAN", uriage);
    // Under the simplified tax the purchase-side computation does not apply.
    doc.AddTextNode(basic, "SHIIREZEIGAKUKEISAN", FTaxKanni != 0 ? "" : uriage);
    return;
  }
  // The income-tax prefix is split by function number: 1 or 3 come here and 2 or 4 go to the next
  // branch. Any other number, such as 5, ends at the throw.
  if (FGyoumuPrefix == kIncomeTaxPrefix && (FFunctionId == 1 || FFunctionId == 3)) {
    doc.AddTextNode(basic, "AOSIROKUBUN", "1");
    doc.AddTextNode(basic, "JIGYOUNENDOFROM", yyyymmdd(FJigyouNendoFrom));
    doc.AddTextNode(basic, "JIGYOUNENDOTO", yyyymmdd(FJigyouNendoTo));
    doc.AddTextNode(basic, "SYOTOKUSYURUI", std::to_string(FSyotokuSyurui));
    return;
  }
  if (FGyoumuPrefix == kIncomeTaxPrefix && (FFunctionId == 2 || FFunctionId == 4)) {
    // The rounding setting 0 truncate, 1 round half up, 2 round up in the target's own codes.
    const char* hasuu = "1";
    if (FHasuuSyoukyaku == 1) hasuu = "3";
    if (FHasuuSyoukyaku == 2) hasuu = "2";
    doc.AddTextNode(basic, "JIGYOUNENDOFROM", yyyymmdd(FJigyouNendoFrom));
    doc.AddTextNode(basic, "JIGYOUNENDOTO", yyyymmdd(FJigyouNendoTo));
    doc.AddTextNode(basic, "HASUU_SYOUKYAKU", hasuu);
    return;
  }
  // By this point KOMONSAKINAME is already in the document, so a caller that catches this
  // exception is left holding a partly written BASIC node.
  throw EDataExportError(kMsgUnknownGyoumuPrefix, kDetailUnknownGyoumuPrefix, kErrUnknownGyoumuPrefix);
}

// This base version always throws. A target that keeps totals has to override MakeTotals and
// LastTotals together.
void TComDataExport::MakeTotals() { throw std::logic_error("export job: this target takes no totals"); }

}  // namespace zr
