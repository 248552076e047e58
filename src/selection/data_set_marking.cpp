#include "selection/data_set_marking.h"

#include <exception>
#include <memory>

#include "data/data_infomation.h"
#include "data/data_module.h"
#include "data/failure_log.h"
#include "selection/data_sentaku_list_ctl.h"

namespace zr {

namespace {

struct Marker {
  Marker(TDM& dm, TACCINF& accInf, const Environment& env) : info(dm, accInf, env), list(dm, env) {}
  TDataInfomation info;
  TDataSentakuListCtl list;
};

// The row of a data folder: a parent row first, else a member row of a consolidated data set.
bool findRow(TDataSentakuListCtl& list, const std::string& folder, TDataListRec& row) {
  for (std::uint8_t gassan : {std::uint8_t{0}, kGassanMember}) {
    row = TDataListRec{};
    row.Gassan = gassan;
    row.PasName = folder;
    if (list.GetDataListRecord(DataListReadBy::Folder, row, true)) return true;
  }
  return false;
}

}  // namespace

void InstallDataSetMarking(TDM& dm, TACCINF& accInf, const Environment& env) {
  auto marker = std::make_shared<Marker>(dm, accInf, env);
  // The marking is a side task of connecting and disconnecting: a failure is shown and the
  // connection goes on.
  dm.marking.markInUse = [&dm, marker](const std::string& folder) {
    try {
      marker->info.setConnectMode(dm.state().connectMode);
      marker->info.MarkInUse(folder);
    } catch (const std::exception& e) {
      ShowErrorMessage(dm.ui(), kMsgUpdateInfoFailed, e.what());
    }
  };
  dm.marking.markFree = [&dm, marker](const std::string& folder, bool writeFile, bool updateList) {
    try {
      marker->info.setConnectMode(dm.state().connectMode);
      const TDataInfomationRec rec = marker->info.MarkFree(folder, writeFile);
      if (!updateList) return;
      marker->list.setConnectMode(dm.state().connectMode);
      marker->list.SetDataPlace(0);
      TDataListRec row;
      if (!findRow(marker->list, folder, row)) return;
      marker->list.SetRecFromInfo(rec, row);
      marker->list.UpdateDataListRecord(row, true);
    } catch (const std::exception& e) {
      ShowErrorMessage(dm.ui(), kMsgUpdateInfoFailed, e.what());
    }
  };
}

void UninstallDataSetMarking(TDM& dm) { dm.marking = DataSetMarking{}; }

}  // namespace zr
