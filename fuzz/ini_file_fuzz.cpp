// The INI reader from bytes, every read, and a write that must keep the file one key a line.
#include <cstdlib>

#include "fuzz_input.h"
#include "platform/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto pieces = zr::fuzz::piecesOf(zr::fuzz::textOf(data, size), 4);
  zr::IniFile ini = zr::IniFile::FromBytes(pieces.back());
  for (const std::string& section : ini.readSections()) {
    for (const std::string& key : ini.readSection(section)) {
      (void)ini.readString(section, key, "");
      (void)ini.readInteger(section, key, 0);
    }
    (void)ini.readSectionValues(section);
  }
  if (pieces.size() == 4) {
    ini.writeString(pieces[0], pieces[1], pieces[2]);
    // A written value comes back without any control character.
    for (const char c : ini.readString(pieces[0], pieces[1], "")) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) std::abort();
    }
    ini.deleteKey(pieces[0], pieces[1]);
    ini.eraseSection(pieces[0]);
  }
  long long value = 0;
  (void)zr::parseIntegerText(pieces.front(), value);
  return 0;
}
