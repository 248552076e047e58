// A data set's information file as the data list reads it.
#include "data/data_infomation.h"
#include "fuzz_input.h"
#include "platform/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)zr::InfoRecFromIni(zr::IniFile::FromBytes(std::string(zr::fuzz::textOf(data, size))));
  return 0;
}
