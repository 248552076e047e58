#include "library/forms/module_dialog.h"

#include <QApplication>

#include "library/forms/bsdi_dialog.h"

namespace zr {

namespace {

constexpr int kModuleWidth = 480;
constexpr int kModuleHeight = 320;

QWidget* activeWindow() {
  if (QWidget* w = QApplication::activeModalWidget()) return w;
  return QApplication::activeWindow();
}

}  // namespace

std::unique_ptr<BsdiView> MakeModuleDialog(TBSDI& form) {
  // The module owns its window, so the window has no Qt parent that could free it as well; it
  // opens centred over the window that was active when it was created.
  auto dialog = std::make_unique<BsdiDialog>(form, nullptr);
  dialog->setObjectName(QString::fromStdString(form.Name()));
  dialog->resize(kModuleWidth, kModuleHeight);
  if (const QWidget* owner = activeWindow())
    dialog->move(owner->frameGeometry().center() - QPoint(kModuleWidth / 2, kModuleHeight / 2));
  return dialog;
}

}  // namespace zr
