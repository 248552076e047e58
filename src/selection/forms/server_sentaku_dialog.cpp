/*
 * Builds the window for choosing a shared data area and sends every key, click, toggle and row
 * change to the TServerSentakuBox presenter, which decides what happens and pushes state back
 * through the set* methods. While those setters change widgets, m_filling is raised so the toggle
 * and current-row signals they fire are not passed back to the presenter as user actions.
 * m_closing tells a close ordered through closeWith apart from the close box or ESC, which go to
 * the presenter's escapeKey instead. Key presses on the grid that reach eventFilter turn Enter
 * into a choice and code characters into incremental search.
 */
#include "selection/forms/server_sentaku_dialog.h"

#include <utility>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "library/forms/library_font.h"
#include "library/forms/qt_text.h"
#include "selection/forms/sentaku_grid.h"
#include "selection/sentaku_hints.h"
#include "selection/server_sentaku_box.h"

namespace zr {

namespace {

// Width of the grid in pixels; the constructor makes the dialog 40 pixels wider.
constexpr int kGridWidth = 960;
// Keys the area list has no use for stay off the bar.
constexpr std::array<SentakuKey, 3> kUnusedKeys = {SentakuKey::F3, SentakuKey::F6, SentakuKey::F7};

}  // namespace

ServerSentakuDialog::ServerSentakuDialog(TServerSentakuBox& box, QWidget* parent) : QDialog(parent), m_box(box) {
  setObjectName(QStringLiteral("ServerSentakuBox"));
  setFont(LibraryDialogFont());
  setWindowTitle(toQString(kServerSentakuTitle));
  auto* layout = new QVBoxLayout(this);

  m_keys = AddSentakuKeyBar(*this, *layout);
  // m_keys is indexed by the SentakuKey value, the same indexing keyButton uses, so the enum order
  // must follow the bar's button order.
  for (SentakuKey key : kUnusedKeys) m_keys[static_cast<std::size_t>(key)]->hide();

  auto* tools = new QHBoxLayout();
  m_drives = new QComboBox(this);
  m_drives->setMinimumWidth(320);
  m_connect = new QPushButton(toQString(kConnectDriveButton), this);
  m_autoRebuild = new QCheckBox(toQString(kAutoRebuildBox), this);
  m_refresh = new QPushButton(QStringLiteral("更新"), this);
  m_search = new QPushButton(QStringLiteral("検索"), this);
  m_searchCancel = new QPushButton(QStringLiteral("検索解除"), this);
  tools->addWidget(m_search);
  tools->addWidget(m_searchCancel);
  tools->addWidget(new QLabel(QStringLiteral("共有ドライブ:"), this));
  tools->addWidget(m_drives);
  tools->addWidget(m_connect);
  tools->addStretch(1);
  tools->addWidget(m_autoRebuild);
  tools->addWidget(m_refresh);
  // Without focus and auto-default, Enter never clicks one of these buttons and the keyboard stays
  // on the grid, where Enter means choose.
  for (QPushButton* b : {m_connect, m_refresh, m_search, m_searchCancel}) {
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
  }
  const std::pair<QWidget*, const char*> hints[] = {
      {m_connect, kHintConnectDrive}, {m_refresh, kHintAreaRefresh},   {m_search, kHintSearch},
      {m_searchCancel, kHintSearchCancel}, {m_autoRebuild, kHintAutoRebuild}, {m_drives, kHintDrives}};
  for (const auto& [widget, hint] : hints) widget->setToolTip(toQString(hint));
  layout->addLayout(tools);

  m_grid = AddSentakuGrid(*this, *layout, m_model, kGridWidth, 320);
  // When its timer runs out, the search box calls the presenter's searchTimer; the interval is
  // supplied later by setSearchText.
  m_searchBox = std::make_unique<SentakuSearchBox>(*m_grid, *this, [this] { m_box.searchTimer(); });

  // Bar buttons 1 to 8 pass their own index as the function-key number, so F1 to F8 must sit at
  // indices 1 to 8. Index 0 is ESC and the last button is choose.
  for (std::size_t i = 1; i <= 8; ++i)
    connect(m_keys[i], &QPushButton::clicked, this, [this, i] { m_box.functionKey(static_cast<int>(i)); });
  connect(m_keys[0], &QPushButton::clicked, this, [this] { m_box.escapeKey(); });
  connect(m_keys[kSentakuKeyCount - 1], &QPushButton::clicked, this, [this] { m_box.choose(); });
  connect(m_connect, &QPushButton::clicked, this, [this] { m_box.connectDriveButton(); });
  connect(m_refresh, &QPushButton::clicked, this, [this] { m_box.refreshButton(); });
  connect(m_search, &QPushButton::clicked, this, [this] { m_box.searchButton(); });
  connect(m_searchCancel, &QPushButton::clicked, this, [this] { m_box.searchCancelButton(); });
  // setAutoRebuild calls setChecked, which also emits toggled; the guard keeps that programmatic
  // change from reaching the presenter.
  connect(m_autoRebuild, &QCheckBox::toggled, this, [this](bool on) {
    if (!m_filling) m_box.autoRebuildChanged(on);
  });
  // activated is emitted only when the user picks an entry, not by setCurrentIndex, so no
  // m_filling guard is needed. Focus then goes back to the grid so the keys keep working.
  connect(m_drives, &QComboBox::activated, this, [this](int index) {
    m_box.driveChanged(index);
    m_grid->setFocus();
  });
  connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) { m_box.headerClicked(col); });
  connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex&) { m_box.choose(); });
  // Filling the model or setting the current index from the presenter also moves the current row;
  // those moves are not reported back. The colours are always repainted because they depend on the
  // current row.
  connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current, const QModelIndex&) {
            if (!m_filling) m_box.currentChanged(current.row());
            repaintColours();
          });
  resize(kGridWidth + 40, 520);
}

