/*
 * The Qt window of TxAnimeProgressDialog. TxProgressForm places an info label, an optional
 * animation and an optional cancel button from a ProgressLayout; the owner keeps the form in
 * m_form. Show first closes any earlier window. With OnShow set, it runs OnShow inside the modal
 * window's event loop and closes the window afterwards. Without OnShow, it shows the window
 * modelessly and disables the owner's window until Close. A cancel click only sets the owner's
 * m_cancelled flag, through the pointer the form was given.
 */
#include "library/forms/anime_progress_dialog.h"

#include <chrono>
#include <exception>
#include <thread>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "library/forms/busy_indicator.h"
#include "library/forms/library_font.h"
#include "library/progress_layout.h"

namespace zr {

namespace {

QRect toQRect(const LayoutRect& r) { return {r.left, r.top, r.width, r.height}; }

// Blocks the calling thread; no events are handled during the wait.
void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

class TxProgressForm final : public QDialog {
 public:
  TxProgressForm(TxAnimeProgressDialog& owner, QWidget* parent, const QFont& ownerFont, bool* cancelled)
      : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("TxProgressForm"));
    setFont(LibraryDialogFont());
    setWindowTitle(QString::fromStdString(owner.Caption()));
    // The window grows with its owner's font.
    const double scale = static_cast<double>(QFontMetrics(ownerFont).height()) /
                         static_cast<double>(QFontMetrics(LibraryDialogFont()).height());
    const ProgressLayout layout =
        LayoutProgress(owner.LabelPosition, owner.CancelBtnShow, fontMetrics().height() * 2, scale);

    label = new QLabel(QString::fromStdString(owner.InfoLabel()), this);
    label->setObjectName(QStringLiteral("info"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setGeometry(toQRect(layout.label));

    switch (ProgressAnimationOf(owner.AviFile)) {
      case ProgressAnimation::Movie: {
        auto* view = new QLabel(this);
        view->setObjectName(QStringLiteral("animation"));
        // The movie is parented to its label, so it is deleted along with that label.
        movie = new QMovie(QString::fromStdString(owner.AviFile), QByteArray(), view);
        movie->setScaledSize(QSize(layout.animation.width, layout.animation.height));
        view->setMovie(movie);
        view->setGeometry(toQRect(layout.animation));
        break;
      }
      case ProgressAnimation::Indicator:
        indicator = new BusyIndicator(this);
        indicator->setObjectName(QStringLiteral("animation"));
        indicator->setGeometry(toQRect(layout.animation));
        break;
      case ProgressAnimation::None:
        break;
    }

    if (owner.CancelBtnShow) {
      auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
      cancel->setObjectName(QStringLiteral("cancel"));
      cancel->setGeometry(toQRect(layout.cancel));
      // The lambda writes into the owner's flag; this holds up because the owner's destructor
      // calls Close, which deletes the form.
      QObject::connect(cancel, &QPushButton::clicked, this, [cancelled] { *cancelled = true; });
    }
    setFixedSize(layout.clientWidth, layout.clientHeight);
  }

  void setAnimating(bool on) {
    if (movie != nullptr) {
      if (on) movie->start();
      else movie->stop();
    }
    if (indicator != nullptr) indicator->setActive(on);
  }

  // The window has no close button; Esc does not close it either.
  void reject() override {}

  QLabel* label = nullptr;
  QMovie* movie = nullptr;
  BusyIndicator* indicator = nullptr;
};

TxAnimeProgressDialog::TxAnimeProgressDialog() = default;

TxAnimeProgressDialog::~TxAnimeProgressDialog() { Close(); }

QDialog* TxAnimeProgressDialog::Handle() const { return m_form.data(); }

void TxAnimeProgressDialog::SetCaption(const std::string& caption) {
  m_caption = caption;
  if (m_form != nullptr) m_form->setWindowTitle(QString::fromStdString(caption));
}

void TxAnimeProgressDialog::SetInfoLabel(const std::string& text) {
  m_info = text;
  if (m_form == nullptr) return;
  m_form->label->setText(QString::fromStdString(text));
  // Paints the new text at once, since the event loop may not run during the caller's long work.
  m_form->repaint();
  pause(1);
}

void TxAnimeProgressDialog::SetAnimeActive(bool active) {
  m_active = active;
  if (m_form != nullptr) m_form->setAnimating(active);
}

void TxAnimeProgressDialog::Show(QWidget* owner) {
  Close();
  m_cancelled = false;
  // Disabling and centring use the owner's top-level window, not the widget that was passed in.
  m_parent = owner != nullptr ? owner->window() : nullptr;
  const QFont ownerFont = owner != nullptr ? owner->font() : LibraryDialogFont();
  m_form = new TxProgressForm(*this, m_parent, ownerFont, &m_cancelled);
  m_form->setAnimating(m_active);

  if (m_parent != nullptr) {
    // A maximised or minimised parent is centred over by its normal geometry.
    const QRect over = m_parent->isMaximized() || m_parent->isMinimized() ? m_parent->normalGeometry()
                                                                          : m_parent->frameGeometry();
    m_form->move(over.center() - QPoint(m_form->width() / 2, m_form->height() / 2));
  } else {
    // With no parent, the window stays on top and is centred on the primary screen.
    m_form->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      m_form->move(screen->availableGeometry().center() - QPoint(m_form->width() / 2, m_form->height() / 2));
  }

  if (OnShow) {
    m_form->setModal(true);
    std::exception_ptr failure;
    // The zero-delay timer runs OnShow once exec's loop is running; done(0) ends exec whether
    // OnShow returned or threw.
    QTimer::singleShot(0, m_form, [this, &failure] {
      try {
        OnShow();
      } catch (...) {
        // Thrown again once the window has closed.
        failure = std::current_exception();
      }
      m_form->done(0);
    });
    m_form->exec();
    // Close, and so OnClose, runs before any exception from OnShow is thrown again.
    Close();
    if (failure) std::rethrow_exception(failure);
    return;
  }

  if (m_parent != nullptr) {
    m_parent->setEnabled(false);
    // Enabled explicitly so that the window stays usable while its parent is disabled.
    m_form->setEnabled(true);
  }
  m_form->show();
  // Lets the window paint before the caller goes on with its own blocking work.
  QApplication::processEvents();
  pause(50);
}

void TxAnimeProgressDialog::Close() {
  if (m_form == nullptr) return;
  // The parent is enabled again before the form is deleted; OnClose comes last, when m_form is
  // already null.
  if (m_parent != nullptr) m_parent->setEnabled(true);
  m_form->hide();
  delete m_form.data();
  m_form = nullptr;
  if (OnClose) OnClose();
}

}  // namespace zr
