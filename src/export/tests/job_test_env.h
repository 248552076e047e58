// Test helper: a temporary common application-data folder, registry store and settings file
// for export jobs, with the accounting product registered under "SOFTWARE\Quosbex\Lumina".
#pragma once

#include <string>

#include "export/com_data_export.h"
#include "platform/environment.h"
#include "testsupport/temp_dir.h"

namespace zr::testing {

inline constexpr char kProductKeyPath[] = "SOFTWARE\\Quosbex\\Lumina";
inline constexpr char kProductCode[] = "QXACC";

class JobTestEnv {
 public:
  JobTestEnv();

  /// Writes the registry store from UTF-8 text (stored in CP932 as the store expects).
  void writeRegistry(const std::string& utf8) const;
  /// Writes Zeimon.ini from UTF-8 text (stored in CP932).
  void writeSettings(const std::string& utf8) const;
  std::string settingsPath() const;
  std::string iniDir() const;

  ExportJobSetup setup(int functionId = 0, std::string exportFile = {}) const;

  TempDir dir;
  FixedEnvironment env;
};

}  // namespace zr::testing
