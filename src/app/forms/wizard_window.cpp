#include "app/forms/wizard_window.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/wizard_presenter.h"

namespace zr {

namespace {

QString joined(const std::vector<std::string>& lines) {
  QStringList list;
  for (const auto& l : lines) list << QString::fromStdString(l);
  return list.join(QLatin1Char('\n'));
}

QPlainTextEdit* borderlessMemo(QWidget* parent) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setReadOnly(true);
  memo->setFrameShape(QFrame::NoFrame);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setFocusPolicy(Qt::NoFocus);
  return memo;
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
  auto* page = new QFrame(central);
  // The page is an inert panel: its memos take no input.
  auto* pageLayout = new QVBoxLayout(page);
  m_memo1a = borderlessMemo(page);
  m_memo1a->setMaximumHeight(60);
  m_memo1b = borderlessMemo(page);
  pageLayout->addWidget(m_memo1a);
  pageLayout->addWidget(m_memo1b, 1);
  layout->addWidget(page, 1);

  auto* line = new QFrame(central);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  m_back = new QPushButton(QStringLiteral("< 戻る(&B)"), central);
  m_back->setVisible(false);
  m_next = new QPushButton(QStringLiteral("次へ(&N) >"), central);
  m_cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), central);
  buttons->addWidget(m_back);
  buttons->addWidget(m_next);
  buttons->addWidget(m_cancel);
  layout->addLayout(buttons);
  setCentralWidget(central);
  setFixedSize(771, 543);

  connect(m_cancel, &QPushButton::clicked, this, [this] {
    if (m_presenter != nullptr && m_presenter->btnCancelClick()) {
      m_closingByCancel = true;
      close();
    }
  });
}

void WizardWindow::setCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }

void WizardWindow::setIntroTexts(const std::vector<std::string>& memo1a, const std::vector<std::string>& memo1b) {
  m_memo1a->setPlainText(joined(memo1a));
  m_memo1b->setPlainText(joined(memo1b));
}

void WizardWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (m_shown) return;
  m_shown = true;
  // The window paints first; the handler then runs from the event loop.
  if (m_firstShow) QTimer::singleShot(0, this, [this] { m_firstShow(); });
}

void WizardWindow::closeEvent(QCloseEvent* event) {
  if (m_presenter != nullptr && !m_closingByCancel) m_presenter->CloseRequested();
  event->accept();
}

}  // namespace zr