// current goes straight to setCurrentIndex; -1 leaves no entry selected.
void ServerSentakuDialog::setDrives(const std::vector<std::string>& entries, int current) {
  m_filling = true;
  m_drives->clear();
  for (const std::string& e : entries) m_drives->addItem(toQString(e));
  m_drives->setCurrentIndex(current);
  m_filling = false;
}

void ServerSentakuDialog::setAutoRebuild(bool checked) {
  m_filling = true;
  m_autoRebuild->setChecked(checked);
  m_filling = false;
}

// The layout is kept because repaintColours and setRows (through FitPeriodColumn) use it later, so
// it must be set before rows arrive.
void ServerSentakuDialog::setLayout(const SentakuGridLayout& layout) {
  m_layout = layout;
  ApplySentakuLayout(*m_grid, *m_model, layout);
}

// Colours come from the stored copy of the rows and the grid's current row, so the highlight
// follows the current row.
void ServerSentakuDialog::repaintColours() {
  ColourSentakuRows(*m_model, m_rows, m_layout, m_grid->currentIndex().row());
}

// The rows are copied so repaintColours can recolour later without the presenter resending them.
void ServerSentakuDialog::setRows(const std::vector<SentakuGridRow>& rows) {
  m_filling = true;
  m_rows = rows;
  FillSentakuRows(*m_model, rows);
  FitPeriodColumn(*m_grid, m_layout);
  repaintColours();
  m_filling = false;
}

// A negative row leaves the current index as it is and only repaints. The current cell is placed
// on the code column.
void ServerSentakuDialog::setCurrentRow(int row) {
  m_filling = true;
  if (row >= 0) m_grid->setCurrentIndex(m_model->index(row, kColCode));
  repaintColours();
  m_filling = false;
}

// The presenter supplies the timer interval along with the typed text.
void ServerSentakuDialog::setSearchText(const std::string& text) { m_searchBox->show(text, m_box.searchInterval()); }

// The search button turns bold whenever searchCancelVisible is set, the same flag that enables the
// cancel button.
void ServerSentakuDialog::setKeys(const SentakuKeyState& keys) {
  ShowSentakuKeys(m_keys, keys, true);
  m_grid->setToolTip(toQString(keys.gridHint));
  m_search->setVisible(keys.searchVisible);
  m_searchCancel->setVisible(keys.searchVisible);
  m_searchCancel->setEnabled(keys.searchCancelVisible);
  QFont f = m_search->font();
  f.setBold(keys.searchCancelVisible);
  m_search->setFont(f);
}

ModalResult ServerSentakuDialog::showModal() {
  return exec() == QDialog::Accepted ? ModalResult::Ok : ModalResult::Cancel;
}

// m_closing is true only while done runs, so any reject reached during that call closes the dialog
// directly instead of going back to the presenter.
void ServerSentakuDialog::closeWith(ModalResult result) {
  m_closing = true;
  done(result == ModalResult::Ok ? QDialog::Accepted : QDialog::Rejected);
  m_closing = false;
}

// The window's close box and ESC both go through the presenter (ESC first leaves paste mode).
void ServerSentakuDialog::reject() {
  if (m_closing) {
    QDialog::reject();
    return;
  }
  // The dialog stays open here; it closes only when the presenter calls closeWith.
  m_box.escapeKey();
}

// Keys that DispatchSentakuKey does not handle get the default dialog handling; for ESC that ends
// in reject, which also goes to the presenter.
void ServerSentakuDialog::keyPressEvent(QKeyEvent* event) {
  if (!DispatchSentakuKey(
          *event, [this] { m_box.escapeKey(); }, [this] { m_box.choose(); }, [this](int n) { m_box.functionKey(n); })) {
    QDialog::keyPressEvent(event);
    return;
  }
  event->accept();
}

// Enter is consumed even when the grid is empty or has no current cell, so the table never acts on
// it itself. Characters that SearchCharOf accepts go to the presenter's search and are consumed,
// so the table's own keyboard search never moves the row.
bool ServerSentakuDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_grid && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      if (m_model->rowCount() > 0 && m_grid->currentIndex().isValid()) m_box.choose();
      return true;
    }
    if (const std::optional<char> c = SearchCharOf(*k)) {
      m_box.typeSearchChar(*c);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace zr
