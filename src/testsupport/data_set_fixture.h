// Test fixture of the data-set tests: a data module over a temporary root with the stand-alone
// layout (<root>/DATA/qxaccdef.fdb and data folders <root>/DATA/0001, ...), real user databases
// built by the schema installer with the rows a test asks for, and the scripted UI. Creating a
// database throws (the test fails); everything is removed with the temporary root.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "data/data_module.h"
#include "data/fb_attachment.h"
#include "data/failure_log.h"
#include "data/schema_installer.h"
#include "data/system_def.h"
#include "platform/environment.h"
#include "testsupport/scripted_ui.h"
#include "testsupport/temp_dir.h"

namespace zr::testing {

/// The basic settings of a test data set (ACCDEF1 row REC 1 and what goes with it).
struct DataSetShape {
  SchemaVersion version = kUserSchemaCurrent;
  int dataType = 1;
  int codeType = 1;
  std::string entText = "テスト会社";
  std::string shougou = "株式会社テスト商事";
  int nendo = 12;
  std::string kishu = "2020-04-01";
  std::string kimatu = "2021-03-31";
  std::string kaisi = "2020-04-01";
  int sime = 99;
  int kaisino = 1;
  int siten = 0;
  int bumon = 0;
};

class DataSetHarness {
 public:
  DataSetHarness();
  ~DataSetHarness();
  DataSetHarness(const DataSetHarness&) = delete;
  DataSetHarness& operator=(const DataSetHarness&) = delete;

  /// <root>/DATA
  std::string dataRoot() const { return m_root.path() + "/DATA"; }
  /// <root>/DATA/%.4d
  std::string slotFolder(int rec) const;

  /// Creates the user database of a data set in `folder` (created when missing).
  void createDataSet(const std::string& folder, const DataSetShape& shape = {});
  /// Creates the system database in dataRoot() with `slots` empty rows of the data list
  /// (PASNAME slotFolder(rec)), and connects it.
  void createSystemDatabase(int slots = 3);
  /// Runs a script on the database file `path` in its own attachment.
  void exec(const std::string& path, const std::string& script) const;
  /// Runs a script on the user database of `folder`.
  void execData(const std::string& folder, const std::string& script) const;
  /// The first column of the first row of a query on the database file `path` as text ("" for
  /// no row or NULL).
  std::string query(const std::string& path, const std::string& sql) const;
  std::string userDb(const std::string& folder) const { return folder + "/qxacc.fdb"; }
  std::string systemDb() const { return dataRoot() + "/qxaccdef.fdb"; }

  TempDir m_root;
  /// Attachments of exec() and query(), kept open so that a database is not closed and opened
  /// again by the engine between the steps of a test.
  mutable std::map<std::string, fb::Attachment> m_attachments;
  fb::Attachment& attachment(const std::string& path) const;
  LibraryState state;
  ScriptedUi ui;
  FixedEnvironment env;
  FixedClock clock{DateTime::date(2024, 5, 1)};
  std::unique_ptr<FailureLog> log;
  std::unique_ptr<TDM> dm;
};

/// CP932 bytes of a UTF-8 text with CR LF line ends, for comparing information files.
std::string iniBytes(const std::string& utf8Lines);

}  // namespace zr::testing
