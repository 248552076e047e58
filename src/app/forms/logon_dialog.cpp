/*
 * Builds the Qt logon dialog as a passive view. The presenter sets the header lines, which
 * optional parts are shown, the location choice and the initial focus, and it reads the code,
 * password and group texts back. The buttons, the client/server toggle, F12, Enter on a button and
 * Escape all reach the presenter, which ends the modal loop through closeWith. The header and
 * visibility setters change the contents, so each of them calls fitSize: it unfixes the size, lays
 * the dialog out again and fixes it to the new size hint.
 */
#include "app/forms/logon_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/logon_messages.h"
#include "app/logon_presenter.h"

namespace zr {

namespace {

// These are the maximum character counts of the edits; setMaxLength enforces them both for typing
// and for pasting.
constexpr int kCodeMaxLength = 9;
constexpr int kPasswordMaxLength = 16;
constexpr int kGroupMaxLength = 16;
// The three edits share one fixed width so that they line up in the grid.
constexpr int kEditWidth = 150;

QString qs(const char* text) { return QString::fromUtf8(text); }

// Passwords are masked with "*", as the product's dialogs do.
void maskWithAsterisks(QLineEdit* edit) {
  edit->setEchoMode(QLineEdit::Password);
  // The lineedit-password-character property takes a Unicode code point, and 42 is the asterisk.
  edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
}

void digitsOnly(QLineEdit* edit) {
  // The pattern accepts only ASCII digits and also the empty string, so the edit can be cleared;
  // the validator is parented to the edit and is deleted with it.
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
}

}  // namespace

LogonDialog::LogonDialog(LogonPresenter& presenter, QWidget* parent) : QDialog(parent), m_presenter(presenter) {
  // "ＭＳ Ｐゴシック" at 13 pixels: IPA PGothic on Linux.
  QFont font(QStringLiteral("IPAPGothic"));
  font.setPixelSize(13);
  setFont(font);
  setWindowTitle(qs(msg::kLogonCaption));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);

  auto* layout = new QVBoxLayout(this);
  m_header1 = new QLabel(this);
  m_header2 = new QLabel(this);
  layout->addWidget(m_header1);
  layout->addWidget(m_header2);

  auto* fields = new QGridLayout();
  m_groupLabel = new QLabel(qs(msg::kLogonGroupLabel), this);
  m_group = new QLineEdit(this);
  m_group->setMaxLength(kGroupMaxLength);
  digitsOnly(m_group);
  // The group field accepts only digits and is also masked like a password.
  maskWithAsterisks(m_group);
  auto* codeLabel = new QLabel(qs(msg::kLogonCodeLabel), this);
  m_code = new QLineEdit(this);
  m_code->setMaxLength(kCodeMaxLength);
  m_code->setToolTip(qs(msg::kLogonCodeHint));
  digitsOnly(m_code);
  auto* passwordLabel = new QLabel(qs(msg::kLogonPasswordLabel), this);
  m_password = new QLineEdit(this);
  m_password->setMaxLength(kPasswordMaxLength);
  m_password->setToolTip(qs(msg::kLogonPasswordHint));
  maskWithAsterisks(m_password);
  for (QLineEdit* edit : {m_group, m_code, m_password}) edit->setFixedWidth(kEditWidth);
  fields->addWidget(m_groupLabel, 0, 0);
  fields->addWidget(m_group, 0, 1);
  fields->addWidget(codeLabel, 1, 0);
  fields->addWidget(m_code, 1, 1);
  fields->addWidget(passwordLabel, 2, 0);
  fields->addWidget(m_password, 2, 1);
  // Column 2 takes all the extra width, so the labels and edits keep their size on the left.
  fields->setColumnStretch(2, 1);
  layout->addSpacing(6);
  layout->addLayout(fields);

