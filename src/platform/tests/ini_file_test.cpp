/*
 * Tests IniFile, which loads CR LF or LF settings text in CP932 and answers in UTF-8. Sections and
 * keys match in any letter case, and the first of a duplicate wins. Writes change only the lines
 * they touch, add new keys at the end of their section and new sections at the end of the file,
 * and strip control characters from values. save writes CP932 with CR LF and replaces the file
 * whole. It refuses symbolic links, keeps the file's permissions, and on failure leaves the old
 * file and no copy.
 */
#include "platform/ini_file.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "testsupport/fault_run.h"
#include "testsupport/temp_dir.h"

namespace zr {
namespace {

using testing::TempDir;

// A settings file as the accounting product leaves it: CR LF, CP932, comments, a duplicate
// section and a duplicate key, blanks and quotes around values.
const std::string kProductFile =
    "; written by the product\r\n"
    "[Application]\r\n"
    "OEM=Quosbex\r\n"
    "  RegKey  =  SOFTWARE\\Quosbex\\Lumina  \r\n"
    "Since=\"2009\"\r\n"
    "Quoted=' kept blanks '\r\n"
    "Mixed=\"a'\r\n"
    ";OEM=commented out\r\n"
    "no equals sign here\r\n"
    "oem=second\r\n"
    "\r\n"
    "[Zaimu]\r\n"
    "AppTitle=\x83\x8b\x83\x7e\x83\x69\x8d\xe0\x96\xb1\r\n"  // ルミナ財務
    "Empty=\r\n"
    "\r\n"
    "[application]\r\n"
    "OEM=duplicate section\r\n"
    "Only=in the duplicate\r\n";

TEST(IniFile, ReadsValuesWithTheProfileFunctionRules) {
  TempDir dir;
  // dir.write returns the path it wrote, which the constructor loads at once; status tells a
  // loaded file from a missing or unreadable one.
  const IniFile ini(dir.write("AppInfo.ini", kProductFile));
  ASSERT_EQ(ini.status(), IniFile::LoadStatus::Loaded);
  struct Row {
    const char* name;
    const char* section;
    const char* key;
    std::string expected;
  };
  // Trimming comes before quote removal, so the blanks inside ' kept blanks ' survive, and quotes
  // go only when the same mark opens and closes the value.
  const Row rows[] = {
      {"sections and keys ignore letter case", "APPLICATION", "oem", "Quosbex"},
      {"first key of a duplicate wins", "Application", "OEM", "Quosbex"},
      {"blanks around key and value are trimmed", "Application", "RegKey", "SOFTWARE\\Quosbex\\Lumina"},
      {"double quotes are removed", "Application", "Since", "2009"},
      {"single quotes are removed, blanks inside stay", "Application", "Quoted", " kept blanks "},
      {"unmatched quotes stay", "Application", "Mixed", "\"a'"},
      {"CP932 value is read as UTF-8", "Zaimu", "AppTitle", "ルミナ財務"},
      {"empty value is empty, not the default", "Zaimu", "Empty", ""},
      {"first section of a duplicate wins", "Application", "Only", "(default)"},
      {"missing key gives the default", "Zaimu", "DataFile", "(default)"},
      {"missing section gives the default", "Menu", "DataCon", "(default)"},
      {"a comment is no key", "Application", ";OEM", "(default)"},
      {"a line without = is no key", "Application", "no equals sign here", "(default)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ini.readString(row.section, row.key, "(default)"), row.expected);
  }
  // valueExists is true for a key with an empty value, so it tells an empty value from a missing
  // key, which readString cannot.
  EXPECT_TRUE(ini.valueExists("zaimu", "EMPTY"));
  EXPECT_FALSE(ini.valueExists("Zaimu", "DataFile"));
  EXPECT_TRUE(ini.sectionExists("ZAIMU"));
  EXPECT_FALSE(ini.sectionExists("Menu"));
}

TEST(IniFile, ListsSectionsKeysAndNameValueLines) {
  TempDir dir;
  const IniFile ini(dir.write("AppInfo.ini", kProductFile));
  // Each section is listed once, in file order and spelled as it first appears, so the duplicate
  // [application] is not listed again.
  EXPECT_EQ(ini.readSections(), (std::vector<std::string>{"Application", "Zaimu"}));
  // Only the keys of the first section of that name are given, as first spelled: oem=second
  // repeats OEM and Only sits in the duplicate section, so neither appears.
  EXPECT_EQ(ini.readSection("application"),
            (std::vector<std::string>{"OEM", "RegKey", "Since", "Quoted", "Mixed"}));
  // The values are as readString gives them, trimmed and unquoted, not as the lines are written.
  EXPECT_EQ(ini.readSectionValues("APPLICATION"),
            (std::vector<std::string>{"OEM=Quosbex", "RegKey=SOFTWARE\\Quosbex\\Lumina", "Since=2009",
                                      "Quoted= kept blanks ", "Mixed=\"a'"}));
  EXPECT_EQ(ini.readSectionValues("Zaimu"), (std::vector<std::string>{"AppTitle=ルミナ財務", "Empty="}));
  // A section that does not exist gives an empty list.
  EXPECT_TRUE(ini.readSectionValues("LOCAL").empty());
}

TEST(IniFile, ConvertsIntegersAsTheProductDoes) {
  struct Row {
    const char* name;
    const char* text;
    int expected;
  };
  // Decimal or $-hexadecimal text is taken. Hexadecimal is a 32-bit pattern, so $FFFFFFFF is -1.
  // Anything else, including 0x, inner blanks and values past 32 bits, gives the default passed
  // in.
  const Row rows[] = {
      {"decimal", "120", 120},
      {"signed decimal", "-42", -42},
      {"plus sign", "+7", 7},
      {"dollar hexadecimal", "$1F", 31},
      {"hexadecimal is a 32-bit pattern", "$FFFFFFFF", -1},
      {"quoted number", "\"15\"", 15},
      {"0x is no prefix", "0x1F", -99},
      {"blank inside", "1 2", -99},
      {"letters", "abc", -99},
      {"beyond 32 bits", "4294967296", -99},
      {"hexadecimal beyond 32 bits", "$100000000", -99},
      {"lone dollar", "$", -99},
      {"empty", "", -99},
  };
  TempDir dir;
  std::string file = "[N]\r\n";
  // Row i becomes key k<i> in section [N], so each row's index names its key.
  for (std::size_t i = 0; i < std::size(rows); ++i) file += "k" + std::to_string(i) + "=" + rows[i].text + "\r\n";
  const IniFile ini(dir.write("n.ini", file));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(ini.readInteger("N", "k" + std::to_string(i), -99), rows[i].expected);
  }
  EXPECT_EQ(ini.readInteger("N", "missing", 120), 120);
}

TEST(IniFile, ParsesIntegerTexts) {
  struct Row {
    const char* text;
    bool ok;
    long long value;
  };
  // parseIntegerText works in 64 bits and allows no blanks at either end. Decimal text must fit in
  // long long. A sign may come before the $, so -$10 is -16.
  const Row rows[] = {
      {"9223372036854775807", true, 9223372036854775807LL},
      {"-9223372036854775808", true, -9223372036854775807LL - 1},
      {"9223372036854775808", false, 0},
      {"-$10", true, -16},
      {"$7fffffffffffffff", true, 9223372036854775807LL},
      {" 1", false, 0},
      {"1 ", false, 0},
      {"-", false, 0},
      {"12a", false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    long long value = 0;
    EXPECT_EQ(parseIntegerText(row.text, value), row.ok);
    if (row.ok) {
      EXPECT_EQ(value, row.value);
    }
  }
}

TEST(IniFile, MissingFileReadsAsEmpty) {
  TempDir dir;
  const IniFile ini(dir.file("Zeimon.ini"));
  // A missing file is no error: reads give their defaults and there are no sections.
  EXPECT_EQ(ini.status(), IniFile::LoadStatus::Missing);
  EXPECT_EQ(ini.readString("HOJINZEI_G", "DATA", "d"), "d");
  EXPECT_EQ(ini.readInteger("APPLICATION", "CONNECT", 0), 0);
  EXPECT_TRUE(ini.readSections().empty());
}

TEST(IniFile, FolderInPlaceOfTheFileIsUnreadableAndNeverOverwritten) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("qxacc.ini"));
  // A folder where the file should be loads as Unreadable, and save must fail rather than remove
  // or replace that folder.
  IniFile ini(dir.file("qxacc.ini"));
  EXPECT_EQ(ini.status(), IniFile::LoadStatus::Unreadable);
  ini.writeString("DATASTS", "STATUS", "1");
  EXPECT_FALSE(ini.save());
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("qxacc.ini")));
}

