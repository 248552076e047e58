/*
 * Qt view of the data selection box. It builds the key bar, the tool row, the grid and the
 * incremental search box. Each button, key and grid event is passed to TDataSentakuBox, which
 * decides everything and sends its results back through setRows, setRow, setCurrentRow, setKeys,
 * setPlaces and setAutoSync. The static helpers create the views for the search conditions, the
 * details and the print settings. m_filling marks changes the view makes itself so they are not
 * reported as the operator's. Closing the window is passed to the box, which ends the run through
 * closeWith.
 */
#include "selection/forms/data_sentaku_dialog.h"

#include <utility>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "library/forms/qt_text.h"
#include "library/gamen_key_value.h"
#include "selection/data_list_kensaku_box.h"
#include "selection/data_list_print.h"
#include "selection/data_sentaku_box.h"
#include "selection/data_syosai_info_box.h"
#include "selection/forms/data_list_kensaku_dialog.h"
#include "selection/forms/data_list_printer.h"
#include "selection/forms/data_sentaku_print_dialog.h"
#include "selection/forms/data_syosai_info_dialog.h"
#include "selection/forms/sentaku_grid.h"
#include "selection/sentaku_hints.h"

namespace zr {

namespace {

// The grid width in pixels; the window is made 40 pixels wider.
constexpr int kGridWidth = 1000;

}  // namespace

std::unique_ptr<TDataSentakuBoxView> DataSentakuDialog::create(TDataSentakuBox& box) {
  return std::make_unique<DataSentakuDialog>(box);
}

std::unique_ptr<TDataListKensakuBoxView> DataSentakuDialog::createSearchView() {
  // The parent is the modal widget active when the box asks for the view.
  return std::make_unique<DataListKensakuDialog>(QApplication::activeModalWidget());
}

std::unique_ptr<TDataSyosaiInfoBoxView> DataSentakuDialog::createDetailsView(TDataSyosaiInfoBox& details) {
  return std::make_unique<DataSyosaiInfoDialog>(details, QApplication::activeModalWidget());
}

void DataSentakuDialog::printList(GamenKeyValueStore* store, int opCode, const std::string& commonDir,
                                  const std::vector<TDataListRec>& rows, bool shared) {
  // Print settings are stored per operator code, under a separate key for the shared list, so the
  // two lists keep their own settings. The result of Load is not checked.
  TGamenKeyValue settings(store, shared ? "ServerSentakuBox" : "DataSentakuBox", opCode);
  (void)settings.Load();
  TDataSentakuPrintDlg dlg(settings);
  DataSentakuPrintDialog view(QApplication::activeModalWidget(), shared);
  PrintOptions options;
  // Any result other than OK from the print settings ends here without printing. Otherwise the
  // rows go to the print preview, and printing is done from there.
  if (dlg.execute(view, options) != ModalResult::Ok) return;
  PreviewDataList(TPrDataList(shared ? kPrintTitleShared : kPrintTitle, rows, commonDir), options,
                  QApplication::activeModalWidget());
}

DataSentakuDialog::DataSentakuDialog(TDataSentakuBox& box) : BsdiDialog(box, nullptr), m_box(box) {
  setObjectName(QStringLiteral("DataSentakuBox"));
  auto* layout = new QVBoxLayout(this);

  m_keys = AddSentakuKeyBar(*this, *layout);

  auto* tools = new QHBoxLayout();
  m_search = new QPushButton(QStringLiteral("検索"), this);
  m_searchCancel = new QPushButton(QStringLiteral("検索解除"), this);
  m_info = new QPushButton(QStringLiteral("情報"), this);
  m_refresh = new QPushButton(QStringLiteral("更新"), this);
  m_placeLabel = new QLabel(QStringLiteral("データの場所:"), this);
  m_places = new QComboBox(this);
  m_places->setObjectName(QStringLiteral("places"));
  m_placeSettings = new QPushButton(QStringLiteral("設定"), this);
  m_placeSettings->setObjectName(QStringLiteral("placeSettings"));
  m_placeSettings->setToolTip(QStringLiteral("データの場所を作成、名称変更、削除、並べ替えします。"));
  m_fetch = new QPushButton(QStringLiteral("共有取得"), this);
  m_store = new QPushButton(QStringLiteral("共有保管"), this);
  m_cloud = new QPushButton(QStringLiteral("ｸﾗｳﾄﾞ"), this);
  m_autoSync = new QCheckBox(QStringLiteral("共有データの取得と保管を自動化する"), this);
  for (QWidget* w :
       std::initializer_list<QWidget*>{m_search, m_searchCancel, m_info, m_refresh, m_placeLabel, m_places, m_placeSettings})
    tools->addWidget(w);
  tools->addStretch(1);
  for (QWidget* w : std::initializer_list<QWidget*>{m_autoSync, m_fetch, m_store, m_cloud}) tools->addWidget(w);
  for (QPushButton* b : {m_search, m_searchCancel, m_info, m_refresh, m_placeSettings, m_fetch, m_store, m_cloud}) {
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
  }
  const std::pair<QWidget*, const char*> hints[] = {
      {m_search, kHintSearch}, {m_searchCancel, kHintSearchCancel}, {m_info, kHintInfo},
      {m_refresh, kHintRefresh}, {m_fetch, kHintFetch},           {m_store, kHintStore},
      {m_cloud, kHintCloud},    {m_autoSync, kHintAutoSync},       {m_places, kHintPlaces}};
  for (const auto& [widget, hint] : hints) widget->setToolTip(toQString(hint));
  layout->addLayout(tools);

  m_grid = AddSentakuGrid(*this, *layout, m_model, kGridWidth, 360);

  // The search box reports its timer to the box through SearchTimer.
  m_searchBox = std::make_unique<SentakuSearchBox>(*m_grid, *this, [this] { m_box.SearchTimer(); });

  // m_keys holds the escape key at index 0, the function keys 1 to 8 after it, and Choose at the
  // last index.
  for (std::size_t i = 1; i <= 8; ++i)
    connect(m_keys[i], &QPushButton::clicked, this, [this, i] { m_box.FunctionKey(static_cast<int>(i)); });
  connect(m_keys[0], &QPushButton::clicked, this, [this] { m_box.EscapeKey(); });
  connect(m_keys[kSentakuKeyCount - 1], &QPushButton::clicked, this, [this] { m_box.Choose(); });
  connect(m_search, &QPushButton::clicked, this, [this] { m_box.SearchButton(); });
  connect(m_searchCancel, &QPushButton::clicked, this, [this] { m_box.SearchCancelButton(); });
  connect(m_info, &QPushButton::clicked, this, [this] { m_box.InfoButton(); });
  connect(m_refresh, &QPushButton::clicked, this, [this] { m_box.RefreshButton(); });
  // Focus goes back to the grid after the place settings, so typed keys reach the grid's event
  // filter again.
  connect(m_placeSettings, &QPushButton::clicked, this, [this] {
    m_box.PlaceSettingsButton();
    m_grid->setFocus();
  });
  connect(m_fetch, &QPushButton::clicked, this, [this] { m_box.FetchButton(); });
  connect(m_store, &QPushButton::clicked, this, [this] { m_box.StoreButton(); });
  connect(m_cloud, &QPushButton::clicked, this, [this] { m_box.CloudButton(); });
  // m_filling skips the toggle caused by setAutoSync itself; only the operator's clicks reach
  // AutoSyncChanged.
  connect(m_autoSync, &QCheckBox::toggled, this, [this](bool on) {
    if (!m_filling) m_box.AutoSyncChanged(on);
    m_grid->setFocus();
  });
  // activated fires only when the user picks an entry, not for setCurrentIndex in setPlaces, so no
  // m_filling check is needed here.
  connect(m_places, &QComboBox::activated, this, [this](int index) {
    m_box.PlaceChanged(index);
    m_grid->setFocus();
  });
  connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) { m_box.HeaderClicked(col); });
  connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex& i) { m_box.CellClicked(i.row(), i.column()); });
  connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex&) { m_box.Choose(); });
  // Row changes made during fills are not reported. The colours are repainted on every change,
  // because ColourSentakuRows depends on the current row.
  connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current, const QModelIndex&) {
            if (!m_filling) m_box.CurrentRowChanged(current.row());
            repaintColours();
          });
  resize(kGridWidth + 40, 560);
}

