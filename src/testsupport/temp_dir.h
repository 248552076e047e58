// TempDir: a fresh folder under the temporary folder for one test, removed with everything
// in it when the object goes away.
#pragma once

#include <string>

namespace zr::testing {

class TempDir final {
 public:
  TempDir();
  /// A folder below `base` instead of the temporary folder (e.g. "/dev/shm" for a test that
  /// writes and syncs many files and needs no disk).
  explicit TempDir(const std::string& base);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return m_path; }
  /// path() + "/" + name
  std::string file(const std::string& name) const { return m_path + "/" + name; }
  /// Writes raw bytes to a file below the folder (creating parent folders) and returns its path.
  std::string write(const std::string& name, const std::string& bytes) const;
  /// The raw bytes of a file below the folder; empty when it is missing.
  std::string read(const std::string& name) const;

 private:
  std::string m_path;
};

}  // namespace zr::testing
