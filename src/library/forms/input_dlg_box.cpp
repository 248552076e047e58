/*
 * Builds the library's input dialog for one InputRequest. It shows a coloured message, then, by
 * kind, an editable choice list, two era date edits for a period, or one line edit for text,
 * secret or amount, then an optional read-only hint and OK/Cancel. An event filter on the line
 * edits screens typed characters against the amount rule or the request's key filter, and the
 * period's OK button follows PeriodAccepted on every change. okClicked checks RequiredRefusal,
 * writes the value or both dates back into the request and closes with Ok.
 */
#include "library/forms/input_dlg_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "library/forms/era_date_edit.h"
#include "library/forms/message_box2_dialog.h"
#include "library/forms/qt_text.h"
#include "library/input_dlg_rules.h"
#include "library/library_messages.h"
#include "platform/ui_port.h"

namespace zr {

namespace {

constexpr int kBoxWidth = 420;
constexpr int kHintHeight = 60;

// The character a key press types; 0 for keys that type nothing (arrows, function keys).
char32_t typedChar(const QKeyEvent* event) {
  // Backspace and Enter type control characters, which the last line would turn into 0; mapping
  // them to library codes lets the filters judge them.
  if (event->key() == Qt::Key_Backspace) return kKeyBackspace;
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return kKeyEnter;
  const QString text = event->text();
  if (text.isEmpty()) return 0;
  // toUcs4 joins surrogate pairs, so the first element is the whole typed character.
  const char32_t ch = text.toUcs4().value(0);
  // Control characters (Ctrl+C, Ctrl+V, Tab) are editing commands, not typed characters.
  return ch < 0x20 || ch == 0x7F ? 0 : ch;
}

}  // namespace

TInputDlgBox::TInputDlgBox(UiPort& ui, InputRequest& request, const EraCalendar& eras, QWidget* owner)
    : BsdiDialog(std::make_unique<TBSDI>(BsdiServices(ui), "InputDlgBox", request.title), owner),
      m_ui(ui),
      m_request(request) {
  // A fixed-size dialog with a title, system menu and close box, as in the folder dialog.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(8);

  auto* message = new QLabel(toQStringLines(request.message), this);
  message->setObjectName(QStringLiteral("message"));
  message->setTextFormat(Qt::PlainText);
  message->setWordWrap(true);
  QPalette p = message->palette();
  p.setColor(QPalette::WindowText, toQColor(request.messageColor, palette()));
  message->setPalette(p);
  layout->addWidget(message);

  switch (request.kind) {
    case InputKind::Choice: {
      m_choice = new QComboBox(this);
      m_choice->setObjectName(QStringLiteral("choice"));
      // The list takes free text as well as picks; the length limit applies to the typed line
      // only.
      m_choice->setEditable(true);
      for (const std::string& c : request.choices) m_choice->addItem(toQString(c));
      m_choice->setCurrentText(toQString(request.value));
      if (request.maxLength > 0) m_choice->lineEdit()->setMaxLength(request.maxLength);
      // Keys arrive at the combo's own line edit, so the filter goes there.
      m_choice->lineEdit()->installEventFilter(this);
      layout->addWidget(m_choice);
      break;
    }
    // The period gets no key filter; its date edits take digits through their mask.
    case InputKind::Period: {
      auto* row = new QHBoxLayout;
      m_from = new EraDateEdit(eras, this);
      m_from->setObjectName(QStringLiteral("dateFrom"));
      m_from->setDate(request.dateFrom);
      m_to = new EraDateEdit(eras, this);
      m_to->setObjectName(QStringLiteral("dateTo"));
      m_to->setDate(request.dateTo);
      row->addWidget(m_from);
      row->addWidget(new QLabel(QStringLiteral("～"), this));
      row->addWidget(m_to);
      row->addStretch(1);
      layout->addLayout(row);
      break;
    }
    case InputKind::Text:
    case InputKind::Secret:
    case InputKind::Amount: {
      m_text = new QLineEdit(this);
      m_text->setObjectName(request.kind == InputKind::Amount ? QStringLiteral("amount") : QStringLiteral("text"));
      m_text->installEventFilter(this);
      if (request.kind == InputKind::Amount) {
        m_text->setAlignment(Qt::AlignRight);
        m_text->setAttribute(Qt::WA_InputMethodEnabled, false);
        // The starting value is shown already formatted.
        m_text->setText(toQString(FormatAmountText(request.value)));
        // textEdited fires only for user edits, not for the setText below, so reformatting does
        // not call this again.
        QObject::connect(m_text, &QLineEdit::textEdited, this, [this](const QString& text) {
          // The separators move with the digits; the cursor keeps its distance from the end.
          const int fromEnd = static_cast<int>(text.size()) - m_text->cursorPosition();
          const QString shown = toQString(FormatAmountText(text.toStdString()));
          m_text->setText(shown);
          // std::max keeps the cursor at 0 or more when the formatted text is shorter than the
          // distance.
          m_text->setCursorPosition(std::max(0, static_cast<int>(shown.size()) - fromEnd));
        });
      } else {
        m_text->setText(toQString(request.value));
        // A maximum of 0 or less leaves QLineEdit's own limit in place.
        if (request.maxLength > 0) m_text->setMaxLength(request.maxLength);
      }
      layout->addWidget(m_text);
      if (request.kind == InputKind::Secret) {
        m_text->setEchoMode(QLineEdit::Password);
        // Masked with "*" as the product's dialogs are, not with the style's own mark.
        m_text->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
        auto* plain = new QCheckBox(QString::fromUtf8(libmsg::kShowSecret), this);
        plain->setObjectName(QStringLiteral("showSecret"));
        QObject::connect(plain, &QCheckBox::toggled, this, [this](bool on) {
          // Only the echo mode changes; the entered text stays the same.
          m_text->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
        });
        layout->addWidget(plain);
      }
      break;
    }
  }

  auto* hint = new QPlainTextEdit(toQStringLines(request.hint), this);
  hint->setObjectName(QStringLiteral("hint"));
  hint->setReadOnly(true);
  // The hint takes no focus, so Tab skips it.
  hint->setFocusPolicy(Qt::NoFocus);
  hint->setFixedHeight(kHintHeight);
  // A hidden hint does not count in the size hint, so the box is shorter without one.
  hint->setVisible(!request.hint.empty());
  layout->addWidget(hint);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  m_ok = new QPushButton(QString::fromUtf8(libmsg::kButtonOk), this);
  m_ok->setObjectName(QStringLiteral("ok"));
  m_ok->setDefault(true);
  auto* cancel = new QPushButton(QString::fromUtf8(libmsg::kButtonCancel), this);
  cancel->setObjectName(QStringLiteral("cancel"));
  buttons->addWidget(m_ok);
  buttons->addSpacing(10);
  buttons->addWidget(cancel);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  QObject::connect(m_ok, &QPushButton::clicked, this, [this] { okClicked(); });
  QObject::connect(cancel, &QPushButton::clicked, this, [this] { done(static_cast<int>(ModalResult::Cancel)); });

  // m_from and m_to exist only for a period, and always together.
  if (m_from != nullptr) {
    m_from->onChanged([this] { updatePeriodOk(); });
    m_to->onChanged([this] { updatePeriodOk(); });
    // The first call sets OK for the starting dates before any edit.
    updatePeriodOk();
  }

  setFixedWidth(kBoxWidth);
  setFixedHeight(sizeHint().height());
  // Without this move, a box with an owner is placed by Qt over the owner.
  if (request.centerOnScreen || owner == nullptr) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  }
}

