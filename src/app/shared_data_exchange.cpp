/*
 * Adapts the data list control to the shared data port. Every call goes through one list control,
 * which is created on first use. LookUp converts a local folder into its share path, then copies
 * the lock and drive numbers into a Place. Fetch, Store and MemberFolders first read the folder's
 * record; each one gives back 0 or an empty list when that read does not return 1.
 */
#include "app/shared_data_exchange.h"

#include "data/data_module.h"
#include "selection/data_sentaku_list_ctl.h"

namespace zr {

SharedDataExchange::SharedDataExchange(TDM& dm, const Environment& env) : m_dm(dm), m_env(env) {}

SharedDataExchange::~SharedDataExchange() = default;

TDataSentakuListCtl& SharedDataExchange::list() {
  // The control is built once and kept for later calls. The connect mode is set again on every
  // call, so a change to the data module's state after construction still reaches the control.
  if (!m_list) m_list = std::make_unique<TDataSentakuListCtl>(m_dm, m_env);
  m_list->setConnectMode(m_dm.state().connectMode);
  return *m_list;
}

std::optional<SharedDataPort::Place> SharedDataExchange::LookUp(const std::string& dataDir) {
  Place place;
  std::int32_t kyoyuLock = 0;
  std::int32_t netDrive = 0;
  // The lock and drive values come back through references into int32 locals. They are copied into
  // the Place only when the conversion succeeds, so a failed lookup gives nullopt and never a
  // half-filled place.
  if (!list().ConvLocalPathToSharePath(dataDir, place.sharePath, kyoyuLock, netDrive)) return std::nullopt;
  place.kyoyuLock = kyoyuLock;
  place.netDrive = netDrive;
  return place;
}

int SharedDataExchange::Fetch(const std::string& dataDir) {
  TDataSentakuRec row;
  // Any read result other than 1 counts as failure and gives 0, and the shared area is not
  // touched.
  if (list().ReadFolderRecord(dataDir, row) != 1) return 0;
  return list().FetchSharedData(row, false);
}

int SharedDataExchange::Store(const std::string& dataDir) {
  TDataSentakuRec row;
  if (list().ReadFolderRecord(dataDir, row) != 1) return 0;
  return list().StoreSharedData(row, false);
}

std::vector<std::string> SharedDataExchange::MemberFolders(const std::string& dataDir) {
  TDataSentakuRec row;
  std::vector<std::string> folders;
  if (list().ReadFolderRecord(dataDir, row) != 1) return folders;
  // Gives one local path for each child of the record, in the record's order.
  for (const TDataListRec& member : row.Children) folders.push_back(list().LocalPathOf(member));
  return folders;
}

}  // namespace zr
