// Template databases of the tests: building a database from the schema scripts takes seconds,
// so each kind is built once and copied for every test that asks for it (a detached database
// file is a plain file; the copy is the same database). With ZR_BUILD_DIR (set by the main of
// the test programs) the built files are kept in the build folder's "test-templates" for every
// test process, named after the embedded schema scripts, so a changed schema builds anew; they
// appear by rename, so parallel test processes never see half a file. Without it they live in
// a temporary folder of the process.
#pragma once

#include <functional>
#include <string>

#include "data/schema_installer.h"

namespace zr::testing {

/// Builds a database at the path it is given.
using BuildDatabase = std::function<SchemaResult(const std::string& path)>;

/// The template file of `name` (a file name part: kind, version, user), built with `build`
/// the first time any test process asks for it; `build` failing throws std::runtime_error.
/// `asyncWrites` turns the template's forced writes off (every copy inherits it).
std::string templateDatabase(const std::string& name, const BuildDatabase& build, bool asyncWrites);

/// Copies the template of `name` to `target` (which must not exist).
void copyTemplateDatabase(const std::string& name, const BuildDatabase& build, bool asyncWrites,
                          const std::string& target);

}  // namespace zr::testing
