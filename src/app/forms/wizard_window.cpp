/*
 * Builds the wizard's main window: a stack of four pages above a Back/Next/Cancel row. The pages
 * are kept in m_pages under the names page1, page2, page4 and page5, which are also their object
 * names. m_presenter may be null, so every button and the file edit call it only when it is set.
 * The presenter drives the window through setPages, showPage, the text setters and setBusy.
 * setPages drops pages it is not given, and showPage then ignores those names. A close goes
 * through closeEvent, where the presenter decides whether it is allowed. The first show runs
 * m_firstShow once from the event loop.
 */
#include "app/forms/wizard_window.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/wizard_presenter.h"

namespace zr {

namespace {

// Text arrives as std::string, and fromStdString decodes it as UTF-8.
QString qs(const std::string& text) { return QString::fromStdString(text); }

// Newlines go only between lines: {"a", "b"} becomes "a\nb", and an empty vector gives an empty
// string.
QString joined(const std::vector<std::string>& lines) {
  QStringList list;
  for (const auto& l : lines) list << qs(l);
  return list.join(QLatin1Char('\n'));
}

// Read-only, frameless, with no scroll bar, no focus and a transparent background, so the memo
// looks like text painted directly on the page.
QPlainTextEdit* borderlessMemo(QWidget* parent) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setReadOnly(true);
  memo->setFrameShape(QFrame::NoFrame);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setFocusPolicy(Qt::NoFocus);
  memo->viewport()->setAutoFillBackground(false);
  memo->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
  return memo;
}

// Plain-text format, so text that looks like markup is shown as it is.
QLabel* wrappedLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

WizardWindow::WizardWindow(QWidget* parent) : QMainWindow(parent) {
  // "ＭＳ Ｐゴシック" at 13 pixels: IPA PGothic on Linux.
  QFont font(QStringLiteral("IPAPGothic"));
  font.setPixelSize(13);
  setFont(font);
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  m_stack = new QStackedWidget(central);
  // Each build function parents its page to m_stack and stores its widgets in members, so m_stack
  // must exist first; the connects below rely on m_dataButton, m_browse and m_edit4a, which the
  // page builders create.
  m_pages = {{"page1", buildIntroPage()},
             {"page2", buildDataPage()},
             {"page4", buildFilePage()},
             {"page5", buildSummaryPage()}};
  // Pages enter the stack in this fixed order, and the object name set here is what currentPage
  // returns.
  for (const char* name : {"page1", "page2", "page4", "page5"}) {
    m_pages[name]->setObjectName(QString::fromLatin1(name));
    m_stack->addWidget(m_pages[name]);
  }
  layout->addWidget(m_stack, 1);

  auto* line = new QFrame(central);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  m_back = new QPushButton(QStringLiteral("< 戻る(&B)"), central);
  m_back->setObjectName(QStringLiteral("Button1"));
  // Back starts hidden; only setBackVisible shows it.
  m_back->setVisible(false);
  m_next = new QPushButton(QStringLiteral("次へ(&N) >"), central);
  m_next->setObjectName(QStringLiteral("Button2"));
  m_next->setDefault(true);
  m_cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), central);
  m_cancel->setObjectName(QStringLiteral("btnCancel"));
  for (QPushButton* b : {m_back, m_next, m_cancel}) {
    b->setMinimumWidth(90);
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  setCentralWidget(central);
  // The window has a fixed size in pixels, and the pages lay themselves out inside it.
  setFixedSize(771, 543);

  connect(m_next, &QPushButton::clicked, this, [this] {
    if (m_presenter != nullptr) m_presenter->NextButtonClick();
  });
  connect(m_back, &QPushButton::clicked, this, [this] {
    if (m_presenter != nullptr) m_presenter->BackButtonClick();
  });
  connect(m_cancel, &QPushButton::clicked, this, [this] {
    // The result of btnCancelClick is discarded here.
    if (m_presenter != nullptr) (void)m_presenter->btnCancelClick();
  });
  connect(m_dataButton, &QPushButton::clicked, this, [this] {
    if (m_presenter != nullptr) m_presenter->btnDataSentakuClick();
  });
  connect(m_browse, &QPushButton::clicked, this, [this] {
    if (m_presenter != nullptr) m_presenter->BitBtn4aClick();
  });
  // textEdited fires only when the user edits, not for the setText in setExportFile, so the
  // presenter hears only typing.
  connect(m_edit4a, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (m_presenter != nullptr) m_presenter->Edit4aChange(text.toStdString());
  });
}

