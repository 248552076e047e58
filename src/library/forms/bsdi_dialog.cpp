/*
 * Implements the Qt side of a library dialog: the window attaches itself to a TBSDI logic object,
 * answers the logic's questions about geometry and screen, and hands show, close and the Esc and
 * F12 keys to it. Exceptions the logic throws inside Qt event handlers are stored in m_pending and
 * thrown again from exec() or showModeless() once control is back with the caller. Every close
 * runs through done(). There, m_closing keeps FormClose from running twice, and m_inExec decides
 * whether a failed FormClose is stored for exec() or shown as an error.
 */
#include "library/forms/bsdi_dialog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include "library/forms/library_font.h"
#include "platform/ui_port.h"

namespace zr {

namespace {

// Returns the first top-level QMainWindow, or null when there is none; mainFormClient then falls
// back to the screen.
QWidget* mainForm() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(w) != nullptr) return w;
  return nullptr;
}

}  // namespace

BsdiDialog::BsdiDialog(TBSDI& logic, QWidget* parent) : QDialog(parent), m_logic(logic) {
  setFont(LibraryDialogFont());
  setWindowTitle(QString::fromStdString(logic.Caption()));
  m_logic.AttachView(this);
}

// m_ownLogic is declared before m_logic, so it is initialised first and m_logic binds to the
// object just moved in.
BsdiDialog::BsdiDialog(std::unique_ptr<TBSDI> logic, QWidget* parent)
    : QDialog(parent), m_ownLogic(std::move(logic)), m_logic(*m_ownLogic) {
  setFont(LibraryDialogFont());
  setWindowTitle(QString::fromStdString(m_logic.Caption()));
  m_logic.AttachView(this);
}

BsdiDialog::~BsdiDialog() {
  // The window detaches only if the logic still points to it, so a logic attached to another view
  // since keeps that view.
  if (m_logic.View() == this) m_logic.AttachView(nullptr);
}

FormRect BsdiDialog::formRect() const {
  const QPoint p = pos();
  // The position goes in as y then x and the size as height then width; a window at (30, 20) sized
  // 400×300 gives {20, 30, 300, 400}.
  return {p.y(), p.x(), height(), width()};
}

void BsdiDialog::setFormRect(const FormRect& rect) {
  move(rect.left, rect.top);
  resize(rect.width, rect.height);
}

double BsdiDialog::screenScale() const {
  const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
  // Logical DPI relative to 96: the window's own screen, else the primary screen, else 1.0; 144
  // dpi gives 1.5.
  return screen != nullptr ? screen->logicalDotsPerInch() / 96.0 : 1.0;
}

FormRect BsdiDialog::mainFormClient() const {
  // The origin is always 0,0. The size is the main window's, else the primary screen's available
  // area, else 0×0 from an empty QRect.
  if (const QWidget* main = mainForm()) return {0, 0, main->height(), main->width()};
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen != nullptr ? screen->availableGeometry() : QRect();
  return {0, 0, area.height(), area.width()};
}

int BsdiDialog::frameHeight() const { return style()->pixelMetric(QStyle::PM_DefaultFrameWidth); }

void BsdiDialog::applyFormStyle(FormStyle style) {
  // Linux has no MDI windows: every style but "stay on top" is a normal window.
  setWindowFlag(Qt::WindowStaysOnTopHint, style == FormStyle::StayOnTop);
}

void BsdiDialog::showModeless() {
  show();
  // show() sends the show event at once, so a FormShow failure is already pending here and reaches
  // the caller.
  rethrowPending();
}

bool BsdiDialog::closeButtonUsable() const {
  // False when no close button was set, as well as when it is hidden or disabled.
  return m_closeButton != nullptr && m_closeButton->isVisible() && m_closeButton->isEnabled();
}

void BsdiDialog::closeInputMethod() {
  if (QInputMethod* im = QGuiApplication::inputMethod()) im->hide();
}

int BsdiDialog::exec() {
  // A leftover exception from an earlier show is dropped, so exec() throws only what this run
  // caught.
  m_pending = nullptr;
  m_inExec = true;
  const int result = QDialog::exec();
  m_inExec = false;
  rethrowPending();
  return result;
}

void BsdiDialog::rethrowPending() {
  if (!m_pending) return;
  std::exception_ptr e = m_pending;
  m_pending = nullptr;
  // The exception is cleared before it is thrown, so a second call throws nothing; a window still
  // visible (the modeless case) closes with Cancel first.
  if (isVisible()) done(static_cast<int>(ModalResult::Cancel));
  std::rethrow_exception(e);
}

void BsdiDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  try {
    m_logic.FormShow();
  } catch (...) {
    // Qt's event handlers must not throw: the exception waits for the caller of the show,
    // and the window closes once it is up.
    m_pending = std::current_exception();
    // The qualified QDialog::done skips this class's done(), so FormClose never runs for a window
    // whose show failed.
    QTimer::singleShot(0, this, [this] { QDialog::done(static_cast<int>(ModalResult::Cancel)); });
  }
}

void BsdiDialog::done(int result) {
  // The guard stops a FormClose that closes the window again from re-entering; it is reset below
  // so the window can be closed after a later show.
  if (m_closing) return;
  m_closing = true;
  try {
    m_logic.FormClose();
  } catch (const std::exception& e) {
    // A modal window throws it again from exec(); a modeless one has no caller left to take it.
    if (m_inExec) {
      // The first exception is kept; a later one while closing is dropped.
      if (!m_pending) m_pending = std::current_exception();
    } else {
      m_logic.Ui().error(e.what());
    }
  }
  // The window closes even when FormClose failed.
  QDialog::done(result);
  m_closing = false;
}

// Qt's close box and Esc route here, so they too pass through FormClose with a Cancel result.
void BsdiDialog::reject() { done(static_cast<int>(ModalResult::Cancel)); }

void BsdiDialog::keyPressEvent(QKeyEvent* event) {
  BsdiKey key = BsdiKey::Other;
  if (event->key() == Qt::Key_Escape) key = BsdiKey::Escape;
  else if (event->key() == Qt::Key_F12) key = BsdiKey::F12;
  const Qt::KeyboardModifiers mods = event->modifiers();
  // Only Esc and F12 go to the logic; other keys keep QDialog's handling, such as Enter pressing
  // the default button.
  if (key == BsdiKey::Other) {
    QDialog::keyPressEvent(event);
    return;
  }
  switch (m_logic.KeyDown(key, (mods & Qt::ShiftModifier) != 0, (mods & Qt::ControlModifier) != 0,
                          (mods & Qt::AltModifier) != 0)) {
    case BsdiKeyAction::Close:
      // close() reaches reject() through QDialog's close event, so FormClose runs once.
      close();
      break;
    case BsdiKeyAction::FocusAndPressCloseButton:
      m_closeButton->setFocus();
      m_closeButton->click();
      break;
    case BsdiKeyAction::PressCloseButton:
      m_closeButton->click();
      break;
    case BsdiKeyAction::None:
      break;
  }
  // Accepting Esc here keeps QDialog from also rejecting the window on its own.
  event->accept();
}

}  // namespace zr