TEST(IniFile, WritesAndReadsBackInCp932) {
  TempDir dir;
  const std::string path = dir.file("Zeimon.ini");
  IniFile ini(path);
  // An empty value is still written as a key with nothing after the equals sign.
  ini.writeString("HOJINZEI_G", "DATA", "");
  ini.writeString("HOJINZEI_G", "KOMONSAKI", "株式会社ﾃｽﾄ");
  ini.writeString("HOJINZEI_G", "EXPORTFILE", "/home/tester/連動.xml");
  ini.writeInteger("APPLICATION", "CONNECT", 2);
  ASSERT_TRUE(ini.save());

  // The file comes out in CP932 with CR LF, sections in the order first written, and a blank line
  // between sections.
  EXPECT_EQ(dir.read("Zeimon.ini"),
            "[HOJINZEI_G]\r\n"
            "DATA=\r\n"
            "KOMONSAKI=\x8a\x94\x8e\xae\x89\xef\x8e\xd0\xc3\xbd\xc4\r\n"
            "EXPORTFILE=/home/tester/\x98\x41\x93\xae.xml\r\n"
            "\r\n"
            "[APPLICATION]\r\n"
            "CONNECT=2\r\n");
  const IniFile again(path);
  // Reading back in other letter cases finds the same values, converted back to UTF-8.
  EXPECT_EQ(again.readString("hojinzei_g", "komonsaki", ""), "株式会社ﾃｽﾄ");
  EXPECT_EQ(again.readString("HOJINZEI_G", "EXPORTFILE", ""), "/home/tester/連動.xml");
  EXPECT_EQ(again.readInteger("APPLICATION", "CONNECT", 0), 2);
}