QWidget* WizardWindow::buildIntroPage() {
  auto* page = new QWidget(m_stack);
  // The page is an inert panel: its memos take no input.
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->setContentsMargins(24, 24, 24, 8);
  m_memo1a = borderlessMemo(page);
  m_memo1a->setObjectName(QStringLiteral("Memo1a"));
  // The heading memo is capped at 60 pixels, and the second memo takes the rest of the page
  // through its stretch factor of 1.
  m_memo1a->setMaximumHeight(60);
  m_memo1b = borderlessMemo(page);
  m_memo1b->setObjectName(QStringLiteral("Memo1b"));
  pageLayout->addWidget(m_memo1a);
  pageLayout->addWidget(m_memo1b, 1);
  return page;
}

QWidget* WizardWindow::buildDataPage() {
  auto* page = new QWidget(m_stack);
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->setContentsMargins(24, 24, 24, 8);
  m_label2a = wrappedLabel(page);
  m_label2a->setObjectName(QStringLiteral("Label2a"));
  pageLayout->addWidget(m_label2a);
  auto* row = new QHBoxLayout();
  m_dataButton = new QPushButton(QStringLiteral("データ選択を開く"), page);
  m_dataButton->setObjectName(QStringLiteral("btnDataSentaku"));
  m_dataButton->setMinimumWidth(150);
  row->addWidget(m_dataButton);
  row->addStretch(1);
  pageLayout->addLayout(row);
  m_dataInfo = new QTableWidget(0, 2, page);
  m_dataInfo->setObjectName(QStringLiteral("listDataInfo"));
  m_dataInfo->setHorizontalHeaderLabels({QStringLiteral("項目"), QStringLiteral("内容")});
  m_dataInfo->verticalHeader()->setVisible(false);
  // The columns take 150 + 261 = 411 pixels of the 415-pixel table, and the last column stretches
  // over whatever width is left.
  m_dataInfo->setColumnWidth(0, 150);
  m_dataInfo->setColumnWidth(1, 261);
  m_dataInfo->horizontalHeader()->setStretchLastSection(true);
  m_dataInfo->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_dataInfo->setSelectionMode(QAbstractItemView::SingleSelection);
  m_dataInfo->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_dataInfo->setFixedSize(415, 140);
  pageLayout->addWidget(m_dataInfo);
  pageLayout->addStretch(1);
  m_label2c = wrappedLabel(page);
  m_label2c->setObjectName(QStringLiteral("Label2c"));
  pageLayout->addWidget(m_label2c);
  return page;
}

QWidget* WizardWindow::buildFilePage() {
  auto* page = new QWidget(m_stack);
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->setContentsMargins(24, 24, 24, 8);
  m_label4a = wrappedLabel(page);
  m_label4a->setObjectName(QStringLiteral("Label4a"));
  pageLayout->addWidget(m_label4a);
  auto* group = new QGroupBox(QStringLiteral("中間ﾌｧｲﾙ"), page);
  auto* groupLayout = new QHBoxLayout(group);
  m_edit4a = new QLineEdit(group);
  m_edit4a->setObjectName(QStringLiteral("Edit4a"));
  m_browse = new QPushButton(QStringLiteral("参照"), group);
  m_browse->setObjectName(QStringLiteral("BitBtn4a"));
  groupLayout->addWidget(m_edit4a, 1);
  groupLayout->addWidget(m_browse);
  pageLayout->addWidget(group);
  pageLayout->addStretch(1);
  m_label4b = wrappedLabel(page);
  m_label4b->setObjectName(QStringLiteral("Label4b"));
  pageLayout->addWidget(m_label4b);
  return page;
}

QWidget* WizardWindow::buildSummaryPage() {
  auto* page = new QWidget(m_stack);
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->setContentsMargins(24, 24, 24, 8);
  m_memo5a = borderlessMemo(page);
  m_memo5a->setObjectName(QStringLiteral("Memo5a"));
  m_memo5a->setMaximumHeight(48);
  pageLayout->addWidget(m_memo5a);
  m_memo5b = new QPlainTextEdit(page);
  m_memo5b->setObjectName(QStringLiteral("Memo5b"));
  m_memo5b->setReadOnly(true);
  // The scroll bar is always on and lines never wrap, so a long summary line scrolls sideways
  // instead of breaking the layout.
  m_memo5b->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_memo5b->setLineWrapMode(QPlainTextEdit::NoWrap);
  // "ＭＳ ゴシック" at 12 pixels: the colons of the summary line up in the fixed-pitch font.
  QFont fixed(QStringLiteral("IPAGothic"));
  fixed.setPixelSize(12);
  // The monospace hint makes Qt choose a fixed-pitch fallback if the named family is missing.
  fixed.setStyleHint(QFont::Monospace);
  m_memo5b->setFont(fixed);
  pageLayout->addWidget(m_memo5b, 1);
  return page;
}

