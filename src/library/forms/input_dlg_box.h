// TInputDlgBox: the library's input box on Qt (a library dialog): title, message in its colour,
// one input area by kind (text, secret text with "伏字にせず入力", choice, amount, era period),
// a hint memo and "OK" / "キャンセル". Typed characters pass the request's key filter; OK refuses
// an empty required input with an information box and keeps the box open. It lives only while
// shown. Controls are named "message", "text", "showSecret", "choice", "amount", "dateFrom",
// "dateTo", "hint", "ok" and "cancel".
#pragma once

#include "library/era_calendar.h"
#include "library/forms/bsdi_dialog.h"
#include "platform/message_records.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace zr {

class EraDateEdit;
class UiPort;

class TInputDlgBox final : public BsdiDialog {
 public:
  /// `request` and `eras` must outlive the box.
  TInputDlgBox(UiPort& ui, InputRequest& request, const EraCalendar& eras, QWidget* owner);

  /// Shows the box modally. On OK the value (or the period) is written into the request.
  static ModalResult Show(UiPort& ui, InputRequest& request, const EraCalendar& eras, QWidget* owner);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void okClicked();
  QString enteredText() const;
  void updatePeriodOk();

  UiPort& m_ui;
  InputRequest& m_request;
  QLineEdit* m_text = nullptr;
  QComboBox* m_choice = nullptr;
  EraDateEdit* m_from = nullptr;
  EraDateEdit* m_to = nullptr;
  QPushButton* m_ok = nullptr;
};

}  // namespace zr
