/*
 * Builds the print-options dialog and carries PrintOptions in and out of its widgets. setOptions
 * fills the orientation pair, the colour box, the first-page spin box and the both-sides box.
 * showModal runs the dialog through ExecModal, and options() reads the same widgets back
 * afterwards. The shared flag only swaps the title and the lead text. F12 and ESC go through
 * PressDialogKey, so they act like clicking print or cancel.
 */
#include "selection/forms/data_sentaku_print_dialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "library/forms/library_font.h"
#include "library/forms/qt_text.h"
#include "selection/forms/dialog_keys.h"

namespace zr {

DataSentakuPrintDialog::DataSentakuPrintDialog(QWidget* parent, bool shared) : QDialog(parent) {
  setFont(LibraryDialogFont());
  setWindowTitle(toQString(shared ? kPrintDlgTitleShared : kPrintDlgTitle));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

  auto* layout = new QVBoxLayout(this);
  auto* keys = new QHBoxLayout();
  m_cancel = new QPushButton(QStringLiteral("ESC:ｷｬﾝｾﾙ"), this);
  m_print = new QPushButton(QStringLiteral("F12:印刷"), this);
  keys->addWidget(m_cancel);
  keys->addStretch(1);
  keys->addWidget(m_print);
  layout->addLayout(keys);
  layout->addWidget(new QLabel(toQString(shared ? kPrintDlgTextShared : kPrintDlgText), this));

  auto* paper = new QGroupBox(QStringLiteral("用紙の向き"), this);
  auto* paperRow = new QHBoxLayout(paper);
  m_portrait = new QRadioButton(QStringLiteral("縦"), paper);
  m_landscape = new QRadioButton(QStringLiteral("横"), paper);
  paperRow->addWidget(m_portrait);
  paperRow->addWidget(m_landscape);
  paperRow->addStretch(1);
  layout->addWidget(paper);

  auto* form = new QFormLayout();
  m_color = new QCheckBox(QStringLiteral("カラーで印刷する"), this);
  m_firstPage = new QSpinBox(this);
  m_firstPage->setRange(1, 9999);
  m_bothSides = new QCheckBox(QStringLiteral("両面に印刷する"), this);
  form->addRow(QString(), m_color);
  form->addRow(QStringLiteral("開始ページ:"), m_firstPage);
  form->addRow(QString(), m_bothSides);
  layout->addLayout(form);
  // The key buttons take no focus and are never auto-default, so no button becomes the default one
  // that Enter would press and keyboard focus stays on the option widgets.
  for (QPushButton* b : {m_cancel, m_print}) {
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
  }
  connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(m_print, &QPushButton::clicked, this, [this] { accept(); });
  resize(360, 260);
}

// The two radio buttons share a parent, so Qt keeps them exclusive: landscape for Landscape,
// portrait for every other value.
void DataSentakuPrintDialog::setOptions(const PrintOptions& o) {
  (o.orientation == PaperOrientation::Landscape ? m_landscape : m_portrait)->setChecked(true);
  m_color->setChecked(o.color);
  // A firstPage outside the spin box's range of 1 to 9999 is clamped, so 0 becomes 1 and options()
  // then returns 1.
  m_firstPage->setValue(o.firstPage);
  m_bothSides->setChecked(o.bothSides);
}

PrintOptions DataSentakuPrintDialog::options() const {
  PrintOptions o;
  // Portrait whenever landscape is not checked, including when setOptions was never called and
  // neither button is checked.
  o.orientation = m_landscape->isChecked() ? PaperOrientation::Landscape : PaperOrientation::Portrait;
  o.color = m_color->isChecked();
  o.firstPage = m_firstPage->value();
  o.bothSides = m_bothSides->isChecked();
  return o;
}

ModalResult DataSentakuPrintDialog::showModal() { return ExecModal(*this); }

void DataSentakuPrintDialog::keyPressEvent(QKeyEvent* event) {
  // Keys other than F12 and ESC fall through to QDialog's own handling.
  if (!PressDialogKey(*this, *event, m_print)) QDialog::keyPressEvent(event);
}

}  // namespace zr
