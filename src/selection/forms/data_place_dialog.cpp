/*
 * Qt view of the data-place box, driven by a TDataPlaceBoxPresenter that decides every change. The
 * buttons and the F2, F3 and F5 keys call presenter methods. The presenter sends back the rows,
 * the current row and the key states through setRows, setCurrentRow and setKeys. m_filling marks
 * grid changes the view makes itself, so they are not reported to the presenter as the operator's
 * row change. Run builds and loads a presenter, then lets the presenter's execute drive the modal
 * run of this view.
 */
#include "selection/forms/data_place_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "library/forms/library_font.h"
#include "library/forms/qt_text.h"
#include "selection/data_place_box_presenter.h"

namespace zr {

namespace {

// A function key that is not available shows only its prefix.
void setKey(QPushButton* button, const char* prefix, const char* action, bool enabled) {
  // A key that is not available keeps only its prefix, for example "F5:" instead of "F5:削除", and
  // is disabled.
  button->setText(QString::fromUtf8(prefix) + (enabled ? QString::fromUtf8(action) : QString()));
  button->setEnabled(enabled);
}

}  // namespace

void DataPlaceDialog::Run(TDM& dm, UiPort& ui, std::int32_t shownPlace) {
  TDataPlaceBoxPresenter presenter(dm, ui, shownPlace);
  // When load fails, the dialog is never built.
  if (!presenter.load()) return;
  // The parent is the modal window active at this moment (or none), so the dialog opens over it.
  DataPlaceDialog view(presenter, QApplication::activeModalWidget());
  (void)presenter.execute(view);
}

DataPlaceDialog::DataPlaceDialog(TDataPlaceBoxPresenter& presenter, QWidget* parent)
    : QDialog(parent), m_presenter(presenter) {
  setFont(LibraryDialogFont());
  setWindowTitle(toQString(kDataPlaceBoxTitle));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

  auto* layout = new QVBoxLayout(this);
  auto* keys = new QHBoxLayout();
  m_escape = new QPushButton(QStringLiteral("ESC:閉じる"), this);
  m_create = new QPushButton(this);
  m_rename = new QPushButton(this);
  m_delete = new QPushButton(this);
  for (QPushButton* b : {m_escape, m_create, m_rename, m_delete}) keys->addWidget(b);
  keys->addStretch(1);
  layout->addLayout(keys);

  // Three columns: number, name and folder path. Rows are added by setRows.
  m_grid = new QTableWidget(0, 3, this);
  m_grid->setHorizontalHeaderLabels({QStringLiteral("No"), QStringLiteral("名称"), QStringLiteral("フォルダパス")});
  m_grid->setColumnWidth(0, 40);
  m_grid->setColumnWidth(1, 230);
  m_grid->setColumnWidth(2, 230);
  m_grid->horizontalHeader()->setStretchLastSection(true);
  m_grid->verticalHeader()->setVisible(false);
  m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
  m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_grid->setMinimumSize(540, 320);
  layout->addWidget(m_grid, 1);

  auto* bottom = new QHBoxLayout();
  m_up = new QPushButton(QStringLiteral("上へ"), this);
  m_down = new QPushButton(QStringLiteral("下へ"), this);
  m_close = new QPushButton(QStringLiteral("閉じる"), this);
  bottom->addWidget(m_up);
  bottom->addWidget(m_down);
  bottom->addStretch(1);
  bottom->addWidget(m_close);
  layout->addLayout(bottom);
  // No button takes focus or becomes the default, so focus stays on the grid and Return never
  // presses a key.
  for (QPushButton* b : {m_escape, m_create, m_rename, m_delete, m_up, m_down, m_close}) {
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
  }
  // Gives the key buttons their texts and states before the presenter sends its own.
  setKeys({});

  connect(m_escape, &QPushButton::clicked, this, [this] { reject(); });
  connect(m_create, &QPushButton::clicked, this, [this] { m_presenter.createPlace(); });
  connect(m_rename, &QPushButton::clicked, this, [this] { m_presenter.renamePlace(); });
  connect(m_delete, &QPushButton::clicked, this, [this] { m_presenter.deletePlace(); });
  connect(m_up, &QPushButton::clicked, this, [this] { m_presenter.moveUp(); });
  connect(m_down, &QPushButton::clicked, this, [this] { m_presenter.moveDown(); });
  connect(m_close, &QPushButton::clicked, this, [this] { m_presenter.closeBox(); });
  // Only row changes made by the operator reach the presenter. Changes made while setRows or
  // setCurrentRow run are skipped.
  connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
    if (!m_filling) m_presenter.currentChanged(row);
  });
  resize(560, 440);
}

void DataPlaceDialog::setRows(const std::vector<DataPlaceGridRow>& rows) {
  m_filling = true;
  // setRowCount drops rows past the new count. setItem replaces each cell with a new item, which
  // the table then owns.
  m_grid->setRowCount(static_cast<int>(rows.size()));
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const DataPlaceGridRow& r = rows[static_cast<std::size_t>(i)];
    auto* no = new QTableWidgetItem(toQString(r.no));
    no->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_grid->setItem(i, 0, no);
    m_grid->setItem(i, 1, new QTableWidgetItem(toQString(r.name)));
    m_grid->setItem(i, 2, new QTableWidgetItem(toQString(r.path)));
  }
  m_filling = false;
}

void DataPlaceDialog::setCurrentRow(int row) {
  m_filling = true;
  // The name column is made current. m_filling keeps this change, chosen by the presenter, from
  // being reported back to it.
  m_grid->setCurrentCell(row, 1);
  m_filling = false;
}

void DataPlaceDialog::setKeys(const DataPlaceKeys& keys) {
  setKey(m_create, "F2:", "新規作成", keys.create);
  setKey(m_rename, "F3:", "名称変更", keys.rename);
  setKey(m_delete, "F5:", "削除", keys.remove);
  m_up->setEnabled(keys.up);
  m_down->setEnabled(keys.down);
}

ModalResult DataPlaceDialog::showModal() { return exec() == QDialog::Accepted ? ModalResult::Ok : ModalResult::Cancel; }

// Lets the presenter end the modal run; done makes exec return with the matching result.
void DataPlaceDialog::closeWith(ModalResult result) {
  done(result == ModalResult::Ok ? QDialog::Accepted : QDialog::Rejected);
}

void DataPlaceDialog::keyPressEvent(QKeyEvent* event) {
  // A disabled button is not clicked, so F2, F3 and F5 follow the key states from setKeys just as
  // the mouse does.
  const auto press = [](QPushButton* b) {
    if (b->isEnabled()) b->click();
  };
  switch (event->key()) {
    case Qt::Key_F2:
      press(m_create);
      return;
    case Qt::Key_F3:
      press(m_rename);
      return;
    case Qt::Key_F5:
      press(m_delete);
      return;
    case Qt::Key_Escape:
      // Escape rejects the dialog directly, like the ESC button, without calling the presenter.
      reject();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

}  // namespace zr
