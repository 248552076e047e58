// TdmHarness: one process's worth of data-module services for a test. A data module over a
// scripted UI, a failure log in the folder "log", a fixed time and computer name, and the
// folders of an installation below a base folder: "sys" for the system database, "temp" as
// TEMP (and WinTempDir), data folders as the test makes them. Databases are made through the
// embedded engine, or through a server when a name prefix ("localhost/<port>:") is given.
#pragma once

#include <memory>
#include <string>

#include "data/data_module.h"
#include "data/failure_log.h"
#include "data/fb_attachment.h"
#include "data/system_def.h"
#include "platform/environment.h"
#include "testsupport/scripted_ui.h"
#include "testsupport/sql_query.h"

namespace zr::testing {

class FirebirdServer;

struct TdmHarness {
  /// `base` must exist; `dbPrefix` goes before every database path the harness opens itself.
  TdmHarness(const std::string& base, const fb::ConnectParams& params, const std::string& dbPrefix = "");

  std::string base;
  fb::ConnectParams params;
  std::string dbPrefix;
  LibraryState state;
  FixedEnvironment env;
  FixedClock clock{DateTime::fromYmdHms(2024, 3, 5, 9, 7, 2).value()};
  ScriptedUi ui;
  int terminateCalls = 0;
  FailureLog log{state, ui, env, clock, [this] { return dm.IBDatabaseDAT.databaseName(); },
                 [this] { ++terminateCalls; }};
  TDM dm{state, ui, log, env};

  std::string path(const std::string& rel) const { return base + "/" + rel; }
  /// The failure log files as UTF-8 text.
  std::string logFile() const;
  std::string lastFile() const;

  /// The system database in SysDir, with the server routines unless told otherwise.
  void createSystemDatabase(bool serverRoutines = true) const;
  /// A user database qxacc.fdb in the data folder `rel` (made when missing); its folder.
  std::string createUserDatabase(const std::string& rel) const;
  /// A new attachment of the harness's own to a database file.
  fb::Attachment connect(const std::string& file) const;
};

/// A client/server installation on `server` (ClientServer mode, HostName server.host()): a
/// harness over `base`, a folder below the server's data root, whose databases lie on the
/// server, with its system database made.
std::unique_ptr<TdmHarness> serverHarness(const FirebirdServer& server, const std::string& base);

/// Overwrites the record index of the fullest data page of a schema table in a database file
/// (a file not in use), so that a full validation finds the damage.
void damageDataPage(const std::string& file);
/// Statements that fill ACCREG with enough rows for more than one data page.
std::string fillAccRegScript();

}  // namespace zr::testing
