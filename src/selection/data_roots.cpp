/*
 * Gathers the folders beneath which data files may be touched: the common, system and temporary
 * folders of the system definition and, once the system database is connected, the paths of named
 * data places, the mount points of shared data folders and the drive letters of the server data
 * list. ProtectDataRoots hands the list to the data module.
 */
#include "selection/data_roots.h"

#include <algorithm>
#include <exception>

#include "data/data_module.h"
#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "data/system_def.h"
#include "platform/network_path.h"
#include "platform/path_text.h"
#include "platform/sjis_text.h"

namespace zr {

namespace {

constexpr const char* kSqlPlacePaths = "SELECT PATH FROM DATAPLACEMAN\nWHERE NAME<>''";
constexpr const char* kSqlSharedFolders = "SELECT PASNAME FROM DATALIST\nWHERE NETDRIVE=1";
constexpr const char* kSqlAreaDrives = "SELECT DISTINCT DRIVELETTER FROM SERVERDATALIST";

// Each root is kept once, with native separators and no trailing separator; a blank path or the
// bare root "/" is never added.
void add(std::vector<std::string>& roots, const std::string& path) {
  const std::string root = WithoutTrailingSeparator(NativeSeparators(path));
  if (TrimBlanks(root).empty() || root == "/") return;
  if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
}

}  // namespace

std::vector<std::string> DataRoots(TDM& dm, const Environment& env) {
  const TSystemDef& sys = dm.state().sys;
  std::vector<std::string> roots;
  add(roots, sys.CommonDir);
  add(roots, sys.SysDir);
  add(roots, sys.TempDir);
  // Without a connection only the three system folders are returned.
  if (!dm.IBDatabaseDEF.isConnected()) return roots;
  const NetworkPath network(env);
  try {
    fb::TransactionScope scope(dm.IBTransactionDEF);
    {
      fb::Statement st(dm.IBTransactionDEF, kSqlPlacePaths);
      st.open();
      while (st.next()) add(roots, st.getString("PATH"));
    }
    {
      fb::Statement st(dm.IBTransactionDEF, kSqlSharedFolders);
      st.open();
      while (st.next()) add(roots, network.mountPointOf(NativeSeparators(st.getString("PASNAME"))));
    }
    {
      fb::Statement st(dm.IBTransactionDEF, kSqlAreaDrives);
      st.open();
      while (st.next()) add(roots, st.getString("DRIVELETTER"));
    }
    scope.commit();
  } catch (const std::exception&) {
    // The roots named so far still hold; without the rest, deletes there are refused.
  }
  return roots;
}

void ProtectDataRoots(TDM& dm, const Environment& env) { dm.setProtectedRoots(DataRoots(dm, env)); }

}  // namespace zr
