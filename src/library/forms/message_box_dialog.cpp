/*
 * Builds TMessageBox from a TMessageInfoRec in a vertical Qt layout. MessageBoxShapeOf decides
 * which parts show, the button captions, whether OK needs the agreement tick, and the height; all
 * pixel sizes are scaled for the screen.
 */
#include "library/forms/message_box_dialog.h"

#include <cmath>

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "library/forms/library_font.h"
#include "library/forms/message_box2_dialog.h"
#include "library/forms/qt_text.h"
#include "library/message_box_rules.h"

namespace zr {

TMessageBox::TMessageBox(UiPort& ui, const TMessageInfoRec& rec, QWidget* owner)
    : BsdiDialog(std::make_unique<TBSDI>(BsdiServices(ui), "MessageBox", rec.Title), owner) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  const MessageBoxShape shape = MessageBoxShapeOf(rec);
  const double scale = screenScale();
  // Rounds each design size scaled to the screen. Example: at scale 1.5, 75 becomes 113 (112.5
  // rounded away from zero).
  const auto px = [scale](int v) { return static_cast<int>(std::lround(v * scale)); };

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(px(12), px(12), px(12), px(12));
  layout->setSpacing(px(6));

  auto* message = new QLabel(toQStringLines(rec.Message), this);
  message->setObjectName(QStringLiteral("message"));
  message->setTextFormat(Qt::PlainText);
  message->setWordWrap(true);
  message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QPalette p = message->palette();
  p.setColor(QPalette::WindowText, toQColor(MessageBoxColor(rec), palette()));
  message->setPalette(p);
  // Stretch factor 1 lets the message take the leftover height above the fixed-height parts.
  layout->addWidget(message, 1);

  auto* details = new QPlainTextEdit(this);
  details->setObjectName(QStringLiteral("details"));
  details->setReadOnly(true);
  details->setFont(LibraryFixedFont());
  // Each detail line is appended as its own paragraph; the memo is filled even when hidden but
  // only enters the layout when shown.
  for (const std::string& line : rec.Details) details->appendPlainText(toQString(line));
  details->setFixedHeight(px(kMessageBoxMemoHeight));
  details->setVisible(shape.memoVisible);
  if (shape.memoVisible) layout->addWidget(details);

  auto* agree = new QCheckBox(toQString(shape.agreeCaption), this);
  agree->setObjectName(QStringLiteral("agree"));
  agree->setVisible(shape.agreeVisible);
  if (shape.agreeVisible) layout->addWidget(agree);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* ok = new QPushButton(toQString(shape.buttons[0]), this);
  ok->setObjectName(QStringLiteral("ok"));
  ok->setMinimumWidth(px(75));
  buttons->addWidget(ok);
  QObject::connect(ok, &QPushButton::clicked, this, [this] { done(static_cast<int>(ModalResult::Ok)); });
  // The cancel button exists only when the shape lists a second caption; OK is always made from
  // the first.
  if (shape.buttons.size() > 1) {
    auto* cancel = new QPushButton(toQString(shape.buttons[1]), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setMinimumWidth(px(75));
    buttons->addSpacing(px(10));
    buttons->addWidget(cancel);
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { done(static_cast<int>(ModalResult::Cancel)); });
  }
  buttons->addStretch(1);
  layout->addLayout(buttons);

  if (shape.okNeedsAgree) {
    ok->setEnabled(false);
    // Wiring toggled straight to setEnabled makes unticking disable OK again, not just the first
    // tick enable it.
    QObject::connect(agree, &QCheckBox::toggled, ok, &QPushButton::setEnabled);
  }
  ok->setDefault(true);

  // The height comes from the shape, so a box without the memo is shorter.
  setFixedSize(px(kMessageBoxWidth), px(shape.height));
  // Position 0 centres the box on its owner (the dialog's own placement); any other value on the
  // screen.
  if (rec.Position != 0 || owner == nullptr) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  }
}

ModalResult TMessageBox::Show(UiPort& ui, const TMessageInfoRec& rec, QWidget* owner) {
  TMessageBox box(ui, rec, owner);
  // The value passed to done by a button click is returned as the modal result.
  return static_cast<ModalResult>(box.exec());
}

}  // namespace zr
