/*
 * Builds a database by collecting the layer scripts of a table up to the requested version,
 * checking that each one is embedded, creating the file, running the scripts in order and stamping
 * the version row. The three create functions differ only in the Build they pass: the layer table,
 * an optional routines script and the version stamp statement. Any database error after creation
 * drops the new file and reports the step that failed. upgradeSystemDatabase instead connects to
 * an existing system database and adds only the child-place layer, and only when the version row
 * says current and the column is absent.
 */
#include "data/schema_installer.h"

#include <filesystem>
#include <span>
#include <system_error>
#include <vector>

#include "data/db_error.h"
#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "data/schema_scripts.h"

namespace zr {

namespace {

// Members of every data place: a layer of the current version that is also applied to a
// database of that version built before it.
constexpr std::string_view kSystemChildPlaceLayer = "system/v14_0_0_child_place.sql";

// One script of a database's build and the lowest schema version that includes it; each table
// lists its layers in ascending version order, which buildDatabase relies on when it stops at the
// first layer above the target.
struct Layer {
  SchemaVersion version;
  std::string_view script;
};

// Two layers share the current version: a new current database gets both, while an existing one
// gets the second only through upgradeSystemDatabase.
constexpr Layer kSystemLayers[] = {
    {kSystemSchemaBase, "system/v10_0_0_base.sql"},
    {kSystemSchemaCloud, "system/v11_0_1_cloud.sql"},
    {kSystemSchemaReadOnly, "system/v12_0_0_read_only.sql"},
    {kSystemSchemaCurrent, "system/v14_0_0.sql"},
    {kSystemSchemaCurrent, kSystemChildPlaceLayer},
};

constexpr Layer kUserLayers[] = {
    {kUserSchemaBase, "user/v10_0_0_base.sql"},
    {{10, 1, 0}, "user/v10_1_0.sql"},
    {{11, 0, 1}, "user/v11_0_1_cloud.sql"},
    {{12, 0, 0}, "user/v12_0_0_read_only.sql"},
    {{13, 0, 0}, "user/v13_0_0.sql"},
    {kUserSchemaCurrent, "user/v14_0_0.sql"},
};

// There is a single layer, and createFileManDatabase builds at that layer's own version, so the
// version check in buildDatabase always passes here.
constexpr Layer kFileManLayers[] = {
    {{1, 0, 0}, "fileman/filetrans.sql"},
};

// Routine scripts run after every layer, and only when SchemaOptions::serverRoutines is set.
constexpr std::string_view kSystemRoutines = "system/server_routines.sql";
constexpr std::string_view kFileManRoutines = "fileman/server_routines.sql";

// The version row of each database, stamped with the version asked for.
constexpr std::string_view kStampSystemVersion =
    "UPDATE VERSION SET MAJOR=:MAJOR,MINOR1=:MINOR1,MINOR2=:MINOR2 WHERE REC=1";
constexpr std::string_view kStampUserVersion =
    "UPDATE ACCVERSION SET MAJOR=:MAJOR,MINOR1=:MINOR1,MINOR2=:MINOR2 WHERE REC=1";

struct Build {
  std::span<const Layer> layers;
  SchemaVersion version;
  std::string_view routines;      // empty: none
  std::string_view stampVersion;  // empty: the database keeps no version row
};

// Runs in its own read-committed transaction, committed before the attachment detaches; an UPDATE
// that matches no REC 1 row changes nothing and raises no error.
void stampVersion(fb::Attachment& attachment, std::string_view sql, SchemaVersion version) {
  fb::Transaction tra(attachment, fb::TransactionKind::ReadCommitted);
  tra.start();
  fb::Statement st(tra, sql);
  st.setInt("MAJOR", version.major);
  st.setInt("MINOR1", version.minor1);
  st.setInt("MINOR2", version.minor2);
  st.execute();
  tra.commit();
}

SchemaResult buildDatabase(const std::string& databaseName, const fb::ConnectParams& params, const Build& build) {
  // Versions compare member by member (major, then minor1, then minor2), so 9.9.9 is refused
  // against a 10.0.0 base while 10.0.1 passes.
  if (build.version < build.layers.front().version) {
    return {false, "schema version " + build.version.text() + " is older than the first version " +
                       build.layers.front().version.text() + " of this database"};
  }

  std::vector<std::string_view> scripts;
  for (const Layer& layer : build.layers) {
    // For the system database at 12.0.0 this keeps the base, cloud and read-only scripts and stops
    // at the first 14.0.0 layer.
    if (build.version < layer.version) break;
    scripts.push_back(layer.script);
  }
  if (!build.routines.empty()) scripts.push_back(build.routines);
  // Every script is looked up before the database is created, so a missing script never leaves an
  // empty file behind.
  for (std::string_view name : scripts) {
    if (schemaScript(name).empty()) return {false, std::string(name) + ": not embedded in this program"};
  }

  fb::Attachment attachment;
  try {
    // A failed creation returns at once, because there is no database yet to drop.
    attachment = fb::Attachment::create(databaseName, params, "SJIS_0208");
  } catch (const DbError& e) {
    return {false, "create " + databaseName + ": " + e.message};
  }

  // Holds the script name or stage in progress, so the error text can say where the build stopped.
  std::string_view step;
  try {
    for (std::string_view name : scripts) {
      step = name;
      attachment.executeScript(schemaScript(name));
    }
    if (!build.stampVersion.empty()) {
      step = "version stamp";
      stampVersion(attachment, build.stampVersion, build.version);
    }
    attachment.detach();
    return {true, {}};
  } catch (const DbError& e) {
    // A half-built database is of no use to anyone: drop it so the path is free again.
    try {
      // Only a connected attachment can drop its database; an error while dropping is swallowed.
      if (attachment.isConnected()) attachment.dropDatabase();
    } catch (const DbError&) {
      // The original failure is the one worth reporting.
    }
    return {false, std::string(step) + ": " + e.message};
  }
}

}  // namespace

std::string SchemaVersion::text() const {
  return std::to_string(major) + "." + std::to_string(minor1) + "." + std::to_string(minor2);
}

// The error_code overload turns an unreadable path into false instead of an exception.
bool udrPluginInstalled() {
  std::error_code ec;
  return std::filesystem::is_regular_file(std::filesystem::path(kUdrPluginPath), ec);
}

// Linear search over the embedded table; the first entry with exactly this name wins.
std::string_view schemaScript(std::string_view name) {
  for (std::size_t i = 0; i < schema_scripts::kScriptCount; ++i) {
    if (schema_scripts::kScripts[i].name == name) return schema_scripts::kScripts[i].text;
  }
  return {};
}

SchemaResult createSystemDatabase(const std::string& databaseName, const fb::ConnectParams& params,
                                  SchemaVersion version, SchemaOptions options) {
  return buildDatabase(databaseName, params,
                       Build{kSystemLayers, version, options.serverRoutines ? kSystemRoutines : std::string_view{},
                             kStampSystemVersion});
}

SchemaResult upgradeSystemDatabase(const std::string& databaseName, const fb::ConnectParams& params) {
  try {
    // A failed connection also lands in the catch below and is reported under the child-place
    // script's name, like every other error in this function.
    fb::Attachment attachment = fb::Attachment::connect(databaseName, params);
    bool missing = false;
    {
      fb::Transaction tra(attachment, fb::TransactionKind::ReadCommitted);
      tra.start();
      SchemaVersion version;
      {
        fb::Statement st(tra, "SELECT MAJOR,MINOR1,MINOR2 FROM VERSION WHERE REC=1");
        st.open();
        // With no REC 1 row the version stays 0.0.0, which counts as older, so nothing is applied.
        if (st.next())
          version = {static_cast<int>(st.getInt("MAJOR")), static_cast<int>(st.getInt("MINOR1")),
                     static_cast<int>(st.getInt("MINOR2"))};
      }
      fb::Statement st(tra,
                       "SELECT COUNT(*) AS N FROM RDB$RELATION_FIELDS\n"
                       "WHERE RDB$RELATION_NAME='CHILD_DATALIST' AND RDB$FIELD_NAME='DATAPLACEREC'");
      st.open();
      // Short-circuiting skips reading the count for an older database; a count of 0 means
      // CHILD_DATALIST has no DATAPLACEREC column.
      missing = !(version < kSystemSchemaCurrent) && st.next() && st.getInt("N") == 0;
      st.close();
      tra.commit();
    }
    // The script runs after the inspecting transaction has been committed.
    if (missing) attachment.executeScript(schemaScript(kSystemChildPlaceLayer));
    attachment.detach();
    return {true, {}};
  } catch (const DbError& e) {
    return {false, std::string(kSystemChildPlaceLayer) + ": " + e.message};
  }
}

SchemaResult createUserDatabase(const std::string& databaseName, const fb::ConnectParams& params,
                                SchemaVersion version) {
  // The user database gets no routines script, and its version is stamped into ACCVERSION instead
  // of VERSION.
  return buildDatabase(databaseName, params, Build{kUserLayers, version, {}, kStampUserVersion});
}

SchemaResult createFileManDatabase(const std::string& databaseName, const fb::ConnectParams& params,
                                   SchemaOptions options) {
  return buildDatabase(databaseName, params,
                       Build{kFileManLayers, kFileManLayers[0].version,
                             options.serverRoutines ? kFileManRoutines : std::string_view{}, {}});
}

}  // namespace zr
