/*
 * Lets the wizard choose, open and release an accounting data set. ChooseDataSet runs the
 * selection module through a hook and opens the chosen folder through the session, going back to
 * the selection after failures. BeforeUse and AfterUse wrap each opening and closing with the
 * shared-area exchange and the cloud check. DatConnected, DataOpened and PrevDataDir persist
 * between calls and decide what is closed or reopened. EndOfUse closes the last data set, sends it
 * and releases the session.
 */
#include "app/data_choice.h"

#include <filesystem>
#include <initializer_list>
#include <memory>

#include "app/export_session.h"
#include "data/acc_helpers.h"
#include "data/acc_info.h"
#include "data/acc_info_reader.h"
#include "data/data_module.h"
#include "data/system_def.h"
#include "export/com_data_export.h"
#include "selection/data_sentaku_list_ctl.h"
#include "platform/known_folders.h"
#include "platform/text_format.h"
#include "platform/ui_port.h"

namespace zr {

namespace {

// The kind the data-selection button passes to ChooseDataSet, and the call mode passed to the
// module hook.
constexpr int kSelectionKind = 3;
constexpr int kModalCall = 1;
// Milliseconds waited after each exchange, before pending UI messages are processed.
constexpr int kUsePauseMs = 100;

constexpr const char* kMsgShareLookupFailedReceive = "共有データパスの変換に失敗しました。データ選択画面を開きます。";
constexpr const char* kMsgNotTakenOut = "このデータは共有取得が行われていません。データ選択画面を開きます。";
constexpr const char* kMsgSharePathLabel = "共有データパス: ";
constexpr const char* kMsgMaybeDamaged = "このデータは破損している可能性があり、基本情報が取得できませんでした。";
constexpr const char* kMsgShareLookupFailedSend =
    "共有データパスの変換に失敗しました。共有データの自動保管は行えませんでした。";
constexpr const char* kMsgMembersDamaged = "合算・分散データに破損したデータが存在するため、共有データの自動保管を中止します。";
constexpr const char* kMsgRestoreFromBackup = "データのバックアップを行っている場合は、適正な方法で破損前の状態へ戻して下さい。";
constexpr const char* kReceivingCaption = "共有データ受信中";
constexpr const char* kReceivingInfo = "共有データから受信中…";
constexpr const char* kSendingCaption = "共有データ送信中";
constexpr const char* kSendingInfo = "共有データへ送信中…";

// A library box of kind 2 (information, OK) with the given lines.
void informationBox(UiPort& ui, std::initializer_list<std::string> lines) {
  TMessage2InfoRec box;
  FillMessage2InfoRec(2, box);
  std::size_t i = 0;
  for (const std::string& line : lines) box.Lines[i++].Text = line;
  ui.showMessage2(box);
}

// The animation has no cancel button; the caller holds the returned window for the length of the
// exchange.
std::unique_ptr<ProgressWindow> showProgress(UiPort& ui, const TSystemDef& sys, const char* caption, const char* info) {
  ProgressRequest request;
  request.caption = caption;
  request.infoLabel = info;
  request.aviFile = ProgramFilePath(sys.ExeDir, "progress.avi");
  request.cancelButton = false;
  return ui.showProgress(request);
}

}  // namespace

WizardDataChoice::WizardDataChoice(Deps deps) : m_deps(std::move(deps)) {}

// Lines are joined with '\r'. Example: kind 3, data kind 1 and "5" give
// "SyoriType=3\rJyokenSet=1\rDataType=-13\rCodeType=0\rDataVerMajor=5"; other data kinds leave out
// the DataType and CodeType lines.
std::string WizardDataChoice::SelectionParams(int kind, int dataKind, const std::string& dataVerMajor) {
  std::vector<std::string> lines = {Format("SyoriType=%d", {std::int64_t{kind}}), "JyokenSet=1"};
  if (dataKind == 1 || dataKind == 2) {
    lines.push_back(Format("DataType=%d", {std::int64_t{dataKind == 1 ? -13 : 2}}));
    lines.push_back(Format("CodeType=%d", {std::int64_t{0}}));
  }
  lines.push_back(Format("DataVerMajor=%s", {dataVerMajor}));
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\r") + line;
  return text;
}

// Rows come back only if a data set was chosen and is still connected with a folder; otherwise
// they are emptied and whatever is open is disconnected and marked free.
std::vector<std::pair<std::string, std::string>> WizardDataChoice::btnDataSentakuClick() {
  std::vector<std::pair<std::string, std::string>> rows;
  if (ChooseDataSet(kSelectionKind, true)) rows = infoRows();
  const TSystemDef& sys = m_deps.state.sys;
  if (!DatConnected || sys.DataDir.empty()) {
    rows.clear();
    disconnect(true, false);
  }
  return rows;
}

std::vector<std::pair<std::string, std::string>> WizardDataChoice::infoRows() const {
  const TACCINF& inf = m_deps.session.accInf();
  const TSystemDef& sys = m_deps.state.sys;
  std::vector<std::pair<std::string, std::string>> rows;
  // The code kind name is appended after a separator only when it is not empty; DATATYPE 1 and 3
  // label the name with one caption, the others with another.
  rows.emplace_back("データ区分", inf.CodeTypeName.empty() ? inf.DataTypeName : inf.DataTypeName + "／" + inf.CodeTypeName);
  rows.emplace_back(inf.DATATYPE == 1 || inf.DATATYPE == 3 ? "会社名" : "データ名", inf.SHOUGOU);
  rows.emplace_back("会計年度", Format("%d期", {std::int64_t{inf.NENDO}}));
  rows.emplace_back("会計期間", PeriodText(inf.KISHU, inf.KIMATU, sys.EraDisplay, m_deps.session.startUp().Operator.Eras));
  return rows;
}

// The data database is disconnected only when it is connected. markFree also tells the session the
// set is closed, and DatConnected is cleared either way.
void WizardDataChoice::disconnect(bool markFree, bool updateList) {
  TDM& dm = m_deps.session.dm();
  if (dm.IBDatabaseDAT.isConnected()) dm.AccDatDisconnect(m_deps.state.sys.DataDir, markFree, updateList);
  if (markFree) m_deps.session.DataSetClosed();
  DatConnected = false;
}

// The wait function is optional; pending messages are processed either way.
void WizardDataChoice::pause() {
  if (m_deps.wait) m_deps.wait(kUsePauseMs);
  m_deps.ui.processPendingMessages();
}

// The first pass tries the current DataDir directly unless the dialog is forced; later passes
// always ask the hook, and a missing hook counts as no choice (-1). Each pass opens DataDir
// through the session with BeforeUse as its pre-open step, and the failing step decides whether to
// go back to the selection and which folder to restore.
bool WizardDataChoice::ChooseDataSet(int kind, bool forceDialog) {
  TSystemDef& sys = m_deps.state.sys;
  ExportSession& session = m_deps.session;
  // With no current folder there is nothing to try directly, so the dialog has to be shown.
  if (sys.DataDir.empty()) forceDialog = true;
  sys.DataVersion.clear();
  bool opened = false;
  bool result = false;
  const std::string params = SelectionParams(kind, session.job()->FSyoriType, session.job()->FDataVerMajor);

  bool toTop = true;
  while (true) {
    // toTop is true on the first pass and after a failure at Connect or a later step; a data set
    // opened earlier is then closed, and AfterUse sends it.
    if (toTop && DataOpened && !opened) {
      // The data set of the last choice is closed before another is chosen.
      disconnect(true, false);
      AfterUse();
    }
    toTop = false;
    int chosen = 1;
    if (forceDialog) {
      chosen = m_deps.state.hooks.ModuleCallHook ? m_deps.state.hooks.ModuleCallHook(kModuleDataSenkaku, kModalCall, params)
                                                 : -1;
    } else {
      forceDialog = true;
    }
    // A hook result of 1 counts as a choice, and the loop then opens whatever DataDir holds.
    if (chosen == 1) {
      result = true;
    } else if (DataOpened) {
      // The selection was left without a choice: the data set opened before is opened again.
      result = true;
      sys.DataDir = PrevDataDir;
    } else {
      result = false;
      PrevDataDir.clear();
      sys.DataDir.clear();
    }
    // An empty folder means no choice and nothing to reopen, so the loop ends.
    if (sys.DataDir.empty()) break;

    const DataOpenOutcome outcome = session.OpenDataSet(sys.DataDir, [this] { return BeforeUse(); });
    // Only a data set whose connection succeeded counts as opened in this run.
    if (outcome.connected) DataOpened = true;
    if (outcome.result == DataOpenResult::Opened) {
      DatConnected = true;
      PrevDataDir = sys.DataDir;
      opened = true;
      break;
    }
    DatConnected = false;
    if (outcome.result == DataOpenResult::Stopped) {
      result = false;
      break;
    }
    // TrialOpen goes back to the selection with DataDir as it is; BeforeUse restores the previous
    // folder; Connect goes back to the top to close the old set; later steps also record the
    // failing folder as the previous one.
    switch (outcome.step) {
      case DataOpenStep::TrialOpen:
        continue;  // straight back to the selection
      case DataOpenStep::BeforeUse:
        sys.DataDir = PrevDataDir;
        continue;
      case DataOpenStep::Connect:
        toTop = true;  // back to the top with PrevDataDir unchanged
        continue;
      default:
        PrevDataDir = sys.DataDir;
        toTop = true;
        continue;
    }
  }
  // A failed choice after a data set was opened still runs AfterUse, so that set is sent.
  if (!result && DataOpened) AfterUse();
  return result;
}

// Positive only when the receive gave a positive value and the cloud check then gave 1, otherwise
// -1. The data database is disconnected, without marking free, before and after.
int WizardDataChoice::BeforeUse() {
  disconnect(false, false);
  int result = ReceiveSharedData(m_deps.state.sys.SharedAutoSync);
  result = result > 0 ? CheckCommunication(false) : -1;
  disconnect(false, false);
  pause();
  return result;
}

// Sends only when the cloud check gives 1; otherwise that check's -1 is returned.
int WizardDataChoice::AfterUse() {
  disconnect(false, false);
  int result = CheckCommunication(true);
  if (result == 1) result = SendSharedData(m_deps.state.sys.SharedAutoSync);
  disconnect(false, false);
  pause();
  return result;
}

// Returns 1 (go on) for any edition but 0, in server-based mode, for a data set without a cloud
// line, or with no hook. Otherwise a hook answer from 1 to 9 gives -1 and any other answer gives
// 1.
int WizardDataChoice::CheckCommunication(bool closing) {
  const LibraryState& state = m_deps.state;
  if (state.EditionKind != 0 || state.connectMode == ConnectMode::ServerBased) return 1;
  // Only a data set shared through the cloud line asks the data communication.
  if (m_deps.session.accInf().CLOUD_LINE <= 0 || !m_deps.cloudShare) return 1;
  const int answer = m_deps.cloudShare(closing, state.sys.DataDir);
  return answer >= 1 && answer <= 9 ? -1 : 1;
}

// Returns 1 when nothing needs receiving, 0 after a box says why it stopped, or else the Fetch
// result. Only stand-alone mode with a folder and a shared port takes part; a folder on the net
// drive with lock 0 is fetched only when automatic.
int WizardDataChoice::ReceiveSharedData(bool automatic) {
  TSystemDef& sys = m_deps.state.sys;
  UiPort& ui = m_deps.ui;
  if (m_deps.state.connectMode != ConnectMode::StandAlone || sys.DataDir.empty() || m_deps.shared == nullptr) return 1;
  const std::optional<SharedDataPort::Place> place = m_deps.shared->LookUp(sys.DataDir);
  if (!place) {
    informationBox(ui, {kMsgShareLookupFailedReceive});
    return 0;
  }
  // Not waiting in the shared area: used where it is.
  if (place->netDrive != 1 || place->kyoyuLock != 0) return 1;
  if (!automatic) {
    informationBox(ui, {kMsgNotTakenOut});
    return 0;
  }
  int result = 0;
  {
    const std::unique_ptr<ProgressWindow> progress = showProgress(ui, sys, kReceivingCaption, kReceivingInfo);
    try {
      result = m_deps.shared->Fetch(sys.DataDir);
    } catch (const std::exception& e) {
      if (progress) progress->setAnimeActive(false);
      ui.warning(e.what());
      return 0;
    }
  }
  std::error_code ec;
  const bool databaseThere =
      std::filesystem::exists(sys.DataDir + "/" + m_deps.state.lib.DataFile, ec);
  // A Fetch result of 0, or of 1 with no database file there afterwards, is reported as the shared
  // server being down, together with the share path.
  if (result == 0 || (result == 1 && !databaseThere)) {
    informationBox(ui, {kMsgSharedServerDown, kMsgSharePathLabel + place->sharePath});
    return 0;
  }
  // After a fresh fetch the data set is opened once to reload the session's account information,
  // then closed without marking free; a failed connection is reported as possible damage.
  if (result == 1) {
    TDM& dm = m_deps.session.dm();
    if (!dm.fnAccDatConnected(sys.HostName, sys.DataDir, false)) {
      informationBox(ui, {kMsgMaybeDamaged});
      return 0;
    }
    (void)fnGetAccInfo(dm, m_deps.session.accInf(), m_deps.session.environment());
    dm.AccDatDisconnect(sys.DataDir, false, false);
  }
  return result;
}

// The counterpart of ReceiveSharedData: lock 1 on the net drive means the set was taken out and is
// stored back. A call that is not automatic sends nothing and returns 1.
int WizardDataChoice::SendSharedData(bool automatic) {
  TSystemDef& sys = m_deps.state.sys;
  UiPort& ui = m_deps.ui;
  if (m_deps.state.connectMode != ConnectMode::StandAlone || sys.DataDir.empty() || m_deps.shared == nullptr) return 1;
  // A data set found damaged in this run is never sent over the good copy.
  if (sys.DataDamaged) return 0;
  if (!automatic) return 1;
  const std::optional<SharedDataPort::Place> place = m_deps.shared->LookUp(sys.DataDir);
  if (!place) {
    informationBox(ui, {kMsgShareLookupFailedSend});
    return 0;
  }
  if (place->netDrive != 1 || place->kyoyuLock != 1) return 1;
  const std::unique_ptr<ProgressWindow> progress = showProgress(ui, sys, kSendingCaption, kSendingInfo);
  try {
    // The main folder and every member folder are checked. The check comes before || damaged, so
    // it runs on every folder even after one fails, and one damaged folder stops the store.
    std::vector<std::string> folders = {sys.DataDir};
    for (std::string& member : m_deps.shared->MemberFolders(sys.DataDir)) folders.push_back(std::move(member));
    bool damaged = false;
    for (const std::string& folder : folders)
      damaged = m_deps.session.dm().RunDataCheckHook(sys.HostName, folder, false, true) == 0 || damaged;
    if (damaged) {
      if (progress) progress->setAnimeActive(false);
      informationBox(ui, {kMsgMembersDamaged, kMsgRestoreFromBackup});
      return 0;
    }
    return m_deps.shared->Store(sys.DataDir);
  } catch (const std::exception& e) {
    if (progress) progress->setAnimeActive(false);
    ui.warning(e.what());
    return 0;
  }
}

// Only a connected data set with a folder is closed and sent; the session is released in every
// case.
void WizardDataChoice::EndOfUse() {
  TSystemDef& sys = m_deps.state.sys;
  TDM& dm = m_deps.session.dm();
  if (DatConnected && !sys.DataDir.empty()) {
    // The data set is closed (its list row updated) before the cloud and the shared area get it.
    if (!dm.IBDatabaseDAT.isConnected()) (void)dm.fnAccDatConnected(sys.HostName, sys.DataDir, false);
    if (dm.IBDatabaseDAT.isConnected()) dm.AccDatDisconnect(sys.DataDir, true, true);
    m_deps.session.DataSetClosed();
    DatConnected = false;
    if (CheckCommunication(true) == 1) (void)SendSharedData(sys.SharedAutoSync);
  }
  m_deps.session.Release();
}

}  // namespace zr
