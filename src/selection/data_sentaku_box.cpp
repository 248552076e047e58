/*
 * Lists the data sets, with the members of a consolidated data set under their parent row. The
 * operator picks one as the current data set, as an empty destination, or for the take-out restore
 * or save; which of these depends on the processing type that SetParams reads. BeforeShow reads
 * the places, the stored search conditions and the list. ReadList then rebuilds m_rows, m_refs and
 * m_grid and chooses the current row, and recomputeKeys derives the keys from that row. Buttons
 * and keys act through the list control or through TDataMaintenance, which reaches the dialog via
 * HostAdapter. Every close goes requestClose, closeQuery, closed, which stores the sort and the
 * system settings.
 */
#include "selection/data_sentaku_box.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "data/acc_info.h"
#include "data/data_infomation.h"
#include "data/data_module.h"
#include "data/data_set_held.h"
#include "data/data_set_rights.h"
#include "data/report_failure.h"
#include "data/schema_installer.h"
#include "data/system_def.h"
#include "library/help_page.h"
#include "platform/ascii_text.h"
#include "platform/ini_file.h"
#include "platform/known_folders.h"
#include "platform/path_text.h"
#include "platform/same_folder.h"
#include "platform/sjis_text.h"
#include "platform/text_format.h"
#include "platform/ui_port.h"
#include "selection/data_list_kensaku_box.h"
#include "selection/data_list_print.h"
#include "selection/data_list_refresh.h"
#include "selection/data_set_rebuild.h"
#include "selection/data_syosai_info_box.h"
#include "selection/sentaku_grid_rows.h"
#include "selection/shared_area_files.h"

namespace zr {

namespace {

// Indents each value under its heading in the Details of the state box and of the unassign box.
constexpr const char* kFullWidthSpace = "　";
constexpr const char* kDetailDataFolder = "【データフォルダ】";
constexpr const char* kDetailOperator = "【オペレータ】";
constexpr const char* kDetailOperatorName = "【オペレータ名】";
// Shown by chooseForDestination under type 2 in stand-alone mode, one entry per message line,
// before a destination that cannot share data with other operators is accepted.
constexpr const char* kSharedWarning[] = {
    "更新前データは共有データ領域で管理されています。",
    "今回指定した保存先では他のオペレータとデータが共有できません。",
    "共有の必要がなければこのメッセージを[OK]してください。",
    "共有する必要がある場合は[キャンセル]し、データ選択画面右上の「共有取得」ボタン",
    "より、共有データ領域をお選びください。",
};
// Shown by chooseForData, one entry per message line, when the current row's update-forbidden cell
// is "1".
constexpr const char* kUpdateForbiddenLines[] = {
    "このデータは「データの更新」処理を行うことが禁止されています。",
    "データを選択したい場合は、「データ選択」画面の[情報]ボタンを押し「データの詳細情報」画面を開き",
    "[データの更新: 禁止する]項目のチェックを外してください。",
    "または、過去バージョンのプログラムを起動し選択してください。",
};
constexpr Color kRed = 0x0000FF;
// In server mode buildLayout uses these two as the second and third grid colours and keeps only
// the first edition colour.
constexpr Color kServerOddRow = 0xFFF0E1;
constexpr Color kServerCurrentText = 0x804000;
constexpr int kRowsAboveCurrent = 6;
// Log name that ReportFailure receives when PlaceSettingsButton cannot read the place list again.
constexpr const char* kPlaceListLogName = "TDataSentakuBox.SetDataPlace";
constexpr const char* kMsgPlaceListFailed = "データの場所の取得に失敗しました。";

// The column headers in grid order. The entries past the tenth are blank, and buildLayout gives
// them width 0: they carry values such as the folder, the version numbers and the update-forbidden
// flag without showing them.
const char* const kHeaders[kSentakuColumns] = {"No",   "コード", "ｸﾗｳﾄﾞ", "データ名  ", "会計年度", "会計期間",
                                               "データフォルダ", "バージョン", "鍵", "共有", "", "", "", "",
                                               "",     "",       "",       "",           "",         ""};

// Decimal text of an integer; Format receives the value as a 64-bit argument.
std::string num(std::int64_t v) { return Format("%d", {v}); }

// Every occurrence of `common` in `path`, in any letter case, becomes "~".
std::string shortenCommon(const std::string& path, const std::string& common) {
  // Without this return an empty `common` would match at every position and advance i by zero, so
  // the loop would never end.
  if (common.empty()) return path;
  // The search runs on upper-cased copies, so ASCII letter case does not matter. For example, path
  // "C:\Prog\Common\D1" with common "c:\prog\common" becomes "~\D1".
  const std::string upperPath = AsciiUpper(path);
  const std::string upperCommon = AsciiUpper(common);
  std::string out;
  std::size_t i = 0;
  while (i < path.size()) {
    // compare clips the count at the end of the copy, so a partial match of `common` in the last
    // characters is copied unchanged.
    if (upperPath.compare(i, upperCommon.size(), upperCommon) == 0) {
      out += "~";
      i += common.size();
    } else {
      out += path[i++];
    }
  }
  return out;
}

}  // namespace

// The dialog as the maintenance functions see it.
class TDataSentakuBox::HostAdapter final : public MaintenanceHost {
 public:
  // TDataMaintenance calls back through these members to reach the dialog's rows, state check,
  // list control and information reader without knowing the dialog type.
  explicit HostAdapter(TDataSentakuBox& box) : m_box(box) {}
  TDataListRec* RowAt(int gridRow) override { return m_box.rowAt(gridRow); }
  TDataSentakuRec* ParentAt(int gridRow) override { return m_box.parentAt(gridRow); }
  int Current() const override { return m_box.m_current; }
  int StateCheck(const std::string& folder, bool noDataMessage, bool busyMessage) override {
    return m_box.stateCheck(folder, noDataMessage, busyMessage);
  }
  const TDataInfomationRec& LastInfo() const override { return *m_box.m_infoRec; }
  void RefreshRow(int gridRow, bool damaged) override { m_box.refreshRow(gridRow, damaged); }
  // The current row is restored by index only while that index still exists after the reread;
  // otherwise ReadList's choice stays.
  void ReloadList() override {
    const int current = m_box.m_current;
    m_box.ReadList();
    if (current >= 0 && current < static_cast<int>(m_box.m_grid.size())) {
      m_box.m_current = current;
      m_box.m_view->setCurrentRow(current);
      m_box.recomputeKeys();
    }
  }
  void KeysChanged() override { m_box.recomputeKeys(); }
  // While the dialog is disabled its keys and grid take no input.
  void SetEnabled(bool on) override {
    // recomputeKeys passes this flag on as gridEnabled and bottomEnabled, and RefreshButton and
    // InfoButton refuse to run while it is false.
    enabled = on;
    m_box.recomputeKeys();
  }
  bool CloudAvailable() const override { return m_box.CloudAvailable(); }
  int SyoriType() const override { return m_box.m_syoriType; }
  TDataSentakuListCtl& List() override { return *m_box.m_list; }
  TDataInfomation& Info() override { return *m_box.m_info; }

  bool enabled = true;

