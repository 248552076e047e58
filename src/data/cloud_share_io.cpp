/*
 * Reads and writes the ACCDEF1 cloud line of a data set's user database, but only when ACCVERSION
 * shows a data version above 11.0.0. Each call connects the folder's database only if no user
 * database is connected, runs one read-committed transaction, and disconnects only what it
 * connected. Write also updates the information file's mark in stand-alone mode, and rolls the
 * update back if that file write fails, so the database and the file change together. A DbError is
 * reported to the failure log, the transaction is rolled back, and the call returns nullopt or
 * false.
 */
#include "data/cloud_share_io.h"

#include "data/data_infomation.h"
#include "data/data_module.h"
#include "data/db_error.h"
#include "data/failure_log.h"
#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "data/system_def.h"
#include "platform/ui_port.h"

namespace zr {

namespace {

// Because the sort is descending, the first row holds the highest version.
constexpr const char* kSqlVersion =
    "SELECT MAJOR,MINOR1,MINOR2 FROM ACCVERSION ORDER BY MAJOR DESC,MINOR1 DESC,MINOR2 DESC";
constexpr const char* kSqlWrite = "UPDATE ACCDEF1 SET CLOUD_LINE=:CLOUD_LINE WHERE REC=1";
constexpr const char* kSqlRead = "SELECT CLOUD_LINE FROM ACCDEF1 WHERE REC=1";
// Version 11.0.0 as major × 65536 + minor1 × 256 + minor2: the first with a cloud line is above.
constexpr std::int64_t kFirstCloudVersion = 11 * 65536;

// Packs the version parts into one comparable number. For example, 11.0.1 gives 720896 + 0 + 1 =
// 720897, which is above kFirstCloudVersion (720896), so it has a cloud line. 11.0.0 gives exactly
// 720896 and is not above it.
std::int64_t versionNumber(std::int64_t major, std::int64_t minor1, std::int64_t minor2) {
  return major * 65536 + minor1 * 256 + minor2;
}

// The data version of the connected user database, as a number (0 without a version row).
std::int64_t dataVersion(fb::Transaction& tra) {
  fb::Statement st(tra, kSqlVersion);
  st.open();
  std::int64_t version = 0;
  if (st.next()) version = versionNumber(st.getInt("MAJOR"), st.getInt("MINOR1"), st.getInt("MINOR2"));
  st.close();
  return version;
}

}  // namespace

std::optional<std::int32_t> TCloudShareIO::Read(const std::string& folder) {
  LibraryState& state = m_dm.state();
  // Remembers whether the connection is opened here, so that only a connection made by this call
  // is closed at the end.
  const bool connectedHere = !m_dm.IBDatabaseDAT.isConnected();
  if (connectedHere && !m_dm.fnAccDatConnected(state.sys.HostName, folder, false)) return std::nullopt;
  std::optional<std::int32_t> value;
  {
    fb::Transaction tra(m_dm.IBDatabaseDAT, fb::TransactionKind::ReadCommitted);
    try {
      tra.start();
      // Starting from 0 makes older versions report 0, while a failure below turns the value back
      // into nullopt.
      value = 0;
      if (dataVersion(tra) > kFirstCloudVersion) {
        fb::Statement st(tra, kSqlRead);
        st.open();
        if (st.next()) value = static_cast<std::int32_t>(st.getInt("CLOUD_LINE"));
        st.close();
      }
      tra.commit();
    } catch (const DbError& e) {
      m_dm.failureLog().ReportDbError(e, kCloudShareReadLogName, kMsgCloudShareReadFailed);
      try {
        // Only an active transaction is rolled back, and a rollback failure is swallowed so the
        // first error stays the reported one.
        if (tra.isActive()) tra.rollback();
      } catch (const DbError&) {
        // Rolled back with the connection below at the latest.
      }
      value.reset();
    }
  }
  if (connectedHere) m_dm.AccDatDisconnect(folder, false, false);
  return value;
}

bool TCloudShareIO::Write(const std::string& folder, std::int32_t cloudLine) {
  LibraryState& state = m_dm.state();
  const bool connectedHere = !m_dm.IBDatabaseDAT.isConnected();
  if (connectedHere && !m_dm.fnAccDatConnected(state.sys.HostName, folder, false)) return false;
  bool ok = true;
  {
    // Read committed, record version, no wait.
    fb::Transaction tra(m_dm.IBDatabaseDAT, fb::TransactionKind::ReadCommitted);
    try {
      tra.start();
      // For versions up to 11.0.0 nothing is written, ok stays true, and the empty transaction is
      // committed.
      if (dataVersion(tra) > kFirstCloudVersion) {
        fb::Statement st(tra, kSqlWrite);
        st.setInt("CLOUD_LINE", cloudLine);
        st.execute();
        // The information file gets 1 for any positive cloud line and 0 otherwise. If that file
        // write fails, the database update is rolled back below.
        if (state.connectMode == ConnectMode::StandAlone) ok = m_info.SetCloudShare(folder, cloudLine > 0 ? 1 : 0);
      }
      if (ok) tra.commit();
      else tra.rollback();
    } catch (const DbError& e) {
      m_dm.failureLog().ReportDbError(e, kCloudShareLogName, kMsgCloudShareFailed);
      try {
        if (tra.isActive()) tra.rollback();
      } catch (const DbError&) {
        // Rolled back with the connection below at the latest.
      }
      ok = false;
    }
  }
  if (connectedHere) m_dm.AccDatDisconnect(folder, false, false);
  return ok;
}

}  // namespace zr