  m_location = new QGroupBox(this);
  auto* locationLayout = new QHBoxLayout(m_location);
  auto* radios = new QVBoxLayout();
  m_standAlone = new QRadioButton(qs(msg::kLogonStandAlone), m_location);
  m_standAlone->setToolTip(qs(msg::kLogonStandAloneHint));
  m_clientServer = new QRadioButton(qs(msg::kLogonClientServer), m_location);
  m_clientServer->setToolTip(qs(msg::kLogonClientServerHint));
  radios->addWidget(m_standAlone);
  radios->addWidget(m_clientServer);
  locationLayout->addLayout(radios);
  locationLayout->addStretch(1);
  m_server = new QPushButton(qs(msg::kLogonServerButton), m_location);
  m_server->setToolTip(qs(msg::kLogonServerButtonHint));
  // The server button sits at the right of the group box, aligned to the bottom, level with the
  // lower radio button.
  locationLayout->addWidget(m_server, 0, Qt::AlignBottom);
  layout->addWidget(m_location);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  m_ok = new QPushButton(QStringLiteral("OK"), this);
  m_cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  layout->addLayout(buttons);

  // Enter is handled in keyPressEvent: no button presses itself on Enter.
  for (QPushButton* b : {m_server, m_ok, m_cancel}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }

  // toggled fires both on and off: the presenter gets true when client/server is chosen and false
  // when stand-alone is chosen.
  connect(m_clientServer, &QRadioButton::toggled, this, [this](bool on) { m_presenter.LocationClick(on); });
  connect(m_server, &QPushButton::clicked, this, [this] { m_presenter.btnServerClick(); });
  connect(m_ok, &QPushButton::clicked, this, [this] { m_presenter.OKBtnClick(); });
  connect(m_cancel, &QPushButton::clicked, this, [this] { m_presenter.CancelClick(); });
  fitSize();
}

std::unique_ptr<LogonView> LogonDialog::create(LogonPresenter& presenter) {
  // The dialog has no parent; showEvent centres it on its screen itself.
  return std::make_unique<LogonDialog>(presenter);
}

void LogonDialog::fitSize() {
  // The old fixed size is lifted first, because setFixedSize sets both the minimum and the maximum
  // and would otherwise hold adjustSize at the previous size.
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  adjustSize();
  setFixedSize(sizeHint());
}

void LogonDialog::setHeader(const std::string& line1, const std::string& line2) {
  m_header1->setText(QString::fromStdString(line1));
  m_header2->setText(QString::fromStdString(line2));
  fitSize();
}

void LogonDialog::setGroupVisible(bool visible) {
  m_groupLabel->setVisible(visible);
  m_group->setVisible(visible);
  fitSize();
}

void LogonDialog::setLocationVisible(bool visible) {
  m_location->setVisible(visible);
  fitSize();
}

void LogonDialog::setClientServerChecked(bool clientServer) {
  // The blocker mutes only m_clientServer. Checking stand-alone unchecks client/server through the
  // radio buttons' exclusivity, and that toggle is muted too, so a value the presenter sets never
  // comes back to it as LocationClick.
  const QSignalBlocker block(m_clientServer);
  (clientServer ? m_clientServer : m_standAlone)->setChecked(true);
}

bool LogonDialog::clientServerChecked() const { return m_clientServer->isChecked(); }

void LogonDialog::setServerButtonEnabled(bool enabled) { m_server->setEnabled(enabled); }

std::string LogonDialog::codeText() const { return m_code->text().toStdString(); }

std::string LogonDialog::passwordText() const { return m_password->text().toStdString(); }

std::string LogonDialog::groupText() const { return m_group->text().toStdString(); }

void LogonDialog::focusCode() {
  // The target is remembered because focus set before the dialog is shown can be lost; showEvent
  // applies it again.
  m_initialFocus = m_code;
  m_code->setFocus();
}

void LogonDialog::focusGroup() {
  m_initialFocus = m_group;
  m_group->setFocus();
}

ModalResult LogonDialog::showModal() { return exec() == QDialog::Accepted ? ModalResult::Ok : ModalResult::Cancel; }

void LogonDialog::closeWith(ModalResult result) { done(result == ModalResult::Ok ? QDialog::Accepted : QDialog::Rejected); }

void LogonDialog::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_F12:
      if (m_ok->isEnabled()) m_ok->click();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter in the password edit moves focus to OK instead of submitting, so a second Enter
      // presses OK through the button branch.
      if (focusWidget() == m_password) {
        m_ok->setFocus();
      } else if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
        button->click();
      }
      return;
    case Qt::Key_Escape:
      m_presenter.CancelClick();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

void LogonDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centred on the screen, whatever window is active.
  if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  // Focus is set after the move, once the window is shown, so the choice made by focusCode or
  // focusGroup takes effect.
  if (m_initialFocus != nullptr) m_initialFocus->setFocus();
}

}  // namespace zr