 private:
  TDataSentakuBox& m_box;
};

// A locked row can only be unlocked, in state 3 by its holder or by an administrator; any other
// click on it is HeldByOther. On a free row an administrator always locks, and anyone else locks
// only in state 2 as the holder. For example, rowLock 0, state 2, holder 5, me 5, not admin gives
// Lock; the same with state 1 gives NotAllowed.
LockClick DecideLockClick(std::int32_t rowLock, int state, std::int32_t holder, std::int32_t me, bool admin) {
  if (rowLock != 0) return state == 3 && (holder == me || admin) ? LockClick::Unlock : LockClick::HeldByOther;
  return admin || (state == 2 && holder == me) ? LockClick::Lock : LockClick::NotAllowed;
}

// True when the data set's version, compared as a three-part SchemaVersion, is older than the
// current user schema, so that opening it would need a data update.
bool DataUpdateNeeded(std::int32_t major, std::int32_t minor1, std::int32_t minor2) {
  return SchemaVersion{major, minor1, minor2} < kUserSchemaCurrent;
}

// m_info and m_maintenance hold references to m_accInf and m_host. Members are built in
// declaration order, so those two must be declared before the members that use them.
TDataSentakuBox::TDataSentakuBox(BsdiServices services, Deps deps, const ViewFactory& makeView)
    : ModuleForm(std::move(services), "DataSentakuBox", kCaptionSentaku, ModuleViewFactory{}),
      m_deps(deps),
      m_accInf(std::make_unique<TACCINF>()),
      m_list(std::make_unique<TDataSentakuListCtl>(deps.dm, deps.env)),
      m_info(std::make_unique<TDataInfomation>(deps.dm, *m_accInf, deps.env)),
      m_infoRec(std::make_unique<TDataInfomationRec>()),
      m_host(std::make_unique<HostAdapter>(*this)),
      m_maintenance(std::make_unique<TDataMaintenance>(
          *m_host, MaintenanceDeps{deps.state, deps.dm, deps.env, Ui(), deps.periphery, deps.myNumber})) {
  const ConnectMode mode = m_deps.state.connectMode;
  m_list->setConnectMode(mode);
  m_info->setConnectMode(mode);
  SetCaption(mode == ConnectMode::ClientServer ? kCaptionSentakuServer : kCaptionSentaku);
  // Empty conditions for the operator until SetParams fills in what the caller gives.
  m_given = EmptyKensakuRec(m_deps.state.sys.OpCode, KensakuListType::DataList);
  m_inForce = m_searchCurrent = m_given;
  // If there is no view factory, or the factory returns null, m_initialised stays false and a
  // modal Execute refuses with the init-failed message.
  if (makeView) m_view = makeView(*this);
  if (m_view == nullptr) return;
  AttachView(&m_view->bsdiView());
  m_view->setWindowCaption(Caption());
  // An unknown location mode still counts as created; it only skips the grid layout.
  m_initialised = true;
  // A connect mode whose value is above 2 leaves the layout empty.
  if (static_cast<int>(mode) > 2) return;
  buildLayout();
}

// Paste mode ends while the maintenance object and the view still exist. The view is released
// before it is detached from ModuleForm.
TDataSentakuBox::~TDataSentakuBox() {
  // A copy source still held goes back to state 1.
  m_maintenance->EndPasteMode();
  m_view.reset();
  AttachView(nullptr);
}

// ClientServer and ServerBased both count as server modes.
bool TDataSentakuBox::server() const { return m_deps.state.connectMode != ConnectMode::StandAlone; }

// The cloud is offered only for edition kind 0, launch modes 0 and 2, and any connect mode except
// ServerBased.
bool TDataSentakuBox::CloudAvailable() const {
  const LibraryState& s = m_deps.state;
  return s.EditionKind == 0 && (s.LaunchMode == 0 || s.LaunchMode == 2) && s.connectMode != ConnectMode::ServerBased;
}

// Removes the group part of an operator code. With GroupId 3, base is 30000, so opCode 30012 gives
// 12. With GroupId 0 the code is returned unchanged, which also avoids a modulo by zero.
int TDataSentakuBox::operatorNumber(std::int32_t opCode) const {
  const std::int64_t base = std::int64_t{m_deps.state.sys.GroupId} * 10000;
  return static_cast<int>(base != 0 ? opCode % base : opCode);
}

// Every parameter-derived field is reset first, so values from an earlier call never survive a
// later one.
void TDataSentakuBox::SetParams(const std::vector<std::string>& params) {
  ModuleForm::SetParams(params);
  m_given = EmptyKensakuRec(m_deps.state.sys.OpCode, KensakuListType::DataList);
  m_jyokenSet = false;
  m_syoriType = 0;
  if (const auto type = Param("SyoriType")) {
    long long n = 0;
    // A type that is not a number is refused like one out of range: taken as 0 it would offer
    // every maintenance key to a caller that asked for something else.
    if (!parseIntegerText(TrimBlanks(*type), n) || n > 5) throw SyoriTypeError(kMsgSyoriTypeOutOfRange);
    // Negative types count as 0; types above 5 and text that is not a number were refused above.
    m_syoriType = n < 0 ? 0 : static_cast<int>(n);
  }
  // The JyokenSet parameter alone turns the given conditions on. DataType or CodeType text that
  // does not parse as an integer leaves the value of the empty record.
  if (Param("JyokenSet")) {
    m_jyokenSet = true;
    long long n = 0;
    if (const auto v = Param("DataType"); v && parseIntegerText(*v, n)) m_given.DataType = static_cast<std::int32_t>(n);
    if (const auto v = Param("CodeType"); v && parseIntegerText(*v, n)) m_given.CodeType = static_cast<std::int32_t>(n);
    // The three version parameters are applied in this order. When several are present, the last
    // one present sets both DataVer and VerMode, so DataVerMore wins over the other two.
    if (const auto v = Param("DataVer")) {
      m_given.DataVer = *v;
      m_given.VerMode = KensakuVersionMode::Equal;
    }
    if (const auto v = Param("DataVerMajor")) {
      m_given.DataVer = *v;
      m_given.DataVer2.clear();
      m_given.VerMode = KensakuVersionMode::SameMajor;
    }
    if (const auto v = Param("DataVerMore")) {
      m_given.DataVer = *v;
      m_given.DataVer2.clear();
      m_given.VerMode = KensakuVersionMode::OrLater;
    }
    if (const auto v = Param("ManualFree"); v && *v == "1") ManualFree = true;
  }
  // Type 5 restores only when OnlySA_Syori is exactly "Restore"; any other value or a missing one
  // means save.
  if (m_syoriType == 5) {
    m_onlySaRestore = Param("OnlySA_Syori").value_or("") == "Restore";
    m_onlySaBackupPath = Param("OnlySA_BackupPath").value_or("");
  }
}

// A modeless run goes on to ModuleForm even without a view; only a modal one is refused, with -1.
int TDataSentakuBox::Execute(bool modal) {
  if (modal && !m_initialised) {
    Ui().error(Format(kMsgInitFailed, {Caption()}));
    return -1;
  }
  return ModuleForm::Execute(modal);
}

// Example of the name width: stand-alone with the cloud gives 280 - 40 (cloud) - 32 (shared) =
// 208. A server mode without the cloud gives 280 - 0 - 32 (lock) = 248. Each mode clears the
// header of the column it hides.
void TDataSentakuBox::buildLayout() {
  const bool srv = server();
  const bool cloud = CloudAvailable();
  for (int c = 0; c < kSentakuColumns; ++c) m_layout.headers[static_cast<std::size_t>(c)] = kHeaders[c];
  auto& w = m_layout.widths;
  w = {40, 70, cloud ? 40 : 0, 0, 80, 180, 200, 90, srv ? 32 : 0, srv ? 0 : 32, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  w[kColName] = 280 - w[kColCloud] - (srv ? w[kColLock] : w[kColShared]);
  if (!srv) m_layout.headers[kColLock].clear();
  if (srv) m_layout.headers[kColShared].clear();
  const auto& edition = m_deps.state.lib.HighlightColors;
  m_layout.colors = srv ? std::array<Color, 3>{edition[0], kServerOddRow, kServerCurrentText} : edition;
}

// The order of steps matters. The place must be set before ReadList reads its list, and m_inForce
// must be set before ReadList filters the rows with ShownSentakuRows.
void TDataSentakuBox::BeforeShow() {
  TSystemDef& sys = m_deps.state.sys;
  // Type 2 turns shared auto-sync off in stand-alone mode while the dialog is open; closed()
  // restores the saved value.
  if (m_syoriType == 2) {
    sys.SelectedPaths.clear();
    if (!server()) {
      m_savedAutoSync = sys.SharedAutoSync;
      sys.SharedAutoSync = false;
    }
  } else if (m_syoriType == 5) {
    sys.SelectedPaths.clear();
  }
  if (server()) {
    m_places = ReadDataPlaces(m_deps.dm, true);
    int index = DataPlaceIndexOf(m_places, sys.DataPlaceRec);
    // A remembered place that is no longer in the list falls back to the first entry. A negative
    // record number from DataPlaceRecAt becomes 0.
    if (index < 0) index = 0;
    m_place = std::max(0, DataPlaceRecAt(m_places, index));
    m_view->setPlaces(DataPlaceNames(m_places), index);
  } else {
    m_view->setPlaces({}, -1);
  }
  // The operator's stored conditions; a failed read was reported and leaves them empty.
  if (!KensakuSelectRecord(m_deps.dm, sys.OpCode, KensakuListType::DataList, m_searchCurrent))
    m_searchCurrent = EmptyKensakuRec(sys.OpCode, KensakuListType::DataList);
  m_inForce = m_searchCurrent;
  // Stored conditions that are switched off are cleared only in m_inForce; m_searchCurrent keeps
  // them so the search dialog can offer them again.
  if (!m_inForce.JyokenUse) ClearKensakuConditions(m_inForce);
  m_view->setSearchMarked(KensakuConditionsSet(m_inForce));
  // Conditions given by the caller replace the stored ones but keep the stored sort column and
  // direction.
  if (m_jyokenSet) {
    const std::int32_t col = m_inForce.SortCol;
    const std::int32_t desc = m_inForce.SortDesc;
    m_inForce = m_given;
    m_inForce.SortCol = col;
    m_inForce.SortDesc = desc;
    m_view->setSearchMarked(true);
  }
  m_sortCol = m_inForce.SortCol;
  m_sortDesc = m_inForce.SortDesc != 0;
  // closeQuery falls back to this folder when types 1 and 3 close without a choice.
  m_folderAtOpen = sys.DataDir;
  ReadList();
  m_view->setAutoSync(!server(), sys.SharedAutoSync);
}

// Rebuilds the rows, the row map and the grid from the list control. The current row is the row
// whose working folder is the current data folder, else the first row, or -1 for an empty grid.
void TDataSentakuBox::ReadList() {
  m_list->SetDataPlace(server() ? m_place : 0);
  m_list->setEraTable({});
  // A failed read was reported by the list control and leaves the list empty.
  if (!m_list->Execute(false, ListOrderOfColumn(m_sortCol), "", m_sortDesc)) m_list->rows().clear();
  m_rows = m_list->rows();
  // Numbers the members of the dialog's own copy of the rows, which is what the grid shows.
  for (TDataSentakuRec& parent : m_rows) m_list->NumberChildNames(parent);
  fillGrid();
  // The row of the current data set becomes current.
  const std::string& dataDir = m_deps.state.sys.DataDir;
  int current = m_grid.empty() ? -1 : 0;
  for (std::size_t i = 0; i < m_refs.size(); ++i) {
    const TDataListRec* row = rowAt(static_cast<int>(i));
    // An empty DataDir matches no row, so the first row stays current.
    if (row != nullptr && !dataDir.empty() && SameFolder(row->LocalPath, dataDir)) {
      current = static_cast<int>(i);
      break;
    }
  }
  m_current = current;
  m_view->setCurrentRow(current);
  recomputeKeys();
}

// A row with no start date, no end date and no name is a blank slot. The folder cell shows the
// list path with the common folder shortened to "~". The fetched cell is "1" or "0" only for
// network-drive rows and blank for the others.
SentakuGridRow TDataSentakuBox::gridRowOf(const TDataListRec& row, int parentIndex, int childIndex) const {
  const TSystemDef& sys = m_deps.state.sys;
  const bool blank = row.Kishu.isZero() && row.Kimatu.isZero() && row.EntText.empty();
  SentakuGridRow g = SentakuGridRowOf(row, blank, parentIndex, childIndex);
  auto& c = g.cells;
  c[kColFolder] = shortenCommon(row.PasName, sys.CommonDir);
  c[kColDataLock] = num(row.DataLock);
  const bool fetched = row.NetDrive == 1 && row.KyoyuLock == 1;
  c[kColFetched] = row.NetDrive == 1 ? (fetched ? "1" : "0") : "";
  c[kColVerNumbers] = Format("%d.%d.%d", {std::int64_t{row.VerMajor}, std::int64_t{row.VerMinor1}, std::int64_t{row.VerMinor2}});
  const bool forbidden = row.UpdateLock == 1 && DataUpdateNeeded(row.VerMajor, row.VerMinor1, row.VerMinor2);
  c[kColUpdateForbidden] = forbidden ? "1" : "0";
  // chooseForData reads the update-forbidden cell back from m_grid, so the grey look and the
  // refusal always agree.
  g.grey = forbidden;
  g.cloudIcon = row.Cloud == 1 && CloudAvailable();
  // The lock icon appears only in server modes. The shared icon marks an area copy that is not
  // fetched to this computer (KyoyuLock 0).
  g.lockIcon = server() && row.DataLock != 0;
  g.sharedIcon = !server() && row.NetDrive == 1 && row.KyoyuLock == 0;
  return g;
}

// m_refs maps each grid row to its parent index and child index (-1 for the parent's own row).
// m_grid is built in the same order, so one index names the same row in both.
void TDataSentakuBox::fillGrid() {
  // Headers, with the sort mark on the sort column.
  MarkSortColumn(m_layout.headers, kHeaders, m_sortCol, m_sortDesc);
  m_view->setLayout(m_layout);
  m_refs = ShownSentakuRows(m_inForce, m_rows);
  m_grid.clear();
  for (std::size_t i = 0; i < m_refs.size(); ++i)
    m_grid.push_back(gridRowOf(*rowAt(static_cast<int>(i)), m_refs[i].parent, m_refs[i].child));
  m_view->setRows(m_grid);
}

TDataListRec* TDataSentakuBox::rowAt(int gridRow) { return SentakuRowAt(m_rows, m_refs, gridRow); }

std::string TDataSentakuBox::RowFolder(int gridRow) {
  const TDataListRec* row = rowAt(gridRow);
  return row != nullptr ? row->LocalPath : std::string();
}

TDataSentakuRec* TDataSentakuBox::parentAt(int gridRow) { return SentakuParentAt(m_rows, m_refs, gridRow); }

// Called after every change to the current row, the focus, the enabled flag, the paste mode or
// auto-sync. SentakuKeyCaptions makes the decisions, and the overrides below narrow them.
void TDataSentakuBox::recomputeKeys() {
  const TSystemDef& sys = m_deps.state.sys;
  SentakuKeyInput in;
  in.mode = m_deps.state.connectMode;
  in.syoriType = m_syoriType;
  in.launchMode = m_deps.state.LaunchMode;
  in.gridFocused = m_gridFocused;
  in.cloudAvailable = CloudAvailable();
  in.autoSyncVisible = !server();
  in.autoSyncChecked = sys.SharedAutoSync;
  in.sharedAutoSync = sys.SharedAutoSync;
  in.pasteMode = m_maintenance->PasteMode();
  in.gridEnabled = in.bottomEnabled = m_host->enabled;
  if (const TDataListRec* row = rowAt(m_current)) {
    in.hasRow = true;
    const TDataSentakuRec* parent = parentAt(m_current);
    in.row.named = !row->EntText.empty();
    in.row.entText = row->EntText;
    // The parent's own row is the parent record itself, so comparing pointers tells a member row
    // from a parent row; lockClicked, keepCurrentRow and InfoButton rely on the same test.
    in.row.child = row != parent;
    in.row.gassan = row->Gassan;
    in.row.parentGassan = parent->Gassan;
    in.row.netDrive = row->NetDrive;
    in.row.kyoyuLock = row->KyoyuLock;
    in.row.cloud = row->Cloud;
    in.row.dataStatus = row->DataStatus;
    in.row.verMajor = row->VerMajor;
  }
  m_keys = SentakuKeyCaptions(in);
  // Types 2, 3 and 4 never show the cloud key.
  if (m_syoriType == 2 || m_syoriType == 3 || m_syoriType == 4) m_keys.cloudVisible = false;
  if (!CloudAvailable()) m_keys.cloudVisible = false;
  // Without conditions in force, search-cancel stays visible only when the caller gave conditions.
  if (!KensakuConditionsSet(m_inForce)) m_keys.searchCancelVisible = m_keys.searchCancelVisible && m_jyokenSet;
  m_view->setKeys(m_keys);
}

void TDataSentakuBox::GridFocus(bool focused) {
  m_gridFocused = focused;
  recomputeKeys();
}

void TDataSentakuBox::CurrentRowChanged(int row) {
  m_current = row;
  recomputeKeys();
}

// The state of a folder's data set. Without the user database file: state 0 (with the no-data
// message when asked), or 1. States 0 and 10 and the acceptable ones come back silently; any
// other state shows the state box when asked.
int TDataSentakuBox::stateCheck(const std::string& folder, bool noDataMessage, bool busyMessage) {
  const LibraryState& s = m_deps.state;
  const std::string file = folder + "/" + s.lib.DataFile;
  // A folder that cannot be looked at holds no data set for this check.
  std::error_code ec;
  const bool exists = server() ? m_deps.dm.LocFileExists(file, static_cast<int>(s.connectMode))
                               : std::filesystem::exists(file, ec);
  if (!exists) {
    if (noDataMessage) {
      Ui().warning(kMsgNoAccountingData);
      return 0;
    }
    return 1;
  }
  *m_infoRec = TDataInfomationRec{};
  m_info->ReadIniFile(folder, s.sys.HostName, *m_infoRec);
  const int state = m_infoRec->STATUS;
  const bool acceptable = state == 1 || (server() && state == 2);
  if (state == 0 || state == kDataStatusDamaged || acceptable) return state;
  if (busyMessage) {
    std::string text = Format(kMsgStateRefused, {DataStateText(state)});
    // The in-use state adds a second line to the refusal.
    if (state == kDataStatusInUse) text += std::string("\r") + kMsgStateRecover;
    showStateBox(kTitleDataState, text, folder);
  }
  return state;
}

// Details come in groups of heading, indented value and blank separator. The operator shown is
// read from m_infoRec, so the caller must have read the same folder's information just before.
void TDataSentakuBox::showStateBox(const std::string& title, const std::string& message, const std::string& folder) {
  TMessageInfoRec box;
  FillMessageInfoRec(box);
  box.Kind = 1;
  box.Title = title;
  box.Message = message;
  box.Details = {kDetailDataFolder,
                 kFullWidthSpace + folder,
                 "",
                 kDetailOperator,
                 kFullWidthSpace + num(operatorNumber(m_infoRec->OPCODE)),
                 "",
                 kDetailOperatorName,
                 kFullWidthSpace + m_infoRec->OPERATOR};
  Ui().showMessage(box);
}

// An empty name means NoFolder for the wizard (type 3) and an exception for every other type;
// callers catch it. Messages are shown for types 0, 1 and 3. A refused state gives Damaged when
// sys.DataDamaged is set, else Failed.
FolderCheck TDataSentakuBox::CheckFolder(const std::string& rawFolder) {
  const LibraryState& s = m_deps.state;
  const std::string folder = TrimBlanks(rawFolder);
  if (folder.empty()) {
    if (m_syoriType == 3) return FolderCheck::NoFolder;
    throw std::runtime_error(kMsgBadFolderPath);
  }
  const bool withMessages = m_syoriType <= 1 || m_syoriType == 3;
  const auto outside = [&s] { return s.sys.DataDamaged ? FolderCheck::Damaged : FolderCheck::Failed; };
  switch (s.connectMode) {
    case ConnectMode::StandAlone: {
      int state = 1;
      // Type 5 skips the state check in stand-alone mode. Only state 1 passes, and stateCheck also
      // returns 1 for a folder without the data file.
      if (m_syoriType != 5) state = stateCheck(folder, withMessages, withMessages);
      if (state != 1) return outside();
      std::error_code ec;
      return std::filesystem::exists(folder + "/" + s.lib.DataFile, ec) ? FolderCheck::DataPresent
                                                                         : FolderCheck::EmptyFolder;
    }
    case ConnectMode::ClientServer:
    case ConnectMode::ServerBased: {
      // Type 5 always fails in the server modes.
      if (m_syoriType == 5) return FolderCheck::Failed;
      const int mode = static_cast<int>(s.connectMode);
      if (withMessages) {
        const int state = stateCheck(folder, true, true);
        // The server modes accept states 1 and 2. A data file that is still missing after the
        // state check is a failure with a warning, not an empty folder.
        if (state != 1 && state != 2) return outside();
        if (m_deps.dm.LocFileExists(folder + "/" + s.lib.DataFile, mode)) return FolderCheck::DataPresent;
        Ui().messageBox(MessageKind::Warning, kMsgNoAccountingData, MessageButtons::Yes);
        return FolderCheck::Failed;
      }
      return m_deps.dm.LocFileExists(folder + "/" + s.lib.DataFile, mode) ? FolderCheck::DataPresent
                                                                           : FolderCheck::EmptyFolder;
    }
  }
  // Reached only for a connect mode that is none of the three.
  Ui().error(kMsgProductMismatch);
  return FolderCheck::Failed;
}

// The damage mark is set before the refresh. The member rows shown for the parent are counted
// first, so a refresh that changes the members can be detected. A failed refresh leaves the grid
// as it was.
void TDataSentakuBox::refreshRow(int gridRow, bool damaged) {
  TDataSentakuRec* parent = parentAt(gridRow);
  if (parent == nullptr) return;
  TDataListRec* row = rowAt(gridRow);
  if (damaged) {
    row->DataStatus = 1;
    if (row == parent) parent->DataStatus = 1;
  }
  const int parentIndex = m_refs[static_cast<std::size_t>(gridRow)].parent;
  const auto shownMembers = std::count_if(m_refs.begin(), m_refs.end(), [&](const SentakuRowRef& ref) {
    return ref.parent == parentIndex && ref.child >= 0;
  });
  if (DataListRefresh(m_deps.dm, *m_list, *m_info, *parent) == RowRefresh::Failed) return;
  m_list->NumberChildNames(*parent);
  if (static_cast<std::size_t>(shownMembers) != parent->Children.size()) {
    // The refresh took members away (a damaged or emptied data set) or found others: the grid
    // is drawn anew, with the parent's row current.
    if (damaged) parent->DataStatus = 1;
    fillGrid();
    const auto at = std::find_if(m_refs.begin(), m_refs.end(), [&](const SentakuRowRef& ref) {
      return ref.parent == parentIndex && ref.child < 0;
    });
    // If the parent's row is no longer shown, the first row becomes current, or -1 when the grid
    // is empty.
    m_current = at == m_refs.end() ? (m_refs.empty() ? -1 : 0) : static_cast<int>(at - m_refs.begin());
    m_view->setCurrentRow(m_current);
    recomputeKeys();
    return;
  }
  // The row is looked up again because the refresh may have rewritten the parent's members.
  if (damaged) rowAt(gridRow)->DataStatus = 1;
  // The parent and its members are drawn again; a member row stays current.
  for (std::size_t i = 0; i < m_refs.size(); ++i) {
    if (m_refs[i].parent != parentIndex) continue;
    TDataListRec* r = rowAt(static_cast<int>(i));
    if (r == nullptr) continue;
    m_grid[i] = gridRowOf(*r, parentIndex, m_refs[i].child);
    m_view->setRow(static_cast<int>(i), m_grid[i]);
  }
  recomputeKeys();
}

// The damage flag is cleared so that an earlier check cannot make CheckFolder report Damaged for
// this choice. Types 2 and 4 choose an empty destination; every other type chooses a data set.
void TDataSentakuBox::Choose() {
  if (!m_keys.available(SentakuKey::F12)) return;
  TDataListRec* row = rowAt(m_current);
  if (row == nullptr) return;
  m_deps.state.sys.DataDamaged = false;
  m_chosenFolder = row->LocalPath;
  m_chosenListPath = row->PasName;
  if (m_syoriType == 2 || m_syoriType == 4) chooseForDestination(*row);
  else chooseForData(*row);
}

void TDataSentakuBox::chooseForData(TDataListRec& row) {
  TSystemDef& sys = m_deps.state.sys;
  // A data set kept only in the shared area cannot be chosen unless auto-sync is on.
  if (row.NetDrive == 1 && row.KyoyuLock == 0 && !sys.SharedAutoSync) {
    Ui().info(kMsgStoredOnServer);
    return;
  }
  FolderCheck check = FolderCheck::Failed;
  *m_infoRec = TDataInfomationRec{};
  try {
    check = CheckFolder(m_chosenFolder);
  } catch (const std::exception& e) {
    Ui().error(e.what());
    *m_infoRec = TDataInfomationRec{};
    // A folder that could not be looked at is asked of the data check; an empty folder name
    // has nothing to check.
    if (!TrimBlanks(m_chosenFolder).empty()) {
      // In this code a data check result of 0 means damaged, here and in every other call of
      // RunDataCheckHook.
      const int ok = m_deps.dm.RunDataCheckHook(sys.HostName, m_chosenFolder, true, false);
      check = ok == 0 ? FolderCheck::Damaged : FolderCheck::Failed;
    }
  }
  switch (check) {
    case FolderCheck::DataPresent: {
      // For type 5, data present refuses only a cloud row; any other row goes on to OnlySaChoose
      // below.
      if (m_syoriType == 5) {
        if (row.Cloud == 1 && CloudAvailable()) {
          Ui().info(kMsgCloudNotSelectable);
          return;
        }
        break;
      }
      if (m_syoriType <= 1) {
        if (m_grid[static_cast<std::size_t>(m_current)].cells[kColUpdateForbidden] == "1") {
          TMessage2InfoRec box;
          FillMessage2InfoRec(0, box);
          box.Code = kMsgCodeUpdateForbidden;
          for (std::size_t i = 0; i < std::size(kUpdateForbiddenLines); ++i) box.Lines[i].Text = kUpdateForbiddenLines[i];
          Ui().showMessage2(box);
          return;
        }
        // The menu's selections hand a data set back only to an operator who may open it; the
        // wizard (type 3) runs these checks itself when it opens the data set.
        if (!m_info->IsDataPasswordAuth(m_chosenFolder)) return;
        if (!m_info->IsDataSiyouKengen(m_chosenFolder)) return;
      }
      // DataDir and DataListPath change only after every check has passed. The close is then Ok,
      // so closeQuery does not restore the folder from the opening.
      sys.DataDir = m_chosenFolder;
      sys.DataListPath = m_chosenListPath;
      requestClose(static_cast<int>(ModalResult::Ok));
      return;
    }
    case FolderCheck::EmptyFolder:
      // An empty folder is accepted only as the target of a type 5 restore.
      if (m_syoriType == 5 && m_onlySaRestore) break;
      if (m_syoriType == 5) Ui().info(kMsgNoDataHere);
      return;
    case FolderCheck::Failed:
    case FolderCheck::Damaged:
      refuseFailedChoice(check);
      return;
    case FolderCheck::NoFolder:
      return;
  }
  // Type 5: the take-out's restore or the bring-back's save runs on the chosen row.
  bool done = false;
  try {
    done = m_maintenance->OnlySaChoose(m_onlySaRestore, m_onlySaBackupPath);
  } catch (const std::exception& e) {
    Ui().error(e.what());
  }
  if (!done) return;
  sys.DataDir = m_chosenFolder;
  sys.DataListPath = m_chosenListPath;
  requestClose(static_cast<int>(ModalResult::Ok));
}

// A choice the folder check refused. A damaged data set that carries no damage mark (state 10
// in its information file) would otherwise be refused silently: its state is shown, in every
// processing type. The row is refreshed so that it shows what is there now.
void TDataSentakuBox::refuseFailedChoice(FolderCheck check) {
  // The refresh marks the row damaged only when CheckFolder itself returned Damaged.
  if (check == FolderCheck::Failed && m_infoRec->STATUS == kDataStatusDamaged)
    showStateBox(kTitleDataState, Format(kMsgStateRefused, {DataStateText(kDataStatusDamaged)}), m_chosenFolder);
  refreshRow(m_current, check == FolderCheck::Damaged);
}

// A destination must be an empty folder other than the current data folder. The chosen paths go
// back in SelectedPaths as "PATH1=<folder>\rPATH2=<list path>".
void TDataSentakuBox::chooseForDestination(TDataListRec& row) {
  TSystemDef& sys = m_deps.state.sys;
  if (SameFolder(m_chosenFolder, sys.DataDir)) {
    Ui().info(kMsgCurrentlyChosen);
    return;
  }
  FolderCheck check = FolderCheck::Failed;
  *m_infoRec = TDataInfomationRec{};
  try {
    check = CheckFolder(m_chosenFolder);
  } catch (const std::exception& e) {
    Ui().error(e.what());
    return;
  }
  switch (check) {
    case FolderCheck::DataPresent:
      Ui().info(kMsgPathHasData);
      return;
    case FolderCheck::Failed:
    case FolderCheck::Damaged:
      refuseFailedChoice(check);
      return;
    case FolderCheck::NoFolder:
      return;
    case FolderCheck::EmptyFolder:
      break;
  }
  // The warning appears when the current data set's list path differs from its working folder,
  // meaning it is held in a shared area, while the chosen slot's working folder equals its list
  // path.
  if (m_syoriType == 2 && !server() && !SameFolder(sys.DataDir, sys.DataListPath) &&
      SameFolder(row.LocalPath, row.PasName)) {
    TMessage2InfoRec box;
    FillMessage2InfoRec(3, box);
    for (std::size_t i = 0; i < std::size(kSharedWarning); ++i) box.Lines[i].Text = kSharedWarning[i];
    if (Ui().showMessage2(box) != ModalResult::Ok) return;
  }
  sys.SelectedPaths = Format("PATH1=%s", {m_chosenFolder}) + "\r" + Format("PATH2=%s", {m_chosenListPath});
  requestClose(static_cast<int>(ModalResult::Ok));
}

// The first Esc only ends paste mode, and the next one cancels. m_cancelPressed lets closeQuery
// tell Esc from a window close.
void TDataSentakuBox::EscapeKey() {
  if (m_maintenance->PasteMode()) {
    m_maintenance->EndPasteMode();
    return;
  }
  m_cancelPressed = true;
  requestClose(static_cast<int>(ModalResult::Cancel));
}

void TDataSentakuBox::WindowClose() {
  m_cancelPressed = false;
  requestClose(static_cast<int>(ModalResult::Cancel));
}

// closeQuery may change the result to Abort or None, or keep the dialog open. A refused close
// clears the Esc flag.
void TDataSentakuBox::requestClose(int result) {
  if (!closeQuery(result)) {
    m_cancelPressed = false;
    return;
  }
  closed();
  m_view->closeWith(result);
}

// For types 1 and 3, a close other than Ok restores the folder from the opening. Under type 1 a
// window close, unlike Esc, asks whether to quit the application and closes with Abort. If that
// folder's data is gone, type 1 stays open through the None result, while type 3 closes with no
// folder chosen.
bool TDataSentakuBox::closeQuery(int& result) {
  TSystemDef& sys = m_deps.state.sys;
  const int ok = static_cast<int>(ModalResult::Ok);
  if ((m_syoriType == 1 || m_syoriType == 3) && result != ok) {
    if (m_syoriType == 1 && !m_cancelPressed) {
      TMessage2InfoRec box;
      FillMessage2InfoRec(3, box);
      box.Lines[0].Text = sys.AppName + kMsgQuitSuffix;
      if (Ui().showMessage2(box) != ModalResult::Ok) return false;
      result = static_cast<int>(ModalResult::Abort);
      return true;
    }
    FolderCheck check = FolderCheck::Failed;
    try {
      check = CheckFolder(m_folderAtOpen);
    } catch (const std::exception& e) {
      Ui().error(e.what());
    }
    switch (check) {
      case FolderCheck::DataPresent:
        sys.DataDir = m_folderAtOpen;
        sys.DataListPath.clear();
        break;
      case FolderCheck::EmptyFolder:
        Ui().info(kMsgPreviousDeleted);
        [[fallthrough]];
      default:
        m_chosenFolder.clear();
        if (m_syoriType == 1) result = static_cast<int>(ModalResult::None);
        break;
    }
    if (result == static_cast<int>(ModalResult::None)) return false;
  }
  // After type 2 the data database is connected again for the current data folder when it is not
  // connected.
  if (m_syoriType == 2 && !m_deps.dm.IBDatabaseDAT.isConnected() && !sys.DataDir.empty())
    (void)m_deps.dm.fnAccDatConnected(sys.HostName, sys.DataDir, false);
  return true;
}

// The sort is stored in both condition records and written. Type 5 stops there. Type 2 restores
// auto-sync but does not write the system definition; the other types keep the place and write it
// through putSysDef.
void TDataSentakuBox::closed() {
  TSystemDef& sys = m_deps.state.sys;
  m_inForce.SortCol = m_sortCol;
  m_inForce.SortDesc = m_sortDesc ? 1 : 0;
  m_searchCurrent.SortCol = m_inForce.SortCol;
  m_searchCurrent.SortDesc = m_inForce.SortDesc;
  // A failure was reported; closing goes on.
  (void)KensakuUpdateRecordSortField(m_deps.dm, m_searchCurrent);
  if (m_syoriType == 5) return;
  sys.DataPlaceRec = server() ? m_place : 0;
  if (m_syoriType == 2) {
    if (!server()) sys.SharedAutoSync = m_savedAutoSync;
    return;
  }
  if (m_deps.putSysDef) m_deps.putSysDef();
}

// Keys 1 to 8 map to SentakuKey by number. F8 prints the shown rows and then reaches
// maintenanceKey, which does nothing for 8.
void TDataSentakuBox::FunctionKey(int number) {
  if (number < 1 || number > 8) return;
  const auto key = static_cast<SentakuKey>(number);
  if (!m_keys.available(key)) return;
  if (number == 1) {
    // A page that was not installed leaves the key without effect.
    (void)ShowHelpPage(Ui(), m_deps.state.sys.ExeDir, kHelpPageSentaku);
    return;
  }
  if (number == 4 && !server()) {
    unassignShared();
    return;
  }
  if (number == 8) {
    // Every row as it is shown: the members under their consolidated data set.
    std::vector<TDataListRec> shown;
    for (std::size_t i = 0; i < m_refs.size(); ++i)
      if (const TDataListRec* row = rowAt(static_cast<int>(i))) shown.push_back(*row);
    if (!DataListPrintable(Ui(), shown.size())) return;
    if (m_deps.printList) m_deps.printList(shown);
  }
  // A function that stops with an exception has set back what it changed; its text is shown.
  try {
    maintenanceKey(number);
  } catch (const std::exception& e) {
    Ui().error(e.what());
  }
}

// F2 pastes in paste mode and copies otherwise. F4 adds a slot only in server modes, because in
// stand-alone mode FunctionKey uses it to unassign.
void TDataSentakuBox::maintenanceKey(int number) {
  TDataMaintenance& m = *m_maintenance;
  switch (number) {
    case 2:
      if (m.PasteMode()) m.Paste();
      else m.Copy();
      break;
    case 3:
      m.F3();
      break;
    case 4:
      if (server()) m.AddSlot();
      break;
    case 5:
      m.Delete();
      break;
    case 6:
      (void)m.Save();
      break;
    case 7:
      (void)m.Restore();
      break;
    default:
      break;
  }
}

// The No column sorts as column 0. Clicking the sort column again reverses the direction; a new
// column starts ascending.
void TDataSentakuBox::HeaderClicked(int column) {
  if (!SentakuSortableColumn(column)) return;
  const int col = column == kColNo ? 0 : column;
  if (col == m_sortCol) m_sortDesc = !m_sortDesc;
  else {
    m_sortCol = col;
    m_sortDesc = false;
  }
  keepCurrentRow([this] { ReadList(); });
}

// The row that was current stays current after `reread` drew the list anew: the row of the same
// data set (the same working folder, a member as a member), else the row of the same slot.
void TDataSentakuBox::keepCurrentRow(const std::function<void()>& reread) {
  const TDataListRec* row = rowAt(m_current);
  if (row == nullptr) {
    reread();
    return;
  }
  const std::string folder = row->LocalPath;
  const std::int32_t rec = row->Rec;
  const bool member = row != parentAt(m_current);
  reread();
  int found = -1;
  for (std::size_t i = 0; i < m_refs.size() && found < 0; ++i) {
    const TDataListRec* r = rowAt(static_cast<int>(i));
    if (r != nullptr && (m_refs[i].child >= 0) == member && r->LocalPath == folder) found = static_cast<int>(i);
  }
  for (std::size_t i = 0; i < m_refs.size() && found < 0; ++i)
    if (m_refs[i].child < 0 && rowAt(static_cast<int>(i))->Rec == rec) found = static_cast<int>(i);
  if (found < 0) return;
  m_current = found;
  m_view->setCurrentRow(found);
  recomputeKeys();
}

void TDataSentakuBox::CellClicked(int row, int column) {
  if (column == kColLock && server()) lockClicked(row);
}

// The lock column: an administrator, or the operator who uses the data set, locks a free row;
// the lock holder or an administrator removes the lock; another operator's lock is only shown.
// The lock moves in one conditional update, so of two operators locking at once one wins.
void TDataSentakuBox::lockClicked(int gridRow) {
  TDataListRec* row = rowAt(gridRow);
  if (row == nullptr || row != parentAt(gridRow)) return;
  const TSystemDef& sys = m_deps.state.sys;
  const std::string folder = row->LocalPath;
  // The silent check fills m_infoRec, and the holder below is read from it.
  const int state = stateCheck(folder, false, false);
  const std::int32_t me = operatorNumber(sys.OpCode);
  const bool admin = IsOperatorAdmin(m_deps.dm);
  // Any state outside 1 to 3 refuses the click; state 0 refuses it without a message.
  if (state != 1 && state != 2 && state != 3) {
    if (state != 0) showStateBox(kTitleDataState, Format(kMsgStateRefused, {DataStateText(state)}), folder);
    return;
  }
  // A holder is known only in states 2 and 3; in every other case 0 is passed.
  const std::int32_t holder = state == 3 || state == 2 ? operatorNumber(m_infoRec->OPCODE) : 0;
  std::int32_t wanted = 0;
  switch (DecideLockClick(row->DataLock, state, holder, me, admin)) {
    case LockClick::HeldByOther:
      showStateBox(kTitleLockState, kMsgLockedByOther, folder);
      return;
    case LockClick::NotAllowed:
      Ui().info(kMsgLockNotAllowed);
      return;
    case LockClick::Lock:
      wanted = me;
      break;
    case LockClick::Unlock:
      break;
  }
  // The lock moves from the value the row shows to the wanted one and returns the value it holds
  // afterwards. A negative result leaves the row and the grid unchanged.
  const std::int32_t now = m_list->SetDataLock(*row, row->DataLock, wanted);
  if (now < 0) return;
  if (now != wanted) {
    // Another operator locked it meanwhile.
    stateCheck(folder, false, false);
    showStateBox(kTitleLockState, kMsgLockedByOther, folder);
  }
  // Only parent rows reach this point, so the row is drawn again as a parent (child -1).
  m_grid[static_cast<std::size_t>(gridRow)] = gridRowOf(*row, m_refs[static_cast<std::size_t>(gridRow)].parent, -1);
  m_view->setRow(gridRow, m_grid[static_cast<std::size_t>(gridRow)]);
}

// Typed characters collect in the incremental search. SearchTimer looks them up, moves the current
// row to a match and clears the text.
void TDataSentakuBox::TypeSearchChar(char c) {
  m_incremental.type(c);
  m_view->setSearchText(m_incremental.text());
}

void TDataSentakuBox::SearchTimer() {
  const int found = m_incremental.find(m_grid, m_refs, m_current);
  if (found >= 0) {
    m_current = found;
    m_view->setCurrentRow(found);
    recomputeKeys();
  }
  m_view->setSearchText("");
}

// 更新: the whole list brought into line with the data folders. In the server modes the gaps in
// the numbers of the added slots are closed first. Every grid row is refreshed in turn under
// the progress window (a member with its parent) until its cancel button is pressed; the row
// that was current stays current.
void TDataSentakuBox::RefreshButton() {
  if (!m_host->enabled) {
    libraryMessage(2, {kMsgListNotReady});
    return;
  }
  if (!Ui().confirm(kMsgRefreshConfirm)) return;
  ProgressRequest request;
  request.caption = kCaptionRefreshing;
  request.infoLabel = kInfoRefreshing;
  request.aviFile = ProgramFilePath(m_deps.state.sys.ExeDir, "progress.avi");
  request.cancelButton = true;
  request.onShow = [this](ProgressWindow& window) {
    // A failed renumbering was reported; the rows are refreshed as they are.
    if (server()) {
      (void)m_list->RenumberDataList();
      keepCurrentRow([this] { ReadList(); });
    }
    for (std::size_t i = 0; i < m_refs.size(); ++i) {
      if (window.cancelled()) break;
      window.setInfoLabel(Format(kInfoRefreshingRow, {static_cast<std::int64_t>(i + 1)}));
      // Members are skipped because refreshing the parent refreshes its members; a failed refresh
      // ends the loop.
      if (m_refs[i].child >= 0) continue;
      TDataSentakuRec& row = m_rows[static_cast<std::size_t>(m_refs[i].parent)];
      if (DataListRefresh(m_deps.dm, *m_list, *m_info, row) == RowRefresh::Failed) break;
      Ui().processPendingMessages();
    }
  };
  try {
    Ui().showProgress(request);
  } catch (const std::exception& e) {
    Ui().error(e.what());
  }
  // The list is read again after the window closes, because the refresh changed the records.
  keepCurrentRow([this] { ReadList(); });
}

// Only the conditions in force are cleared; the stored record keeps them for the next search.
void TDataSentakuBox::SearchCancelButton() {
  ClearKensakuConditions(m_inForce);
  m_jyokenSet = false;
  m_view->setSearchMarked(false);
  ReadList();
}

// The search starts from the stored conditions. An accepted result is stored with the current sort
// and put in force.
void TDataSentakuBox::SearchButton() {
  if (!m_keys.searchEnabled || !m_deps.searchView) return;
  TDataListKensakuBox search(m_deps.dm);
  // A failed operator list was reported; the dialog then offers nobody.
  (void)search.load(m_deps.state.sys.GroupId, m_rows);
  auto view = m_deps.searchView();
  TDataKensakuRec rec = m_searchCurrent;
  if (search.execute(*view, rec) != ModalResult::Ok) return;
  rec.SortCol = m_sortCol;
  rec.SortDesc = m_sortDesc ? 1 : 0;
  m_searchCurrent = rec;
  (void)KensakuUpdateRecord(m_deps.dm, rec);
  m_inForce = rec;
  m_view->setSearchMarked(true);
  ReadList();
}

// 情報: the details of the row the user chose (a member's for a member row). They open also for
// a data set the data check finds damaged, which is marked first: the details are where it is
// recovered. Only edits that change something are written; a rebuild in the details counts
// whether they close with OK or ESC.
void TDataSentakuBox::InfoButton() {
  TDataListRec* row = rowAt(m_current);
  if (row == nullptr || !m_deps.detailsView || !m_host->enabled) {
    TMessage2InfoRec box;
    FillMessage2InfoRec(2, box);
    box.Lines[0].Text = kMsgListNotReady;
    Ui().showMessage2(box);
    return;
  }
  // Only rows with a period, that is not blank slots, that are not yet marked damaged are checked
  // before the details open.
  const bool hasPeriod = !row->Kishu.isZero() || !row->Kimatu.isZero();
  if (hasPeriod && row->DataStatus == 0 &&
      m_deps.dm.RunDataCheckHook(m_deps.state.sys.HostName, row->LocalPath, false, false) == 0) {
    refreshRow(m_current, true);
    row = rowAt(m_current);
    if (row == nullptr) return;
  }
  const TDataSentakuRec* parent = parentAt(m_current);
  const bool member = row != parent;
  SyosaiInput input;
  // The row's own fields are copied into the input. A parent row also brings its members; a member
  // row does not.
  static_cast<TDataListRec&>(input.row) = *row;
  if (!member) input.row.Children = parent->Children;
  input.folder = row->LocalPath;
  input.updateLock = row->UpdateLock;
  input.readOnly = row->ReadOnlyFlag;
  input.listName = row->EntText;
  // The state can be edited unless the data set is kept only in the shared area; the wizard (type
  // 3) gets the details without maintenance.
  input.stateEditable = !(parent->NetDrive == 1 && parent->KyoyuLock == 0);
  input.maintenance = m_syoriType != 3;
  if (server()) {
    const std::vector<std::string> names = DataPlaceNames(m_places);
    const int index = DataPlaceIndexOf(m_places, m_place);
    if (index >= 0 && index < static_cast<int>(names.size())) input.placeName = names[static_cast<std::size_t>(index)];
  }
  TDataListRec target = *row;
  const std::string folder = row->LocalPath;
  TDataSyosaiInfoBox details(m_deps.dm, Ui(), m_deps.env, input);
  details.load();
  // The rebuild captures target and folder by reference, and both outlive `details` in this
  // function. It runs while the details are open.
  details.setRebuild([&] {
    return DataSetRebuild(m_deps.dm, m_maintenance->MyNumber(), *m_info, *m_list, target, folder) ==
           RebuildOutcome::Rebuilt;
  });
  auto view = m_deps.detailsView(details);
  const bool ok = details.execute(*view) == ModalResult::Ok;
  const SyosaiResult& result = details.result();
  const bool edited = ok && details.changed();
  if (!edited && !result.rebuilt) return;
  // A rebuild clears the damage mark. Without edits only the record's status is written.
  if (result.rebuilt) target.DataStatus = 0;
  if (edited) {
    // A failure was reported; the list is read again either way.
    (void)SaveSyosaiEdits(m_deps.dm, *m_info, *m_list, target, result);
    if (!member && target.NetDrive == 1) m_list->UpdateSharedAreaEntry(target);
    // When the details reset the state of the folder that is the paste source, paste mode ends.
    if (result.resetState && m_maintenance->PasteMode() && SameFolder(m_maintenance->SourceFolder(), folder))
      m_maintenance->EndPasteMode();
  } else {
    (void)m_list->UpdateDataListRecord(target, true);
  }
  keepCurrentRow([this] { ReadList(); });
}

// An index with no place record is ignored.
void TDataSentakuBox::PlaceChanged(int index) {
  const std::int32_t rec = DataPlaceRecAt(m_places, index);
  if (rec < 0) return;
  m_place = rec;
  ReadList();
}

// After the place settings the place list is read again. If the current place is gone, the first
// place takes its place and the list is reread; otherwise only the choice box is refreshed.
void TDataSentakuBox::PlaceSettingsButton() {
  if (!server() || !m_deps.placeSettings) return;
  m_deps.placeSettings(m_place);
  try {
    m_places = ReadDataPlaces(m_deps.dm, true);
  } catch (const std::exception& e) {
    ReportFailure(m_deps.dm, e, kPlaceListLogName, kMsgPlaceListFailed);
    return;
  }
  int index = DataPlaceIndexOf(m_places, m_place);
  const bool gone = index < 0;
  if (gone) index = 0;
  m_view->setPlaces(DataPlaceNames(m_places), index);
  if (!gone) return;
  m_place = std::max(0, DataPlaceRecAt(m_places, index));
  ReadList();
}

void TDataSentakuBox::AutoSyncChanged(bool checked) {
  m_deps.state.sys.SharedAutoSync = checked;
  recomputeKeys();
}

// --- The shared data buttons (stand-alone mode) ---

void TDataSentakuBox::runTransfer(const char* caption, const char* info, const std::function<void()>& work) {
  ProgressRequest request;
  request.caption = caption;
  request.infoLabel = info;
  request.aviFile = ProgramFilePath(m_deps.state.sys.ExeDir, "progress.avi");
  request.onShow = [&work](ProgressWindow&) { work(); };
  try {
    Ui().showProgress(request);
  } catch (const std::exception& e) {
    // A transfer that stopped with its message (the area gone or damaged).
    Ui().error(e.what());
  }
}

// The list is read again and the row of `folder` made current, with its members as they are now.
void TDataSentakuBox::showFolderRow(const std::string& folder) {
  ReadList();
  for (std::size_t i = 0; i < m_refs.size(); ++i) {
    // Only parent rows are matched; if none matches, the current row stays as ReadList set it.
    if (m_refs[i].child >= 0 || rowAt(static_cast<int>(i))->LocalPath != folder) continue;
    m_current = static_cast<int>(i);
    m_view->setCurrentRow(m_current);
    break;
  }
  recomputeKeys();
}

// A network-drive slot fetches its area again; any other slot is bound to a new area.
void TDataSentakuBox::FetchButton() {
  if (!m_keys.fetchEnabled) return;
  TDataSentakuRec* row = parentAt(m_current);
  if (row == nullptr) return;
  if (row->NetDrive == 1) fetchShared(*row);
  else bindArea(*row);
}

void TDataSentakuBox::StoreButton() {
  if (!m_keys.storeEnabled) return;
  TDataSentakuRec* row = parentAt(m_current);
  if (row != nullptr && row->NetDrive == 1) storeShared(*row);
}

// A blank own slot is bound to the area the operator chooses, and the area's data set is
// fetched into the slot's working folder. A failed fetch leaves the area's share status alone:
// the download gives back only a claim it made itself, so another computer's hold survives.
void TDataSentakuBox::bindArea(TDataSentakuRec& row) {
  if (!row.EntText.empty()) {
    Ui().info(kMsgSlotHasData);
    return;
  }
  if (!m_deps.chooseArea) return;
  TSystemDef& sys = m_deps.state.sys;
  // The area dialog opens at the last mount used, and the chosen mount is written to the system
  // definition before the fetch.
  const std::optional<ServerSentakuResult> area = m_deps.chooseArea(sys.ZenkaiDrive);
  if (!area) return;
  sys.ZenkaiDrive = area->mount;
  if (m_deps.putSysDef) m_deps.putSysDef();
  TDataSentakuRec bound = row;
  bound.NetDrive = 1;
  bound.PasName = area->pasName;
  bound.EntText = area->name;
  // A consolidated area brings its members: the fetch must know the kind.
  bound.Gassan = area->gassan;
  bound.DispName = bound.EntText;
  // The working folder is derived from the bound record, and showFolderRow then looks for the row
  // by that folder.
  bound.LocalPath = m_list->LocalPathOf(bound);
  runTransfer(kCaptionFetching, kInfoFetching, [&] { (void)m_list->FetchSharedData(bound, false); });
  showFolderRow(bound.LocalPath);
}

void TDataSentakuBox::fetchShared(TDataSentakuRec& row) {
  if (!Ui().confirm(kMsgFetchConfirm)) return;
  TDataSentakuRec fetched = row;
  int result = 0;
  runTransfer(kCaptionFetching, kInfoFetching, [&] { result = m_list->FetchSharedData(fetched, false); });
  // The working folder no longer counts as fetched; the area is left as the download left it.
  if (result == 0) {
    TDataInfomation info(m_deps.dm, *m_accInf, m_deps.env);
    info.setConnectMode(ConnectMode::StandAlone);
    std::error_code ec;
    // The share status is written only when the fetch returned 0 and the working folder exists.
    if (std::filesystem::is_directory(fetched.LocalPath, ec)) (void)info.SetShareStatus(fetched.LocalPath, kDataStatusFree);
  }
  showFolderRow(fetched.LocalPath);
}

// Before a store every data set that would go to the area is checked: a damaged one must not
// replace the good copy there. A refused parent is only marked; a refused member stops the
// store with the library message.
bool TDataSentakuBox::storeDamageFound(TDataSentakuRec& row) {
  const std::string& host = m_deps.state.sys.HostName;
  if (m_deps.dm.RunDataCheckHook(host, row.LocalPath, false, false) == 0) {
    row.DataStatus = 1;
    (void)m_list->UpdateDataListRecord(row, true);
    return true;
  }
  // Only Gassan 1 and 2 have members to check. A parent found damaged returns true at once, with
  // no message. Members already marked damaged count without a new check.
  if (row.Gassan != 1 && row.Gassan != 2) return false;
  bool damaged = false;
  for (TDataListRec& member : row.Children) {
    if (member.DataStatus == 1) {
      damaged = true;
      continue;
    }
    if (m_deps.dm.RunDataCheckHook(host, m_list->LocalPathOf(member), false, false) == 0) {
      member.DataStatus = 1;
      (void)m_list->UpdateDataListChildRecord(member, true);
      damaged = true;
    }
  }
  if (damaged) {
    TMessage2InfoRec box;
    FillMessage2InfoRec(0, box);
    for (std::size_t i = 0; i < std::size(kMsgStoreDamaged); ++i) box.Lines[i].Text = kMsgStoreDamaged[i];
    Ui().showMessage2(box);
  }
  return damaged;
}

// The store is skipped when damage is found. A damaged parent is then refreshed, which marks its
// row in the grid.
void TDataSentakuBox::storeShared(TDataSentakuRec& row) {
  if (!Ui().confirm(kMsgStoreConfirm)) return;
  TDataSentakuRec stored = row;
  if (!storeDamageFound(stored)) {
    runTransfer(kCaptionStoring, kInfoStoring, [&] { (void)m_list->StoreSharedData(stored, false); });
  }
  showFolderRow(stored.LocalPath);
  if (stored.DataStatus == 1) refreshRow(m_current, true);
}

// F4 in stand-alone mode: the slot lets go of its area and becomes a blank slot again; the
// working copy is removed, and a hold this computer had on the area is given back.
void TDataSentakuBox::unassignShared() {
  TDataSentakuRec* row = parentAt(m_current);
  if (row == nullptr || rowAt(m_current) != row || row->NetDrive != 1) return;
  TMessageInfoRec box;
  FillMessageInfoRec(box);
  box.Title = kTitleUnassign;
  box.Message = kMsgUnassign;
  box.Details = {"【データ名】", kFullWidthSpace + row->EntText, "【会計期間】", kFullWidthSpace + row->KikanText,
                 "【共有データフォルダ】", kFullWidthSpace + row->PasName};
  if (Ui().showMessage(box) != ModalResult::Ok) return;
  // The area path loses its trailing separator before it is used for the lock and the information
  // file.
  const std::string area = WithoutTrailingSeparator(row->PasName);
  const std::string working = row->LocalPath;
  // While the working data set is held, nothing changes.
  if (DataSetHeld(m_deps.dm, working)) {
    Ui().warning(kMsgSharedInUse);
    return;
  }
  const bool fetched = row->KyoyuLock == 1;
  // The slot record turns local before the folder is removed. A working folder that does not exist
  // counts as removed.
  row->PasName = working;
  row->NetDrive = 0;
  row->KyoyuLock = 0;
  (void)m_list->UpdateDataListRecord(*row, true);
  std::error_code ec;
  const bool removed = !std::filesystem::exists(working, ec) || m_deps.dm.LocRmDir(working, 0);
  if (removed && fetched && std::filesystem::is_directory(area, ec)) {
    TDataInfomation info(m_deps.dm, *m_accInf, m_deps.env);
    info.setConnectMode(ConnectMode::StandAlone);
    TDataInfomationRec rec;
    ShareAreaLock lock(area);
    // The hold is given back only if the area's information says this operator holds it and the
    // area lock is still held after the read.
    if (lock.held() && info.ReadIniFile(area, std::string(), rec) && rec.SHARE_STATUS == kDataStatusInUse &&
        rec.SHARE_OPCODE == m_deps.state.sys.OpCode && lock.stillHeld())
      (void)info.SetShareStatus(area, kDataStatusFree);
  }
  refreshRow(m_current, false);
}

// --- The cloud button ---

void TDataSentakuBox::libraryMessage(int kind, std::initializer_list<const char*> lines) {
  TMessage2InfoRec box;
  FillMessage2InfoRec(kind, box);
  std::size_t i = 0;
  for (const char* line : lines) box.Lines[i++].Text = line;
  Ui().showMessage2(box);
}

void TDataSentakuBox::CloudButton() {
  if (!CloudAvailable() || !m_keys.cloudEnabled || !m_deps.cloudSettings) return;
  TDataListRec* current = rowAt(m_current);
  TDataSentakuRec* row = parentAt(m_current);
  if (current == nullptr) return;
  if (server()) {
    FolderCheck check = FolderCheck::Failed;
    try {
      check = CheckFolder(row->LocalPath);
    } catch (const std::exception& e) {
      Ui().error(e.what());
    }
    if (check != FolderCheck::DataPresent) {
      refreshRow(m_current, check == FolderCheck::Damaged);
      return;
    }
  }
  // The version is packed as major*65536 + minor1*256 + minor2. Everything up to 11.0.0 (720896)
  // is refused; 11.0.1 gives 720897 and passes.
  const std::int64_t version = std::int64_t{current->VerMajor} * 65536 + current->VerMinor1 * 256 + current->VerMinor2;
  if (version <= std::int64_t{11} * 65536) {
    libraryMessage(2, {kMsgCloudOldVersion[0], kMsgCloudOldVersion[1]});
    return;
  }
  // Consolidated parents and their members cannot use the cloud.
  if (current->Gassan == 1 || current->Gassan == 2 || current->Gassan == kGassanMember) {
    libraryMessage(2, {kMsgCloudGassan});
    return;
  }
  if (row->NetDrive == 1 && row->KyoyuLock == 0) {
    libraryMessage(2, {kMsgCloudStored[0], kMsgCloudStored[1], kMsgCloudStored[2]});
    return;
  }
  const std::string folder = row->LocalPath;
  if (m_deps.dm.RunDataCheckHook(m_deps.state.sys.HostName, folder, false, false) == 0) {
    refreshRow(m_current, true);
    return;
  }
  if (!m_deps.mayStartTusinSettei || !m_deps.mayStartTusinSettei()) {
    libraryMessage(0, {kMsgTusinSetteiRefused[0], kMsgTusinSetteiRefused[1], kMsgTusinSetteiRefused[2]});
    return;
  }
  if (!m_info->IsDataPasswordAuth(folder) || !m_info->IsDataSiyouKengen(folder)) return;
  CloudSettingsAnswer answer = m_deps.cloudSettings(folder);
  // While the cloud line is on and sending failed with a result from 1 to 9, the error is shown
  // and the settings open again. The loop ends when the line is off or the result is outside that
  // range.
  while (answer.cloudLine && answer.sendResult >= 1 && answer.sendResult <= 9) {
    Ui().error(kMsgCloudSendFailed);
    answer = m_deps.cloudSettings(folder);
  }
  // The setting goes to the folder's information file and to the list record. A file that cannot
  // be saved gives only a warning.
  const std::uint8_t cloud = answer.cloudLine ? 1 : 0;
  IniFile ini(m_info->iniFilePath(folder));
  ini.writeInteger(kSectionDataInfo, "CLOUD_SHARE", cloud);
  if (!ini.save()) Ui().warning(Format(kMsgFolderCreateFailed, {ini.path()}));
  row->Cloud = cloud;
  (void)m_list->UpdateDataListRecord(*row, true);
  if (row->NetDrive == 1 && row->KyoyuLock == 1) {
    // The area takes the setting at once; the data set stays with this computer.
    TDataSentakuRec stored = *row;
    // When the store returns 1, the area is marked in use under its lock, and the working folder
    // and each member are marked in use and kept as fetched (KyoyuLock 1).
    if (m_list->StoreSharedData(stored, true) == 1) {
      TDataInfomation info(m_deps.dm, *m_accInf, m_deps.env);
      info.setConnectMode(ConnectMode::StandAlone);
      const std::string area = WithoutTrailingSeparator(stored.PasName);
      {
        ShareAreaLock lock(area);
        if (lock.stillHeld()) (void)info.SetShareStatus(area, kDataStatusInUse);
      }
      (void)info.SetShareStatus(folder, kDataStatusInUse);
      stored.KyoyuLock = 1;
      (void)m_list->UpdateDataListRecord(stored, true);
      for (TDataListRec& member : stored.Children) {
        (void)info.SetShareStatus(m_list->LocalPathOf(member), kDataStatusInUse);
        member.KyoyuLock = 1;
        (void)m_list->UpdateDataListChildRecord(member, true);
      }
    }
  }
  showFolderRow(folder);
}

}  // namespace zr
