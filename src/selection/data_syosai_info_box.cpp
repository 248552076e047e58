/*
 * The details box of one data set and the saving of its edits. load reads the working folder's
 * information record, but only when the folder holds the user database file, and buildTexts turns
 * that record and the input row into the texts a view shows. execute attaches the view for one
 * modal run, during which okPressed checks the edits through accept and rebuildPressed runs the
 * installed rebuild and reloads. The accepted name, locks and recovery request collect in the
 * result, which SaveSyosaiEdits writes to the user database, the information file and the list
 * row, in that order.
 */
#include "selection/data_syosai_info_box.h"

#include <exception>

#include "data/acc_helpers.h"
#include "data/acc_info.h"
#include "data/data_module.h"
#include "data/data_set_held.h"
#include "data/report_failure.h"
#include "platform/ini_file.h"
#include "platform/path_text.h"
#include "platform/sjis_text.h"
#include "platform/text_format.h"
#include "platform/ui_port.h"
#include "selection/data_kensaku.h"

namespace zr {

namespace {

// A JobLevel of 9 passes mayChangeState for any data set, whoever holds it.
constexpr std::int32_t kAdministratorLevel = 9;
// BUMON of the information record: departments on profit-and-loss accounts only, or on all.
constexpr std::int32_t kBumonProfitAndLoss = 1;
constexpr std::int32_t kBumonAllAccounts = 2;

// Blank or all-space text shows as kSyosaiNotSet; other text is shown untrimmed.
std::string orNotSet(const std::string& text) { return TrimBlanks(text).empty() ? kSyosaiNotSet : text; }

}  // namespace

// States 0 and 1 both show a dash; any value outside 0 to 10 shows the unknown-state label.
std::string DataStateText(int state) {
  switch (state) {
    case 0:
    case 1:
      return "－";
    case 2:
      return "使用中";
    case 3:
      return "データロック中";
    case 4:
      return "保存中";
    case 5:
      return "復元中";
    case 6:
      return "コピー中";
    case 7:
      return "貼り付け中";
    case 8:
      return "削除中";
    case 9:
      return "新規作成中";
    case 10:
      return "破損";
    default:
      return "状態不明";
  }
}

// The result starts from the input's name and flags, so fields that accept never sets keep the
// input's values.
TDataSyosaiInfoBox::TDataSyosaiInfoBox(TDM& dm, UiPort& ui, const Environment& env, SyosaiInput input)
    : m_dm(dm), m_ui(ui), m_env(env), m_in(std::move(input)) {
  m_result.listName = m_in.listName;
  m_result.updateLock = m_in.updateLock;
  m_result.readOnly = m_in.readOnly;
}

TDataSyosaiInfoBox::~TDataSyosaiInfoBox() = default;

// Record and read flag are reset first, so a folder without a database file shows the unread state
// rather than an earlier record.
void TDataSyosaiInfoBox::load() {
  m_info = TDataInfomationRec{};
  m_read = false;
  const int mode = static_cast<int>(m_dm.state().connectMode);
  if (!TrimBlanks(m_in.folder).empty() &&
      m_dm.LocFileExists(JoinPath(m_in.folder, m_dm.state().lib.DataFile), mode)) {
    TACCINF accInf;
    TDataInfomation info(m_dm, accInf, m_env);
    info.setConnectMode(m_dm.state().connectMode);
    m_read = info.ReadIniFile(m_in.folder, std::string(), m_info);
  }
  buildTexts();
}

bool TDataSyosaiInfoBox::mayChangeState() const {
  const TSystemDef& sys = m_dm.state().sys;
  if (sys.JobLevel == kAdministratorLevel) return true;
  // Example: GroupId 3 gives 30000, and OPCODE 30012 % 30000 = 12 matches LoginCode 12. A GroupId
  // of 0 is rejected by the groupBase check before the modulo is taken.
  const std::int64_t groupBase = std::int64_t{sys.GroupId} * 10000;
  // The holder is the operator who uses or locked the data set; while nobody holds it, the
  // person in charge of it stands for the holder.
  if (m_info.OPCODE != 0) return groupBase != 0 && m_info.OPCODE % groupBase == sys.LoginCode;
  return m_info.TANTO != 0 && m_info.TANTO == sys.LoginCode;
}

bool TDataSyosaiInfoBox::stateAcceptable() const {
  // Stand-alone, only a free data set is acceptable; server modes also accept one in use.
  if (m_dm.state().connectMode == ConnectMode::StandAlone) return m_info.STATUS == kDataStatusFree;
  return m_info.STATUS == kDataStatusFree || m_info.STATUS == kDataStatusInUse;
}

void TDataSyosaiInfoBox::buildTexts() {
  const TSystemDef& sys = m_dm.state().sys;
  SyosaiTexts t;
  t.folder = m_in.folder;
  if (!m_in.placeName.empty()) t.folderHint = Format(kSyosaiPlaceHint, {m_in.placeName});
  t.state = m_read ? DataStateText(m_info.STATUS) : kSyosaiStateUnread;
  // The recovery control appears only when the caller allows state edits, the record was read, its
  // state is not acceptable, and the operator may change it.
  t.recoveryShown = m_in.stateEditable && m_read && !stateAcceptable() && mayChangeState();
  t.updateLock = m_in.updateLock == 1;
  t.readOnly = m_in.readOnly == 1;
  const std::string version = Format("%d.%d.%d", {m_info.VerMajor, m_info.VerMinor1, m_info.VerMinor2});
  // The version text joins the three parts, e.g. 5.2.10 gives "5.2.10", and is compared with
  // kReadOnlyDataVersion.
  t.readOnlyEnabled = m_read && IsVersionAtLeast(version, kReadOnlyDataVersion) && mayChangeState();
  t.fullAccessNote = sys.FullAccess != 0;

  // A locked data set hides its kana, departments, branches and entry count behind the locked
  // texts.
  const bool locked = m_info.STATUS == kDataStatusLocked;
  t.code = orNotSet(m_info.CODE);
  t.kind = orNotSet(DataKindText(m_info.DATAKBN, m_info.CODEKBN));
  t.company = orNotSet(m_info.SHOUGOU);
  t.kana = locked ? kSyosaiLocked : orNotSet(m_info.KANA);
  t.listName = TrimBlanks(m_in.listName).empty() ? m_info.SHOUGOU : m_in.listName;
  // NENDO 3 shows as "3期"; 0 or below shows not set.
  t.nendo = m_info.NENDO > 0 ? Format("%d期", {m_info.NENDO}) : kSyosaiNotSet;
  t.period = orNotSet(m_in.row.KikanText);
  t.tanto = m_info.TANTO != 0 ? Format("%d", {m_info.TANTO}) : kSyosaiNotSet;
  if (locked) {
    t.bumon = kSyosaiLocked;
    t.siten = kSyosaiLocked;
    t.siwake = kSyosaiLockedCount;
  } else {
    t.bumon = m_info.BUMON == kBumonProfitAndLoss ? Format("損益のみに%d部門設定", {m_info.BUMONCNT})
              : m_info.BUMON == kBumonAllAccounts ? Format("全科目に%d部門設定", {m_info.BUMONCNT})
                                                  : kSyosaiNotSet;
    t.siten = m_info.SITEN != 0 ? Format("%d支店設定", {m_info.SITENCNT}) : kSyosaiNotSet;
    t.siwake = m_read ? Format("%d件", {m_info.SIWAKE}) : kSyosaiNotSet;
  }
  // F7: a named data set that is not a shared one stored in its area (or is one fetched here),
  // and only while the selection offers the maintenance functions.
  const TDataSentakuRec& row = m_in.row;
  const bool named = !TrimBlanks(row.EntText).empty();
  const bool storedInArea = row.NetDrive == 1 && row.KyoyuLock != 1;
  t.rebuildKey = m_in.maintenance && named && !storedInArea;
  m_texts = t;
}

// Stand-alone, the engine's hold on the database tells; in server modes, the server's attachment
// list does.
bool TDataSyosaiInfoBox::inUseNow() {
  if (m_dm.state().connectMode == ConnectMode::StandAlone) return DataSetHeld(m_dm, m_in.folder);
  return m_dm.AccDatInConnection(1, std::string(), true, m_in.folder);
}

bool TDataSyosaiInfoBox::accept(SyosaiEdits& edits) {
  const std::string name = TrimBlanks(edits.listName);
  // On OK the company name is filled in, but false keeps the box open so the user sees the name
  // before confirming again.
  if (name.empty()) {
    if (m_ui.messageBox(MessageKind::Confirmation, kMsgSyosaiNoName, MessageButtons::OkCancel) == ModalResult::Ok) {
      edits.listName = m_info.SHOUGOU;
      if (m_view) m_view->setListName(edits.listName);
    }
    return false;
  }
  const bool readOnlyChanged = edits.readOnly != (m_in.readOnly == 1);
  // Fitted names are compared, so differences that fitting or trimming removes do not count as a
  // rename.
  const bool renamed = FitDataListName(name) != FitDataListName(TrimBlanks(m_in.listName));
  // A reset request counts only when the recovery control was shown.
  const bool reset = edits.resetState && m_texts.recoveryShown;
  // Renaming, the read-only flag and the recovery belong to whoever holds the data set.
  if ((reset || readOnlyChanged || renamed) && !mayChangeState()) {
    m_ui.warning(kMsgSyosaiNotHolder);
    return false;
  }
  // The state is not reset while any attachment still holds the database.
  if (reset && inUseNow()) {
    m_ui.warning(kMsgSyosaiRecoverInUse);
    return false;
  }
  m_result.listName = FitDataListName(name);
  m_result.resetState = reset;
  m_result.updateLock = edits.updateLock ? 1 : 0;
  m_result.readOnly = edits.readOnly ? 1 : 0;
  return true;
}

ModalResult TDataSyosaiInfoBox::execute(TDataSyosaiInfoBoxView& view) {
  // m_view is set only during the modal run, so okPressed and rebuildPressed do nothing outside
  // it.
  m_view = &view;
  view.setTexts(m_texts);
  const ModalResult result = view.showModal();
  m_view = nullptr;
  return result;
}

bool TDataSyosaiInfoBox::changed() const {
  return m_result.resetState || m_result.updateLock != m_in.updateLock || m_result.readOnly != m_in.readOnly ||
         m_result.listName != FitDataListName(TrimBlanks(m_in.listName));
}

void TDataSyosaiInfoBox::okPressed() {
  if (!m_view) return;
  SyosaiEdits edits = m_view->edits();
  if (accept(edits)) m_view->closeWith(ModalResult::Ok);
}

void TDataSyosaiInfoBox::rebuildPressed() {
  if (!m_texts.rebuildKey || !m_rebuild) return;
  // A press while the view reports composing is ignored.
  if (m_view && m_view->composing()) return;
  // When the rebuild fails, result and texts stay as they were; after success, load re-reads the
  // record so the texts show the rebuilt state.
  if (!m_rebuild()) return;
  m_result.rebuilt = true;
  load();
  if (m_view) m_view->setTexts(m_texts);
}

bool SaveSyosaiEdits(TDM& dm, TDataInfomation& info, TDataSentakuListCtl& list, TDataListRec& row,
                     const SyosaiResult& result) {
  // The folder is the row's LocalPath, or LocalPathOf when that is empty, without its trailing
  // separator.
  const std::string folder = WithoutTrailingSeparator(row.LocalPath.empty() ? list.LocalPathOf(row) : row.LocalPath);
  const int mode = static_cast<int>(list.connectMode());
  info.setConnectMode(list.connectMode());
  TDataInfomationRec rec;
  rec.DATALISTNAME = FitDataListName(result.listName);
  rec.UPDATE_LOCK = result.updateLock;
  rec.READ_ONLY = result.readOnly;
  // The user database first: the refresh takes name and locks from ACCDEF1.
  if (dm.LocFileExists(JoinPath(folder, dm.state().lib.DataFile), mode)) {
    // A failed database update stops the save before the file and the row change.
    if (!info.UpdateDataInfomation(std::string(), folder, rec)) return false;
  }
  // Then the information file, which the list reads without opening the database.
  if (list.connectMode() == ConnectMode::StandAlone && dm.LocFileExists(info.iniFilePath(folder), 0)) {
    IniFile ini(info.iniFilePath(folder));
    ini.writeInteger(kSectionDataSts, "UPDATE_LOCK", rec.UPDATE_LOCK);
    ini.writeInteger(kSectionDataSts, "READ_ONLY", rec.READ_ONLY);
    ini.writeString(kSectionDataInfo, "DATALISTNAME", rec.DATALISTNAME);
    if (!ini.save()) {
      dm.ui().error(kMsgInfoRecFailed);
      return false;
    }
    if (result.resetState && !info.SetDataStatus(folder, kDataStatusFree)) return false;
  }
  row.EntText = rec.DATALISTNAME;
  row.DispName = rec.DATALISTNAME;
  row.UpdateLock = rec.UPDATE_LOCK;
  row.ReadOnlyFlag = rec.READ_ONLY;
  // A reset also clears the row's DATALOCK; the list update's result is the save's result.
  if (result.resetState) row.DataLock = 0;
  return list.UpdateDataListRecord(row, true);
}

}  // namespace zr
