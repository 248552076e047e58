#include "selection/data_set_rebuild.h"

#include <filesystem>
#include <memory>

#include "data/backup_restore_thread.h"
#include "data/data_infomation.h"
#include "data/data_module.h"
#include "data/data_set_held.h"
#include "platform/path_text.h"
#include "platform/text_format.h"
#include "platform/ui_port.h"
#include "selection/data_sentaku_list_ctl.h"
#include "selection/data_syosai_info_box.h"

namespace zr {

namespace {

namespace fs = std::filesystem;

std::string withExtension(const std::string& file, const char* extension) {
  return fs::path(file).replace_extension(extension).string();
}

// States in which a rebuild may start: free, unreadable (the rebuild may be what repairs it)
// and damaged. In every other state some work owns the data set.
bool stateAllowsRebuild(int state) {
  return state == kDataStatusFree || state == kDataStatusUnreadable || state == kDataStatusDamaged;
}

// The temporary files of a rebuild: the safety copy, the backup and the restored copy.
struct RebuildFiles {
  TDM& dm;
  int mode;
  std::string copy;
  std::string backup;
  std::string restored;

  void removeAll() {
    for (const std::string& f : {copy, backup, restored})
      if (dm.LocFileExists(f, mode)) dm.LocFileDelete(f, mode);
  }
};

// In server modes the list row carries the rebuilding operator while the work runs. The lock
// is taken only from a free row and given back only by its taker, in conditional updates that
// leave every other column of the row alone.
class RowLock final {
 public:
  RowLock(TDataSentakuListCtl& list, TDataListRec& row, std::int32_t opCode) : m_list(list), m_row(row) {
    if (list.connectMode() == ConnectMode::StandAlone || row.Gassan == kGassanMember) return;
    m_locked = m_list.SetDataLock(m_row, 0, opCode) == opCode;
    m_opCode = opCode;
  }
  ~RowLock() {
    if (m_locked) (void)m_list.SetDataLock(m_row, m_opCode, 0);
  }
  RowLock(const RowLock&) = delete;
  RowLock& operator=(const RowLock&) = delete;

 private:
  TDataSentakuListCtl& m_list;
  TDataListRec& m_row;
  std::int32_t m_opCode = 0;
  bool m_locked = false;
};

}  // namespace

RebuildOutcome DataSetRebuild(TDM& dm, MyNumberStore& myNumber, TDataInfomation& info, TDataSentakuListCtl& list,
                              TDataListRec& row, const std::string& folder) {
  UiPort& ui = dm.ui();
  const ConnectMode connectMode = list.connectMode();
  const bool server = connectMode != ConnectMode::StandAlone;
  const int mode = static_cast<int>(connectMode);
  info.setConnectMode(connectMode);
  const std::string database = JoinPath(WithoutTrailingSeparator(folder), dm.state().lib.DataFile);

  // Nobody may use the database while it is replaced: in server modes the server's attachment
  // list tells, on this computer the engine refuses a second process's attachment.
  const bool inUse = server ? dm.AccDatInConnection(1, std::string(), false, folder) : DataSetHeld(dm, folder);
  if (inUse) {
    ui.warning(kMsgRebuildInUse);
    return RebuildOutcome::InUse;
  }
  TDataInfomationRec state;
  info.ReadIniFile(folder, std::string(), state);
  if (!stateAllowsRebuild(state.STATUS)) {
    ui.warning(Format(kMsgRebuildState, {DataStateText(state.STATUS)}));
    return RebuildOutcome::Refused;
  }
  if (!info.IsDataSiyouKengen(folder)) return RebuildOutcome::Refused;

  const bool damaged = row.DataStatus == 1 || state.STATUS == kDataStatusDamaged;
  std::string question = std::string(kMsgRebuildConfirm) + "\r\r" + kMsgRebuildNote1;
  if (damaged) question += std::string("\r") + kMsgRebuildNote2;
  if (!ui.confirm(question)) return RebuildOutcome::Declined;

  ProgressRequest request;
  request.caption = kRebuildCaption;
  request.infoLabel = kRebuildInfo;
  request.cancelButton = false;
  std::unique_ptr<ProgressWindow> progress = ui.showProgress(request);
  RowLock lock(list, row, dm.state().sys.LoginCode);
  RebuildFiles files{dm, mode, withExtension(database, ".fd_"), withExtension(database, ".fb_"),
                     RebuildWorkFile(database)};
  files.removeAll();
  if (!dm.LocFileCopy(database, files.copy, mode)) {
    files.removeAll();
    progress.reset();
    ui.error(kMsgRebuildCopyFailed);
    return RebuildOutcome::CopyFailed;
  }
  TBackupRestoreThread worker(dm, myNumber);
  worker.Mode = BackupMode::Rebuild;
  worker.TransferMode = BackupTransfer::Service;
  worker.ServerHost = server ? dm.state().sys.HostName : std::string();
  worker.DatabaseFile = database;
  worker.BackupFile = files.backup;
  worker.ReplaceOption = 1;
  worker.AskMyNumber = false;
  worker.RunPolled(300);
  // The worker never touches the database until the rebuilt copy passed validation, so the
  // safety copy is not copied back after a failure: the database is still the one it was.
  files.removeAll();
  progress.reset();
  if (!worker.Succeeded) {
    ui.error(worker.ErrMessage.empty() ? std::string(kMsgRebuildFailed)
                                       : std::string(kMsgRebuildFailed) + "\r" + worker.ErrMessage);
    return RebuildOutcome::Failed;
  }
  // The rebuilt data set is free and sound: its information file says so on this computer, its
  // list row in every mode (on a data server the row is where the state is kept).
  info.SetDataStatus(folder, kDataStatusFree);
  row.DataStatus = 0;
  (void)list.UpdateDataListRecord(row, true);
  ui.info(kMsgRebuildDone);
  return RebuildOutcome::Rebuilt;
}

}  // namespace zr
