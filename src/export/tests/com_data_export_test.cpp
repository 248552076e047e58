/*
 * Tests a tax export job built on TComDataExport. Construction reads a fake registry and the
 * settings file that each JobTestEnv writes, and fills the job's identity, product name, version
 * and caption. Settings live in the section chosen by the target code: they are read at creation
 * and written back when the job is destroyed, unless writing was turned off or the target code is
 * outside the table. The static SyoriTypeFor and SetDataSet are checked against fixed tables of
 * inputs. Each case builds a fresh JobTestEnv, so no registry or settings file leaks between
 * cases.
 */
#include "export/com_data_export.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/hojin_zei_genka_data_export.h"
#include "job_test_env.h"
#include "platform/ini_file.h"

namespace zr {
namespace {

using testing::JobTestEnv;

// Registry text in INI form with CRLF line ends. The two qxacc1400 subkeys under the same product
// folder match, the second only when case is ignored. The 1300 subkey and the one under another
// folder do not match.
constexpr char kTwoVersions[] =
    "[SOFTWARE\\Quosbex\\Lumina\\qxacc1300]\r\nProduct=ルミナ財務 13\r\nVersion=13.5.0\r\n"
    "[SOFTWARE\\Quosbex\\Lumina\\qxacc1400]\r\nProduct=ルミナ財務\r\nVersion=14.0.0\r\n"
    "[SOFTWARE\\Quosbex\\Lumina\\QXACC1400PRO]\r\nProduct=ルミナ財務 Pro\r\nVersion=14.2.1\r\n"
    "[SOFTWARE\\Quosbex\\Other\\qxacc1500]\r\nProduct=別製品\r\nVersion=15.0.0\r\n";

// FConnectedProgramVer is 14.0.0 even though the last matching subkey of this registry gives
// 14.2.1 (see the next test), so it does not follow the registry's version. FDataVerMinor and
// FDataVerMajor cut "14.0.0" down to "14.0" and "14".
TEST(ComDataExportTest, ConstructionSetsTheTargetIdentityAndFolders) {
  JobTestEnv t;
  t.writeRegistry(kTwoVersions);
  THojinZeiGenkaDataExport job(t.env, t.setup());
  EXPECT_EQ(job.FExeName, "ZEIMON-RENDO");
  EXPECT_EQ(job.FExeDir, "/opt/zeimon/bin");
  EXPECT_EQ(job.FExeDrive, "/");
  EXPECT_EQ(job.FCommonDir, t.dir.file("common/corvel/vovizavorad"));
  EXPECT_EQ(job.FIniDir, t.iniDir());
  EXPECT_TRUE(std::filesystem::is_directory(t.iniDir()));
  EXPECT_EQ(job.FTargetName, "法人税のゼイモン（減価償却）");
  EXPECT_EQ(job.FTargetCode, "HJ_G");
  EXPECT_EQ(job.FGyoumuPrefix, "HJ19");
  EXPECT_EQ(job.FConnectedProgramVer, "14.0.0");
  EXPECT_EQ(job.FRequiredVersion, "14.0.0");
  EXPECT_EQ(job.FDataVerMinor, "14.0");
  EXPECT_EQ(job.FDataVerMajor, "14");
  EXPECT_EQ(job.FVersion, 1);
  EXPECT_EQ(job.FFunctionId, 1);
  EXPECT_EQ(job.FCallerFunctionId, 0);
  EXPECT_EQ(job.FSyoriType, 1);
  EXPECT_EQ(job.FSimeDay, 99);
  EXPECT_TRUE(job.FJigyouNendoFrom.isZero());
  EXPECT_TRUE(job.FKomonsakiName.empty());
}

// The caption is the fixed text with the product name spliced in. An empty product name still
// leaves both fixed parts around it.
TEST(ComDataExportTest, ProductNameAndVersionComeFromTheLastMatchingSubkey) {
  struct Row {
    const char* name;
    std::string registry;
    std::string productName;
    std::string productVer;
  };
  // In the last case "qxacc1400b" also matches, which shows a prefix match. Because it is the last
  // match and has neither Product nor Version, both come back empty even though an earlier subkey
  // holds them.
  const Row rows[] = {
      {"two matching subkeys: the last listed wins", kTwoVersions, "ルミナ財務 Pro", "14.2.1"},
      {"one matching subkey", "[SOFTWARE\\Quosbex\\Lumina\\qxacc1400]\r\nProduct=ルミナ財務\r\nVersion=14.0.0\r\n",
       "ルミナ財務", "14.0.0"},
      {"missing key gives empty values", "[SOFTWARE\\Quosbex\\Other\\qxacc1400]\r\nProduct=X\r\nVersion=1\r\n", "",
       ""},
      {"no subkey of the right major version", "[SOFTWARE\\Quosbex\\Lumina\\qxacc1300]\r\nProduct=X\r\n", "", ""},
      {"the last match lacks the value: no earlier match is tried",
       "[SOFTWARE\\Quosbex\\Lumina\\qxacc1400]\r\nProduct=ルミナ財務\r\nVersion=14.0.0\r\n"
       "[SOFTWARE\\Quosbex\\Lumina\\qxacc1400b]\r\nOther=1\r\n",
       "", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    JobTestEnv t;
    t.writeRegistry(row.registry);
    THojinZeiGenkaDataExport job(t.env, t.setup());
    EXPECT_EQ(job.FProgramName, row.productName);
    EXPECT_EQ(job.FProgramVer, row.productVer);
    EXPECT_EQ(job.FCaption, "法人税のゼイモン（平成21年度版 以降） from " + row.productName + "（減価償却）");
  }
}

// With no registry written, the product name is empty and the caption keeps " from " directly
// followed by the suffix.
TEST(ComDataExportTest, MissingRegistryFileGivesACaptionWithNothingBetweenItsParts) {
  JobTestEnv t;
  THojinZeiGenkaDataExport job(t.env, t.setup());
  EXPECT_EQ(job.FProgramName, "");
  EXPECT_EQ(job.FCaption, "法人税のゼイモン（平成21年度版 以降） from （減価償却）");
}

// functionId -1 means a caller passing function 0 with its own file. expectedKeysAfter lists the
// keys of the written section in file order.
struct SettingsRow {
  const char* name;
  int functionId;
  std::string exportFileArg;
  std::optional<std::string> settingsBefore;
  std::string expectedData;
  std::string expectedKomonsaki;
  std::string expectedExportFile;
  int expectedFunctionIdField;
  std::vector<std::string> expectedKeysAfter;
  std::string expectedExportFileAfter;
};

// HOJINZEI_G is the section for target code HJ_G. HOJINZEI is another target's section and must
// come through the write unchanged.
constexpr char kSettings[] =
    "[HOJINZEI]\r\nDATA=other\r\nKOMONSAKI=他社\r\nEXPORTFILE=/x/other.xml\r\n"
    "[HOJINZEI_G]\r\nDATA=d1\r\nKOMONSAKI=株式会社テスト\r\nEXPORTFILE=/home/u/前回.xml\r\n";

// The wizard changes the company name and the file; destroying the job writes the section back.
TEST(ComDataExportTest, SettingsAreReadAtCreationAndWrittenAtDestruction) {
  // Function 0 reads EXPORTFILE and stores function 1; a caller's function number is stored as
  // given. When the caller supplies the file, the remembered one is neither used nor overwritten.
  // With no settings file and a caller, the EXPORTFILE key is not written at all.
  const SettingsRow rows[] = {
      {"started without parameters: EXPORTFILE read and written", 0, "", kSettings, "d1", "株式会社テスト",
       "/home/u/前回.xml", 1, {"DATA", "KOMONSAKI", "EXPORTFILE"}, "/home/u/new.xml"},
      {"caller function 5: EXPORTFILE neither read nor written", 5, "/tmp/caller.xml", kSettings, "d1",
       "株式会社テスト", "/tmp/caller.xml", 5, {"DATA", "KOMONSAKI", "EXPORTFILE"}, "/home/u/前回.xml"},
      {"missing file: everything empty, then written", 0, "", std::nullopt, "", "", "", 1,
       {"DATA", "KOMONSAKI", "EXPORTFILE"}, "/home/u/new.xml"},
      {"caller function 0 with its file: the remembered file never replaces it", -1, "/tmp/caller0.xml", kSettings,
       "d1", "株式会社テスト", "/tmp/caller0.xml", 1, {"DATA", "KOMONSAKI", "EXPORTFILE"}, "/home/u/前回.xml"},
      {"missing file with a caller: no EXPORTFILE key", 7, "/tmp/c.xml", std::nullopt, "", "", "/tmp/c.xml", 7,
       {"DATA", "KOMONSAKI"}, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    JobTestEnv t;
    if (row.settingsBefore) t.writeSettings(*row.settingsBefore);
    {
      // Function -1 stands for a caller that passed its file with the function number 0.
      ExportJobSetup setup = t.setup(std::max(row.functionId, 0), row.exportFileArg);
      setup.FileFromCaller = row.functionId < 0;
      THojinZeiGenkaDataExport job(t.env, setup);
      EXPECT_EQ(job.FIniData, row.expectedData);
      EXPECT_EQ(job.FKomonsakiName, row.expectedKomonsaki);
      EXPECT_EQ(job.FExportFile, row.expectedExportFile);
      EXPECT_EQ(job.FFunctionId, row.expectedFunctionIdField);
      // These edits happen inside the block, so the job's destructor at the closing brace writes
      // them. Only a run without a caller changes the export file.
      job.FKomonsakiName = "新会社 & Co.";
      if (row.functionId == 0) job.FExportFile = "/home/u/new.xml";
    }
    // Read after the job is gone, so this is the file exactly as the destructor left it.
    const IniFile after(t.settingsPath());
    EXPECT_EQ(after.readSection("HOJINZEI_G"), row.expectedKeysAfter);
    EXPECT_EQ(after.readString("HOJINZEI_G", "DATA", "?"), row.expectedData);
    // The ampersand and spaces are stored and read back unchanged.
    EXPECT_EQ(after.readString("HOJINZEI_G", "KOMONSAKI", "?"), "新会社 & Co.");
    EXPECT_EQ(after.readString("HOJINZEI_G", "EXPORTFILE", ""), row.expectedExportFileAfter);
    if (row.settingsBefore) {
      EXPECT_EQ(after.readString("HOJINZEI", "KOMONSAKI", ""), "他社");
    }
  }
}

// Target code ST_G selects the SYOTOKUZEI_G section, which is put before the HJ_G settings in the
// same file.
TEST(ComDataExportTest, SettingsSectionFollowsTheTargetCode) {
  JobTestEnv t;
  t.writeSettings("[SYOTOKUZEI_G]\r\nDATA=s\r\nKOMONSAKI=所得\r\nEXPORTFILE=/s.xml\r\n" + std::string(kSettings));
  THojinZeiGenkaDataExport job(t.env, t.setup());

  // ReadSettings can be called again after construction and follows the current FTargetCode.
  job.FTargetCode = "ST_G";
  job.ReadSettings();
  EXPECT_EQ(job.FIniData, "s");
  EXPECT_EQ(job.FKomonsakiName, "所得");
  EXPECT_EQ(job.FExportFile, "/s.xml");

  // A target code outside the table neither reads nor writes.
  job.FTargetCode = "XX";
  job.FKomonsakiName = "unchanged";
  job.ReadSettings();
  EXPECT_EQ(job.FKomonsakiName, "unchanged");
  // The file is compared byte for byte, so a true return from WriteSettings here means success
  // without any change.
  const std::string before = t.dir.read("common/corvel/vovizavorad/ini/Zeimon.ini");
  EXPECT_TRUE(job.WriteSettings());
  EXPECT_EQ(t.dir.read("common/corvel/vovizavorad/ini/Zeimon.ini"), before);
  // HJ_G is restored so the destructor writes its own section as usual.
  job.FTargetCode = "HJ_G";
}

TEST(ComDataExportTest, SettingsThatCannotBeWrittenAreReportedAndTheDestructorGoesOn) {
  JobTestEnv t;
  // A plain file where the settings folder should be, so the write has nowhere to go.
  t.dir.write("blocker", "a file where a folder should be");
  auto job = std::make_unique<THojinZeiGenkaDataExport>(t.env, t.setup());
  job->FIniDir = t.dir.file("blocker");
  // The failure comes back as false rather than an exception.
  EXPECT_FALSE(job->WriteSettings());
  // The destructor writes too and must swallow the same failure; the blocker file is left
  // unchanged.
  EXPECT_NO_THROW(job.reset());
  EXPECT_EQ(t.dir.read("blocker"), "a file where a folder should be");
}

TEST(ComDataExportTest, AJobThatNeverRanWritesNoSettings) {
  JobTestEnv t;
  {
    THojinZeiGenkaDataExport job(t.env, t.setup());
    // With the flag cleared, the destructor does not even create the settings file.
    job.FWriteSettingsOnDestroy = false;
  }
  EXPECT_FALSE(std::filesystem::exists(t.settingsPath()));
}

TEST(ComDataExportTest, SyoriTypeDependsOnTheTargetCode) {
  struct Row {
    const char* code;
    int expected;
  };
  // The mapping is fixed by this table: "SY" gives 0 while "SYST" gives 2.
  const Row rows[] = {{"HJ_G", 1}, {"ST_G", 2}, {"SY", 0}, {"SYST", 2}, {"RC", 1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.code);
    EXPECT_EQ(TComDataExport::SyoriTypeFor(row.code), row.expected);
  }
}

TEST(ComDataExportTest, DataSetValuesAreCopiedWithTheIncomeKindRule) {
  struct Row {
    const char* name;
    int dataType;
    int codeType;
    int syotokuSyurui;
  };
  // An income kind is set only for DataType 2. CodeType 1, 2 and 4 give 1, 3 and 4; every other
  // DataType gives 0.
  const Row rows[] = {
      {"corporation: no income kind", 1, 2, 0},
      {"individual: business", 2, 1, 1},
      {"individual with code type 2: real estate", 2, 2, 3},
      {"individual with code type 4: agriculture", 2, 4, 4},
      {"medical corporation: none", 3, 4, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    JobTestEnv t;
    THojinZeiGenkaDataExport job(t.env, t.setup());
    // Set to 9 beforehand to show that SetDataSet resets it to 0.
    job.FUriageZeigakuKeisan = 9;
    ExportDataSet data;
    data.DataFolder = "/data/001";
    data.Shougou = "株式会社テスト";
    data.Nendo = 2023;
    data.Kishu = DateTime::date(2023, 4, 1);
    data.Kimatu = DateTime::date(2024, 3, 31);
    data.Sime = 31;
    data.StartSlot = 1;
    data.EndSlot = 12;
    data.TaxDefUH = 1;
    data.TaxKanni = 2;
    data.TaxJigyou = 3;
    data.DataType = row.dataType;
    data.CodeType = row.codeType;
    job.SetDataSet(data);
    EXPECT_EQ(job.FSyotokuSyurui, row.syotokuSyurui);
    EXPECT_EQ(job.FDataFolder, "/data/001");
    EXPECT_EQ(job.FKomonsakiName, "株式会社テスト");
    EXPECT_EQ(job.FNendo, 2023);
    EXPECT_EQ(job.FJigyouNendoFrom, DateTime::date(2023, 4, 1));
    EXPECT_EQ(job.FJigyouNendoTo, DateTime::date(2024, 3, 31));
    EXPECT_EQ(job.FSimeDay, 31);
    EXPECT_EQ(job.FStartMonthNo, 1);
    EXPECT_EQ(job.FEndMonthNo, 12);
    // FLastMonthNo is not set directly and equals EndSlot, 12.
    EXPECT_EQ(job.FLastMonthNo, 12);
    EXPECT_EQ(job.FTaxDefUH, 1);
    EXPECT_EQ(job.FTaxKanni, 2);
    EXPECT_EQ(job.FTaxJigyou, 3);
    EXPECT_EQ(job.FUriageZeigakuKeisan, 0);
    EXPECT_EQ(job.FDataType, row.dataType);
    EXPECT_EQ(job.FCodeType, row.codeType);
  }
}

}  // namespace
}  // namespace zr
