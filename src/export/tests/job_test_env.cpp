/*
 * Gives each test its own environment inside a TempDir. The common application-data variable
 * points at dir/common, which is created at once. The helper methods write the registry store and
 * settings file as CP932 from UTF-8 text and fill an ExportJobSetup that points at them.
 */
#include "job_test_env.h"

#include <filesystem>

#include "platform/cp932.h"

namespace zr::testing {

JobTestEnv::JobTestEnv() {
  env.variables["ZEIMON_COMMON_APPDATA"] = dir.file("common");
  env.program = "/opt/zeimon/bin/zeimon-rendo";
  // The folder is created before any test writes below it.
  std::filesystem::create_directories(dir.file("common"));
}

void JobTestEnv::writeRegistry(const std::string& utf8) const { dir.write("registry.ini", utf8ToCp932(utf8).value()); }

std::string JobTestEnv::iniDir() const { return dir.file("common/corvel/vovizavorad/ini"); }

std::string JobTestEnv::settingsPath() const { return iniDir() + "/Zeimon.ini"; }

void JobTestEnv::writeSettings(const std::string& utf8) const {
  // This path must stay equal to settingsPath(), which tests use to read the file back.
  dir.write("common/corvel/vovizavorad/ini/Zeimon.ini", utf8ToCp932(utf8).value());
}

// RegistryPath points into the temp folder, so a job reads exactly what writeRegistry wrote.
ExportJobSetup JobTestEnv::setup(int functionId, std::string exportFile) const {
  ExportJobSetup s;
  s.ProgramPath = env.program;
  s.ExportFile = std::move(exportFile);
  s.FunctionId = functionId;
  s.ProductKeyPath = kProductKeyPath;
  s.ProductCode = kProductCode;
  s.RegistryPath = dir.file("registry.ini");
  return s;
}

}  // namespace zr::testing
