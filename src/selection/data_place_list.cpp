/*
 * Reads and writes the DATAPLACEMAN rows and the slot rows that belong to them, each call in its
 * own scope on the data module's default transaction that commits only after every statement ran.
 * ReadDataPlaces seeds an empty table before reading, WriteDataPlaces applies the marks the
 * presenter sets, and the remaining helpers search a list already read. Statements live in inner
 * blocks so each is closed before the commit.
 */
#include "selection/data_place_list.h"

#include "data/data_module.h"
#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "data/system_def.h"
#include "platform/path_text.h"
#include "platform/text_format.h"

namespace zr {

namespace {

constexpr std::int32_t kAdministratorLevel = 9;

constexpr const char* kSqlCount = "SELECT COUNT(REC) AS RECCNT FROM DATAPLACEMAN";
constexpr const char* kSqlSeed = "INSERT INTO DATAPLACEMAN(REC,ORDERKBN,NAME,PATH)\nVALUES(:REC,:ORDERKBN,:NAME,:PATH)";
constexpr const char* kSqlRead = "SELECT REC,ORDERKBN,NAME,PATH FROM DATAPLACEMAN";
constexpr const char* kSqlNamedOnly = "\nWHERE NAME<>''";
constexpr const char* kSqlOrder = "\nORDER BY ORDERKBN,REC";
constexpr const char* kSqlUpdate = "UPDATE DATAPLACEMAN SET ORDERKBN=:ORDERKBN,NAME=:NAME\nWHERE REC=:REC";
constexpr const char* kSqlMakeSlots = "SELECT REC FROM SP_DATALIST_INSERT(:REC,:PATH,:MAXCNT)";
constexpr const char* kSqlDropSlots = "DELETE FROM DATALIST_EX\nWHERE DATAPLACEREC=:REC";
constexpr const char* kSqlSlotFolders = "SELECT PASNAME FROM DATALIST_EX\nWHERE (DATAPLACEREC=:REC)\nORDER BY REC";

}  // namespace

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx); "場所" is six bytes and two
// characters.
std::size_t CharacterCount(const std::string& utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

TDataPlaceList ReadDataPlaces(TDM& dm, bool namedOnly) {
  fb::Transaction& tra = dm.IBTransactionDEF;
  fb::TransactionScope scope(tra);
  std::int64_t count = 0;
  {
    fb::Statement st(tra, kSqlCount);
    st.open();
    if (st.next()) count = st.getInt("RECCNT");
  }
  // Seeding runs in the same transaction as the read, so the new rows are committed together with
  // it.
  if (count == 0) {
    const std::string dataDir = WithoutTrailingSeparator(dm.state().sys.SysDir);
    // A data folder longer than the name column holds is named by its role instead.
    const std::string standardName = CharacterCount(dataDir) > kDataPlaceNameChars ? kStandardPlaceName : dataDir;
    fb::Statement st(tra, kSqlSeed);
    for (std::int64_t rec = 0; rec < kSeededPlaces; ++rec) {
      st.setInt("REC", rec);
      st.setInt("ORDERKBN", rec + 1);
      st.setString("NAME", rec == 0 ? standardName : std::string());
      // Every PATH but REC 0's is the data folder with the REC as two digits appended, e.g. REC 7
      // gives the data folder followed by "07"; REC 0 is named after that folder unless it is
      // longer than 20 characters.
      st.setString("PATH", rec == 0 ? dataDir : dataDir + Format("%.2d", {rec}));
      st.execute();
    }
  }
  TDataPlaceList places;
  {
    // The filter only changes which rows come back; the order is always ORDERKBN, then REC.
    fb::Statement st(tra, std::string(kSqlRead) + (namedOnly ? kSqlNamedOnly : "") + kSqlOrder);
    st.open();
    while (st.next()) {
      TDataPlaceRec place;
      place.REC = static_cast<std::int32_t>(st.getInt("REC"));
      place.ORDERKBN = static_cast<std::int32_t>(st.getInt("ORDERKBN"));
      place.NAME = st.getString("NAME");
      // Every path in the list is converted to native separators as it is read.
      place.PATH = NativeSeparators(st.getString("PATH"));
      places.push_back(std::move(place));
    }
  }
  scope.commit();
  return places;
}

void WriteDataPlaces(TDM& dm, TDataPlaceList& places, std::int32_t maxCount) {
  fb::Transaction& tra = dm.IBTransactionDEF;
  fb::TransactionScope scope(tra);
  for (const TDataPlaceRec& place : places) {
    // Only marked rows are written; a Deleted row is still updated first, storing its cleared
    // name.
    if (place.Mark == DataPlaceMark::Unchanged) continue;
    {
      fb::Statement st(tra, kSqlUpdate);
      st.setInt("ORDERKBN", place.ORDERKBN);
      st.setString("NAME", place.NAME);
      st.setInt("REC", place.REC);
      st.execute();
    }
    if (place.Mark == DataPlaceMark::Created) {
      fb::Statement st(tra, kSqlMakeSlots);
      st.setInt("REC", place.REC);
      st.setString("PATH", place.PATH);
      st.setInt("MAXCNT", maxCount);
      st.open();
      // Every row the procedure returns is fetched; the values are not used.
      while (st.next()) {
      }
    } else if (place.Mark == DataPlaceMark::Deleted) {
      fb::Statement st(tra, kSqlDropSlots);
      st.setInt("REC", place.REC);
      st.execute();
    }
  }
  scope.commit();
  // Marks are cleared only after the commit; when a statement throws, the list keeps its marks.
  for (TDataPlaceRec& place : places) place.Mark = DataPlaceMark::Unchanged;
}

std::vector<std::string> DataPlaceSlotFolders(TDM& dm, std::int32_t placeRec) {
  fb::Transaction& tra = dm.IBTransactionDEF;
  fb::TransactionScope scope(tra);
  std::vector<std::string> folders;
  {
    fb::Statement st(tra, kSqlSlotFolders);
    st.setInt("REC", placeRec);
    st.open();
    while (st.next()) folders.push_back(NativeSeparators(st.getString("PASNAME")));
  }
  scope.commit();
  return folders;
}

std::vector<std::string> DataPlaceNames(const TDataPlaceList& named) {
  std::vector<std::string> names;
  for (const TDataPlaceRec& place : named)
    if (!place.NAME.empty()) names.push_back(place.NAME);
  return names;
}

std::int32_t DataPlaceRecAt(const TDataPlaceList& named, int n) {
  // Out of range, including a negative n, gives -1, as DataPlaceIndexOf does for an absent REC.
  return n >= 0 && static_cast<std::size_t>(n) < named.size() ? named[static_cast<std::size_t>(n)].REC : -1;
}

std::string DataPlacePathAt(const TDataPlaceList& named, int n) {
  return n >= 0 && static_cast<std::size_t>(n) < named.size() ? named[static_cast<std::size_t>(n)].PATH : std::string();
}

int DataPlaceIndexOf(const TDataPlaceList& named, std::int32_t rec) {
  for (std::size_t i = 0; i < named.size(); ++i)
    if (named[i].REC == rec) return static_cast<int>(i);
  return -1;
}

std::string DataPlacePathOf(const TDataPlaceList& named, std::int32_t rec) {
  const int i = DataPlaceIndexOf(named, rec);
  return i < 0 ? std::string() : named[static_cast<std::size_t>(i)].PATH;
}

bool CanEditDataPlaces(const TSystemDef& sys) { return sys.JobLevel == kAdministratorLevel || sys.FullAccess != 0; }

}  // namespace zr
