/*
 * Builds the Qt dialog for the data-server settings and hands every button press and handled key
 * to the presenter, which holds the logic. The presenter fills the host edit, the drive list and
 * the read-only data path through the setters, and reads them back through the getters. The user
 * and password edits are created hidden and disabled, so they hold only what setDbAccount puts
 * there. showModal runs a nested event loop. closeWith, which the presenter calls from its button
 * handlers, ends that loop, and showModal maps the result to Ok or Cancel.
 */
#include "app/forms/app_ini_create_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/app_ini_create_presenter.h"
#include "app/logon_messages.h"

namespace zr {

namespace {

// The message constants are UTF-8 byte strings, so they are decoded explicitly as UTF-8.
QString qs(const char* text) { return QString::fromUtf8(text); }

}  // namespace

AppIniCreateDialog::AppIniCreateDialog(AppIniCreatePresenter& presenter, QWidget* parent)
    : QDialog(parent), m_presenter(presenter) {
  QFont font(QStringLiteral("IPAPGothic"));
  font.setPixelSize(13);
  setFont(font);
  setWindowTitle(qs(msg::kServerSettingsCaption));
  // These flags leave only the title, system menu and close button, with no minimize or maximize
  // button; the size itself is frozen at the end of the constructor.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(qs(msg::kServerSettingsHeader1), this));
  layout->addWidget(new QLabel(qs(msg::kServerSettingsHeader2), this));
  layout->addSpacing(6);

  auto* fields = new QGridLayout();
  m_host = new QLineEdit(this);
  m_host->setToolTip(qs(msg::kServerHostHint));
  m_browse = new QPushButton(qs(msg::kServerBrowseButton), this);
  m_browse->setToolTip(qs(msg::kServerBrowseHint));
  m_drive = new QComboBox(this);
  m_drive->setToolTip(qs(msg::kServerDriveHint));
  m_dataPath = new QLineEdit(this);
  // The path is only shown, never typed: it is read-only and disabled, and only setDataPath
  // changes it.
  m_dataPath->setReadOnly(true);
  m_dataPath->setEnabled(false);
  m_user = new QLineEdit(this);
  m_password = new QLineEdit(this);
  m_password->setEchoMode(QLineEdit::Password);
  // The account edits never appear and take no input; they only keep setDbAccount's values so that
  // dbUser and dbPassword can return them.
  for (QLineEdit* hidden : {m_user, m_password}) {
    hidden->setVisible(false);
    hidden->setEnabled(false);
  }
  fields->addWidget(new QLabel(QStringLiteral("コンピュータ名:"), this), 0, 0);
  fields->addWidget(m_host, 0, 1);
  fields->addWidget(m_browse, 0, 2);
  fields->addWidget(new QLabel(QStringLiteral("データの場所:"), this), 1, 0);
  fields->addWidget(m_drive, 1, 1);
  fields->addWidget(new QLabel(QStringLiteral("データパス:"), this), 2, 0);
  // The path spans columns 1 and 2, so it sits under both the host edit and the Browse button.
  fields->addWidget(m_dataPath, 2, 1, 1, 2);
  fields->setColumnMinimumWidth(1, 220);
  layout->addLayout(fields);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  m_ok = new QPushButton(QStringLiteral("OK"), this);
  m_cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  layout->addLayout(buttons);
  // No button is default or auto-default, so Enter never presses a button by itself; keyPressEvent
  // decides what Enter does.
  for (QPushButton* b : {m_browse, m_ok, m_cancel}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }

  // Each button only notifies the presenter; the dialog closes only when the presenter calls
  // closeWith.
  connect(m_browse, &QPushButton::clicked, this, [this] { m_presenter.btnBrowseClick(); });
  connect(m_ok, &QPushButton::clicked, this, [this] { m_presenter.OKBtnClick(); });
  connect(m_cancel, &QPushButton::clicked, this, [this] { m_presenter.CancelClick(); });
  // adjustSize first lays the dialog out to its contents, then setFixedSize freezes that size so
  // the user cannot resize it.
  adjustSize();
  setFixedSize(sizeHint());
}

std::unique_ptr<AppIniCreateView> AppIniCreateDialog::create(AppIniCreatePresenter& presenter) {
  // The parent is whatever window is active at that moment, so the dialog stacks over it; when no
  // window is active the parent is null and the dialog is top-level.
  return std::make_unique<AppIniCreateDialog>(presenter, QApplication::activeWindow());
}

void AppIniCreateDialog::setHostName(const std::string& host) { m_host->setText(QString::fromStdString(host)); }

std::string AppIniCreateDialog::hostName() const { return m_host->text().toStdString(); }

void AppIniCreateDialog::setDrives(const std::vector<std::string>& drives, int selected) {
  // Clearing first means a repeated call replaces the list instead of appending to it.
  m_drive->clear();
  for (const std::string& d : drives) m_drive->addItem(QString::fromStdString(d));
  // selected goes straight to setCurrentIndex; -1 leaves no item current, and drive() then returns
  // an empty string.
  m_drive->setCurrentIndex(selected);
}

std::string AppIniCreateDialog::drive() const { return m_drive->currentText().toStdString(); }

void AppIniCreateDialog::setDataPath(const std::string& path) { m_dataPath->setText(QString::fromStdString(path)); }

void AppIniCreateDialog::setDbAccount(const std::string& user, const std::string& password) {
  m_user->setText(QString::fromStdString(user));
  m_password->setText(QString::fromStdString(password));
}

std::string AppIniCreateDialog::dbUser() const { return m_user->text().toStdString(); }

std::string AppIniCreateDialog::dbPassword() const { return m_password->text().toStdString(); }

ModalResult AppIniCreateDialog::showModal() {
  // exec blocks in a nested event loop until done() runs, either through closeWith or through a
  // close from the window frame, which rejects.
  return exec() == QDialog::Accepted ? ModalResult::Ok : ModalResult::Cancel;
}

void AppIniCreateDialog::closeWith(ModalResult result) {
  done(result == ModalResult::Ok ? QDialog::Accepted : QDialog::Rejected);
}

void AppIniCreateDialog::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_F12:
      // F12 acts as OK only while OK is enabled; click() emits the same clicked signal as a mouse
      // press, so it reaches the same presenter call.
      if (m_ok->isEnabled()) m_ok->click();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter presses the button that has focus; in an edit or the combo box it does nothing.
      if (auto* button = qobject_cast<QPushButton*>(focusWidget())) button->click();
      return;
    case Qt::Key_Escape:
      // Esc goes to the presenter instead of QDialog's own reject, so the presenter decides
      // whether the dialog closes and with what result.
      m_presenter.CancelClick();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

}  // namespace zr
