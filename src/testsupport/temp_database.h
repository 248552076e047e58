// TempDatabase: a fresh Firebird database for one test, created through the embedded engine in
// its own TempDir (dialect 3, default character set SJIS_0208) with an optional script run on
// it, and dropped with its folder when the object goes away. Creating it or running the script
// throws DbError; the clean-up never throws. Attachments the test opens must end before it.
#pragma once

#include <string>
#include <string_view>

#include "data/fb_attachment.h"
#include "testsupport/temp_dir.h"

namespace zr::testing {

/// The user of test databases; the embedded engine trusts the name and ignores the password.
constexpr const char* kTestDbUser = "LUMINA";
constexpr const char* kTestDbPassword = "tovmir";

class TempDatabase final {
 public:
  explicit TempDatabase(std::string_view script = {}, const std::string& fileName = "test.fdb");
  ~TempDatabase();
  TempDatabase(const TempDatabase&) = delete;
  TempDatabase& operator=(const TempDatabase&) = delete;

  /// The database file (a plain path: the embedded engine).
  const std::string& path() const { return m_path; }
  const TempDir& dir() const { return m_dir; }
  static fb::ConnectParams params();
  /// A new attachment to the database.
  fb::Attachment connect() const;

 private:
  TempDir m_dir;
  std::string m_path;
};

}  // namespace zr::testing