void WizardWindow::setCaption(const std::string& caption) { setWindowTitle(qs(caption)); }

void WizardWindow::setIntroTexts(const std::vector<std::string>& memo1a, const std::vector<std::string>& memo1b) {
  m_memo1a->setPlainText(joined(memo1a));
  m_memo1b->setPlainText(joined(memo1b));
}

void WizardWindow::setPages(const std::vector<std::string>& pages, const WizardTexts& texts) {
  // A page stays when its name appears in pages; erase returns the next iterator, so the loop goes
  // on without skipping an entry, and deleteLater removes the widget on a later event loop pass.
  for (auto it = m_pages.begin(); it != m_pages.end();) {
    if (std::find(pages.begin(), pages.end(), it->first) == pages.end()) {
      m_stack->removeWidget(it->second);
      it->second->deleteLater();
      it = m_pages.erase(it);
    } else {
      ++it;
    }
  }
  setIntroTexts(texts.memo1a, texts.memo1b);
  m_label2a->setText(qs(texts.label2a));
  m_label2c->setText(qs(texts.label2c));
  m_label4a->setText(qs(texts.label4a));
  m_label4b->setText(qs(texts.label4b));
  m_memo5a->setPlainText(joined(texts.memo5a));
}

void WizardWindow::showPage(const std::string& page) {
  const auto it = m_pages.find(page);
  // An unknown or removed name leaves the current page unchanged.
  if (it != m_pages.end()) m_stack->setCurrentWidget(it->second);
}

QString WizardWindow::currentPage() const {
  const QWidget* page = m_stack->currentWidget();
  // With an empty stack the result is an empty string.
  return page != nullptr ? page->objectName() : QString();
}

void WizardWindow::setBackVisible(bool visible) { m_back->setVisible(visible); }

void WizardWindow::setNextCaption(const std::string& caption) { m_next->setText(qs(caption)); }

void WizardWindow::setDataInfo(const std::vector<std::pair<std::string, std::string>>& rows) {
  // Setting the row count to the vector's size also drops any rows left from an earlier call; each
  // cell gets a new item, which the table then owns.
  m_dataInfo->setRowCount(static_cast<int>(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    m_dataInfo->setItem(static_cast<int>(i), 0, new QTableWidgetItem(qs(rows[i].first)));
    m_dataInfo->setItem(static_cast<int>(i), 1, new QTableWidgetItem(qs(rows[i].second)));
  }
}

void WizardWindow::setExportFile(const std::string& text) { m_edit4a->setText(qs(text)); }

void WizardWindow::setSummary(const std::vector<std::string>& lines) { m_memo5b->setPlainText(joined(lines)); }

void WizardWindow::focusDataButton() { m_dataButton->setFocus(Qt::OtherFocusReason); }

void WizardWindow::setBusy(bool busy) {
  m_busy = busy;
  // Busy disables all five buttons, and clearing it enables all five again; the file edit stays
  // enabled either way.
  for (QPushButton* b : {m_back, m_next, m_cancel, m_dataButton, m_browse}) b->setEnabled(!busy);
}

void WizardWindow::closeForm() {
  // The flag tells closeEvent that this close came from the presenter.
  m_closingByPresenter = true;
  close();
}

void WizardWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // m_shown limits the handler to the first show; later shows of the window skip it.
  if (m_shown) return;
  m_shown = true;
  // The window paints first; the handler then runs from the event loop.
  if (m_firstShow) QTimer::singleShot(0, this, [this] { m_firstShow(); });
}

void WizardWindow::closeEvent(QCloseEvent* event) {
  // With no presenter there is nothing to ask, so the close is accepted.
  if (m_presenter == nullptr) {
    event->accept();
    return;
  }
  // A close the presenter decided (finish, Cancel) keeps its result code; one from the frame
  // is a cancel, and while work runs the close waits.
  const bool allowed = m_closingByPresenter ? m_presenter->FormCloseQuery() : m_presenter->CloseRequested();
  if (allowed) {
    event->accept();
  } else {
    // A refused close resets the flag, so a later close from the frame counts as a cancel again.
    m_closingByPresenter = false;
    event->ignore();
  }
}

}  // namespace zr
