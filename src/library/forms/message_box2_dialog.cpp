/*
 * Builds TMessageBox2 from a TMessage2InfoRec by measuring its texts with the dialog font, handing
 * those measures to LayoutMessage2 and placing each control at the rectangle it returns, with no
 * Qt layout. The agreement box, first-button enabling, initial focus and key handling are each
 * decided by a library rule function given the record, so the widgets only carry out those
 * decisions. Show runs the box modally on the stack and copies the tick back into the record after
 * it closes.
 */
#include "library/forms/message_box2_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QUrl>

#include "library/forms/library_font.h"
#include "library/forms/qt_text.h"
#include "library/message_box2_layout.h"

namespace zr {

namespace {

// LayoutRect and QRect share the left, top, width, height order, so the fields copy across one to
// one.
QRect toQRect(const LayoutRect& r) { return {r.left, r.top, r.width, r.height}; }

// Kinds 0 to 2 pick their own standard icon; every other value, including ones the record may not
// define, falls back to the question icon.
QStyle::StandardPixmap iconOf(std::uint8_t kind) {
  switch (kind) {
    case 0: return QStyle::SP_MessageBoxWarning;
    case 1: return QStyle::SP_MessageBoxCritical;
    case 2: return QStyle::SP_MessageBoxInformation;
    default: return QStyle::SP_MessageBoxQuestion;
  }
}

// The caption as it is drawn: "&" marks the mnemonic, "&&" is a literal "&".
QString drawnCaption(QString caption) {
  // "&&" is parked as a placeholder first so that removing mnemonic markers leaves literal
  // ampersands. Example: "Save && &Quit" becomes "Save \x01 &Quit", then "Save \x01 Quit", then
  // "Save & Quit".
  caption.replace(QLatin1String("&&"), QLatin1String("\x01"));
  caption.remove(QLatin1Char('&'));
  caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return caption;
}

void setTextColor(QLabel* label, const QColor& color) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, color);
  label->setPalette(p);
}

// A line with a link: blue and underlined with the hand cursor; a click opens the target and
// the line turns purple.
class LinkLabel final : public QLabel {
 public:
  // Only the colour is set here; the constructor's line loop skips record colours for link lines,
  // so blue stays until the line is clicked.
  LinkLabel(const QString& text, QString link, QWidget* parent) : QLabel(text, parent), m_link(std::move(link)) {
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
    setTextColor(this, toQColor(kColorBlue, palette()));
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // Any button other than the left one is ignored and leaves the colour unchanged.
    if (event->button() != Qt::LeftButton) return;
    QDesktopServices::openUrl(QUrl::fromUserInput(m_link));
    setTextColor(this, toQColor(kColorPurple, palette()));
  }

 private:
  QString m_link;
};

// Falls back to the primary screen before the widget has one, and to 1.0 with no screen. Example:
// a logical DPI of 144 gives a scale of 1.5.
double screenScale(const QWidget* w) {
  const QScreen* screen = w->screen() != nullptr ? w->screen() : QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->logicalDotsPerInch() / 96.0 : 1.0;
}

}  // namespace