void DataSentakuDialog::setWindowCaption(const std::string& caption) { setWindowTitle(toQString(caption)); }

void DataSentakuDialog::setLayout(const SentakuGridLayout& layout) {
  m_layout = layout;
  ApplySentakuLayout(*m_grid, *m_model, layout);
}

void DataSentakuDialog::paintRow(int index, const SentakuGridRow& row) { PaintSentakuRow(*m_model, index, row); }

void DataSentakuDialog::repaintColours() {
  ColourSentakuRows(*m_model, m_rows, m_layout, m_grid->currentIndex().row());
}

void DataSentakuDialog::setRows(const std::vector<SentakuGridRow>& rows) {
  m_filling = true;
  // A copy of the rows is kept for repaintColours and for setRow.
  m_rows = rows;
  FillSentakuRows(*m_model, rows);
  FitPeriodColumn(*m_grid, m_layout);
  repaintColours();
  m_filling = false;
}

void DataSentakuDialog::setRow(int index, const SentakuGridRow& row) {
  // An index outside the rows already shown is ignored.
  if (index < 0 || index >= static_cast<int>(m_rows.size())) return;
  m_filling = true;
  m_rows[static_cast<std::size_t>(index)] = row;
  paintRow(index, row);
  FitPeriodColumn(*m_grid, m_layout);
  repaintColours();
  m_filling = false;
}

