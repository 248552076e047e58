// The SQL script splitter and the ":NAME" parameter converter.
#include "data/fb_statement.h"
#include "data/sql_scan.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view sql = zr::fuzz::textOf(data, size);
  for (const std::string& statement : zr::fb::splitSqlScript(sql)) (void)zr::fb::convertNamedParams(statement);
  (void)zr::fb::convertNamedParams(sql);
  return 0;
}