// The window-text marker uses the palette's colour; any other value is read with red in the low
// byte, then green, then blue. Example: 0x0000FF gives pure red.
QColor toQColor(Color color, const QPalette& palette) {
  if (color == kColorWindowText) return palette.color(QPalette::WindowText);
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

TMessageBox2::TMessageBox2(TMessage2InfoRec& rec, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      m_rec(rec) {
  // The font is set before the metrics below are taken, so measured widths match the drawn text.
  setFont(LibraryDialogFont());
  // A predefined message (a non-zero code) keeps the texts the caller gave: this program
  // defines none of its own.
  setWindowTitle(toQString(rec.Title));

  // Every text is measured before layout because LayoutMessage2 sizes the window from these widths
  // and heights.
  const double scale = screenScale(this);
  const QFontMetrics fm(font());
  Message2Metrics metrics;
  metrics.scale = scale;
  metrics.lineHeight = fm.height();
  for (std::size_t i = 0; i < rec.Lines.size(); ++i)
    metrics.lineWidths[i] = fm.horizontalAdvance(toQString(rec.Lines[i].Text));
  const auto shown = shownMsg2Buttons(rec);
  for (const auto& b : shown) metrics.buttonTextWidths.push_back(fm.horizontalAdvance(drawnCaption(toQString(b.caption))));
  metrics.buttonTextHeight = fm.height();

  // The agreement box is created before layout because its size-hint height is one of the layout
  // inputs.
  m_agree = new QCheckBox(toQString(rec.AgreeCaption), this);
  m_agree->setObjectName(QStringLiteral("agree"));
  m_agree->setChecked(rec.AgreeState != 0);
  metrics.agreeHeight = m_agree->sizeHint().height();

  const Message2Layout layout = LayoutMessage2(rec, metrics);

  auto* icon = new QLabel(this);
  icon->setObjectName(QStringLiteral("icon"));
  icon->setPixmap(style()->standardIcon(iconOf(rec.Kind)).pixmap(layout.icon.width, layout.icon.height));
  icon->setGeometry(toQRect(layout.icon));

  for (std::size_t i = 0; i < rec.Lines.size(); ++i) {
    const TMessage2CaptionRec& line = rec.Lines[i];
    // Link lines become LinkLabel, and plain-text format keeps markup-like text from being
    // interpreted.
    QLabel* label = line.Link.empty() ? new QLabel(toQString(line.Text), this) : new LinkLabel(toQString(line.Text), toQString(line.Link), this);
    label->setObjectName(QStringLiteral("line%1").arg(i));
    label->setTextFormat(Qt::PlainText);
    if (line.Link.empty()) setTextColor(label, toQColor(line.Color, palette()));
    label->setGeometry(toQRect(layout.lines[i]));
    m_lines[i] = label;
  }

  // The box's visibility comes from the record rule, but the tick is still read when the box is
  // hidden.
  const bool agreeVisible = Message2AgreeVisible(rec);
  m_agree->setVisible(agreeVisible);
  if (agreeVisible) m_agree->setGeometry(toQRect(layout.agree));

  for (std::size_t i = 0; i < shown.size(); ++i) {
    auto* button = new QPushButton(toQString(shown[i].caption), this);
    button->setObjectName(QStringLiteral("button%1").arg(i));
    button->setGeometry(toQRect(layout.buttons[i]));
    const int result = static_cast<int>(shown[i].result);
    // Each button closes the dialog with the result its shown entry carries, captured by value per
    // button.
    QObject::connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    m_buttons.push_back(button);
  }
  // With no buttons there is nothing for the tick to gate, so the toggle is not connected. Calling
  // applyAgreement once sets the first button to match the initial tick.
  if (!m_buttons.empty()) {
    QObject::connect(m_agree, &QCheckBox::toggled, this, [this](bool ticked) { applyAgreement(ticked); });
    applyAgreement(m_agree->isChecked());
  }

  // The size is fixed to the computed client area; the box is centred on the primary screen's free
  // area, not on its owner.
  setFixedSize(layout.clientWidth, layout.clientHeight);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(layout.clientWidth / 2, layout.clientHeight / 2));
  }
}

void TMessageBox2::applyAgreement(bool ticked) {
  // Only the first button is gated by the agreement rule; the others stay enabled.
  if (!m_buttons.empty()) m_buttons.front()->setEnabled(Message2FirstButtonEnabled(m_rec, ticked));
}

void TMessageBox2::showEvent(QShowEvent* event) {
  // Focus and the default button are set after the base show so they apply to visible widgets; a
  // negative button index leaves focus as Qt gives it.
  QDialog::showEvent(event);
  const Message2Focus focus = Message2InitialFocus(m_rec, m_agree->isChecked());
  if (focus.agreeBox) {
    m_agree->setFocus();
  } else if (focus.button >= 0) {
    QPushButton* b = m_buttons[static_cast<std::size_t>(focus.button)];
    b->setDefault(true);
    b->setFocus();
  }
}

// The Qt key is reduced to the few keys the rule knows, and Ctrl is passed separately. Example:
// Ctrl+C maps to C with Ctrl and yields CopyText.
void TMessageBox2::keyPressEvent(QKeyEvent* event) {
  Message2Key key = Message2Key::Other;
  if (event->key() == Qt::Key_Escape) key = Message2Key::Escape;
  else if (event->key() == Qt::Key_C) key = Message2Key::C;
  else if (event->key() == Qt::Key_3 && (event->modifiers() & Qt::KeypadModifier) != 0) key = Message2Key::Numpad3;
  switch (Message2KeyDown(key, (event->modifiers() & Qt::ControlModifier) != 0)) {
    case Message2KeyAction::CloseWithCancel:
      done(static_cast<int>(ModalResult::Cancel));
      return;
    case Message2KeyAction::CopyText:
      QGuiApplication::clipboard()->setText(toQString(Message2ClipboardText(m_rec)));
      return;
    case Message2KeyAction::None:
      break;
  }
  // Keys the rule ignores get the normal dialog handling.
  QDialog::keyPressEvent(event);
}

// Routes the close button and the dialog's own Esc handling to Cancel instead of QDialog's 0.
void TMessageBox2::reject() { done(static_cast<int>(ModalResult::Cancel)); }

void TMessageBox2::storeAgreement() { m_rec.AgreeState = m_agree->isChecked() ? 1 : 0; }

ModalResult TMessageBox2::Show(TMessage2InfoRec& rec, QWidget* owner) {
  TMessageBox2 box(rec, owner);
  box.exec();
  // The tick is stored whichever button closed the box, before the result is returned.
  box.storeAgreement();
  return box.modalResult();
}

}  // namespace zr
