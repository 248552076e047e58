/*
 * Drives the data place dialog: load reads every place, named or not, and picks the row of the
 * starting REC, and attach or execute hands the list to the view. Each key event changes m_places
 * in memory, marks the rows it touched and saves at once. Editing events first check the
 * permission taken once in the constructor. When a save fails, everything is read again, so the
 * grid never shows changes that were not stored.
 */
#include "selection/data_place_box_presenter.h"

#include <exception>

#include "data/data_module.h"
#include "data/report_failure.h"
#include "data/system_def.h"
#include "platform/sjis_text.h"
#include "platform/text_format.h"
#include "platform/ui_port.h"
#include "selection/data_place_box_view.h"

namespace zr {

namespace {

constexpr const char* kOperationRead = "TDataPlaceBox.ReadDataPlace";
constexpr const char* kOperationSave = "TDataPlaceBox.SaveDataPlace";
constexpr const char* kMsgPlaceReadFailed = "データの場所の取得に失敗しました。";
constexpr int kMessageWarning = 0;
constexpr int kMessageInformation = 2;

// Copies as many lines as the record has room for into the record filled for `kind`; extra lines
// are dropped.
void libraryMessage(UiPort& ui, int kind, const std::vector<std::string>& lines) {
  TMessage2InfoRec rec;
  FillMessage2InfoRec(kind, rec);
  for (std::size_t i = 0; i < lines.size() && i < rec.Lines.size(); ++i) rec.Lines[i].Text = lines[i];
  ui.showMessage2(rec);
}

}  // namespace

TDataPlaceBoxPresenter::TDataPlaceBoxPresenter(TDM& dm, UiPort& ui, std::int32_t dataPlaceRec)
    : m_dm(dm), m_ui(ui), m_startRec(dataPlaceRec), m_canEdit(CanEditDataPlaces(dm.state().sys)) {}

bool TDataPlaceBoxPresenter::load() {
  try {
    m_places = ReadDataPlaces(m_dm, false);
  } catch (const std::exception& e) {
    m_places.clear();
    return ReportFailure(m_dm, e, kOperationRead, kMsgPlaceReadFailed);
  }
  m_current = 0;
  // The last row whose REC matches becomes current; when none matches, the first row stays
  // current.
  for (std::size_t i = 0; i < m_places.size(); ++i)
    if (m_places[i].REC == m_startRec) m_current = static_cast<int>(i);
  return true;
}

void TDataPlaceBoxPresenter::attach(TDataPlaceBoxView& view) {
  m_view = &view;
  show();
}

ModalResult TDataPlaceBoxPresenter::execute(TDataPlaceBoxView& view) {
  attach(view);
  const ModalResult result = view.showModal();
  detach();
  return result;
}

void TDataPlaceBoxPresenter::show() {
  if (m_view == nullptr) return;
  std::vector<DataPlaceGridRow> rows;
  for (std::size_t i = 0; i < m_places.size(); ++i)
    rows.push_back({std::to_string(i + 1), m_places[i].NAME, m_places[i].PATH});
  m_view->setRows(rows);
  m_view->setCurrentRow(m_current);
  // Called here so the keys match the new rows, not only after a row change from the view.
  currentChanged(m_current);
}

TDataPlaceRec* TDataPlaceBoxPresenter::current() {
  if (m_current < 0 || static_cast<std::size_t>(m_current) >= m_places.size()) return nullptr;
  return &m_places[static_cast<std::size_t>(m_current)];
}

void TDataPlaceBoxPresenter::currentChanged(int row) {
  m_current = row;
  if (m_view == nullptr) return;
  const TDataPlaceRec* place = current();
  DataPlaceKeys keys;
  // Without the right to edit, or without a current row, every key stays off. Create is only for
  // an unnamed slot, rename only for a named one, and delete never for REC 0; up and down stop at
  // the ends, e.g. row 0 of 100 gets down but not up.
  if (place != nullptr && m_canEdit) {
    const bool named = !place->NAME.empty();
    keys.create = !named;
    keys.rename = named;
    keys.remove = named && place->REC != 0;
    keys.up = m_current > 0;
    keys.down = static_cast<std::size_t>(m_current) + 1 < m_places.size();
  }
  m_view->setKeys(keys);
}

bool TDataPlaceBoxPresenter::allowed() {
  if (m_canEdit) return true;
  m_ui.warning(kMsgPlaceNotAllowed);
  return false;
}

bool TDataPlaceBoxPresenter::askName(const char* title, const char* prompt, const char* hint, std::string& name) {
  InputRequest request;
  request.title = title;
  request.message = prompt;
  request.hint = hint;
  request.value = name;
  request.maxLength = static_cast<int>(kDataPlaceNameChars);
  if (m_ui.inputBox(request) != ModalResult::Ok) return false;
  name = TrimBlanks(request.value);
  if (name.empty()) {
    libraryMessage(m_ui, kMessageWarning, {kMsgNoPlaceName});
    return false;
  }
  // The name column holds 20 characters: a longer name is refused here, not by the database.
  if (CharacterCount(name) > kDataPlaceNameChars) {
    libraryMessage(m_ui, kMessageWarning, {kMsgPlaceNameTooLong});
    return false;
  }
  return true;
}

bool TDataPlaceBoxPresenter::save() {
  try {
    WriteDataPlaces(m_dm, m_places, m_dm.state().lib.DataListCnt);
    return true;
  } catch (const std::exception& e) {
    ReportFailure(m_dm, e, kOperationSave, kMsgPlaceSaveFailed);
    // The current REC is remembered before the reload so that load finds the same place again even
    // if its position differs; the reload drops every unsaved mark.
    const std::int32_t rec = current() != nullptr ? current()->REC : m_startRec;
    m_startRec = rec;
    load();
    show();
    return false;
  }
}

void TDataPlaceBoxPresenter::createPlace() {
  TDataPlaceRec* place = current();
  if (place == nullptr || !place->NAME.empty() || !allowed()) return;
  std::string name;
  if (!askName(kTitleCreatePlace, kPromptCreatePlace, kHintCreatePlace, name)) return;
  const int mode = static_cast<int>(m_dm.state().connectMode);
  // An existing folder is taken as it is; only a failed creation stops, before the name is set, so
  // the slot stays unnamed.
  if (m_dm.LocDirExists(place->PATH, mode)) {
    m_ui.info(kMsgPlaceFolderExists);
  } else if (!m_dm.LocMkDir(place->PATH, mode)) {
    m_ui.error(kMsgPlaceFolderFailed);
    return;
  }
  place->NAME = name;
  place->Mark = DataPlaceMark::Created;
  save();
  show();
}

void TDataPlaceBoxPresenter::renamePlace() {
  TDataPlaceRec* place = current();
  if (place == nullptr || place->NAME.empty() || !allowed()) return;
  std::string name = place->NAME;
  if (!askName(kTitleRenamePlace, kPromptRenamePlace, kHintRenamePlace, name)) return;
  place->NAME = name;
  // Any other mark is left, so a Created or Deleted place still gets its slot work from
  // WriteDataPlaces.
  if (place->Mark == DataPlaceMark::Unchanged) place->Mark = DataPlaceMark::Changed;
  save();
  show();
}

void TDataPlaceBoxPresenter::deletePlace() {
  TDataPlaceRec* place = current();
  if (place == nullptr || place->NAME.empty() || place->REC == 0 || !allowed()) return;
  const int mode = static_cast<int>(m_dm.state().connectMode);
  bool hasData = false;
  try {
    // A place counts as empty only when none of its slot folders exists on the data server.
    for (const std::string& folder : DataPlaceSlotFolders(m_dm, place->REC)) {
      if (m_dm.LocDirExists(folder, mode)) {
        hasData = true;
        break;
      }
    }
  } catch (const std::exception&) {
    hasData = true;  // a place whose slots cannot be looked at is treated as holding data
  }
  if (hasData) {
    libraryMessage(m_ui, kMessageInformation, {kMsgPlaceHasData, kMsgPlaceHasDataHow});
    return;
  }
  if (m_ui.messageBox(MessageKind::Confirmation, Format(kMsgConfirmDeletePlace, {place->NAME}),
                      MessageButtons::OkCancel) != ModalResult::Ok)
    return;
  // The cleared name is what WriteDataPlaces stores; the Deleted mark also makes it drop the
  // place's slot rows.
  place->NAME.clear();
  place->Mark = DataPlaceMark::Deleted;
  save();
  show();
}

void TDataPlaceBoxPresenter::move(int by) {
  const int target = m_current + by;
  if (current() == nullptr || target < 0 || static_cast<std::size_t>(target) >= m_places.size() || !allowed()) return;
  // After the swap every row gets its 1-based position as ORDERKBN and only rows whose number
  // changes are marked; with three rows numbered 1 to 3, moving the second up renumbers the first
  // two and leaves the third Unchanged.
  std::swap(m_places[static_cast<std::size_t>(m_current)], m_places[static_cast<std::size_t>(target)]);
  m_current = target;
  for (std::size_t i = 0; i < m_places.size(); ++i) {
    const auto position = static_cast<std::int32_t>(i + 1);
    if (m_places[i].ORDERKBN == position) continue;
    m_places[i].ORDERKBN = position;
    if (m_places[i].Mark == DataPlaceMark::Unchanged) m_places[i].Mark = DataPlaceMark::Changed;
  }
  save();
  show();
}

void TDataPlaceBoxPresenter::moveUp() { move(-1); }

void TDataPlaceBoxPresenter::moveDown() { move(1); }

void TDataPlaceBoxPresenter::closeBox() {
  if (m_view != nullptr) m_view->closeWith(ModalResult::Ok);
}

}  // namespace zr
