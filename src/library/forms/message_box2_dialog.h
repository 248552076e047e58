// TMessageBox2: the library's message box on Qt, driven by a TMessage2InfoRec. Icon by kind, ten
// coloured lines (a line with a link is blue and underlined, opens its target with the desktop's
// URL handler when clicked and then turns purple), an agreement box, up to three buttons, Esc for
// result 2 and Ctrl+C (or Ctrl with numeric-pad 3) to copy its text. It lives only while shown.
// Controls are named "icon", "line0".."line9", "agree" and "button0".."button2".
#pragma once

#include <array>
#include <vector>

#include <QDialog>

#include "platform/message_records.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace zr {

class TMessageBox2 final : public QDialog {
 public:
  /// Builds the box for `rec`, which must outlive it.
  TMessageBox2(TMessage2InfoRec& rec, QWidget* owner);

  /// Shows the box modally, writes the agreement tick into `rec` and returns the pressed
  /// button's result (2 for Esc and the window's close button).
  static ModalResult Show(TMessage2InfoRec& rec, QWidget* owner);

  /// The modal result of the button that closed the box.
  ModalResult modalResult() const { return static_cast<ModalResult>(result()); }
  /// Writes the agreement tick into the record.
  void storeAgreement();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  void applyAgreement(bool ticked);

  TMessage2InfoRec& m_rec;
  std::array<QLabel*, 10> m_lines{};
  std::vector<QPushButton*> m_buttons;
  QCheckBox* m_agree = nullptr;
};

/// A record colour ($00BBGGRR; the window-text colour is the palette's) as a Qt colour.
QColor toQColor(Color color, const QPalette& palette);

}  // namespace zr
