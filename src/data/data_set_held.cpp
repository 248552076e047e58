/*
 * Decides whether a data set's user database file is held: a missing file never is, the data
 * module's own user connection to the same file is, and otherwise one attachment attempt decides.
 */
#include "data/data_set_held.h"

#include <filesystem>

#include "data/data_module.h"
#include "data/db_error.h"
#include "data/system_def.h"
#include "platform/path_text.h"

namespace zr {

namespace {

// The file is open in another process's engine ("already opened with engine instance").
constexpr std::int64_t kOpenedByAnotherEngine = 335544344;

}  // namespace

bool DataSetHeld(TDM& dm, const std::string& folder) {
  const std::string file = JoinPath(folder, dm.state().lib.DataFile);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return false;
  const std::string connected = dm.IBDatabaseDAT.isConnected() ? dm.IBDatabaseDAT.databaseName() : std::string();
  // Compared by file identity, so another spelling of the same path still matches.
  if (!connected.empty() && std::filesystem::equivalent(connected, file, ec)) return true;
  try {
    fb::Attachment probe = fb::Attachment::connect(file, dm.ConnectParameters());
    probe.detach();
  } catch (const DbError& e) {
    // A successful attach, or any other database error, means not held.
    if (e.iscCode == kOpenedByAnotherEngine) return true;
  }
  return false;
}

}  // namespace zr
