// The roots inside which the data module deletes and overwrites folders and files on this
// computer (TDM::setProtectedRoots): the product's common folder (data sets, settings, logs,
// its temporary folder), the data folder, the folders of the data places and the mount points
// of the shared data areas. The system's temporary folder is not one of them. Programs set them once the settings are known and again after the logon, when the
// system database names the places and areas. Nothing here reports; an unreadable system
// database only leaves its roots out.
#pragma once

#include <string>
#include <vector>

namespace zr {

class Environment;
class TDM;

/// The roots from the library state and, when the system database is connected, from the
/// data places (DATAPLACEMAN.PATH) and the shared areas (the mount points of the shared rows'
/// folders and of the cached area list). Blank entries and "/" are left out; no duplicates.
std::vector<std::string> DataRoots(TDM& dm, const Environment& env);

/// Sets DataRoots() on the data module.
void ProtectDataRoots(TDM& dm, const Environment& env);

}  // namespace zr
