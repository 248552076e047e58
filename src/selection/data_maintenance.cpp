/*
 * Runs the data-list maintenance functions of the data selection dialog (copy and paste, create,
 * members and slots, delete, save, restore, take-out and bring-back) and the area copy of the
 * shared-area dialog. TDataMaintenance reads rows and the list control through MaintenanceHost and
 * acts through the data module, UI port and periphery callbacks of MaintenanceDeps. Copy records
 * its source in m_source and marks that folder copying. Paste needs that source and ends the paste
 * mode on every path. A function that changes a data set marks the folder's state and, in the
 * server modes, locks the parent row, and ScopeExit puts both back.
 */
#include "selection/data_maintenance.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "data/acc_info.h"
#include "data/acc_info_reader.h"
#include "data/backup_restore_thread.h"
#include "data/cloud_share_io.h"
#include "data/data_infomation.h"
#include "data/data_module.h"
#include "data/data_set_held.h"
#include "data/db_error.h"
#include "data/failure_log.h"
#include "data/my_number_store.h"
#include "data/registry_tables.h"
#include "data/system_def.h"
#include "platform/ascii_text.h"
#include "platform/environment.h"
#include "platform/folder_history.h"
#include "platform/path_text.h"
#include "platform/same_folder.h"
#include "platform/sjis_text.h"
#include "platform/text_format.h"
#include "platform/ui_port.h"
#include "selection/data_maintenance_files.h"

namespace zr {

namespace fs = std::filesystem;

namespace {

// The full-width space indents the detail lines of the message boxes, under headings such as
// "【データ名】".
constexpr const char* kFullWidthSpace = "　";
constexpr const char* kRegKeyMemberCount = "合算データ数";
constexpr const char* kRegTypeInteger = "整数";
constexpr const char* kCallerName = "データ選択";
// These are the polling intervals, in milliseconds, handed to RunPolled while the backup worker
// runs behind a progress window.
constexpr int kPollRestoreMs = 300;
constexpr int kPollPasteMs = 500;

// ScopeExit runs its callable when the scope is left, whether by return or by exception. It
// swallows any std::exception so that the destructor never throws during unwinding. Copying is
// deleted so that the action runs exactly once.
template <class F>
class ScopeExit final {
 public:
  explicit ScopeExit(F f) : m_f(std::move(f)) {}
  ~ScopeExit() {
    try {
      m_f();
    } catch (const std::exception&) {
      // A clean-up step reports its own failure; the function's outcome stands.
    }
  }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  F m_f;
};

// Formats an integer as plain decimal text, for example 1234 as "1234".
std::string num(std::int64_t v) { return Format("%d", {v}); }

// `path` with the folder `from` at its start replaced by `to`.
std::string rebase(const std::string& path, const std::string& from, const std::string& to) {
  const std::string f = WithoutTrailingSeparator(from);
  if (path.size() >= f.size() && AsciiUpper(path.substr(0, f.size())) == AsciiUpper(f))
    return WithoutTrailingSeparator(to) + path.substr(f.size());
  return path;
}

// Starts from the preset box of `kind` and fills its line slots in order. Lines beyond the number
// of slots the box has are dropped. The preset title stays unless a title is given.
ModalResult showLines(UiPort& ui, int kind, const std::vector<std::string>& lines, const std::string& title = {}) {
  TMessage2InfoRec box;
  FillMessage2InfoRec(kind, box);
  if (!title.empty()) box.Title = title;
  for (std::size_t i = 0; i < lines.size() && i < box.Lines.size(); ++i) box.Lines[i].Text = lines[i];
  return ui.showMessage2(box);
}

bool confirmLines(UiPort& ui, const std::vector<std::string>& lines) {
  // Counts as agreement only when the kind-3 box returns Ok. Any other result refuses.
  return showLines(ui, 3, lines) == ModalResult::Ok;
}

// Copies the data set of `source` (its user database alone for a member) into a folder beside
// `target`, checks the copied database (validation and a connection) and only then exchanges the
// folders; false with the target unchanged and no work folder left otherwise. Files of the
// operator's own that lay in the target are kept in the folder `kept` names (empty: none).
bool copyCheckedFolder(TDM& dm, const std::string& source, const std::string& target, const std::string& dbFile,
                       bool onlyDatabase, std::string& kept) {
  // All three steps (build, swap and discard) work against the protected roots of the data module.
  const std::vector<std::string>& roots = dm.protectedRoots();
  bool ok = BuildPasteCopy(roots, source, target, dbFile, onlyDatabase, &kept);
  if (ok) {
    const std::string copied = JoinPath(PasteWorkFolder(target), dbFile);
    // The copied database is validated where it lies in the work folder, before anything touches
    // the target.
    ok = dm.AccDatValidate(ServiceProtocol::Local, std::string(), copied);
    if (ok) {
      try {
        // Opening and at once detaching a connection proves that the copy can be opened. Any
        // exception from this marks the copy as failed.
        fb::Attachment::connect(copied, dm.ConnectParameters()).detach();
      } catch (const std::exception&) {
        ok = false;
      }
    }
  }
  // The folders are exchanged only after both checks pass, so the target keeps its old content
  // until that single step.
  if (ok) ok = SwapInPasteCopy(roots, target, dbFile, &kept);
  // The work folder is discarded on any failure, including a failed swap, so no half-finished copy
  // is left beside the target.
  if (!ok) DiscardPasteCopy(roots, target);
  return ok;
}

// On a data server the files of a data set go by their names, since the server lists no
// folder: the user database, its information file and the work files of a copy and a rebuild.
// The folder goes only when nothing is left in it, so files of the operator's own stay with it.
bool removeServerDataSet(TDM& dm, int mode, const std::string& folder, const std::string& dbFile) {
  // Besides the database, the list covers files named after it with the extensions ".ini", ".fd_"
  // and ".fb_", and the rebuild and restore work files.
  const std::string database = JoinPath(WithoutTrailingSeparator(folder), dbFile);
  const std::string files[] = {database,
                               fs::path(database).replace_extension(".ini").string(),
                               fs::path(database).replace_extension(".fd_").string(),
                               fs::path(database).replace_extension(".fb_").string(),
                               RebuildWorkFile(database),
                               RestoreWorkFile(database)};
  bool ok = true;
  // Every existing file gets its own delete attempt. A failure is kept in `ok` without stopping
  // the deletes that follow.
  for (const std::string& file : files)
    if (dm.LocFileExists(file, mode)) ok = dm.LocFileDelete(file, mode) && ok;
  // The folder is tried only when every delete succeeded. LocRmEmptyDir leaves a folder that still
  // holds files, and its outcome does not change the result.
  if (ok) (void)dm.LocRmEmptyDir(folder, mode);
  // Success means the deletes went through and the database file is no longer found.
  return ok && !dm.LocFileExists(database, mode);
}

// The question before a restore that removes the members of a consolidated data set.
std::string membersQuestion(const TDataSentakuRec& parent) {
  // The members are listed one per line under the question, each indented with a full-width space
  // and numbered with "%.2d" (01, 02, …). The lines are joined with "\r".
  std::string text = Format(kMsgRestoreRemovesMembers, {parent.EntText});
  int n = 0;
  for (const TDataListRec& child : parent.Children)
    text += "\r" + std::string(kFullWidthSpace) + Format("%.2d ", {std::int64_t{++n}}) + child.EntText;
  return text + "\r" + kMsgAskSure;
}

// A summary counts only with the company name and both period dates present. compareAgreed refuses
// the function when either side lacks one.
bool hasSummary(const TDataInfomationRec& r) { return !r.SHOUGOU.empty() && !r.KISHU.empty() && !r.KIMATU.empty(); }

// Only these fields are filled from a backup's trailer, and everything else keeps its default.
// CompareSummaries reads no other field.
TDataInfomationRec summaryOfBackup(const TBackupSummaryRec& s) {
  TDataInfomationRec r;
  r.SHOUGOU = s.Shougou;
  r.KISHU = s.Kishu;
  r.KIMATU = s.Kimatu;
  r.SIWAKE = s.Siwake;
  r.TOTALSIWAKE = s.TotalSiwake;
  r.GASSANKBN = static_cast<std::uint8_t>(s.Gassan);
  r.USEMYNUMBER = s.UseMyNumber;
  return r;
}

}  // namespace

// Empty when there is no common folder. Otherwise the result is its "backup" sub-folder, for
// example "/x/common/" gives "/x/common/backup".
std::string ProgramBackupFolder(const TSystemDef& sys) {
  return sys.CommonDir.empty() ? std::string() : JoinPath(WithoutTrailingSeparator(sys.CommonDir), "backup");
}

// ---- Checks shared by paste and restore ----

bool ConsolidationPatternAllowed(int source, int target) {
  // Refuses exactly the four patterns that checkPattern lists. Normal (0) or member sources cannot
  // go onto classes 1 or 2, class 1 cannot go onto 2, and class 2 cannot go onto 1. Every other
  // pair passes, such as 1 onto 1 or anything onto 0 or a member.
  const bool normalOrMember = source == 0 || source == kGassanMember;
  if (normalOrMember && (target == 1 || target == 2)) return false;
  if (source == 1 && target == 2) return false;
  if (source == 2 && target == 1) return false;
  return true;
}

// Each difference adds a heading line and a pair of source and target lines, so an empty result
// means the summaries agree on name, periods and count.
std::vector<std::string> CompareSummaries(const TDataInfomationRec& source, const TDataInfomationRec& target,
                                          const std::string& word, bool consolidatedTarget) {
  std::vector<std::string> lines;
  const auto pair = [&](const std::string& a, const std::string& b) {
    lines.push_back(Format("　【%s元】：%s", {word, a}));
    lines.push_back(Format("　【%s先】：%s", {word, b}));
  };
  if (source.SHOUGOU != target.SHOUGOU) {
    lines.push_back("会社名に違いがありました。");
    pair(source.SHOUGOU, target.SHOUGOU);
    // The note that the member data will be deleted follows only a difference in the company name,
    // and only for a consolidated target.
    if (consolidatedTarget) {
      lines.push_back("　注）");
      lines.push_back("　" + word + "を続行した場合は配下の分散データは削除されます。");
    }
  }
  if (source.KISHU != target.KISHU) {
    lines.push_back("期首に違いがありました。");
    pair(source.KISHU, target.KISHU);
  }
  if (source.KIMATU != target.KIMATU) {
    lines.push_back("期末に違いがありました。");
    pair(source.KIMATU, target.KIMATU);
  }
  // Only a drop in the journal count is reported. A source with 120 entries against a target with
  // 150 adds lines, while 150 against 120 adds none.
  if (source.TOTALSIWAKE < target.TOTALSIWAKE) {
    lines.push_back("仕訳件数(修正・削除仕訳含む)が減っています。");
    lines.push_back(Format("　【%s元】：%s 件", {word, num(source.TOTALSIWAKE)}));
    lines.push_back(Format("　【%s先】：%s 件", {word, num(target.TOTALSIWAKE)}));
  }
  return lines;
}

// ---- The dialog's functions ----

TDataMaintenance::TDataMaintenance(MaintenanceHost& host, MaintenanceDeps deps) : m_host(host), m_deps(std::move(deps)) {}

TDataMaintenance::~TDataMaintenance() = default;

bool TDataMaintenance::server() const { return m_deps.state.connectMode != ConnectMode::StandAlone; }
int TDataMaintenance::mode() const { return static_cast<int>(m_deps.state.connectMode); }
std::string TDataMaintenance::dbFile() const { return m_deps.state.lib.DataFile; }
std::string TDataMaintenance::database(const std::string& folder) const {
  return JoinPath(WithoutTrailingSeparator(folder), dbFile());
}

// The group number times 10000 is removed from the login code. With group 3 and code 30012, the
// base is 30000 and the result is 12. With group 0 the code stays whole. The product is taken in
// 64 bits so that it cannot overflow.
int TDataMaintenance::operatorNumber() const {
  const std::int64_t base = std::int64_t{m_deps.state.sys.GroupId} * 10000;
  const std::int32_t op = m_deps.state.sys.OpCode;
  return static_cast<int>(base != 0 ? op % base : op);
}

// An injected store is used first. Otherwise one store is created on first use and kept for the
// object's lifetime. Its clock is a function-local static, so it outlives every store made here.
MyNumberStore& TDataMaintenance::MyNumber() {
  if (m_deps.myNumber != nullptr) return *m_deps.myNumber;
  if (!m_ownMyNumber) {
    static const SystemClock clock;
    m_ownMyNumber = std::make_unique<MyNumberStore>(m_deps.dm, clock);
  }
  return *m_ownMyNumber;
}

// Empty outside the paste mode.
std::string TDataMaintenance::SourceFolder() const { return m_source ? m_source->folder : std::string(); }

namespace {

// In the server modes the parent row carries the operator's number while a function changes
// the data set; the lock is taken back on every path out.
class RowLock final {
 public:
  // The row counts as taken only when SetDataLock, called with 0 and the operator's number,
  // returns that number and the row did not already carry it. A lock the operator held before is
  // therefore not released here. In the stand-alone mode, or with no row, the lock is neither
  // taken nor refused.
  RowLock(TDataSentakuListCtl& list, TDataListRec* row, bool server, std::int32_t me)
      : m_list(list), m_row(row), m_me(me) {
    if (!server || row == nullptr) return;
    // Only a free row is taken: another operator's lock is never moved.
    const std::int32_t before = row->DataLock;
    const std::int32_t now = list.SetDataLock(*row, 0, me);
    m_locked = now == me && before != me;
    m_refused = now != me;
  }
  ~RowLock() {
    // Only a lock this object took is handed back, by calling SetDataLock with the operator's
    // number and 0.
    if (m_locked) (void)m_list.SetDataLock(*m_row, m_me, 0);
  }
  RowLock(const RowLock&) = delete;
  RowLock& operator=(const RowLock&) = delete;

