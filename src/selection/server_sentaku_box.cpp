/*
 * A controller for the dialog that chooses a shared data area. It lists the mount points whose
 * share directory exists, reads the chosen mount's cached area list through ServerDataList into
 * m_rows, filters it by the operator's search conditions into m_refs, and builds one grid row per
 * ref in m_grid. Key and button handlers act on the current grid row m_current. Every reread goes
 * readAreas, showAreas, fillGrid, recomputeKeys, so rows, refs, grid and keys stay in step. load()
 * runs before execute(), which binds the view only while the dialog is modal. m_copySource indexes
 * m_rows, so it is set back to -1 before or with each reread that can change the rows.
 */
#include "selection/server_sentaku_box.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "data/acc_info.h"
#include "data/data_infomation.h"
#include "data/data_module.h"
#include "data/data_set_held.h"
#include "data/data_set_rights.h"
#include "platform/ascii_text.h"
#include "platform/ini_file.h"
#include "platform/known_folders.h"
#include "platform/network_path.h"
#include "platform/path_text.h"
#include "platform/sjis_text.h"
#include "platform/text_format.h"
#include "library/help_page.h"
#include "platform/ui_port.h"
#include "selection/data_list_kensaku_box.h"
#include "selection/data_list_print.h"
#include "selection/data_sentaku_box.h"
#include "selection/data_syosai_info_box.h"
#include "selection/sentaku_hints.h"
#include "selection/sentaku_grid_rows.h"
#include "selection/server_data_list.h"
#include "selection/server_sentaku_box_view.h"

