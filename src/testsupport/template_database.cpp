/*
 * Builds each named template database at most once per process, and once per schema across
 * processes, then hands out its path for copying. The file name joins a hash of the embedded
 * schema scripts with the name, so a changed script gives a new file. A build goes to a temporary
 * name and is renamed into place.
 */
#include "testsupport/template_database.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string_view>

#include <unistd.h>

#include "data/schema_scripts.h"
#include "platform/text_format.h"
#include "testsupport/temp_database.h"
#include "testsupport/temp_dir.h"

namespace zr::testing {

namespace fs = std::filesystem;

namespace {

// Test databases need no forced writes: each commit would wait for the disk. A template that
// keeps them only makes the tests slower, so a missing gfix is no failure.
void writeAsync(const std::string& path) {
  const std::string command = "gfix -write async -user " + std::string(kTestDbUser) + " '" + path + "' >/dev/null 2>&1";
  [[maybe_unused]] const int rc = std::system(command.c_str());
}

std::string schemaKey() {
  std::size_t hash = 0;
  for (std::size_t i = 0; i < schema_scripts::kScriptCount; ++i)
    hash = hash * 31 + std::hash<std::string_view>{}(schema_scripts::kScripts[i].text);
  // The mask clears the top bit, so the printed number is never negative and the file name never
  // gets a minus sign.
  return Format("%d", {static_cast<std::int64_t>(hash & 0x7fffffffffffffff)});
}

std::string templateFolder() {
  // Created on first need and removed at process exit, together with every template in it.
  static TempDir local;
  const char* build = std::getenv("ZR_BUILD_DIR");
  if (build == nullptr || *build == '\0') return local.path();
  const std::string folder = std::string(build) + "/test-templates";
  std::error_code ec;
  fs::create_directories(folder, ec);
  return ec ? local.path() : folder;
}

}  // namespace

std::string templateDatabase(const std::string& name, const BuildDatabase& build, bool asyncWrites) {
  static std::map<std::string, std::string> built;
  // The cache is keyed by name only, so a later call with the same name returns the first path
  // whatever build it passes.
  if (auto it = built.find(name); it != built.end()) return it->second;
  const std::string path = templateFolder() + "/" + schemaKey() + "-" + name + ".fdb";
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    // The process id stops two processes that build the same template from writing one temporary
    // file; the rename then puts a whole file in place.
    const std::string temp = path + "." + std::to_string(::getpid()) + ".tmp";
    fs::remove(temp, ec);
    const SchemaResult created = build(temp);
    if (!created.ok) throw std::runtime_error(name + ": " + created.error);
    if (asyncWrites) writeAsync(temp);
    fs::rename(temp, path);
  }
  return built.emplace(name, path).first->second;
}

void copyTemplateDatabase(const std::string& name, const BuildDatabase& build, bool asyncWrites,
                          const std::string& target) {
  fs::copy_file(templateDatabase(name, build, asyncWrites), target);
}

}  // namespace zr::testing
