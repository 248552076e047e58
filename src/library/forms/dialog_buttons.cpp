/*
 * Builds one centred row for the small dialogs: stretches on both sides centre OK and Cancel, 10
 * pixels apart, and OK is the default button, so Enter presses it. Only the buttons are returned;
 * the caller connects their clicks.
 */
#include "library/forms/dialog_buttons.h"

#include <QBoxLayout>
#include <QPushButton>

#include "library/library_messages.h"

namespace zr {

OkCancelButtons AddOkCancelRow(QBoxLayout& layout, QWidget* parent) {
  auto* row = new QHBoxLayout;
  OkCancelButtons buttons;
  buttons.ok = new QPushButton(QString::fromUtf8(libmsg::kButtonOk), parent);
  buttons.ok->setObjectName(QStringLiteral("ok"));
  buttons.ok->setDefault(true);
  buttons.cancel = new QPushButton(QString::fromUtf8(libmsg::kButtonCancel), parent);
  buttons.cancel->setObjectName(QStringLiteral("cancel"));
  row->addStretch(1);
  row->addWidget(buttons.ok);
  row->addSpacing(10);
  row->addWidget(buttons.cancel);
  row->addStretch(1);
  layout.addLayout(row);
  return buttons;
}

}  // namespace zr
