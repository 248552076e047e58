/*
 * Builds the Qt dialog for the search conditions: a row with the ESC and F12 buttons, a form with
 * two line edits and three combo boxes, and the "always" check box. setChoices fills the combo
 * boxes. setFields then selects entries by index, so it must come after setChoices for those
 * indices to land on items. fields reads the controls back. showModal turns the result of exec
 * into Ok or Cancel, and the F12 and Escape keys reach the same accept and reject as the two
 * buttons.
 */
#include "selection/forms/data_list_kensaku_dialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "library/forms/library_font.h"
#include "library/forms/qt_text.h"

namespace zr {

namespace {

// Clearing first makes a repeated call replace the items instead of adding to them.
void fill(QComboBox* box, const std::vector<std::string>& items) {
  box->clear();
  for (const std::string& item : items) box->addItem(toQString(item));
}

}  // namespace

DataListKensakuDialog::DataListKensakuDialog(QWidget* parent) : QDialog(parent) {
  setFont(LibraryDialogFont());
  setWindowTitle(toQString(kKensakuBoxTitle));
  // These flags are set explicitly, so the title bar shows only the title, the system menu and the
  // close button.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

  auto* layout = new QVBoxLayout(this);
  auto* keys = new QHBoxLayout();
  m_cancel = new QPushButton(QStringLiteral("ESC:ｷｬﾝｾﾙ"), this);
  m_ok = new QPushButton(QStringLiteral("F12:OK"), this);
  keys->addWidget(m_cancel);
  keys->addStretch(1);
  keys->addWidget(m_ok);
  layout->addLayout(keys);

  auto* form = new QFormLayout();
  m_code = new QLineEdit(this);
  m_code->setMaxLength(kKensakuCodeChars);
  m_kind = new QComboBox(this);
  m_name = new QLineEdit(this);
  m_name->setMaxLength(kKensakuNameChars);
  m_person = new QComboBox(this);
  m_version = new QComboBox(this);
  form->addRow(QStringLiteral("コード:"), m_code);
  form->addRow(QStringLiteral("データ区分:"), m_kind);
  form->addRow(QStringLiteral("データリスト名:"), m_name);
  form->addRow(QStringLiteral("担当者:"), m_person);
  form->addRow(QStringLiteral("データバージョン:"), m_version);
  layout->addLayout(form);
  m_always = new QCheckBox(toQString(kKensakuAlways), this);
  layout->addWidget(m_always);
  // With auto-default and focus off, Return in a field never presses OK and the buttons never take
  // focus from the fields. The buttons are reached only by mouse or by F12 and Escape.
  for (QPushButton* b : {m_cancel, m_ok}) {
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
  }
  connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(m_ok, &QPushButton::clicked, this, [this] { accept(); });
  resize(460, 260);
}

void DataListKensakuDialog::setChoices(const std::vector<std::string>& kinds, const std::vector<std::string>& persons,
                                       const std::vector<std::string>& versions) {
  fill(m_kind, kinds);
  fill(m_person, persons);
  fill(m_version, versions);
}

void DataListKensakuDialog::setFields(const KensakuFields& f) {
  m_code->setText(toQString(f.code));
  m_kind->setCurrentIndex(f.kind);
  m_name->setText(toQString(f.name));
  m_person->setCurrentIndex(f.person);
  m_version->setCurrentIndex(f.version);
  m_always->setChecked(f.always);
}

KensakuFields DataListKensakuDialog::fields() const {
  KensakuFields f;
  f.code = m_code->text().toStdString();
  // currentIndex is -1 when a combo box has no selection, for example when setChoices gave it no
  // items. std::max turns that into 0, so the result never holds a negative index.
  f.kind = std::max(0, m_kind->currentIndex());
  f.name = m_name->text().toStdString();
  f.person = std::max(0, m_person->currentIndex());
  f.version = std::max(0, m_version->currentIndex());
  f.always = m_always->isChecked();
  return f;
}

// Only accept(), through OK or F12, gives Accepted. Escape and closing the window both give
// Cancel.
ModalResult DataListKensakuDialog::showModal() { return exec() == QDialog::Accepted ? ModalResult::Ok : ModalResult::Cancel; }

void DataListKensakuDialog::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_F12:
      // Clicking the button sends F12 through the same clicked handler as a mouse press.
      m_ok->click();
      return;
    case Qt::Key_Escape:
      reject();
      return;
    default:
      // Every other key falls through to QDialog's own handling.
      QDialog::keyPressEvent(event);
  }
}

}  // namespace zr
