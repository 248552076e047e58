// DataSentakuDialog: the Qt window of the data selection ("データ選択"). A QTableView over a
// model that keeps all twenty columns (the hidden ones with width 0), the function-key bar, the
// search, information, refresh and shared-data buttons, the data place box and the incremental
// search box. Every key, click and close request goes to TDataSentakuBox, which decides.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "library/forms/bsdi_dialog.h"
#include "selection/data_sentaku_box_view.h"
#include "selection/forms/sentaku_grid.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace zr {

class GamenKeyValueStore;
class TDataListKensakuBoxView;
class TDataSentakuBox;
class TDataSyosaiInfoBox;
class TDataSyosaiInfoBoxView;
struct TDataListRec;

class DataSentakuDialog final : public BsdiDialog, public TDataSentakuBoxView {
 public:
  explicit DataSentakuDialog(TDataSentakuBox& box);

  /// The view factory of the data selection module.
  static std::unique_ptr<TDataSentakuBoxView> create(TDataSentakuBox& box);
  /// The windows the dialog opens: the search conditions and the details.
  static std::unique_ptr<TDataListKensakuBoxView> createSearchView();
  static std::unique_ptr<TDataSyosaiInfoBoxView> createDetailsView(TDataSyosaiInfoBox& details);
  /// F8: the print dialog (its orientation kept in `store` for the operator) and the preview
  /// of the shown rows; `shared` for the shared area list.
  static void printList(GamenKeyValueStore* store, int opCode, const std::string& commonDir,
                        const std::vector<TDataListRec>& rows, bool shared = false);

  BsdiView& bsdiView() override { return *this; }
  void setWindowCaption(const std::string& caption) override;
  void setLayout(const SentakuGridLayout& layout) override;
  void setRows(const std::vector<SentakuGridRow>& rows) override;
  void setRow(int index, const SentakuGridRow& row) override;
  void setCurrentRow(int row) override;
  void setKeys(const SentakuKeyState& keys) override;
  void setPlaces(const std::vector<std::string>& names, int current) override;
  void setAutoSync(bool visible, bool checked) override;
  void setSearchText(const std::string& text) override;
  void setSearchMarked(bool marked) override;
  void closeWith(int modalResult) override;

  QTableView* grid() const { return m_grid; }
  QStandardItemModel* model() const { return m_model; }
  QPushButton* keyButton(SentakuKey key) const { return m_keys[static_cast<std::size_t>(key)]; }
  QComboBox* placeBox() const { return m_places; }
  QPushButton* placeSettingsButton() const { return m_placeSettings; }
  QPushButton* cloudButton() const { return m_cloud; }

  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void paintRow(int index, const SentakuGridRow& row);
  void repaintColours();

  TDataSentakuBox& m_box;
  QTableView* m_grid = nullptr;
  QStandardItemModel* m_model = nullptr;
  SentakuKeyButtons m_keys{};
  QPushButton* m_search = nullptr;
  QPushButton* m_searchCancel = nullptr;
  QPushButton* m_info = nullptr;
  QPushButton* m_refresh = nullptr;
  QPushButton* m_fetch = nullptr;
  QPushButton* m_store = nullptr;
  QPushButton* m_cloud = nullptr;
  QCheckBox* m_autoSync = nullptr;
  QLabel* m_placeLabel = nullptr;
  QComboBox* m_places = nullptr;
  QPushButton* m_placeSettings = nullptr;
  std::unique_ptr<SentakuSearchBox> m_searchBox;
  SentakuGridLayout m_layout;
  std::vector<SentakuGridRow> m_rows;
  bool m_filling = false;
  bool m_closingAllowed = false;
};

}  // namespace zr