  /// Another operator holds the row (or its lock could not be read).
  bool refused() const { return m_refused; }

 private:
  TDataSentakuListCtl& m_list;
  TDataListRec* m_row;
  std::int32_t m_me;
  bool m_locked = false;
  bool m_refused = false;
};

}  // namespace

// Copy, save and restore of a cloud-shared row first receive the cloud copy; a result of 1 to
// 9 cancels the function and refreshes the row.
bool TDataMaintenance::receiveCloud(int gridRow) {
  // True means the caller goes on. Rows that are not cloud-shared, an unavailable cloud, or no
  // receive callback all pass untouched.
  TDataListRec* row = m_host.RowAt(gridRow);
  if (row == nullptr || row->Cloud != 1 || !m_host.CloudAvailable()) return true;
  if (!m_deps.periphery.cloudReceive) return true;
  // In the server modes a database that is missing from the row's folder stops the function after
  // the row is refreshed.
  if (server() && !m_deps.dm.LocFileExists(database(row->LocalPath), mode())) {
    m_host.RefreshRow(gridRow, false);
    return false;
  }
  // The parent row stays locked while the cloud copy is received, and the host stays disabled
  // until the receive returns or throws.
  RowLock lock(m_host.List(), m_host.ParentAt(gridRow), server(), operatorNumber());
  m_host.SetEnabled(false);
  const ScopeExit enable([this] { m_host.SetEnabled(true); });
  const int result = m_deps.periphery.cloudReceive(row->LocalPath);
  // A result of 1 to 9 cancels and refreshes the row. Any other result lets the function go on.
  if (result >= 1 && result <= 9) {
    m_host.RefreshRow(gridRow, false);
    return false;
  }
  return true;
}

// Connects to the folder's data set, reads its basic information and disconnects. It is false when
// the connection fails or when the read reports an error under "TDataSentakuBox.DataShougou".
bool TDataMaintenance::readSummary(const std::string& folder, TDataInfomationRec& rec) {
  TDM& dm = m_deps.dm;
  if (!dm.fnAccDatConnected(m_deps.state.sys.HostName, folder, false)) return false;
  const bool ok = m_host.Info().GetDataInfoRecReported(rec, "TDataSentakuBox.DataShougou");
  dm.AccDatDisconnect(folder, false, false);
  return ok;
}

// The pattern check: a target folder that does not exist yet is created and passes.
bool TDataMaintenance::checkPattern(int source, int target, const std::string& targetFolder, const std::string& word) {
  UiPort& ui = m_deps.ui;
  // A blank target folder is refused with the function's word, such as paste or restore, in the
  // message.
  if (TrimBlanks(targetFolder).empty()) {
    ui.warning(Format(kMsgTargetPathBad, {word}));
    return false;
  }
  // A target folder that does not exist yet is created. The result of creating it decides, and no
  // pattern check is made.
  if (!m_deps.dm.LocDirExists(targetFolder, mode())) return m_deps.dm.LocMkDir(targetFolder, mode());
  if (ConsolidationPatternAllowed(source, target)) return true;
  // A forbidden pattern shows the warning together with the list of the four refused patterns.
  showLines(ui, 0,
            {Format(kMsgPatternBad, {word}), "", "以下のパターンの復元（貼付）は禁止されています。",
             " ①通常データ       を 合算データ（合算本支店データ） へ", " ②分散データ       を 合算データ（合算本支店データ） へ",
             " ③合算データ       を 合算本支店データ へ", " ④合算本支店データ を 合算データ へ"},
            kTitlePattern);
  return false;
}

bool TDataMaintenance::compareAgreed(const TDataInfomationRec& source, const TDataInfomationRec& target,
                                     const std::string& word, bool consolidatedTarget) {
  UiPort& ui = m_deps.ui;
  // Both sides need a summary before they are compared.
  if (!hasSummary(source)) {
    ui.warning(Format(kMsgSourceInfoBad, {word}));
    return false;
  }
  if (!hasSummary(target)) {
    ui.warning(Format(kMsgTargetInfoBad, {word}));
    return false;
  }
  const std::vector<std::string> lines = CompareSummaries(source, target, word, consolidatedTarget);
  // Identical summaries pass without a question. Otherwise the differences are shown as details,
  // and only Ok agrees.
  if (lines.empty()) return true;
  TMessageInfoRec box;
  FillMessageInfoRec(box);
  box.Kind = 2;
  box.Title = kTitleCompare;
  box.Message = kMsgCompareHead;
  box.Details = lines;
  box.AgreeCaption = Format(kMsgCompareAgree, {word});
  return ui.showMessage(box) == ModalResult::Ok;
}

// After a paste or a restore: the consolidation class, the cloud line, the list name and the
// row. `listName` empty keeps the data set's own name.
void TDataMaintenance::finishTarget(int gridRow, int gassan, int memberCount, const std::string& listName) {
  TDM& dm = m_deps.dm;
  TDataInfomation& info = m_host.Info();
  TDataListRec* row = m_host.RowAt(gridRow);
  if (row == nullptr) return;
  const std::string folder = row->LocalPath;
  const std::string& host = m_deps.state.sys.HostName;
  // The consolidation class and the member count go into the data set's own registry. A DbError is
  // logged under "TDataSentakuBox.SetGassanKbn", and the other steps still run.
  if (dm.fnAccDatConnected(host, folder, false)) {
    try {
      (void)AccRegPut(dm, kRegGroupBasic, kRegKeyGassanKbn, kRegTypeInteger, std::int64_t{gassan});
      (void)AccRegPut(dm, kRegGroupBasic, kRegKeyMemberCount, kRegTypeInteger, std::int64_t{memberCount});
    } catch (const DbError& e) {
      dm.failureLog().ReportDbError(e, "TDataSentakuBox.SetGassanKbn", kMsgCopyFailed);
    }
    dm.AccDatDisconnect(folder, false, false);
  }
  // The cloud line of the data set is written with 0.
  TCloudShareIO(dm, info).Write(folder, 0);
  TDataInfomationRec rec;
  // When the summary can be read, the record is freed (state free, no holder) and written both to
  // the database and to the information file. The row is then set from it. When it cannot be read,
  // the row is marked damaged.
  if (readSummary(folder, rec)) {
    if (!listName.empty()) rec.DATALISTNAME = FitDataListName(listName);
    rec.STATUS = kDataStatusFree;
    rec.OPCODE = 0;
    rec.OPERATOR.clear();
    (void)info.UpdateDataInfomation(host, folder, rec);
    (void)info.WriteIniFile(folder, std::string(), rec);
    m_host.List().SetRecFromInfo(rec, *row);
    if (!listName.empty()) row->EntText = rec.DATALISTNAME;
    // A member row stays of the member class whatever `gassan` says.
    row->Gassan = static_cast<std::uint8_t>(row->Gassan == kGassanMember ? kGassanMember : gassan);
    row->DataStatus = 0;
  } else {
    row->DataStatus = 1;
  }
  // A member is written as a child record and a parent as a list record.
  if (row->Gassan == kGassanMember) (void)m_host.List().UpdateDataListChildRecord(*row, true);
  else (void)m_host.List().UpdateDataListRecord(*row, true);
}

// A consolidated data set loses its member rows and, with `folders`, their sub-folders.
void TDataMaintenance::removeMembers(TDataSentakuRec& parent, bool folders) {
  // Sub-folders are removed only on this computer, and only when asked for. The child records and
  // the row's members go in every case.
  if (parent.Children.empty()) return;
  if (folders && !server()) {
    for (const TDataListRec& child : parent.Children)
      (void)RemoveDataSetFiles(m_deps.dm.protectedRoots(), child.LocalPath, dbFile(), true);
  }
  (void)m_host.List().DeleteDataListChildRecord(parent, true);
  parent.Children.clear();
  parent.ChildCount = 0;
}

// ---- Copy and paste ----

void TDataMaintenance::Copy() {
  const int g = m_host.Current();
  TDataListRec* row = m_host.RowAt(g);
  TDataSentakuRec* parent = m_host.ParentAt(g);
  // One source at a time: while a paste mode is open, a new copy does nothing.
  if (row == nullptr || m_source) return;
  UiPort& ui = m_deps.ui;
  if (!receiveCloud(g)) return;
  const std::string folder = row->LocalPath;
  // A data check that returns 0 stops the copy and refreshes the row.
  if (m_deps.dm.RunDataCheckHook(m_deps.state.sys.HostName, folder, false, false) == 0) {
    m_host.RefreshRow(g, true);
    return;
  }
  // A consolidated parent with any damaged member cannot be copied.
  if (row == parent && (parent->Gassan == 1 || parent->Gassan == 2) &&
      std::any_of(parent->Children.begin(), parent->Children.end(), [](const TDataListRec& c) { return c.DataStatus == 1; })) {
    showLines(ui, 0, {kMsgDamagedMemberCopy, kMsgDamagedMemberLine2, kMsgDamagedMemberLine3});
    return;
  }
  // A state of 0 stops the copy with no refresh. Otherwise only a free data set goes on, or one in
  // use in the server modes after the operator confirms.
  const int state = m_host.StateCheck(folder, true, true);
  if (state == 0) return;
  if (state != kDataStatusFree && !(server() && state == kDataStatusInUse)) {
    m_host.RefreshRow(g, state == kDataStatusDamaged);
    return;
  }
  if (!m_host.Info().IsDataSiyouKengen(folder)) return;
  if (server() && state == kDataStatusInUse && !ui.confirm(kMsgCopyInUseAsk)) return;
  CopySource source;
  source.folder = folder;
  // A member source keeps the member's fields with no children. A parent source keeps its
  // children, which afterPaste later turns into the member rows of the target.
  source.member = row != parent;
  source.row = *parent;
  if (source.member) {
    static_cast<TDataListRec&>(source.row) = *row;
    source.row.Children.clear();
  }
  // The list name of the pasted copy is the source name with the copy suffix, fitted to the list
  // name's width.
  source.name = FitDataListName(row->EntText + kCopySuffix);
  source.parentRec = parent->Rec;
  // The source stays marked as copying until EndPasteMode frees it.
  m_host.Info().SetDataStatus(folder, kDataStatusCopying);
  m_source = std::move(source);
  m_host.KeysChanged();
}

void TDataMaintenance::EndPasteMode() {
  // m_source is reset before the state is freed, and KeysChanged lets the host show that the paste
  // mode is over.
  if (!m_source) return;
  const std::string folder = m_source->folder;
  m_source.reset();
  m_host.Info().SetDataStatus(folder, kDataStatusFree);
  m_host.KeysChanged();
}

void TDataMaintenance::Paste() {
  if (!m_source) return;
  // Whatever happens, the source is free again and the paste mode ends.
  const CopySource source = *m_source;
  const ScopeExit endPaste([this] { EndPasteMode(); });
  const int g = m_host.Current();
  TDataListRec* target = m_host.RowAt(g);
  TDataSentakuRec* parent = m_host.ParentAt(g);
  if (target == nullptr) return;
  UiPort& ui = m_deps.ui;
  const std::string folder = target->LocalPath;
  // Pasting a folder onto itself just ends the paste mode.
  if (SameFolder(folder, source.folder)) return;
  if (target->Cloud == 1 && m_host.CloudAvailable()) {
    ui.info(kMsgCloudPaste);
    return;
  }
  // A member cannot be pasted into its own consolidated data set.
  if (source.member && parent->Rec == source.parentRec) {
    ui.info(kMsgSameBlock);
    return;
  }
  const int state = m_host.StateCheck(folder, false, true);
  if (server() && state == kDataStatusInUse) {
    ui.info(kMsgPasteInUse);
    return;
  }
  // States other than free or damaged end the paste with no message.
  if (state != kDataStatusFree && state != kDataStatusDamaged) return;
  const bool hasData = m_deps.dm.LocFileExists(database(folder), mode());
  // A database that an attachment holds is never replaced under it.
  if (hasData && !server() && DataSetHeld(m_deps.dm, folder)) {
    ui.info(kMsgPasteInUse);
    return;
  }
  // The target counts as damaged when either its state or its row says so, and a damaged target is
  // only confirmed, never compared.
  const bool damaged = state == kDataStatusDamaged || target->DataStatus == 1;
  const int targetKind = target != parent ? kGassanMember : target->Gassan;
  const int sourceKind = source.member ? kGassanMember : source.row.Gassan;
  if (!checkPattern(sourceKind, targetKind, folder, kWordPaste)) return;
  if (damaged) {
    m_deps.dm.AccDatDisconnect(folder, false, false);
    if (!confirmLines(ui, {kMsgPasteDamaged, kMsgAskSure})) return;
  } else if (hasData) {
    if (!m_host.Info().IsDataSiyouKengen(folder)) return;
    TDataInfomationRec from;
    TDataInfomationRec to;
    (void)readSummary(source.folder, from);
    (void)readSummary(folder, to);
    // The differences are kept so that the plain overwrite question comes only when the comparison
    // showed nothing to agree to.
    const std::vector<std::string> differences = CompareSummaries(from, to, kWordPaste, false);
    if (!compareAgreed(from, to, kWordPaste, false)) return;
    // A named data set is never replaced without a question.
    if (differences.empty() && !target->EntText.empty() &&
        !confirmLines(ui, {Format(kMsgPasteOverNamed, {target->EntText})}))
      return;
  }
  // On this computer a target inside the source folder is refused.
  if (!server() && FolderWithin(folder, source.folder)) {
    ui.error(kMsgTargetInsideSource);
    return;
  }
  ProgressRequest request;
  request.caption = kCaptionCopying;
  request.infoLabel = kInfoCopying;
  request.cancelButton = false;
  std::unique_ptr<ProgressWindow> progress = ui.showProgress(request);
  TDataInfomation& info = m_host.Info();
  bool pasted = false;
  {
    // The target is marked as pasting, and the ScopeExit frees it again. The row lock, made after
    // it, is released first at the end of the block.
    info.SetDataStatus(folder, kDataStatusPasting);
    const ScopeExit free([&] { info.SetDataStatus(folder, kDataStatusFree); });
    RowLock lock(m_host.List(), parent, server(), operatorNumber());
    // The target stays what it was until the checked copy replaces it in one step.
    m_keptFiles.clear();
    pasted = server() ? pasteServer(source, folder) : pasteStandAlone(source, folder);
    // The old members' folders went with the old content of the target folder.
    if (pasted && target == parent) removeMembers(*parent, false);
  }
  // The progress window is closed before any message is shown.
  progress.reset();
  // The operator is told where files of his own went, whatever became of the paste.
  if (!m_keptFiles.empty()) ui.info(Format(kMsgPasteKeptFiles, {m_keptFiles}));
  // On failure the row is refreshed from its folder, which is unchanged.
  if (!pasted) {
    m_host.RefreshRow(g, false);
    return;
  }
  afterPaste(source, g);
}

bool TDataMaintenance::pasteStandAlone(const CopySource& source, const std::string& target) {
  UiPort& ui = m_deps.ui;
  TDM& dm = m_deps.dm;
  // A copy of a database that an attachment holds would not be consistent.
  if (DataSetHeld(dm, source.folder)) {
    ui.warning(kMsgSourceHeld);
    return false;
  }
  // A member source copies only its user database. Files kept from the target are named in
  // m_keptFiles even when the copy fails.
  if (!copyCheckedFolder(dm, source.folder, target, dbFile(), source.member, m_keptFiles)) {
    ui.error(kMsgCopyFailed);
    return false;
  }
  return true;
}

// The server copies the database through a backup in its temporary folder.
bool TDataMaintenance::pasteServer(const CopySource& source, const std::string& target) {
  TDM& dm = m_deps.dm;
  const TSystemDef& sys = m_deps.state.sys;
  const std::string& tempFolder = sys.ServerTempPath;
  // A temp folder that cannot be created is not reported here, and the worker's outcome decides.
  if (!dm.LocDirExists(tempFolder, mode())) (void)dm.LocMkDir(tempFolder, mode());
  // The backup file is the data file name with its extension replaced by the login code, for
  // example "acc.fdb" with code 12 gives "acc.12".
  const std::string name = fs::path(dbFile()).replace_extension("." + num(sys.OpCode)).string();
  TBackupRestoreThread worker(dm, MyNumber());
  worker.Mode = BackupMode::Copy;
  worker.TransferMode = BackupTransfer::Service;
  worker.ServerHost = sys.HostName;
  worker.DatabaseFile = database(source.folder);
  worker.TargetFile = database(target);
  worker.BackupFile = JoinPath(WithoutTrailingSeparator(tempFolder), name);
  worker.ReplaceOption = 1;
  worker.AskMyNumber = false;
  worker.CallerName = kCallerName;
  ProgressRequest request;
  request.caption = kCaptionCopying;
  request.infoLabel = kInfoCopyingServer;
  request.cancelButton = false;
  std::unique_ptr<ProgressWindow> progress = m_deps.ui.showProgress(request);
  worker.RunPolled(kPollPasteMs);
  progress.reset();
  // The warning carries the worker's message, or the copy-failed text when there is none, and the
  // worker's detail on a second line when there is one.
  if (!worker.Succeeded) {
    const std::string text = worker.ErrMessage.empty() ? std::string(kMsgCopyFailed) : worker.ErrMessage;
    m_deps.ui.warning(worker.ErrDetail.empty() ? text : text + "\r" + worker.ErrDetail);
  }
  return worker.Succeeded;
}

void TDataMaintenance::afterPaste(const CopySource& source, int g) {
  TDataListRec* target = m_host.RowAt(g);
  TDataSentakuRec* parent = m_host.ParentAt(g);
  const bool consolidated = !source.member && (source.row.Gassan == 1 || source.row.Gassan == 2);
  // The consolidation class and member count carry over only from a consolidated parent source
  // onto a parent row. A class-2 source with 3 members pasted onto a parent gives 2 and 3, and
  // onto a member row gives 0 and 0.
  const int kind = consolidated && target == parent ? source.row.Gassan : 0;
  const int count = kind != 0 ? static_cast<int>(source.row.Children.size()) : 0;
  finishTarget(g, kind, count, source.name);
  // The row and parent are fetched again after finishTarget has updated them.
  target = m_host.RowAt(g);
  parent = m_host.ParentAt(g);
  // Member rows are written only when finishTarget could read the new data set.
  if (kind != 0 && target->DataStatus == 0) {
    // The members of a consolidated source came with its folder: their rows follow, rebased.
    for (TDataListRec child : source.row.Children) {
      child.Rec = parent->Rec;
      child.PasName = rebase(child.PasName, source.row.PasName, parent->PasName);
      child.LocalPath = rebase(child.LocalPath, source.folder, parent->LocalPath);
      child.NetDrive = parent->NetDrive;
      (void)m_host.List().UpdateDataListChildRecord(child, true);
    }
  }
  // Whether the row is a fetched shared data set is taken before the refresh. The parent is
  // fetched again afterwards to store it back to the share.
  const bool fetched = parent->NetDrive == 1 && parent->KyoyuLock == 1;
  m_host.RefreshRow(g, false);
  if (fetched) {
    parent = m_host.ParentAt(g);
    // When the store returns 1, the parent's and every member's share status are set to 2.
    if (m_host.List().StoreSharedData(*parent, true) == 1) {
      m_host.Info().SetShareStatus(parent->LocalPath, 2);
      for (const TDataListRec& child : parent->Children) m_host.Info().SetShareStatus(child.LocalPath, 2);
    }
  }
}

// ---- Create, members, slots ----

void TDataMaintenance::F3() {
  const int g = m_host.Current();
  TDataListRec* row = m_host.RowAt(g);
  TDataSentakuRec* parent = m_host.ParentAt(g);
  if (row == nullptr) return;
  // A named class-1 parent on this computer adds a member. A named row in the client-server mode
  // is taken out or brought back. Any other row creates a data set.
  if (row == parent && parent->Gassan == 1 && !server() && !row->EntText.empty()) AddMember();
  else if (!row->EntText.empty() && m_deps.state.connectMode == ConnectMode::ClientServer) TakeOut();
  else Create();
}

void TDataMaintenance::Create() {
  const int g = m_host.Current();
  TDataListRec* row = m_host.RowAt(g);
  TDataSentakuRec* parent = m_host.ParentAt(g);
  if (row == nullptr || !m_deps.periphery.callModule) return;
  const std::string folder = row->LocalPath;
  // Creating needs a free state and a module callback.
  if (m_host.StateCheck(folder, false, false) != kDataStatusFree) return;
  TDM& dm = m_deps.dm;
  TDataInfomation& info = m_host.Info();
  // What the folder held before: a cancel removes only what this function made.
  std::error_code ec;
  // What the folder held before is noted, so that a cancel removes only what this function made.
  const bool folderExisted = dm.LocDirExists(folder, mode());
  const bool hadIni = !server() && fs::exists(info.iniFilePath(folder), ec);
  if (!folderExisted && !dm.LocMkDir(folder, mode())) {
    m_deps.ui.warning(Format(kMsgFolderCreateFailed, {folder}));
    return;
  }
  info.SetDataStatus(folder, kDataStatusCreating);
  int result = -1;
  {
    RowLock lock(m_host.List(), parent, server(), operatorNumber());
    // The ScopeExit runs on every way out of the block. A created database keeps everything.
    // Otherwise an information file that existed before is set free again, one made here is
    // deleted on this computer, and with result 2 a new folder of the operator's own row that
    // holds no database is removed.
    const ScopeExit settle([&] {
      // No result leaves the creating state behind.
      const bool created = result == 1 && dm.LocFileExists(database(folder), mode());
      const bool ownRow = row->NetDrive == 0;
      if (created) return;
      if (hadIni) {
        info.SetDataStatus(folder, kDataStatusFree);
      } else if (!server()) {
        std::error_code e;
        fs::remove(info.iniFilePath(folder), e);
      }
      if (result == 2 && ownRow && !folderExisted && !dm.LocFileExists(database(folder), mode()))
        (void)RemoveDataSetFiles(dm.protectedRoots(), folder, dbFile(), true);
    });
    // The wizard module gets the folder, the list record number and a handle of 0 as
    // "\r"-separated settings.
    result = m_deps.periphery.callModule(
        kModuleKihonWiz, Format("DataPath=%s\rDataListRec=%d\rPHandle=%d", {folder, std::int64_t{row->Rec}, 0}));
    // After a creation the parent and its children are read anew from the list, and the data set
    // is freed.
    if (result == 1 && dm.LocFileExists(database(folder), mode())) {
      TDataListRec read;
      read.Rec = parent->Rec;
      if (m_host.List().GetDataListRecord(DataListReadBy::Rec, read, true))
        static_cast<TDataListRec&>(*parent) = read;
      (void)m_host.List().GetDataListChildRecord(*parent, true);
      // The children of a shared row are marked as shared, and their stored paths are moved from
      // the local folder onto the share's.
      if (parent->NetDrive == 1) {
        for (TDataListRec& child : parent->Children) {
          child.NetDrive = 1;
          child.PasName = rebase(child.PasName, parent->LocalPath, parent->PasName);
          (void)m_host.List().UpdateDataListChildRecord(child, true);
        }
      }
      info.SetDataStatus(folder, kDataStatusFree);
    }
  }
  parent = m_host.ParentAt(g);
  // A created, fetched shared data set is stored back to the share.
  if (result == 1 && parent->NetDrive == 1 && parent->KyoyuLock == 1) (void)m_host.List().StoreSharedData(*parent, true);
  m_host.RefreshRow(g, false);
}

void TDataMaintenance::AddMember() {
  const int g = m_host.Current();
  TDataSentakuRec* parent = m_host.ParentAt(g);
  if (parent == nullptr || parent->Gassan != 1) return;
  UiPort& ui = m_deps.ui;
  const int count = static_cast<int>(parent->Children.size());
  // The member count is capped at kMaxMembers, and the operator confirms before anything is done.
  if (count >= kMaxMembers) {
    ui.info(kMsgMemberMax);
    return;
  }
  if (!ui.confirm(kMsgMemberAsk)) return;
  const std::string folder = parent->LocalPath;
  bool added = false;
  {
    ProgressRequest request;
    request.caption = kCaptionMemberAdd;
    request.infoLabel = kInfoMemberAdd;
    request.cancelButton = false;
    std::unique_ptr<ProgressWindow> progress = ui.showProgress(request);
    // The control opens the consolidated data set itself.
    m_deps.dm.AccDatDisconnect(folder, false, false);
    // A missing callback counts as a failure. The connection is dropped both before the call and
    // after it.
    added = m_deps.periphery.addMember && m_deps.periphery.addMember(parent->Rec, folder);
  }
  m_deps.dm.AccDatDisconnect(folder, false, false);
  if (!added) ui.error(kMsgMemberAddFailed);
  (void)m_host.List().GetDataListChildRecord(*parent, true);
  m_host.RefreshRow(g, false);
  m_host.ReloadList();
}

// A new slot row in the server modes, in the folder beside the others named by its number.
void TDataMaintenance::AddSlot() {
  if (!server()) return;
  TDataSentakuListCtl& list = m_host.List();
  const TDataSentakuRecArray& rows = list.rows();
  std::string base;
  // The base is the folder above the stored path of the last row that has one, or the common
  // folder when no row does.
  for (const TDataSentakuRec& r : rows)
    if (!r.PasName.empty()) base = fs::path(WithoutTrailingSeparator(r.PasName)).parent_path().string();
  if (base.empty()) base = m_deps.state.sys.CommonDir;
  // A negative number from GetDataFolderName stops the function. Otherwise the number names the
  // folder in four digits, for example 7 gives "0007".
  const std::int32_t rec = list.GetDataFolderName(1);
  if (rec < 0) return;
  TDataListRec row;
  list.ClearDataListRec(row, JoinPath(base, Format("%.4d", {std::int64_t{rec}})));
  row.PasName = JoinPath(base, Format("%.4d", {std::int64_t{rec}}));
  if (!list.InsertDataListRecord(row, true)) return;
  m_host.ReloadList();
}

// ---- Delete ----

void TDataMaintenance::Delete() {
  const int g = m_host.Current();
  TDataListRec* row = m_host.RowAt(g);
  TDataSentakuRec* parent = m_host.ParentAt(g);
  if (row == nullptr) return;
  UiPort& ui = m_deps.ui;
  TDM& dm = m_deps.dm;
  TDataInfomation& info = m_host.Info();
  const TSystemDef& sys = m_deps.state.sys;
  const std::string folder = row->LocalPath;
  const bool member = row != parent;
  // A row marked damaged skips only the data check; the other checks stand for it too.
  const bool damaged = row->DataStatus == 1;
  if (damaged) {
    dm.AccDatDisconnect(folder, false, false);
  } else {
    if (dm.RunDataCheckHook(sys.HostName, folder, false, false) == 0) {
      m_host.RefreshRow(g, true);
      return;
    }
    if (!member && (parent->Gassan == 1 || parent->Gassan == 2) &&
        std::any_of(parent->Children.begin(), parent->Children.end(), [](const TDataListRec& c) { return c.DataStatus == 1; })) {
      showLines(ui, 0, {kMsgDamagedMemberDelete, kMsgDamagedMemberLine2, kMsgDamagedMemberLine3});
      return;
    }
  }
  // A shared parent cannot be deleted here.
  if (!member && row->NetDrive == 1) {
    showLines(ui, 2, {kMsgSharedDelete1, kMsgSharedDelete2});
    return;
  }
  if (row->Cloud == 1 && m_host.CloudAvailable()) {
    ui.info(kMsgCloudDelete);
    return;
  }
  // The folder of the data set now in use is refused, with the message chosen by processing type
  // 2.
  if (!sys.DataDir.empty() && SameFolder(folder, sys.DataDir)) {
    ui.info(m_host.SyoriType() == 2 ? kMsgDeleteCurrent : kMsgDeletePrevious);
    return;
  }
  const int state = m_host.StateCheck(folder, true, true);
  if (server() && state == kDataStatusInUse) {
    ui.info(kMsgDeleteInUse);
    return;
  }
  // Only a free data set can be deleted, or a damaged row whose state is damaged too.
  if (state != kDataStatusFree && !(damaged && state == kDataStatusDamaged)) return;
  // Nobody may hold the database that goes.
  const bool held = server() ? dm.AccDatInConnection(1, std::string(), true, folder) : DataSetHeld(dm, folder);
  if (held) {
    ui.info(kMsgDeleteInUse);
    return;
  }
  // On this computer only a folder within one of the protected roots can be deleted.
  if (!server() && DataRootOf(dm.protectedRoots(), folder).empty()) {
    ui.error(kMsgDeleteOutsideRoots);
    return;
  }
  if (!info.IsDataSiyouKengen(folder)) return;
  TMessageInfoRec box;
  FillMessageInfoRec(box);
  box.Kind = 2;
  box.Title = kTitleDelete;
  box.Message = kMsgDeleteRed;
  box.Details = {"【データ名】", kFullWidthSpace + row->EntText, "", "【会計期間】", kFullWidthSpace + row->KikanText, "",
                 "【データフォルダ】", kFullWidthSpace + folder};
  box.AgreeCaption = kAgreeDelete;
  if (ui.showMessage(box) != ModalResult::Ok) return;

  // The damaged mark is cleared before the files go.
  row->DataStatus = 0;
  bool removed = false;
  {
    RowLock lock(m_host.List(), parent, server(), operatorNumber());
    if (!server()) {
      removed = RemoveDataSetFiles(dm.protectedRoots(), folder, dbFile(), true) == FolderFilesOutcome::Done;
    } else {
      // In the server modes a damaged database is not dropped first. Its files are then removed by
      // name, and success needs the database file gone.
      removed = damaged || dm.AccDatDropDatabase(sys.HostName, folder);
      if (removed) removed = removeServerDataSet(dm, mode(), folder, dbFile());
    }
  }
  // List records go only after the files have gone. A parent loses its child records first, and
  // both steps must succeed.
  bool listed = removed;
  if (removed) {
    TDataSentakuListCtl& list = m_host.List();
    if (member) {
      listed = list.DeleteDataListChildRecord(*row, true);
    } else {
      if (!parent->Children.empty()) listed = list.DeleteDataListChildRecord(*parent, true);
      listed = list.DeleteDataListRecord(*parent, true) && listed;
    }
  }
  // Any failure is reported and the row is refreshed from what is left.
  if (!listed) {
    ui.error(kMsgDeleteFailed);
    m_host.RefreshRow(g, false);
    return;
  }
  // The consolidated data set counts its remaining members.
  if (member && !server() && m_deps.periphery.updateMemberCount)
    (void)m_deps.periphery.updateMemberCount(parent->Rec, parent->LocalPath);
  // A member or server delete reloads the whole list, while a stand-alone parent only refreshes
  // its row.
  if (member || server()) m_host.ReloadList();
  else m_host.RefreshRow(g, false);
}

// ---- Save and restore ----

bool TDataMaintenance::refuseFolder(const std::string& folder) {
  // True, with the warning, when the chosen folder is the temp folder.
  const std::string& temp = m_deps.state.sys.TempDir;
  if (!temp.empty() && SameFolder(folder, temp)) {
    m_deps.ui.warning(kMsgTempFolderRefused);
    return true;
  }
  return false;
}

// The save dialog or the restore dialog, with the folder history of the backups.
std::optional<std::string> TDataMaintenance::chooseFolder(bool restore) {
  const TSystemDef& sys = m_deps.state.sys;
  FolderHistory history(FolderHistory::PathIn(sys.IniDir), kDataBackFolderSection);
  FileOperationRequest request;
  request.kind = restore ? FileOperationRequest::Kind::Restore : FileOperationRequest::Kind::Save;
  request.title = restore ? kTitleRestore : kTitleSave;
  request.text = restore ? kTextRestore : kTextSave;
  request.label = kLabelSaveFolder;
  request.history = history.read();
  request.defaultFolder = ProgramBackupFolder(sys);
  // A cancel or a blank folder gives nullopt.
  if (m_deps.ui.fileOperationBox(request) != ModalResult::Ok || TrimBlanks(request.folder).empty()) return std::nullopt;
  // A history that cannot be written only loses the entry.
  if (!request.fromDefault) (void)history.add(request.folder);
  return request.folder;
}

bool TDataMaintenance::Save() {
  const int g = m_host.Current();
  if (!saveAllowed(g)) return false;
  const std::optional<std::string> target = chooseFolder(false);
  if (!target) return false;
  return saveInto(g, *target);
}

// The checks of a save: a named row, the cloud copy received, the data check, the state (in use
// asks in the server modes) and the usage rights.
bool TDataMaintenance::saveAllowed(int g) {
  TDataListRec* row = m_host.RowAt(g);
  // Only a named row can be saved.
  if (row == nullptr || row->EntText.empty()) return false;
  if (!receiveCloud(g)) return false;
  const std::string folder = row->LocalPath;
  if (m_deps.dm.RunDataCheckHook(m_deps.state.sys.HostName, folder, false, false) == 0) {
    m_host.RefreshRow(g, true);
    return false;
  }
  const int state = m_host.StateCheck(folder, true, true);
  if (state == 0) return false;
  // As with Copy, only a free data set goes on, or one in use in the server modes after the
  // operator confirms. The usage right is checked last.
  if (state != kDataStatusFree && !(server() && state == kDataStatusInUse)) {
    m_host.RefreshRow(g, state == kDataStatusDamaged);
    return false;
  }
  if (server() && state == kDataStatusInUse && !m_deps.ui.confirm(kMsgSaveInUseAsk)) return false;
  return m_host.Info().IsDataSiyouKengen(folder);
}

bool TDataMaintenance::saveInto(int g, const std::string& backupFolder) {
  UiPort& ui = m_deps.ui;
  TDM& dm = m_deps.dm;
  TDataListRec* row = m_host.RowAt(g);
  const std::string folder = row->LocalPath;
  if (refuseFolder(backupFolder)) return false;
  std::error_code ec;
  // A missing backup folder is created, and a failure to create it stops the save with a warning.
  if (!fs::is_directory(backupFolder, ec)) {
    fs::create_directories(backupFolder, ec);
    if (ec || !fs::is_directory(backupFolder, ec)) {
      ui.warning(kMsgBackupFolderFailed);
      return false;
    }
  }
  const std::string backupFile = JoinPath(WithoutTrailingSeparator(backupFolder), m_deps.state.lib.DataBackupFile);
  // An existing backup file is replaced only after the operator confirms.
  if (fs::exists(backupFile, ec) && !confirmLines(ui, {kMsgBackupExists1, kMsgBackupExists2})) return false;
  TDataInfomationRec summary;
  (void)readSummary(folder, summary);
  TBackupRestoreThread worker(dm, MyNumber());
  worker.Mode = BackupMode::Save;
  worker.TransferMode = server() ? BackupTransfer::FileManager : BackupTransfer::Service;
  worker.ServerHost = server() ? m_deps.state.sys.HostName : std::string();
  worker.DatabaseFile = database(folder);
  worker.BackupFile = backupFile;
  worker.WriteSummary = true;
  worker.CallerName = kCallerName;
  worker.Summary.Shougou = summary.SHOUGOU;
  worker.Summary.Kishu = summary.KISHU;
  worker.Summary.Kimatu = summary.KIMATU;
  worker.Summary.Siwake = summary.SIWAKE;
  worker.Summary.TotalSiwake = summary.TOTALSIWAKE;
  // The version is written as three numbers, for example 3, 1 and 4 give "3.1.4".
  worker.Summary.DataVersion =
      Format("%d.%d.%d", {std::int64_t{summary.VerMajor}, std::int64_t{summary.VerMinor1}, std::int64_t{summary.VerMinor2}});
  worker.Summary.Gassan = summary.GASSANKBN;
  worker.Summary.UseMyNumber = summary.USEMYNUMBER;
  {
    // The row lock and the progress window both end with the block, before the outcome is
    // reported.
    RowLock lock(m_host.List(), m_host.ParentAt(g), server(), operatorNumber());
    ProgressRequest request;
    request.caption = kCaptionSaving;
    request.infoLabel = kInfoSaving;
    request.cancelButton = false;
    std::unique_ptr<ProgressWindow> progress = ui.showProgress(request);
    worker.RunPolled(kPollRestoreMs);
  }
  if (!worker.Succeeded) {
    // A failed save shows the worker's message, or a default text when there is none, and the
    // worker's detail when there is one.
    const std::string text = worker.ErrMessage.empty() ? std::string("データベースの保存に失敗しました。") : worker.ErrMessage;
    ui.warning(worker.ErrDetail.empty() ? text : text + "\r" + worker.ErrDetail);
    return false;
  }
  return true;
}

bool TDataMaintenance::Restore() {
  const int g = m_host.Current();
  if (!restoreAllowed(g)) return false;
  const std::optional<std::string> from = chooseFolder(true);
  if (!from) return false;
  return restoreFrom(g, *from, false);
}

// The checks every restore runs before it asks for anything (F7, the bring-back, the restore
// of processing type 5): a cloud-shared row; a data set in use (the server's state; on this
// computer the engine); a state other than free or damaged, locked included; the operator's
// right to use it; the data check of a named data set.
bool TDataMaintenance::restoreAllowed(int g) {
  TDataListRec* row = m_host.RowAt(g);
  if (row == nullptr) return false;
  UiPort& ui = m_deps.ui;
  const std::string folder = row->LocalPath;
  if (row->Cloud == 1 && m_host.CloudAvailable()) {
    ui.info(kMsgCloudRestore);
    return false;
  }
  const int state = m_host.StateCheck(folder, false, true);
  // In the server modes the state tells; on this computer the engine does.
  if ((server() && state == kDataStatusInUse) || (!server() && DataSetHeld(m_deps.dm, folder))) {
    ui.info(kMsgRestoreInUse);
    return false;
  }
  if (state != kDataStatusFree && state != kDataStatusDamaged) return false;
  if (!m_host.Info().IsDataSiyouKengen(folder)) return false;
  // The data check runs only for a named data set that is not damaged.
  if (!row->EntText.empty() && state != kDataStatusDamaged &&
      m_deps.dm.RunDataCheckHook(m_deps.state.sys.HostName, folder, false, false) == 0) {
    m_host.RefreshRow(g, true);
    return false;
  }
  return true;
}

// `asked` leaves out the plain overwrite question.
bool TDataMaintenance::restoreFrom(int g, const std::string& backupFolder, bool asked) {
  UiPort& ui = m_deps.ui;
  TDM& dm = m_deps.dm;
  TDataInfomation& info = m_host.Info();
  const TSystemDef& sys = m_deps.state.sys;
  if (refuseFolder(backupFolder)) return false;
  const std::string& backupName = m_deps.state.lib.DataBackupFile;
  const std::string backupFile = JoinPath(WithoutTrailingSeparator(backupFolder), backupName);
  std::error_code ec;
  // The backup folder must hold the backup file under the library's name.
  if (!fs::is_regular_file(backupFile, ec)) {
    ui.info(Format(kMsgNoBackupFile, {backupName}));
    return false;
  }
  TDataListRec* row = m_host.RowAt(g);
  TDataSentakuRec* parent = m_host.ParentAt(g);
  const std::string folder = row->LocalPath;
  ProgressRequest request;
  request.caption = kCaptionRestoring;
  request.infoLabel = kInfoRestoring;
  request.cancelButton = false;
  std::unique_ptr<ProgressWindow> progress = ui.showProgress(request);
  // The backup is read from a copy in a work folder of its own, removed on every path.
  const std::string workFolder = JoinPath(WithoutTrailingSeparator(sys.TempDir), num(sys.OpCode));
  const ScopeExit removeWork([&workFolder] {
    std::error_code e;
    fs::remove_all(workFolder, e);
  });
  fs::remove_all(workFolder, ec);
  fs::create_directories(workFolder, ec);
  const std::string work = JoinPath(workFolder, backupName);
  // A failed create or copy of the work folder closes the progress window and stops the restore.
  if (ec || !CopyFileReplacing(backupFile, work)) {
    progress.reset();
    ui.error(kMsgWorkCopyFailed);
    return false;
  }
  progress->setInfoLabel(kInfoComparing);
  TBackupRestoreThread worker(dm, MyNumber());
  (void)worker.ReadSummaryTrailer(work, true);
  const TDataInfomationRec from = summaryOfBackup(worker.Summary);
  const int targetKind = row != parent ? kGassanMember : row->Gassan;
  const int sourceKind = worker.Summary.Gassan;
  const bool hasData = dm.LocFileExists(database(folder), mode());
  const int state = m_host.StateCheck(folder, false, false);
  const bool damaged = state == kDataStatusDamaged || row->DataStatus == 1;
  if (!checkPattern(sourceKind, targetKind, folder, kWordRestore)) return false;
  // The members of a consolidated target go with the restore: they are named before.
  const bool removesMembers = !server() && row == parent && !parent->Children.empty();
  bool membersAgreed = false;
  if (hasData) {
    if (damaged) {
      dm.AccDatDisconnect(folder, false, false);
      // A damaged target holding data is only confirmed, not compared.
      if (!confirmLines(ui, {kMsgRestoreDamaged, kMsgAskSure})) return false;
    } else {
      TDataInfomationRec to;
      (void)readSummary(folder, to);
      const bool consolidated = !server() && (targetKind == 1 || targetKind == 2);
      const std::vector<std::string> differences = CompareSummaries(from, to, kWordRestore, consolidated);
      if (!compareAgreed(from, to, kWordRestore, consolidated)) return false;
      if (removesMembers) {
        if (!ui.confirm(membersQuestion(*parent))) return false;
        membersAgreed = true;
      }
      // A named data set is never replaced without a question.
      if (!asked && !membersAgreed && differences.empty() && !row->EntText.empty() &&
          !confirmLines(ui, {Format(kMsgRestoreOverNamed, {row->EntText})}))
        return false;
    }
  }
  // This covers a target with no data or a damaged one, whose members have not been asked about
  // yet.
  if (removesMembers && !membersAgreed && !ui.confirm(membersQuestion(*parent))) return false;
  progress->setInfoLabel(kInfoRestoring);
  // A folder that is missing is created before the worker runs.
  if (!dm.LocDirExists(folder, mode()) && !dm.LocMkDir(folder, mode())) {
    progress.reset();
    ui.warning(Format(kMsgFolderCreateFailed, {folder}));
    return false;
  }
  worker.Mode = BackupMode::Restore;
  worker.TransferMode = server() ? BackupTransfer::FileManager : BackupTransfer::Service;
  worker.ServerHost = server() ? sys.HostName : std::string();
  worker.DatabaseFile = database(folder);
  worker.BackupFile = work;
  worker.ReplaceOption = 1;
  worker.CallerName = kCallerName;
  {
    RowLock lock(m_host.List(), parent, server(), operatorNumber());
    // The refusal is checked before the restoring mark is set, so another operator's lock and
    // state are left untouched.
    if (lock.refused()) {
      // Another operator locked the data set meanwhile: his lock stands, nothing is restored.
      progress.reset();
      (void)m_host.StateCheck(folder, false, true);
      m_host.RefreshRow(g, false);
      return false;
    }
    // The folder is marked as restoring only while the worker runs, and the ScopeExit frees it
    // even on failure.
    info.SetDataStatus(folder, kDataStatusRestoring);
    const ScopeExit free([&] { info.SetDataStatus(folder, kDataStatusFree); });
    worker.RunPolled(kPollRestoreMs);
  }
  progress.reset();
  if (!worker.Succeeded) {
    const std::string text = worker.ErrMessage.empty() ? std::string("データベースの復元に失敗しました。") : worker.ErrMessage;
    ui.warning(worker.ErrDetail.empty() ? text : text + "\r" + worker.ErrDetail);
    m_host.RefreshRow(g, false);
    return false;
  }
  // After a successful restore a parent loses its member rows and their folders. The consolidation
  // class comes from the backup for a parent and is 0 for a member, with a member count of 0.
  if (row == parent) removeMembers(*parent, true);
  finishTarget(g, row == parent ? sourceKind : 0, 0, std::string());
  m_host.RefreshRow(g, false);
  return true;
}

// ---- Take-out and bring-back ----

void TDataMaintenance::TakeOut() {
  const int g = m_host.Current();
  TDataListRec* row = m_host.RowAt(g);
  if (row == nullptr || row->EntText.empty() || !m_deps.periphery.callModule) return;
  UiPort& ui = m_deps.ui;
  if (row->Cloud == 1 && m_host.CloudAvailable()) {
    ui.info(kMsgCloudTakeOut);
    return;
  }
  // No choice ends the function.
  const std::optional<WhichDataSet> choice = ui.whichDataSet();
  if (!choice) return;
  // What is brought back is restored into this row: the restore's checks come first.
  if (*choice == WhichDataSet::BringBack && !restoreAllowed(g)) return;
  LibraryState& state = m_deps.state;
  TDM& dm = m_deps.dm;
  const std::string backupFolder = ProgramBackupFolder(state.sys);
  // A take-out first saves the row into the program's backup folder, and stops unless both the
  // checks and the save succeed.
  if (*choice == WhichDataSet::TakeOut && !(saveAllowed(g) && saveInto(g, backupFolder))) return;
  // The server's settings come back on every path out, with its system database.
  const TSystemDef savedSys = state.sys;
  const ConnectMode savedMode = state.connectMode;
  const ScopeExit restoreServer([&] {
    dm.AccDefDisconnect();
    state.sys = savedSys;
    state.connectMode = savedMode;
    (void)dm.fnAccDefConnected(std::string(), true);
  });
  const bool takeOut = *choice == WhichDataSet::TakeOut;
  showLines(ui, 2, takeOut ? std::vector<std::string>{kMsgTakeOutNext1, kMsgTakeOutNext2}
                           : std::vector<std::string>{kMsgBringBackNext1, kMsgBringBackNext2});
  const std::string common = savedSys.CommonDir;
  // Without a common folder there is no local data, and the exception carries the application's
  // name.
  if (common.empty()) throw std::runtime_error(Format(kMsgNoLocalDataFolder, {state.sys.AppName}));
  dm.AccDefDisconnect();
  // For the local selection the library is switched to stand-alone, with no host name and its
  // system folder in the common folder's "data".
  state.connectMode = ConnectMode::StandAlone;
  state.sys.HostName.clear();
  state.sys.SysDir = JoinPath(common, "data");
  if (!dm.fnAccDefConnected(std::string(), true)) return;
  // The local selection runs as processing type 5. A take-out asks it to restore the saved backup,
  // and a bring-back asks it to back up into the same folder.
  const int result = m_deps.periphery.callModule(
      "QvDataSenkaku", std::string("SyoriType=5\r") + (takeOut ? "OnlySA_Syori=Restore" : "OnlySA_Syori=Backup") +
                           "\r" + Format("OnlySA_BackupPath=%s", {backupFolder}));
  // A take-out ends here. A bring-back with result 1 reconnects to the server and restores that
  // backup into the row, and any other result ends it.
  if (takeOut || result != 1) return;
  // Brought back: the backup the local selection wrote goes into the server row.
  dm.AccDefDisconnect();
  state.sys = savedSys;
  state.connectMode = savedMode;
  if (!dm.fnAccDefConnected(std::string(), true)) return;
  (void)restoreFrom(g, backupFolder, false);
}

bool TDataMaintenance::OnlySaChoose(bool restore, const std::string& backupPath) {
  const int g = m_host.Current();
  TDataSentakuRec* parent = m_host.ParentAt(g);
  if (parent == nullptr) return false;
  TSystemDef& sys = m_deps.state.sys;
  // A shared row that is not fetched is fetched first when shared data is synchronized
  // automatically, and a failed fetch stops the function.
  const bool shared = parent->NetDrive == 1 && parent->KyoyuLock == 0;
  if (shared && sys.SharedAutoSync && m_host.List().FetchSharedData(*parent, false) != 1) return false;
  bool ok = false;
  if (restore) {
    ok = restoreAllowed(g) && restoreFrom(g, backupPath, false);
  } else {
    // A save needs a database in the row's folder.
    if (!m_deps.dm.LocFileExists(database(m_host.RowAt(g)->LocalPath), mode())) {
      m_deps.ui.info("この場所にはデータがありません。他の場所を選んで下さい。");
      return false;
    }
    ok = saveInto(g, backupPath);
  }
  // The parent is fetched again, and a row that is now fetched is stored back to the share.
  parent = m_host.ParentAt(g);
  if (shared && sys.SharedAutoSync && parent->KyoyuLock == 1) (void)m_host.List().StoreSharedData(*parent, true);
  return ok;
}

// The area copy of the shared-area dialog: the data set of one area into a blank area, with the
// checks of the data copy. Areas belong to stand-alone computers, so the copy is a folder copy
// on the share; the source must not be taken by a computer or open, since its files would not
// be consistent, and a blank area that holds a data set after all (an old list) is not written.
bool PasteSharedArea(TDM& dm, UiPort& ui, const Environment& env, const TDataSentakuRec& from,
                     const TDataSentakuRec& to) {
  const std::string source = WithoutTrailingSeparator(from.PasName);
  const std::string target = WithoutTrailingSeparator(to.PasName);
  const std::string dbFile = dm.state().lib.DataFile;
  // Blank paths, or two paths to the same folder, return false with no message.
  if (TrimBlanks(source).empty() || TrimBlanks(target).empty() || SameFolder(source, target)) return false;
  if (from.Cloud == 1 || to.Cloud == 1) {
    ui.info(kMsgCloudPaste);
    return false;
  }
  if (FolderWithin(target, source)) {
    ui.error(kMsgTargetInsideSource);
    return false;
  }
  TACCINF accInf;
  TDataInfomation info(dm, accInf, env);
  info.setConnectMode(ConnectMode::StandAlone);
  TDataInfomationRec sourceRec;
  info.ReadIniFile(source, std::string(), sourceRec);
  // The source counts as damaged when its information file or its row says so.
  const bool damaged = sourceRec.STATUS == kDataStatusDamaged || from.DataStatus == 1;
  // The source is refused when the share marks it in use, when an attachment holds it, or when its
  // state is anything but free and it is not damaged.
  if (sourceRec.SHARE_STATUS == kDataStatusInUse || DataSetHeld(dm, source) ||
      (sourceRec.STATUS != kDataStatusFree && !damaged)) {
    ui.warning(kMsgSourceHeld);
    return false;
  }
  TDataInfomationRec targetRec;
  info.ReadIniFile(target, std::string(), targetRec);
  if (targetRec.SHARE_STATUS == kDataStatusInUse) {
    ui.info(kMsgPasteInUse);
    return false;
  }
  // A target area that already holds a database is not written.
  if (dm.LocFileExists(JoinPath(target, dbFile), 0)) {
    ui.warning(kMsgAreaHoldsData);
    return false;
  }
  if (damaged && !confirmLines(ui, {kMsgAreaCopyDamaged, kMsgAskSure})) return false;
  ProgressRequest request;
  request.caption = kCaptionCopying;
  request.infoLabel = kInfoCopying;
  request.cancelButton = false;
  std::unique_ptr<ProgressWindow> progress = ui.showProgress(request);
  bool copied = false;
  std::string kept;
  const std::string infoFile = info.iniFilePath(target);
  // Whether the area had an information file is noted, so that a failed copy removes only a file
  // created by marking it.
  const bool hadInfo = dm.LocFileExists(infoFile, 0);
  {
    // The area is marked while its files are copied (state 7) and free again afterwards.
    if (!dm.LocDirExists(target, 0)) (void)dm.LocMkDir(target, 0);
    info.SetDataStatus(target, kDataStatusPasting);
    // The ScopeExit frees the area's state even when the copy throws.
    const ScopeExit free([&] { info.SetDataStatus(target, kDataStatusFree); });
    copied = copyCheckedFolder(dm, source, target, dbFile, false, kept);
  }
  progress.reset();
  // The operator is told where files of his own went, whatever became of the copy.
  if (!kept.empty()) ui.info(Format(kMsgPasteKeptFiles, {kept}));
  if (!copied) {
    // The blank area is left as it was: the mark it did not have goes again.
    if (!hadInfo) (void)dm.LocFileDelete(infoFile, 0);
    ui.error(kMsgCopyFailed);
    return false;
  }
  // The copy is no cloud copy of anything.
  (void)TCloudShareIO(dm, info).Write(target, 0);
  return true;
}

}  // namespace zr
