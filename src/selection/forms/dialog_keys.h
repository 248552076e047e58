// The keys every small dialog of the data list shares: F12 presses its OK (or print) key and
// ESC cancels, and the modal run gives its result as the presenters take it.
#pragma once

#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

#include "platform/message_records.h"

namespace zr {

inline ModalResult ExecModal(QDialog& dialog) {
  return dialog.exec() == QDialog::Accepted ? ModalResult::Ok : ModalResult::Cancel;
}

/// F12 clicks `ok`, ESC rejects the dialog; false for any other key.
inline bool PressDialogKey(QDialog& dialog, const QKeyEvent& event, QPushButton* ok) {
  switch (event.key()) {
    case Qt::Key_F12:
      ok->click();
      return true;
    case Qt::Key_Escape:
      dialog.reject();
      return true;
    default:
      return false;
  }
}

}  // namespace zr
