// The data places of a data server (DATAPLACEMAN): each managed folder with its own slots in
// DATALIST_EX (place 0, the standard place, keeps its slots in DATALIST). Reading seeds a fresh
// system database with its places; writing stores the marked changes and makes or drops the
// slots of a created or deleted place. Database errors are thrown (DbError) after the rollback;
// the caller reports them. The combo-box helpers work on a list read with named places only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zr {

class TDM;
struct TSystemDef;

/// The length of DATAPLACEMAN.NAME, in characters.
inline constexpr std::size_t kDataPlaceNameChars = 20;
inline constexpr const char* kStandardPlaceName = "標準の場所";
/// The places a fresh system database gets (REC 0 to 99).
inline constexpr int kSeededPlaces = 100;

enum class DataPlaceMark : std::int32_t {
  Unchanged = 0,
  Created = 1,
  Changed = 2,  ///< name or position
  Deleted = 9,
};

struct TDataPlaceRec {
  std::int32_t REC = 0;
  DataPlaceMark Mark = DataPlaceMark::Unchanged;
  std::int32_t ORDERKBN = 0;
  std::string PATH;
  std::string NAME;
  std::string Work;
};
/// Places in ORDERKBN, REC order.
using TDataPlaceList = std::vector<TDataPlaceRec>;

/// The number of characters of a UTF-8 text.
std::size_t CharacterCount(const std::string& utf8);

/// Reads the places (only the named ones for the combo box), first filling an empty
/// DATAPLACEMAN: REC 0 named after the data folder (or kStandardPlaceName when that does not
/// fit the name column) with the data folder as its PATH; REC 1 to 99 unnamed, PATH the data
/// folder followed by "%.2d" of REC.
TDataPlaceList ReadDataPlaces(TDM& dm, bool namedOnly);

/// Writes every marked place in one transaction: order and name; a created place gets its
/// slots up to `maxCount` (SP_DATALIST_INSERT), a deleted one loses its rows. Marks are cleared
/// once everything was committed.
void WriteDataPlaces(TDM& dm, TDataPlaceList& places, std::int32_t maxCount);

/// The slot folders of a place (DATALIST_EX), in REC order.
std::vector<std::string> DataPlaceSlotFolders(TDM& dm, std::int32_t placeRec);

// The combo box of the data selection dialog, over a list of named places.
std::vector<std::string> DataPlaceNames(const TDataPlaceList& named);
/// REC of the n-th place (0-based); -1 out of range.
std::int32_t DataPlaceRecAt(const TDataPlaceList& named, int n);
/// PATH of the n-th place; empty out of range.
std::string DataPlacePathAt(const TDataPlaceList& named, int n);
/// Position of the place REC; -1 when absent.
int DataPlaceIndexOf(const TDataPlaceList& named, std::int32_t rec);
/// PATH of the place REC; empty when absent.
std::string DataPlacePathOf(const TDataPlaceList& named, std::int32_t rec);

/// Only an administrator (job level 9) or an operator with full access edits the places.
bool CanEditDataPlaces(const TSystemDef& sys);

}  // namespace zr
