/*
 * Owns one fresh folder made by mkdtemp under TMPDIR, or under /tmp when TMPDIR is unset or empty,
 * and removes it with everything in it in the destructor. write and read address files by name
 * through file(), which only joins path() and the name.
 */
#include "testsupport/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "platform/file_bytes.h"
#include "testsupport/test_files.h"

namespace zr::testing {

namespace {

std::string temporaryFolder() {
  const char* base = std::getenv("TMPDIR");
  return base != nullptr && *base != '\0' ? base : "/tmp";
}

}  // namespace

TempDir::TempDir() : TempDir(temporaryFolder()) {}

TempDir::TempDir(const std::string& base) {
  std::string pattern = base + "/zr-test-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable NUL-terminated buffer
  // rather than the string's own data.
  if (mkdtemp(buf.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  m_path = buf.data();
}

TempDir::~TempDir() {
  std::error_code ec;
  // Owner permissions are added first so remove_all can still enter folders a test made read-only;
  // both calls use the error_code forms, so a failure here does not throw from the destructor.
  std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(m_path, ec);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
  const std::filesystem::path path = file(name);
  std::filesystem::create_directories(path.parent_path());
  (void)WriteFileBytes(path.string(), bytes);
  return path.string();
}

std::string TempDir::read(const std::string& name) const { return fileBytes(file(name)); }

}  // namespace zr::testing