TEST(IniFile, RewritesOnlyWhatChanged) {
  TempDir dir;
  const std::string path = dir.write("varozuz.ini",
                                     "; settings\n"
                                     "[APPLICATION]\n"
                                     "TOP = 0\n"
                                     "connect=0\n"
                                     "CONNECT=1\n"
                                     "broken=\x83\x20value\n"
                                     "\n"
                                     "[LOCAL]\n"
                                     "USER=LUMINA\n"
                                     "\n"
                                     "[SERVER]\n"
                                     "USER=LUMINA");
  IniFile ini(path);
  EXPECT_EQ(ini.readString("APPLICATION", "broken", ""), "?value");  // lossy, never a crash
  ini.writeString("Application", "CONNECT", "2");                    // the first of the two
  ini.writeString("local", "HOSTNAME", "srv01");                    // new key, before the blank line
  ini.writeString("SBC", "USER", "LUMINA");                         // new section at the end
  ini.writeString("SBC", "HOSTNAME", "x\n[LOCAL]\nUSER=SYSDBA");     // stays one line
  ASSERT_TRUE(ini.save());
  // Untouched lines, including TOP = 0 with its blanks, the second CONNECT and the line whose
  // bytes do not convert, come back byte for byte. Only the line endings become CR LF, and the
  // last line gets one it lacked. A blank line sets off the new section.
  EXPECT_EQ(dir.read("varozuz.ini"),
            "; settings\r\n"
            "[APPLICATION]\r\n"
            "TOP = 0\r\n"
            "connect=2\r\n"
            "CONNECT=1\r\n"
            "broken=\x83\x20value\r\n"
            "\r\n"
            "[LOCAL]\r\n"
            "USER=LUMINA\r\n"
            "HOSTNAME=srv01\r\n"
            "\r\n"
            "[SERVER]\r\n"
            "USER=LUMINA\r\n"
            "\r\n"
            "[SBC]\r\n"
            "USER=LUMINA\r\n"
            "HOSTNAME=x [LOCAL] USER=SYSDBA\r\n");
}

TEST(IniFile, ValuesCarryNoControlCharacters) {
  TempDir dir;
  IniFile ini(dir.file("qxacc.ini"));
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"a\r\nb", "a b"},                       // CR LF is one blank
      {"a\rb\nc", "a b c"},                    // a lone CR or LF too
      {"x\x1b]0;title\x07y", "x]0;titley"},    // terminal escapes are dropped
      {"tab\there\x7f\x01", "tabhere"},       // every other control byte as well
      {"名前 $(id)", "名前 $(id)"},              // printable text stays as it is
  };
  // Each case is written under its own key, K0 to K4, and read back from a fresh load of the saved
  // file.
  for (std::size_t i = 0; i < rows.size(); ++i) ini.writeString("S", "K" + std::to_string(i), rows[i].first);
  ASSERT_TRUE(ini.save());
  const IniFile again(dir.file("qxacc.ini"));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].first);
    EXPECT_EQ(again.readString("S", "K" + std::to_string(i), "?"), rows[i].second);
  }
  // Only section S exists afterwards, so no line break inside a value started a section of its
  // own.
  EXPECT_EQ(again.readSections(), std::vector<std::string>{"S"});
}

