/*
 * Tests RegistryStore, which reads registry keys from an INI-style file with CRLF lines whose
 * section headers are backslash key paths. Key paths and value names match without regard to
 * letter case, and a key exists when any section lies at or below it. Only a section naming the
 * key itself carries values. A missing file reads as an empty registry, and defaultPath takes the
 * file from an environment variable or a fixed path.
 */
#include "platform/registry_store.h"

#include <gtest/gtest.h>

#include "platform/environment.h"
#include "testsupport/temp_dir.h"

namespace zr {
namespace {

using testing::TempDir;

// Key paths as sections; "qxacc1300" and "QXACC1401" exist only through deeper sections.
const std::string kRegistry =
    "[SOFTWARE\\Quosbex\\Lumina\\qxacc1400]\r\n"
    "Product=\x83\x8b\x83\x7e\x83\x69\x8d\xe0\x96\xb1\r\n"  // ルミナ財務
    "Version=14.0.0\r\n"
    "\r\n"
    "[SOFTWARE\\Quosbex\\Lumina\\qxacc1300\\Setup]\r\n"
    "Path=/opt/old\r\n"
    "\r\n"
    "[SOFTWARE\\Quosbex\\Lumina\\QXACC1401\\Setup\\Deep]\r\n"
    "[software\\quosbex\\lumina\\Qxacc1400]\r\n"
    "Version=shadowed\r\n"
    "[SOFTWARE\\Quosbex\\Lumina\\Qxacc_14]\r\n"
    "[SOFTWARE\\Quosbex\\LuminaTools]\r\n"
    "[\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System\\]\r\n"
    "EnableLUA=0\r\n";

TEST(RegistryStore, ListsDirectSubkeysInRegistryOrder) {
  TempDir dir;
  const RegistryStore registry(dir.write("registry.ini", kRegistry));
  struct Row {
    const char* name;
    const char* key;
    std::vector<std::string> expected;
  };
  // Worked case for the first row: the children are qxacc1400, qxacc1300, QXACC1401 and Qxacc_14.
  // The later "Qxacc1400" section adds no second entry, and the first spelling is kept. The list
  // is ordered by upper-cased name: QXACC1300, QXACC1400, QXACC1401, QXACC_14 ('1' sorts before
  // '_'). The top-level row counts SOFTWARE once, although one section writes it with a leading
  // backslash.
  const Row rows[] = {
      {"upper-case order, each once, deeper sections count", "SOFTWARE\\Quosbex\\Lumina",
       {"qxacc1300", "qxacc1400", "QXACC1401", "Qxacc_14"}},
      {"key path ignores letter case", "software\\QUOSBEX", {"Lumina", "LuminaTools"}},
      {"whole parts only: Lumina is not a prefix of LuminaTools", "SOFTWARE\\Quosbex\\Lumin", {}},
      {"top level", "", {"SOFTWARE"}},
      {"leading and trailing backslashes", "\\SOFTWARE\\Microsoft\\", {"Windows"}},
      {"missing key", "SOFTWARE\\Other", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(registry.subKeys(row.key), row.expected);
  }
}

TEST(RegistryStore, ReadsStringValues) {
  TempDir dir;
  const RegistryStore registry(dir.write("registry.ini", kRegistry));
  struct Row {
    const char* name;
    const char* key;
    const char* value;
    std::optional<std::string> expected;
  };
  // Version is read as "14.0.0" rather than "shadowed", so when two sections differ only in letter
  // case, the values come from the first one.
  const Row rows[] = {
      {"CP932 value", "SOFTWARE\\Quosbex\\Lumina\\qxacc1400", "Product", "ルミナ財務"},
      {"value name and key ignore letter case", "software\\QUOSBEX\\lumina\\QXACC1400", "VERSION", "14.0.0"},
      {"key named only by a deeper section has no values", "SOFTWARE\\Quosbex\\Lumina\\qxacc1300", "Path",
       std::nullopt},
      {"missing value", "SOFTWARE\\Quosbex\\Lumina\\qxacc1400", "InstallDir", std::nullopt},
      {"missing key", "SOFTWARE\\Quosbex\\Lumina\\qxacc1200", "Version", std::nullopt},
      {"leading backslash", "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System", "EnableLUA", "0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(registry.readString(row.key, row.value), row.expected);
  }
  // This key exists only as the parent of a deeper section, and that is enough for keyExists.
  EXPECT_TRUE(registry.keyExists("SOFTWARE\\Quosbex\\Lumina\\QXACC1401\\Setup"));
  EXPECT_FALSE(registry.keyExists("SOFTWARE\\Quosbex\\Lumina\\qxacc1402"));
}

TEST(RegistryStore, MissingFileIsAnEmptyRegistry) {
  TempDir dir;
  const RegistryStore registry(dir.file("registry.ini"));
  EXPECT_FALSE(registry.keyExists("SOFTWARE"));
  EXPECT_TRUE(registry.subKeys("SOFTWARE").empty());
  EXPECT_EQ(registry.readString("SOFTWARE", "Version"), std::nullopt);
}

TEST(RegistryStore, PathComesFromTheEnvironment) {
  FixedEnvironment env;
  // With the variable unset, or set but empty, the fixed path is used.
  EXPECT_EQ(RegistryStore::defaultPath(env), "/etc/zeimon/registry.ini");
  env.variables["ZEIMON_REGISTRY"] = "";
  EXPECT_EQ(RegistryStore::defaultPath(env), "/etc/zeimon/registry.ini");
  env.variables["ZEIMON_REGISTRY"] = "/srv/zeimon/registry.ini";
  EXPECT_EQ(RegistryStore::defaultPath(env), "/srv/zeimon/registry.ini");
}

}  // namespace
}  // namespace zr
