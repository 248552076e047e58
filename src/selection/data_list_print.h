// Printing the data list as shown: the print dialog's logic (TDataSentakuPrintDlg: the paper
// orientation kept per operator in the dialog's settings store as "P010=%d", 0 portrait and 1
// landscape) and the texts of the printed list (title, "PAGE %4d", the columns of each
// orientation and each row's cells). The Qt printing itself is TPrDataList in forms/.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/message_records.h"
#include "selection/data_sentaku_list_ctl.h"

namespace zr {

class TGamenKeyValue;
class UiPort;

inline constexpr const char* kPrintDlgTitle = "データリストの印刷";
inline constexpr const char* kPrintDlgText = "データリストを印刷します。";
inline constexpr const char* kMsgPrintNothingShown = "データリストが絞り込みにより表示されていません。\r";
inline constexpr const char* kPrintDlgTitleShared = "共有データリストの印刷";
inline constexpr const char* kPrintDlgTextShared = "共有データリストを印刷します。";
inline constexpr const char* kMsgSharedPrintNothingShown = "共有データリストが表示されていません。";
inline constexpr const char* kPrintTitle = "データリスト";
inline constexpr const char* kPrintTitleShared = "共有データリスト";
inline constexpr const char* kPrintPageFormat = "PAGE %4d";
inline constexpr const char* kPrintPreviewTitle = "印刷プレビュー";
/// The settings-store name of the orientation.
inline constexpr const char* kOrientationKey = "P010";

enum class PaperOrientation : std::int32_t {
  Portrait = 0,   ///< 縦
  Landscape = 1,  ///< 横
};

/// The options of the library's print dialog.
struct PrintOptions {
  PaperOrientation orientation = PaperOrientation::Portrait;
  bool color = false;
  int firstPage = 1;
  bool bothSides = false;
};

/// One column of the printed list: its title, its share of the line in thousandths and
/// whether its cells are right-aligned.
struct PrintColumn {
  std::string title;
  int share;
  bool right;
};

/// "No", "データリスト名", "会計年度", "会計期間", "データフォルダ"; landscape has "コード" after "No".
std::vector<PrintColumn> DataListPrintColumns(PaperOrientation orientation);
/// The cells of one shown row: its number ("%3d"), (code,) name, "%d 期", period and folder,
/// with the common folder shown as "~".
std::vector<std::string> DataListPrintCells(const TDataListRec& row, int number, PaperOrientation orientation,
                                            const std::string& commonDir);
/// A folder with the common folder at its start shown as "~".
std::string PrintFolderText(const std::string& folder, const std::string& commonDir);

/// F8 of a data list: false (with the message) when no row is shown.
bool DataListPrintable(UiPort& ui, std::size_t shownRows);

class TDataSentakuPrintDlgView {
 public:
  virtual ~TDataSentakuPrintDlgView() = default;
  virtual void setOptions(const PrintOptions& options) = 0;
  virtual PrintOptions options() const = 0;
  virtual ModalResult showModal() = 0;
};

class TDataSentakuPrintDlg final {
 public:
  /// `settings` is the dialog's settings store (read on execute, written on OK).
  explicit TDataSentakuPrintDlg(TGamenKeyValue& settings) : m_settings(settings) {}

  /// Shows the options with the stored orientation (portrait when absent); on OK stores the
  /// chosen orientation and returns the options in `options`.
  ModalResult execute(TDataSentakuPrintDlgView& view, PrintOptions& options);

 private:
  TGamenKeyValue& m_settings;
};

}  // namespace zr
