// Schema installer: creates the system, user and file-manager databases from the DDL scripts
// of schema/ (embedded into the program at build time). A database is built layer by layer up
// to a schema version, so the databases of older product versions can be made as well.
// Failures come back in the result with the failing script and the database's message; a
// database that failed half-way is dropped again, so the path is free for another try.
#pragma once

#include <compare>
#include <string>
#include <string_view>

#include "data/fb_attachment.h"

namespace zr {

/// A schema version "major.minor1.minor2", stored in VERSION (system database) and
/// ACCVERSION (user database), row REC 1.
struct SchemaVersion {
  int major = 0;
  int minor1 = 0;
  int minor2 = 0;

  auto operator<=>(const SchemaVersion&) const = default;
  /// "%d.%d.%d"
  std::string text() const;
};

// System database layers: 10.0.0 base, 11.0.1 adds CLOUD to the data lists, 12.0.0 adds
// READ_ONLY, 14.0.0 is the current version (no change of structure).
inline constexpr SchemaVersion kSystemSchemaBase{10, 0, 0};
inline constexpr SchemaVersion kSystemSchemaCloud{11, 0, 1};
inline constexpr SchemaVersion kSystemSchemaReadOnly{12, 0, 0};
inline constexpr SchemaVersion kSystemSchemaCurrent{14, 0, 0};

// User database layers: 10.0.0 base (no optional ACCDEF1 columns, no TEIRITU250/TEIRITU200),
// 10.1.0 adds KESSAN_KIKAN, CASHFLOW_KIKAN1/2, SDAI_HASUU3, GENKA_HWORD6 and the two
// declining-balance flags, 11.0.1 WEB_HOLDER, CLOUD_LINE and CLOUD_TIME, 12.0.0 READ_ONLY,
// 13.0.0 KURIKOSI1/2, 14.0.0 is the current version (no change of structure).
inline constexpr SchemaVersion kUserSchemaBase{10, 0, 0};
inline constexpr SchemaVersion kUserSchemaCurrent{14, 0, 0};

/// Where this computer's database engine loads the UDR plugin (libzeimon_udr.so) from; the
/// engine's plugin folder is fixed at its build, the FIREBIRD root folder does not move it.
inline constexpr std::string_view kUdrPluginPath =
    "/usr/lib/x86_64-linux-gnu/firebird/3.0/plugins/udr/libzeimon_udr.so";

/// True when the plugin file exists at kUdrPluginPath.
bool udrPluginInstalled();

struct SchemaOptions {
  /// Also create the server routines of the UDR plugin (system database: file and directory
  /// procedures, password functions and LOGONUSERTEST, which checks passwords with them;
  /// file-manager database: the file/blob functions). The engine loads the plugin when they
  /// are created, so without the plugin installed on the database's server this fails.
  bool serverRoutines = true;
};

struct SchemaResult {
  bool ok = false;
  /// When not ok: what failed ("system/v10_0_0_base.sql: ..." or the creation itself) with
  /// the database's message.
  std::string error;
};

/// Creates the system database (qxaccdef.fdb) at `databaseName` (a path, or "host:path" on a
/// server) with the tables of `version`: every layer not above it, stamped with `version`
/// itself. An existing file, or a version below the base, is an error.
[[nodiscard]] SchemaResult createSystemDatabase(const std::string& databaseName, const fb::ConnectParams& params,
                                                SchemaVersion version = kSystemSchemaCurrent,
                                                SchemaOptions options = {});

/// Brings an existing system database of the current version up to this program's structure:
/// applies the layers of that version it lacks (the members of every data place). A database
/// that has them, or of an older version, is left as it is.
[[nodiscard]] SchemaResult upgradeSystemDatabase(const std::string& databaseName, const fb::ConnectParams& params);

/// Creates the user database (qxacc.fdb) of a data set, without rows of its own beyond the
/// version: the data set's settings are written by whoever creates the data set.
[[nodiscard]] SchemaResult createUserDatabase(const std::string& databaseName, const fb::ConnectParams& params,
                                              SchemaVersion version = kUserSchemaCurrent);

/// Creates the file-manager database (qxfileman.fdb).
[[nodiscard]] SchemaResult createFileManDatabase(const std::string& databaseName, const fb::ConnectParams& params,
                                                 SchemaOptions options = {});

/// The embedded text of a schema script, by its name below schema/ ("user/v10_1_0.sql");
/// empty when there is no such script.
std::string_view schemaScript(std::string_view name);

}  // namespace zr