bool TInputDlgBox::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const char32_t ch = typedChar(static_cast<QKeyEvent*>(event));
    // Keys that type nothing (arrows, shortcuts) always pass.
    if (ch != 0) {
      const bool amount = m_request.kind == InputKind::Amount;
      // Returning true drops the key press, so the character never reaches the edit.
      if (amount ? !AmountKeyAccepts(ch) : !KeyFilterAccepts(m_request.keyFilter, ch)) return true;
    }
  }
  return BsdiDialog::eventFilter(watched, event);
}

QString TInputDlgBox::enteredText() const {
  // A period has neither control and gives an empty text to RequiredRefusal.
  if (m_choice != nullptr) return m_choice->currentText();
  if (m_text != nullptr) return m_text->text();
  return {};
}

// An unreadable entry counts as the default DateTime here.
void TInputDlgBox::updatePeriodOk() { m_ok->setEnabled(PeriodAccepted(m_request, m_from->date(), m_to->date())); }

void TInputDlgBox::okClicked() {
  const std::string text = enteredText().toStdString();
  if (const auto refusal = RequiredRefusal(m_request, text)) {
    // A refusal leaves the box open and the request unchanged.
    m_ui.info(*refusal);
    return;
  }
  if (m_from != nullptr) {
    m_request.dateFrom = m_from->date();
    m_request.dateTo = m_to->date();
  } else {
    // An amount is stored through AmountValue from the shown text, separators included; other
    // kinds store the text as entered.
    m_request.value = m_request.kind == InputKind::Amount ? AmountValue(text) : text;
  }
  done(static_cast<int>(ModalResult::Ok));
}

ModalResult TInputDlgBox::Show(UiPort& ui, InputRequest& request, const EraCalendar& eras, QWidget* owner) {
  // The box lives on the stack and is freed when Show returns.
  TInputDlgBox box(ui, request, eras, owner);
  return static_cast<ModalResult>(box.exec());
}

}  // namespace zr
