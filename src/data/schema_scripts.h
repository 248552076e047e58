// The DDL scripts of schema/ as the build embeds them (schema/embed_sql.cmake generates the
// definitions): name relative to schema/ ("system/v10_0_0_base.sql") and UTF-8 text. Static
// data of the program; nothing here fails or allocates.
#pragma once

#include <cstddef>
#include <string_view>

namespace zr::schema_scripts {

struct EmbeddedScript {
  std::string_view name;
  std::string_view text;
};

extern const EmbeddedScript kScripts[];
extern const std::size_t kScriptCount;

}  // namespace zr::schema_scripts
