/*
 * Creates a test database, runs an optional script on it, and drops it when the object is
 * destroyed, before its TempDir removes the folder.
 */
#include "testsupport/temp_database.h"

#include <filesystem>

namespace zr::testing {

// m_path may use m_dir here because m_dir is declared first and so is built first.
TempDatabase::TempDatabase(std::string_view script, const std::string& fileName) : m_path(m_dir.file(fileName)) {
  fb::Attachment att = fb::Attachment::create(m_path, params());
  if (!script.empty()) att.executeScript(script);
  att.detach();
}

TempDatabase::~TempDatabase() {
  std::error_code ec;
  if (!std::filesystem::exists(m_path, ec)) return;
  try {
    fb::Attachment att = connect();
    att.dropDatabase();
  } catch (...) {
    // The folder goes away below in any case.
  }
}

fb::ConnectParams TempDatabase::params() {
  fb::ConnectParams p;
  p.user = kTestDbUser;
  p.password = kTestDbPassword;
  return p;
}

fb::Attachment TempDatabase::connect() const { return fb::Attachment::connect(m_path, params()); }

}  // namespace zr::testing
