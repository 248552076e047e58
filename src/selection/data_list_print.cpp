/*
 * Builds the texts of the printed data list and runs the print options dialog.
 * DataListPrintColumns and DataListPrintCells have to agree entry for entry: landscape adds the
 * code column and its cell right after the number, giving six of each, while portrait gives five.
 * The dialog reads the stored orientation before the view is shown and writes it back only when
 * the view returns OK.
 */
#include "selection/data_list_print.h"

#include "library/gamen_key_value.h"
#include "platform/path_text.h"
#include "platform/text_format.h"
#include "platform/ui_port.h"

namespace zr {

std::vector<PrintColumn> DataListPrintColumns(PaperOrientation orientation) {
  // The shares of each orientation add up to the whole line: 50+90+250+80+230+300 and
  // 60+280+100+260+300 are both 1000 thousandths.
  if (orientation == PaperOrientation::Landscape)
    return {{"No", 50, true},        {"コード", 90, false},  {"データリスト名", 250, false},
            {"会計年度", 80, true},  {"会計期間", 230, false}, {"データフォルダ", 300, false}};
  return {{"No", 60, true},
          {"データリスト名", 280, false},
          {"会計年度", 100, true},
          {"会計期間", 260, false},
          {"データフォルダ", 300, false}};
}

std::string PrintFolderText(const std::string& folder, const std::string& commonDir) {
  const std::string common = WithoutTrailingSeparator(commonDir);
  // The common folder has to end where a folder name ends. With "/srv/common", "/srv/common/a"
  // prints as "~/a", but "/srv/common2/a" is printed whole. An empty common folder never matches.
  if (!common.empty() && folder.compare(0, common.size(), common) == 0 &&
      (folder.size() == common.size() || folder[common.size()] == '/'))
    return "~" + folder.substr(common.size());
  return folder;
}

std::vector<std::string> DataListPrintCells(const TDataListRec& row, int number, PaperOrientation orientation,
                                            const std::string& commonDir) {
  std::vector<std::string> cells{Format("%3d", {number})};
  if (orientation == PaperOrientation::Landscape) cells.push_back(row.DataCode);
  // A row without a display name prints its entry text instead, and a row without a local path
  // prints its stored path.
  cells.push_back(row.DispName.empty() ? row.EntText : row.DispName);
  cells.push_back(Format("%d 期", {row.Nendo}));
  cells.push_back(row.KikanText);
  cells.push_back(PrintFolderText(row.LocalPath.empty() ? row.PasName : row.LocalPath, commonDir));
  return cells;
}

bool DataListPrintable(UiPort& ui, std::size_t shownRows) {
  if (shownRows > 0) return true;
  ui.info(kMsgPrintNothingShown);
  return false;
}

ModalResult TDataSentakuPrintDlg::execute(TDataSentakuPrintDlgView& view, PrintOptions& options) {
  m_settings.Load();
  // Only a stored 1 gives landscape, so an absent key (read as 0) or any other value gives
  // portrait.
  options.orientation = m_settings.ReadInteger(kOrientationKey, 0) == 1 ? PaperOrientation::Landscape
                                                                          : PaperOrientation::Portrait;
  view.setOptions(options);
  const ModalResult result = view.showModal();
  if (result != ModalResult::Ok) return result;
  options = view.options();
  // The enum's values are what get stored, so landscape is written as "P010=1".
  m_settings.WriteLine(Format("%s=%d", {kOrientationKey, static_cast<int>(options.orientation)}));
  return result;
}

}  // namespace zr
