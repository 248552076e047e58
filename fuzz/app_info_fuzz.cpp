// AppInfo.ini beside the program: read and applied to the library's state.
#include "app/app_info.h"
#include "data/system_def.h"
#include "fuzz_input.h"
#include "platform/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const zr::IniFile ini = zr::IniFile::FromBytes(std::string(zr::fuzz::textOf(data, size)));
  zr::TAppInfoRec info;
  if (zr::AppInfoFromIni(ini, info) == 1) {
    zr::LibraryState state;
    zr::ApplyAppInfo(info, state);
  }
  return 0;
}