void DataSentakuDialog::setCurrentRow(int row) {
  m_filling = true;
  if (row >= 0) {
    m_grid->setCurrentIndex(m_model->index(row, kColCode));
    // Six rows stay visible above the current one.
    m_grid->scrollTo(m_model->index(std::max(0, row - 6), kColCode), QAbstractItemView::PositionAtTop);
  }
  repaintColours();
  m_filling = false;
}

void DataSentakuDialog::setKeys(const SentakuKeyState& keys) {
  ShowSentakuKeys(m_keys, keys);
  m_grid->setToolTip(toQString(keys.gridHint));
  m_search->setEnabled(keys.searchEnabled);
  m_searchCancel->setEnabled(keys.searchEnabled && keys.searchCancelVisible);
  m_search->setVisible(keys.searchVisible);
  m_searchCancel->setVisible(keys.searchVisible);
  m_fetch->setEnabled(keys.fetchEnabled);
  m_store->setEnabled(keys.storeEnabled);
  m_cloud->setEnabled(keys.cloudEnabled);
  m_cloud->setVisible(keys.cloudVisible);
}

void DataSentakuDialog::setPlaces(const std::vector<std::string>& names, int current) {
  m_places->clear();
  for (const std::string& n : names) m_places->addItem(toQString(n));
  m_places->setCurrentIndex(current);
  // With no places, the combo box, its label and the settings button are all hidden.
  m_places->setVisible(!names.empty());
  m_placeLabel->setVisible(!names.empty());
  m_placeSettings->setVisible(!names.empty());
}

void DataSentakuDialog::setAutoSync(bool visible, bool checked) {
  // m_filling is set only around setChecked, so the toggled signal it causes does not reach
  // AutoSyncChanged.
  m_filling = true;
  m_autoSync->setChecked(checked);
  m_filling = false;
  m_autoSync->setVisible(visible);
  m_fetch->setVisible(visible);
  m_store->setVisible(visible);
}

// The search box shows the typed text for the interval the box gives.
void DataSentakuDialog::setSearchText(const std::string& text) { m_searchBox->show(text, m_box.SearchInterval()); }

void DataSentakuDialog::setSearchMarked(bool marked) {
  QFont f = m_search->font();
  f.setBold(marked);
  m_search->setFont(f);
}

void DataSentakuDialog::closeWith(int modalResult) {
  // The flag is set only while done runs, so closeEvent accepts a close from the box. Any other
  // close goes through WindowClose.
  m_closingAllowed = true;
  BsdiDialog::done(modalResult);
  m_closingAllowed = false;
}

// Escape, as handled by QDialog, and any other reject go to the box instead of closing the dialog.
void DataSentakuDialog::reject() { m_box.WindowClose(); }

void DataSentakuDialog::closeEvent(QCloseEvent* event) {
  // A close allowed by closeWith, or one arriving while hidden, goes through. Otherwise the close
  // is held back and the box decides.
  if (m_closingAllowed || !isVisible()) {
    event->accept();
    return;
  }
  event->ignore();
  m_box.WindowClose();
}

void DataSentakuDialog::keyPressEvent(QKeyEvent* event) {
  // DispatchSentakuKey returns false for keys it does not handle; those go to QDialog's own
  // handling.
  if (!DispatchSentakuKey(
          *event, [this] { m_box.EscapeKey(); }, [this] { m_box.Choose(); }, [this](int n) { m_box.FunctionKey(n); })) {
    QDialog::keyPressEvent(event);
    return;
  }
  event->accept();
}

bool DataSentakuDialog::eventFilter(QObject* watched, QEvent* event) {
  // Focus entering and leaving the grid is reported to the box.
  if (watched == m_grid) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
      m_box.GridFocus(event->type() == QEvent::FocusIn);
    if (event->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(event);
      if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        // Return is always consumed. It chooses only when the grid has rows and a current index.
        if (m_model->rowCount() > 0 && m_grid->currentIndex().isValid()) m_box.Choose();
        return true;
      }
      // Printable keys go to the incremental search (the keypad gives its own characters).
      if (const std::optional<char> c = SearchCharOf(*k)) {
        m_box.TypeSearchChar(*c);
        return true;
      }
    }
  }
  // All other events go to BsdiDialog's filter.
  return BsdiDialog::eventFilter(watched, event);
}

}  // namespace zr