namespace zr {

namespace fs = std::filesystem;

namespace {

// Indents each detail value under its bracketed label in the state and delete boxes.
constexpr const char* kFullWidthSpace = "　";
constexpr const char* kDetailDataName = "【データ名】";
constexpr const char* kDetailPeriod = "【会計期間】";
constexpr const char* kDetailDataFolder = "【データフォルダ】";

// The plain header texts, one per grid column. MarkSortColumn gets them together with the layout's
// headers when it marks the sort column.
const char* const kHeaders[kSentakuColumns] = {"No",  "コード", "ｸﾗｳﾄﾞ", "データ名  ", "会計年度", "会計期間",
                                               "データフォルダ", "バージョン", "鍵", "共有", "", "共有値", "", "",
                                               "",    "",       "",       "",           "",         ""};

// Decimal text for a grid cell; here the share status value.
std::string num(std::int64_t v) { return Format("%d", {v}); }

// An area is blank when it has no name or carries one of the two placeholder names given to empty
// or newly added areas. gridRowOf also requires Kishu and Kimatu to be zero.
bool isBlankArea(const TDataListRec& row) {
  return row.EntText.empty() || row.EntText == kBlankAreaName || row.EntText == kNewAreaName;
}

}  // namespace

// The error_code form of is_directory turns an unreachable mount into "no drive" instead of an
// exception. A blank share directory gives no drives. The description shows the source before the
// mount point in brackets, as "//host/share (/mnt/s)", or only the mount point when both are the
// same.
std::vector<SharedDrive> ListSharedDrives(const NetworkPath& network, const std::string& shareDir) {
  std::vector<SharedDrive> drives;
  if (TrimBlanks(shareDir).empty()) return drives;
  for (const NetworkPath::NetworkMount& m : network.networkMounts()) {
    const std::string root = JoinPath(m.mountPoint, shareDir);
    std::error_code ec;
    if (!fs::is_directory(root, ec)) continue;
    const std::string description = m.source == m.mountPoint ? m.mountPoint : m.source + " (" + m.mountPoint + ")";
    drives.push_back(SharedDrive{m.mountPoint, root, description});
  }
  return drives;
}

// Trimmed so that it compares equal to the mount points in listDrives.
TServerSentakuBox::TServerSentakuBox(Deps deps, std::string drive)
    : m_deps(deps), m_list(std::make_unique<ServerDataList>(deps.dm, deps.env)), m_wantedDrive(TrimBlanks(drive)) {
  for (int c = 0; c < kSentakuColumns; ++c) m_layout.headers[static_cast<std::size_t>(c)] = kHeaders[c];
  // The share status takes the lock column's room; cloud sharing is set in the data selection.
  m_layout.widths = {40, 70, 0, 248, 80, 180, 200, 90, 0, 32, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  m_layout.colors = deps.dm.state().lib.HighlightColors;
}

TServerSentakuBox::~TServerSentakuBox() = default;

bool TServerSentakuBox::searchActive() const { return KensakuConditionsSet(m_search); }

// A stored sort column is taken only when it is sortable; otherwise the default sort stays. An
// empty result, from an empty cache or a reported failure, triggers a rebuild from the folders, so
// the first visit to a mount fills its cache.
void TServerSentakuBox::load() {
  const TSystemDef& sys = m_deps.dm.state().sys;
  // The operator's conditions of the shared list; a failed read was reported and leaves none.
  if (!KensakuSelectRecord(m_deps.dm, sys.OpCode, KensakuListType::SharedAreaList, m_search))
    m_search = EmptyKensakuRec(sys.OpCode, KensakuListType::SharedAreaList);
  // Conditions that are switched off are cleared, so ShownSentakuRows does not filter by them; the
  // sort fields stay.
  if (!m_search.JyokenUse) ClearKensakuConditions(m_search);
  if (m_search.SortCol > 0 && SentakuSortableColumn(m_search.SortCol)) {
    m_sortCol = m_search.SortCol;
    m_sortDesc = m_search.SortDesc != 0;
  }
  listDrives(m_wantedDrive);
  // No shared drive was found, so the grid stays empty and F4 is not offered.
  if (m_mount.empty()) return;
  readAreas(m_deps.autoRebuild == 1);
  if (m_rows.empty()) readAreas(true);
}

// Picks the drive whose mount equals `wanted`, else the first one, else none. For example, with
// /mnt/a and /mnt/b, wanted "/mnt/b" gives index 1 and "" gives 0. With no drive, mount and share
// root are cleared so that readAreas and F4 see no mount.
void TServerSentakuBox::listDrives(const std::string& wanted) {
  const NetworkPath network(m_deps.env);
  m_drives = ListSharedDrives(network, m_deps.dm.state().lib.ShareDir);
  m_driveIndex = -1;
  for (std::size_t i = 0; i < m_drives.size(); ++i)
    if (m_drives[i].mount == wanted) m_driveIndex = static_cast<int>(i);
  if (m_driveIndex < 0 && !m_drives.empty()) m_driveIndex = 0;
  if (m_driveIndex < 0) {
    m_mount.clear();
    m_shareRoot.clear();
  } else {
    m_mount = m_drives[static_cast<std::size_t>(m_driveIndex)].mount;
    m_shareRoot = m_drives[static_cast<std::size_t>(m_driveIndex)].shareRoot;
  }
  showDrives();
}

void TServerSentakuBox::showDrives() {
  if (m_view == nullptr) return;
  if (m_drives.empty()) {
    // With no drive, a single message entry, formatted with the share directory, fills the drive
    // list.
    m_view->setDrives({Format(kMsgDriveNotFound, {m_deps.dm.state().lib.ShareDir})}, 0);
    return;
  }
  std::vector<std::string> entries;
  for (const SharedDrive& d : m_drives) entries.push_back(d.description);
  m_view->setDrives(entries, m_driveIndex);
}

void TServerSentakuBox::readAreas(bool rebuild) {
  // Cleared first, so a failed rebuild or read leaves an empty list and no rows from the previous
  // mount.
  m_rows.clear();
  if (!m_mount.empty()) {
    HourGlass busy(m_deps.ui);
    // Failures were reported under the list control's names and leave the list empty.
    if (!rebuild || m_list->Rebuild(m_mount, m_shareRoot))
      (void)m_list->Read(m_mount, ListOrderOfColumn(m_sortCol), m_sortDesc, m_rows);
  }
  showAreas();
}

void TServerSentakuBox::showAreas() {
  fillGrid();
  // After each reread the first shown row becomes current, or -1 when nothing is shown.
  m_current = m_grid.empty() ? -1 : 0;
  if (m_view != nullptr) m_view->setCurrentRow(m_current);
  recomputeKeys();
}

// Column 9 shows whether a computer has taken the area; column 11 keeps the share status.
SentakuGridRow TServerSentakuBox::gridRowOf(const TDataListRec& row, int parentIndex, int childIndex) const {
  // A blank area needs a placeholder name and zero Kishu and Kimatu. A named area with no period
  // therefore is not blank here.
  const bool blank = isBlankArea(row) && row.Kishu.isZero() && row.Kimatu.isZero();
  SentakuGridRow g = SentakuGridRowOf(row, blank, parentIndex, childIndex);
  int share = kDataStatusFree;
  // Only area rows read the share status, from the information file in their folder, with free as
  // the default. Member rows always show free.
  if (childIndex < 0) {
    IniFile ini(JoinPath(row.PasName, m_deps.dm.state().lib.DataIniFile));
    share = ini.readInteger(kSectionDataSts, "SHARE_STATUS", kDataStatusFree);
  }
  g.cells[kColShareValue] = num(share);
  g.sharedIcon = share == kDataStatusInUse;
  return g;
}

// m_refs holds, for each shown row, the parent index into m_rows and a child index that is
// negative for the area row itself. The grid is built even without a view, so keys and the
// incremental search have rows to work on.
void TServerSentakuBox::fillGrid() {
  MarkSortColumn(m_layout.headers, kHeaders, m_sortCol, m_sortDesc);
  m_refs = ShownSentakuRows(m_search, m_rows);
  m_grid.clear();
  for (std::size_t i = 0; i < m_refs.size(); ++i)
    m_grid.push_back(gridRowOf(*rowAt(static_cast<int>(i)), m_refs[i].parent, m_refs[i].child));
  if (m_view == nullptr) return;
  m_view->setLayout(m_layout);
  m_view->setRows(m_grid);
}

TDataListRec* TServerSentakuBox::rowAt(int gridRow) { return SentakuRowAt(m_rows, m_refs, gridRow); }

// For a member row this gives its area, and for an area row the row itself. recomputeKeys tells
// the two apart by comparing pointers.
TDataSentakuRec* TServerSentakuBox::parentAt(int gridRow) { return SentakuParentAt(m_rows, m_refs, gridRow); }

// ESC, F1 help, F2 copy (a named area) or paste (a blank area while one is held), F4 add,
// F5 delete (a named area), F8 print and F12 choose; member rows offer only what their parent
// does for choosing.
void TServerSentakuBox::recomputeKeys() {
  // Each key first gets only its prefix as its caption; `set` appends an action name to the keys
  // that are offered.
  SentakuKeyState s;
  const auto set = [&s](SentakuKey key, const char* action) {
    s.captions[static_cast<std::size_t>(key)] = std::string(SentakuKeyPrefix(key)) + action;
  };
  for (std::size_t i = 0; i < kSentakuKeyCount; ++i) s.captions[i] = SentakuKeyPrefix(static_cast<SentakuKey>(i));
  set(SentakuKey::Esc, "ｷｬﾝｾﾙ");
  set(SentakuKey::F1, "ヘルプ");
  // Adding an area needs a mount and its share root.
  if (!m_mount.empty()) set(SentakuKey::F4, "領域追加");
  set(SentakuKey::F8, "印刷");
  const TDataListRec* row = rowAt(m_current);
  const bool parentRow = row != nullptr && row == parentAt(m_current);
  if (row != nullptr) set(SentakuKey::F12, "選択");
  // F2 needs a paste handler and an area row. With nothing held, a named area offers copy. While
  // an area is held, a blank area offers paste. A named area while holding offers neither.
  if (parentRow && m_deps.pasteArea) {
    if (pasteMode() && isBlankArea(*row)) set(SentakuKey::F2, "貼り付け");
    else if (!pasteMode() && !isBlankArea(*row)) set(SentakuKey::F2, "コピー");
  }
  // Deleting is not offered while an area is held, so a held index never outlives a delete.
  if (parentRow && !pasteMode() && !isBlankArea(*row)) set(SentakuKey::F5, "ﾃﾞｰﾀ削除");
  s.searchVisible = static_cast<bool>(m_deps.searchView);
  s.searchCancelVisible = searchActive();
  s.sharedButtonsVisible = false;
  s.cloudVisible = false;
  s.gridHint = pasteMode() ? kHintAreaGridPaste : kHintAreaGrid;
  m_keys = s;
  if (m_view != nullptr) m_view->setKeys(m_keys);
}

// The state computed by load is pushed to the view before it shows. The sort is saved after the
// dialog closes, whatever its result.
ModalResult TServerSentakuBox::execute(TServerSentakuBoxView& view) {
  m_view = &view;
  showDrives();
  view.setAutoRebuild(m_deps.autoRebuild == 1);
  fillGrid();
  view.setCurrentRow(m_current);
  recomputeKeys();
  const ModalResult result = view.showModal();
  // The sort is kept with the operator's conditions of the shared list; a failure was reported.
  m_search.SortCol = m_sortCol;
  m_search.SortDesc = m_sortDesc ? 1 : 0;
  (void)KensakuUpdateRecordSortField(m_deps.dm, m_search);
  m_view = nullptr;
  return result;
}

void TServerSentakuBox::driveChanged(int index) {
  // Out-of-range indexes and the current drive are ignored. The held area is dropped because it
  // indexes the old mount's rows.
  if (index < 0 || index >= static_cast<int>(m_drives.size()) || index == m_driveIndex) return;
  m_driveIndex = index;
  m_mount = m_drives[static_cast<std::size_t>(index)].mount;
  m_shareRoot = m_drives[static_cast<std::size_t>(index)].shareRoot;
  m_copySource = -1;
  readAreas(m_deps.autoRebuild == 1);
  if (m_rows.empty()) readAreas(true);
}

void TServerSentakuBox::connectDriveButton() {
  if (!m_deps.connectDrive || !m_deps.connectDrive()) {
    m_deps.ui.info(kMsgConnectDriveFailed);
    return;
  }
  // The current mount stays selected when it is still listed after connecting; the rows are then
  // rebuilt from the folders.
  listDrives(m_mount.empty() ? m_wantedDrive : m_mount);
  m_copySource = -1;
  readAreas(true);
}

// Only the flag changes; it takes effect at the next drive change.
void TServerSentakuBox::autoRebuildChanged(bool checked) { m_deps.autoRebuild = checked ? 1 : 0; }

void TServerSentakuBox::currentChanged(int row) {
  m_current = row;
  recomputeKeys();
}

void TServerSentakuBox::headerClicked(int column) {
  if (!SentakuSortableColumn(column)) return;
  // The No column sorts as column 0. The same column toggles the direction, and a new column
  // starts ascending: clicking the code column twice gives ascending, then descending.
  const int col = column == kColNo ? 0 : column;
  if (col == m_sortCol) {
    m_sortDesc = !m_sortDesc;
  } else {
    m_sortCol = col;
    m_sortDesc = false;
  }
  // parentAt makes a selected member reselect its area after the reread.
  const std::string pas = rowAt(m_current) != nullptr ? parentAt(m_current)->PasName : std::string();
  m_copySource = -1;
  readAreas(false);
  selectPasName(pas);
}

// Takes the first area row (child < 0) with this folder. When there is none, m_current keeps the
// value showAreas gave it. The keys are recomputed either way.
void TServerSentakuBox::selectPasName(const std::string& pasName) {
  for (std::size_t i = 0; i < m_refs.size(); ++i) {
    if (m_refs[i].child >= 0 || m_rows[static_cast<std::size_t>(m_refs[i].parent)].PasName != pasName) continue;
    m_current = static_cast<int>(i);
    if (m_view != nullptr) m_view->setCurrentRow(m_current);
    break;
  }
  recomputeKeys();
}

void TServerSentakuBox::refreshButton() {
  std::string question = std::string(kMsgRefreshConfirm);
  // The question says first that the search will be released, since the conditions are cleared
  // before the rebuild.
  if (searchActive()) question = std::string(kMsgSearchReleased) + "\r" + question;
  if (!m_deps.ui.confirm(question)) return;
  ClearKensakuConditions(m_search);
  m_copySource = -1;
  ProgressRequest request;
  request.caption = kCaptionRefreshing;
  request.infoLabel = kInfoRefreshing;
  request.aviFile = ProgramFilePath(m_deps.dm.state().sys.ExeDir, "progress.avi");
  // The rebuild runs when the progress window is shown; an exception from it is shown as an error.
  request.onShow = [this](ProgressWindow&) { readAreas(true); };
  try {
    m_deps.ui.showProgress(request);
  } catch (const std::exception& e) {
    m_deps.ui.error(e.what());
  }
}

// The dialog edits a copy of the conditions, and only Ok stores them. The current sort is carried
// into the stored record. The grid is filtered again from the rows already read, without a reread.
void TServerSentakuBox::searchButton() {
  if (!m_deps.searchView) return;
  TDataListKensakuBox search(m_deps.dm);
  // A failed operator list was reported; the dialog then offers nobody.
  (void)search.load(m_deps.dm.state().sys.GroupId, m_rows);
  const std::unique_ptr<TDataListKensakuBoxView> view = m_deps.searchView();
  TDataKensakuRec rec = m_search;
  if (search.execute(*view, rec) != ModalResult::Ok) return;
  rec.SortCol = m_sortCol;
  rec.SortDesc = m_sortDesc ? 1 : 0;
  m_search = rec;
  (void)KensakuUpdateRecord(m_deps.dm, rec);
  m_copySource = -1;
  showAreas();
}

void TServerSentakuBox::searchCancelButton() {
  ClearKensakuConditions(m_search);
  m_copySource = -1;
  showAreas();
}

void TServerSentakuBox::typeSearchChar(char c) {
  m_incremental.type(c);
  if (m_view != nullptr) m_view->setSearchText(m_incremental.text());
}

void TServerSentakuBox::searchTimer() {
  // The search starts from the current row. A miss leaves the current row as it is; the shown
  // search text is cleared either way.
  const int found = m_incremental.find(m_grid, m_refs, m_current);
  if (found >= 0) {
    m_current = found;
    if (m_view != nullptr) m_view->setCurrentRow(found);
    recomputeKeys();
  }
  if (m_view != nullptr) m_view->setSearchText("");
}

void TServerSentakuBox::escapeKey() {
  // While an area is held, Esc only drops it; a second Esc closes the dialog.
  if (pasteMode()) {
    m_copySource = -1;
    recomputeKeys();
    return;
  }
  if (m_view != nullptr) m_view->closeWith(ModalResult::Cancel);
}

void TServerSentakuBox::choose() {
  // F12 is offered only when a row is current.
  if (!m_keys.available(SentakuKey::F12)) return;
  TDataSentakuRec* area = parentAt(m_current);
  if (area == nullptr) return;
  // A member is never chosen on its own: the choice moves to its parent.
  if (rowAt(m_current) != area) selectPasName(area->PasName);
  std::string damagedMember;
  switch (m_list->CheckChoice(*area, damagedMember)) {
    case AreaChoice::MaybeBeingCreated:
      m_deps.ui.info(kMsgAreaMaybeBeingCreated);
      return;
    case AreaChoice::Gone: {
      TMessage2InfoRec box;
      FillMessage2InfoRec(2, box);
      box.Lines[0].Text = kMsgSharedServerDown;
      box.Lines[1].Text = kMsgAreaGoneHint;
      m_deps.ui.showMessage2(box);
      return;
    }
    case AreaChoice::MemberDamaged:
      showStateBox(kMsgSharedDamaged, damagedMember);
      return;
    case AreaChoice::Allowed:
      break;
  }
  // Set only when the choice is allowed. It names the parent area, its mount and its Gassan value.
  m_result = ServerSentakuResult{area->PasName, area->EntText, m_mount, area->Gassan};
  if (m_view != nullptr) m_view->closeWith(ModalResult::Ok);
}

void TServerSentakuBox::showStateBox(const std::string& message, const std::string& folder) {
  TMessageInfoRec box;
  FillMessageInfoRec(box);
  box.Kind = 1;
  box.Title = kTitleDataState;
  box.Message = message;
  box.Details = {kDetailDataFolder, kFullWidthSpace + folder};
  m_deps.ui.showMessage(box);
}

void TServerSentakuBox::functionKey(int number) {
  // Only F1 to F8, and only the keys offered at the moment. F12 goes through choose(), and 3, 6
  // and 7 do nothing.
  if (number < 1 || number > 8) return;
  if (!m_keys.available(static_cast<SentakuKey>(number))) return;
  switch (number) {
    case 2: copyOrPaste(); break;
    case 4: addArea(); break;
    case 5: deleteAreaData(); break;
    case 1: (void)ShowHelpPage(m_deps.ui, m_deps.dm.state().sys.ExeDir, kHelpPageServerSentaku); break;
    case 8: printAreas(); break;
    default: break;
  }
}

void TServerSentakuBox::addArea() {
  // The count is checked before the prompt so the operator types nothing in vain; AddArea checks
  // it again. A negative count was already reported.
  const int count = m_list->Count(m_mount);
  if (count < 0) return;
  if (count >= kMaxSharedAreas) {
    m_deps.ui.warning(Format(kMsgTooManyAreas, {std::int64_t{kMaxSharedAreas}}));
    return;
  }
  InputRequest request;
  request.title = kTitleAddArea;
  request.message = kPromptAddArea;
  request.value = m_list->NextName(m_mount, m_shareRoot);
  request.maxLength = static_cast<int>(kAreaNameMaxChars);
  if (m_deps.ui.inputBox(request) != ModalResult::Ok) return;
  // Trimmed and ASCII-lowercased, so " SV0003" becomes "sv0003" before AddArea checks it.
  const std::string name = AsciiLower(TrimBlanks(request.value));
  std::string pasName;
  switch (m_list->AddArea(m_mount, m_shareRoot, name, pasName)) {
    case AddAreaResult::Added:
      m_copySource = -1;
      readAreas(false);
      selectPasName(pasName);
      return;
    case AddAreaResult::TooMany:
      m_deps.ui.warning(Format(kMsgTooManyAreas, {std::int64_t{kMaxSharedAreas}}));
      return;
    case AddAreaResult::InvalidName:
      m_deps.ui.warning(kMsgAreaNameInvalid);
      return;
    case AddAreaResult::Exists:
      m_deps.ui.warning(Format(kMsgAreaExists, {name}));
      return;
    case AddAreaResult::CreateFailed:
      m_deps.ui.warning(Format(kMsgFolderCreateFailed, {name}));
      return;
    case AddAreaResult::Failed:
      return;  // reported
  }
}

// F2: the first press holds the current area, the second (on a blank area) hands both to the
// data copy, which checks and copies; the list is read again afterwards either way.
void TServerSentakuBox::copyOrPaste() {
  TDataSentakuRec* area = parentAt(m_current);
  if (area == nullptr) return;
  if (!pasteMode()) {
    // Holds the area's index into m_rows, not the grid row. It stays valid until the rows are read
    // again.
    m_copySource = m_refs[static_cast<std::size_t>(m_current)].parent;
    recomputeKeys();
    return;
  }
  // Copied before readAreas, which clears m_rows and leaves `area` dangling. The list is rebuilt
  // whatever the copy returns, since the copy may have changed folders.
  const TDataSentakuRec from = m_rows[static_cast<std::size_t>(m_copySource)];
  const TDataSentakuRec to = *area;
  m_copySource = -1;
  (void)m_deps.pasteArea(from, to);
  readAreas(true);
  selectPasName(to.PasName);
}

// F5: the rights and the use of the area's data set are checked before the operator is asked
// to agree, so nobody agrees to a deletion that cannot happen.
void TServerSentakuBox::deleteAreaData() {
  // Blank areas have no data to delete. Cloud areas are refused. The information file is read in
  // stand-alone mode from the area's folder. An area counts as in use when its share status says
  // so or its data set is held. Only free or damaged data can go. Administrators skip the password
  // and rights checks.
  TDataSentakuRec* area = parentAt(m_current);
  if (area == nullptr || isBlankArea(*area)) return;
  UiPort& ui = m_deps.ui;
  if (area->Cloud == 1) {
    ui.info(kAreaDeleteCloud);
    return;
  }
  TACCINF accInf;
  TDataInfomation info(m_deps.dm, accInf, m_deps.env);
  info.setConnectMode(ConnectMode::StandAlone);
  TDataInfomationRec rec;
  info.ReadIniFile(area->PasName, std::string(), rec);
  if (rec.SHARE_STATUS == kDataStatusInUse || DataSetHeld(m_deps.dm, area->PasName)) {
    showStateBox(kMsgSharedInUse, area->PasName);
    return;
  }
  if (rec.STATUS != kDataStatusFree && rec.STATUS != kDataStatusDamaged) {
    showStateBox(Format(kMsgStateRefused, {DataStateText(rec.STATUS)}), area->PasName);
    return;
  }
  if (!IsOperatorAdmin(m_deps.dm)) {
    // The data set's own password and use rights decide for everyone else; their refusals
    // were shown.
    if (!info.IsDataPasswordAuth(area->PasName) || !info.IsDataSiyouKengen(area->PasName)) return;
  }
  TMessageInfoRec agree;
  FillMessageInfoRec(agree);
  agree.Kind = 2;
  agree.Title = kAreaDeleteTitle;
  agree.Message = kAreaDeleteMessage;
  agree.Details = {kDetailDataName,   kFullWidthSpace + area->EntText, kDetailPeriod,
                   kFullWidthSpace + area->KikanText, kDetailDataFolder, kFullWidthSpace + area->PasName};
  agree.AgreeCaption = kAreaDeleteAgree;
  if (ui.showMessage(agree) != ModalResult::Ok) return;
  // Saved because readAreas clears the rows that `area` points into.
  const std::string pas = area->PasName;
  if (!m_list->DeleteAreaData(m_mount, *area)) ui.error(kAreaDeleteFailed);
  // The list is read again even after a failure, so the grid shows what the cache still holds.
  readAreas(false);
  selectPasName(pas);
}

// Without a print handler nothing is printed and no message is shown.
void TServerSentakuBox::printAreas() {
  // Every row as it is shown: the members under their area.
  std::vector<TDataListRec> shown;
  for (std::size_t i = 0; i < m_refs.size(); ++i)
    if (const TDataListRec* row = rowAt(static_cast<int>(i))) shown.push_back(*row);
  if (shown.empty()) {
    m_deps.ui.info(kMsgSharedPrintNothingShown);
    return;
  }
  if (m_deps.printList) m_deps.printList(shown);
}

}  // namespace zr
