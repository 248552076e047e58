/*
 * Builds a small modal choice between two radio options in one group and returns the checked one,
 * or nothing when the box closes with any result other than OK.
 */
#include "library/forms/which_data_set_box.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "library/forms/dialog_buttons.h"

namespace zr {

namespace {

// Fixed width in pixels; the height is taken from the size hint after it.
constexpr int kBoxWidth = 320;

}  // namespace

TWhichDataSetBox::TWhichDataSetBox(UiPort& ui, QWidget* owner)
    : BsdiDialog(std::make_unique<TBSDI>(BsdiServices(ui), "WhichDataSetBox", kWhichDataSetTitle), owner) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(8);

  auto* group = new QGroupBox(this);
  auto* options = new QVBoxLayout(group);
  m_takeOut = new QRadioButton(QString::fromUtf8(kWhichTakeOut), group);
  m_takeOut->setObjectName(QStringLiteral("takeOut"));
  // One option is checked from the start, and radio buttons sharing a parent are exclusive, so
  // exactly one is always checked.
  m_takeOut->setChecked(true);
  m_bringBack = new QRadioButton(QString::fromUtf8(kWhichBringBack), group);
  m_bringBack->setObjectName(QStringLiteral("bringBack"));
  options->addWidget(m_takeOut);
  options->addWidget(m_bringBack);
  layout->addWidget(group);

  const OkCancelButtons buttons = AddOkCancelRow(*layout, this);
  QObject::connect(buttons.ok, &QPushButton::clicked, this, [this] { done(static_cast<int>(ModalResult::Ok)); });
  QObject::connect(buttons.cancel, &QPushButton::clicked, this, [this] { done(static_cast<int>(ModalResult::Cancel)); });

  setFixedWidth(kBoxWidth);
  setFixedHeight(sizeHint().height());
}

WhichDataSet TWhichDataSetBox::choice() const {
  // Only BringBack is tested; every other state counts as TakeOut.
  return m_bringBack->isChecked() ? WhichDataSet::BringBack : WhichDataSet::TakeOut;
}

std::optional<WhichDataSet> TWhichDataSetBox::Show(UiPort& ui, QWidget* owner) {
  TWhichDataSetBox box(ui, owner);
  // Any exec result other than Ok, such as from Cancel, gives nullopt; the choice is read only
  // after OK.
  if (static_cast<ModalResult>(box.exec()) != ModalResult::Ok) return std::nullopt;
  return box.choice();
}

}  // namespace zr
