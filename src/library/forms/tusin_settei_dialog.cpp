/*
 * Builds the window of the communication settings module: a read-only folder field, the cloud-line
 * check box and an OK/Cancel row whose clicks call the form's OkButton and CancelButton. The form
 * then reads the tick through cloudLine().
 */
#include "library/forms/tusin_settei_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "library/forms/dialog_buttons.h"
#include "library/forms/qt_text.h"

namespace zr {

namespace {

// Fixed width in pixels; the height follows the contents.
constexpr int kDialogWidth = 460;

}  // namespace

std::unique_ptr<TusinSetteiView> TusinSetteiDialog::create(TfrmTusinSettei& form) {
  return std::make_unique<TusinSetteiDialog>(form);
}

// The module owns its window, so the window has no Qt parent that could free it as well; it
// opens centred over the window that was active when it was created.
TusinSetteiDialog::TusinSetteiDialog(TfrmTusinSettei& form) : BsdiDialog(form, nullptr) {
  setObjectName(QStringLiteral("frmTusinSettei"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(10);
  auto* fields = new QFormLayout;
  m_folder = new QLineEdit(this);
  m_folder->setReadOnly(true);
  // The folder is only shown, so it takes no focus and Tab skips it.
  m_folder->setFocusPolicy(Qt::NoFocus);
  fields->addRow(toQString(kTusinFolderLabel), m_folder);
  layout->addLayout(fields);
  m_cloudLine = new QCheckBox(toQString(kTusinCloudLine), this);
  m_cloudLine->setObjectName(QStringLiteral("cloudLine"));
  m_cloudLine->setToolTip(toQString(kTusinCloudHint));
  layout->addWidget(m_cloudLine);
  const OkCancelButtons buttons = AddOkCancelRow(*layout, this);
  setCloseButton(buttons.ok);
  // The lambdas capture the form by reference, so the form must outlive this window.
  connect(buttons.ok, &QPushButton::clicked, this, [&form] { form.OkButton(); });
  connect(buttons.cancel, &QPushButton::clicked, this, [&form] { form.CancelButton(); });
  setFixedWidth(kDialogWidth);
  // The height is read after the width is fixed, so the hint matches the final width.
  setFixedHeight(sizeHint().height());
  // Initial focus goes to the only editable control.
  m_cloudLine->setFocus();
  const QWidget* owner = QApplication::activeModalWidget();
  if (owner == nullptr) owner = QApplication::activeWindow();
  if (owner != nullptr) move(owner->frameGeometry().center() - QPoint(width() / 2, height() / 2));
}

void TusinSetteiDialog::setDataFolder(const std::string& folder) { m_folder->setText(toQString(folder)); }

void TusinSetteiDialog::setCloudLine(bool on) { m_cloudLine->setChecked(on); }

// Reads the current tick, whether or not it was changed from the value given by setCloudLine.
bool TusinSetteiDialog::cloudLine() const { return m_cloudLine->isChecked(); }

}  // namespace zr
