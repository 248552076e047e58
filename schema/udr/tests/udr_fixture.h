// UdrTest: a fresh embedded database per test with the plugin's routines declared as the
// schema declares them, a folder "root" (the only configured root, holding the database "udr.fdb")
// and a folder "outside" beside it. The embedded engine runs in the test process and loads the plugin from this
// build, through an engine configuration made once per process (see udr_fixture.cpp).
// Database errors surface as zr::DbError.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "data/fb_attachment.h"
#include "data/fb_transaction.h"
#include "testsupport/temp_dir.h"

namespace zr::testing {

class UdrTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Absolute paths below the test's root folder and its sibling "outside".
  std::string inRoot(const std::string& rel) const { return m_dir.file("root/" + rel); }
  std::string outside(const std::string& rel) const { return m_dir.file("outside/" + rel); }
  const TempDir& dir() const { return m_dir; }

  /// The roots the engine sees (ZEIMON_UDR_ROOTS); std::nullopt unsets the variable.
  static void setRoots(const std::optional<std::string>& roots);

  // The routines through SQL, as the programs call them.
  int fileOperation(const std::string& mode, const std::string& path1, const std::string& path2);
  int directoryTest(const std::string& mode, const std::string& path);
  std::string longToShortFileName(const std::string& longName);
  std::optional<std::string> passwordHash(const std::optional<std::string>& password);
  int passwordVerify(const std::optional<std::string>& password,
                     const std::optional<std::string>& stored);

  fb::Transaction& transaction() { return *m_tra; }

 private:
  TempDir m_dir;
  fb::Attachment m_att;
  std::unique_ptr<fb::Transaction> m_tra;
};

}  // namespace zr::testing
