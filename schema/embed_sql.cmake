# The DDL scripts of the three databases, embedded into the program for the schema installer
# (src/data/schema_installer.cpp). Two uses of this file:
# - include()d from a CMakeLists.txt: zr_embed_schema_sql(<target>) adds a generated source that
#   holds every script below as a raw string literal, regenerated whenever a script changes;
# - run as a script (cmake -P) by that build step: writes the generated source.
# A new script is added to ZR_SCHEMA_SQL_FILES and to the layer list of the installer.

set(ZR_SCHEMA_SQL_FILES
  system/v10_0_0_base.sql
  system/v11_0_1_cloud.sql
  system/v12_0_0_read_only.sql
  system/v14_0_0.sql
  system/v14_0_0_child_place.sql
  system/server_routines.sql
  user/v10_0_0_base.sql
  user/v10_1_0.sql
  user/v11_0_1_cloud.sql
  user/v12_0_0_read_only.sql
  user/v13_0_0.sql
  user/v14_0_0.sql
  fileman/filetrans.sql
  fileman/server_routines.sql
)

if(CMAKE_SCRIPT_MODE_FILE)
  # Inputs: ZR_SCHEMA_DIR (this folder), ZR_SCHEMA_OUTPUT (the .cpp to write).
  set(delimiter "zrsql")
  set(out "// Generated from schema/*/*.sql by schema/embed_sql.cmake at build time. Do not edit.\n")
  string(APPEND out "#include \"data/schema_scripts.h\"\n\n")
  string(APPEND out "namespace zr::schema_scripts {\n\n")
  string(APPEND out "const EmbeddedScript kScripts[] = {\n")
  foreach(name IN LISTS ZR_SCHEMA_SQL_FILES)
    file(READ "${ZR_SCHEMA_DIR}/${name}" text)
    string(FIND "${text}" ")${delimiter}\"" clash)
    if(NOT clash EQUAL -1)
      message(FATAL_ERROR "${name} contains the raw-string delimiter )${delimiter}\"")
    endif()
    string(APPEND out "    {\"${name}\", R\"${delimiter}(${text})${delimiter}\"},\n")
  endforeach()
  string(APPEND out "};\n\n")
  string(APPEND out "const std::size_t kScriptCount = sizeof(kScripts) / sizeof(kScripts[0]);\n\n")
  string(APPEND out "}  // namespace zr::schema_scripts\n")
  file(WRITE "${ZR_SCHEMA_OUTPUT}" "${out}")
  return()
endif()

set(ZR_SCHEMA_DIR "${CMAKE_CURRENT_LIST_DIR}")

function(zr_embed_schema_sql target)
  set(output "${CMAKE_CURRENT_BINARY_DIR}/schema_scripts.cpp")
  set(inputs "")
  foreach(name IN LISTS ZR_SCHEMA_SQL_FILES)
    list(APPEND inputs "${ZR_SCHEMA_DIR}/${name}")
  endforeach()
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" "-DZR_SCHEMA_DIR=${ZR_SCHEMA_DIR}" "-DZR_SCHEMA_OUTPUT=${output}"
            -P "${ZR_SCHEMA_DIR}/embed_sql.cmake"
    DEPENDS ${inputs} "${ZR_SCHEMA_DIR}/embed_sql.cmake"
    COMMENT "Embedding the database schema scripts"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()