// The attack: the data set's information file is made a link to a file of someone else; the
// save must neither write the operator's name into that file nor replace the link's target.
TEST(IniFile, SaveNeverWritesThroughASymbolicLink) {
  TempDir dir;
  const std::string victim = dir.write("home/.profile", "PATH=/usr/bin\n");
  std::filesystem::create_directories(dir.file("data/0001"));
  const std::string link = dir.file("data/0001/qxacc.ini");
  std::filesystem::create_symlink(victim, link);

  IniFile ini(link);
  ini.writeString("DATASTS", "USER", "$(touch pwned)");
  // store returns a ReplaceOutcome where save returns only true or false; a link at the path gives
  // Refused.
  EXPECT_EQ(ini.store(), ReplaceOutcome::Refused);
  EXPECT_EQ(dir.read("home/.profile"), "PATH=/usr/bin\n");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  // Only the link itself is left in the folder, with no temporary file beside it.
  EXPECT_EQ(testing::NamesIn(dir.file("data/0001")), std::vector<std::string>{"qxacc.ini"});

  // A dangling link is refused too: the save would otherwise create its target.
  const std::string dangling = dir.file("data/0001/Zeimon.ini");
  std::filesystem::create_symlink(dir.file("home/new.ini"), dangling);
  EXPECT_EQ(IniFile(dangling).store(), ReplaceOutcome::Refused);
  EXPECT_FALSE(std::filesystem::exists(dir.file("home/new.ini")));
}

TEST(IniFile, SaveUnderEveryFaultKeepsTheOldFileWholeAndLeavesNoCopy) {
  // For each entry of the fault table, the save run through SaveUnderFault must return false, keep
  // the old contents whole and leave no other name; each entry gets a fresh folder.
  for (const auto& fault : testing::FaultTable()) {
    SCOPED_TRACE(fault.name);
    TempDir dir;
    const std::string path = dir.write("varozuz.ini", "[LOCAL]\r\nPASSWORD=old\r\n");
    ::chmod(path.c_str(), 0600);
    IniFile ini(path);
    // The new value is longer than the old, so a write made in place and cut short would show in
    // the file's bytes.
    ini.writeString("LOCAL", "PASSWORD", "a new and longer secret");
    EXPECT_FALSE(testing::SaveUnderFault(fault, [&] { return ini.save(); }));
    EXPECT_EQ(dir.read("varozuz.ini"), "[LOCAL]\r\nPASSWORD=old\r\n");
    EXPECT_EQ(testing::NamesIn(dir.path()), std::vector<std::string>{"varozuz.ini"});
  }
}

TEST(IniFile, EraseSectionAndDeleteKeyLeaveNothingOfThatName) {
  TempDir dir;
  IniFile ini(dir.write("qxacc.ini",
                        "[DATASTS]\r\nSTATUS=2\r\nstatus=3\r\nHOST=pc1\r\n\r\n"
                        "[DATAINFO]\r\nSHOUGOU=A\r\n\r\n"
                        "[datainfo]\r\nSHOUGOU=B\r\n"));
  // Both sections named DataInfo go, whatever their case, and deleteKey removes both STATUS and
  // status while HOST stays.
  ini.eraseSection("DataInfo");
  ini.deleteKey("datasts", "Status");
  EXPECT_FALSE(ini.sectionExists("DATAINFO"));
  EXPECT_EQ(ini.readString("DATAINFO", "SHOUGOU", "none"), "none");
  EXPECT_EQ(ini.readString("DATASTS", "STATUS", "none"), "none");
  // Writing the erased section again makes it anew at the end of the file.
  ini.writeString("DATAINFO", "SHOUGOU", "C");
  ASSERT_TRUE(ini.save());
  EXPECT_EQ(dir.read("qxacc.ini"), "[DATASTS]\r\nHOST=pc1\r\n\r\n[DATAINFO]\r\nSHOUGOU=C\r\n");
}

TEST(IniFile, SaveIntoAMissingFolderFailsAndLeavesNothing) {
  TempDir dir;
  IniFile ini(dir.file("ini/Zeimon.ini"));
  ini.writeString("HOJINZEI_G", "DATA", "x");
  // save creates no missing folder: it fails and the temporary folder stays empty.
  EXPECT_FALSE(ini.save());
  EXPECT_FALSE(std::filesystem::exists(dir.file("ini")));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(IniFile, SaveReplacesTheFileAndKeepsItsPermissions) {
  TempDir dir;
  const std::string path = dir.write("varozuz.ini", "[LOCAL]\r\nPASSWORD=old\r\n");
  ::chmod(path.c_str(), 0600);
  IniFile ini(path);
  ini.writeString("LOCAL", "PASSWORD", "new");
  ASSERT_TRUE(ini.save());
  EXPECT_EQ(dir.read("varozuz.ini"), "[LOCAL]\r\nPASSWORD=new\r\n");
  // The replaced file keeps mode 0600 instead of the mode of a newly created file.
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

}  // namespace
}  // namespace zr
