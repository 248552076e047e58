// ServerSentakuDialog: the Qt window of TServerSentakuBox ("共有データの選択"): the drive list
// with "共有割当", the box "データリストを自動更新する", "更新", the function-key bar and the area
// grid (a QTableView over a model that keeps every column). Each key, click and change goes to
// the presenter, which decides.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include <QDialog>

#include "selection/forms/sentaku_grid.h"
#include "selection/server_sentaku_box_view.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace zr {

class TServerSentakuBox;

class ServerSentakuDialog final : public QDialog, public TServerSentakuBoxView {
 public:
  explicit ServerSentakuDialog(TServerSentakuBox& box, QWidget* parent = nullptr);

  void setDrives(const std::vector<std::string>& entries, int current) override;
  void setAutoRebuild(bool checked) override;
  void setLayout(const SentakuGridLayout& layout) override;
  void setRows(const std::vector<SentakuGridRow>& rows) override;
  void setCurrentRow(int row) override;
  void setSearchText(const std::string& text) override;
  void setKeys(const SentakuKeyState& keys) override;
  ModalResult showModal() override;
  void closeWith(ModalResult result) override;

  QTableView* grid() const { return m_grid; }
  QStandardItemModel* model() const { return m_model; }
  QComboBox* drives() const { return m_drives; }
  QCheckBox* autoRebuild() const { return m_autoRebuild; }
  QPushButton* connectButton() const { return m_connect; }
  QPushButton* refreshButton() const { return m_refresh; }
  QPushButton* searchButton() const { return m_search; }
  QPushButton* searchCancelButton() const { return m_searchCancel; }
  QPushButton* keyButton(SentakuKey key) const { return m_keys[static_cast<std::size_t>(key)]; }

  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void repaintColours();

  TServerSentakuBox& m_box;
  QComboBox* m_drives = nullptr;
  QPushButton* m_connect = nullptr;
  QCheckBox* m_autoRebuild = nullptr;
  QPushButton* m_refresh = nullptr;
  QPushButton* m_search = nullptr;
  QPushButton* m_searchCancel = nullptr;
  SentakuKeyButtons m_keys{};
  QTableView* m_grid = nullptr;
  QStandardItemModel* m_model = nullptr;
  std::unique_ptr<SentakuSearchBox> m_searchBox;
  SentakuGridLayout m_layout;
  std::vector<SentakuGridRow> m_rows;
  bool m_filling = false;
  bool m_closing = false;
};

}  // namespace zr
