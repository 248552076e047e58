// DataPlaceDialog: the Qt view of TDataPlaceBox ("データの場所の設定"). A grid of the places
// (No, 名称, フォルダパス) and the keys F2 create, F3 rename, F5 delete, up, down and close; each
// key and the row changes are handed to the presenter, which decides everything.
#pragma once

#include <cstdint>

#include <QDialog>

#include "selection/data_place_box_view.h"

class QPushButton;
class QTableWidget;

namespace zr {

class TDM;
class TDataPlaceBoxPresenter;
class UiPort;

class DataPlaceDialog final : public QDialog, public TDataPlaceBoxView {
  Q_OBJECT

 public:
  explicit DataPlaceDialog(TDataPlaceBoxPresenter& presenter, QWidget* parent = nullptr);

  /// The data place dialog over the window now active, with the place `shownPlace` current
  /// (the data selection's "設定"). A failed read was reported; nothing is shown then.
  static void Run(TDM& dm, UiPort& ui, std::int32_t shownPlace);

  void setRows(const std::vector<DataPlaceGridRow>& rows) override;
  void setCurrentRow(int row) override;
  void setKeys(const DataPlaceKeys& keys) override;
  ModalResult showModal() override;
  void closeWith(ModalResult result) override;

  QTableWidget* grid() const { return m_grid; }
  QPushButton* createButton() const { return m_create; }
  QPushButton* renameButton() const { return m_rename; }
  QPushButton* deleteButton() const { return m_delete; }
  QPushButton* upButton() const { return m_up; }
  QPushButton* downButton() const { return m_down; }
  QPushButton* closeButton() const { return m_close; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TDataPlaceBoxPresenter& m_presenter;
  QTableWidget* m_grid = nullptr;
  QPushButton* m_escape = nullptr;
  QPushButton* m_create = nullptr;
  QPushButton* m_rename = nullptr;
  QPushButton* m_delete = nullptr;
  QPushButton* m_up = nullptr;
  QPushButton* m_down = nullptr;
  QPushButton* m_close = nullptr;
  bool m_filling = false;
};

}  // namespace zr
