// BsdiDialog: the Qt window of a library dialog (the view of TBSDI). It forwards its first and
// later shows, its closing and the Esc and F12 keys to the dialog's logic and does what the
// logic decides. An exception of the logic at the show (a failed history) closes the window
// and is thrown again from showModal()/exec() after the window closed, or from showModeless().
// Closing without a button gives result 2. The logic must outlive the window.
#pragma once

#include <exception>
#include <memory>

#include <QDialog>

#include "library/bsdi.h"

class QPushButton;

namespace zr {

class BsdiDialog : public QDialog, public BsdiView {
 public:
  /// `logic` is attached to this window; `parent` becomes the owner window of a normal form.
  BsdiDialog(TBSDI& logic, QWidget* parent = nullptr);
  /// A window that owns its logic (a dialog that lives only while shown).
  BsdiDialog(std::unique_ptr<TBSDI> logic, QWidget* parent = nullptr);
  ~BsdiDialog() override;

  TBSDI& logic() const { return m_logic; }
  /// The button F12 presses on a dialog-border form.
  void setCloseButton(QPushButton* button) { m_closeButton = button; }

  // BsdiView
  FormRect formRect() const override;
  void setFormRect(const FormRect& rect) override;
  bool isMaximized() const override { return QWidget::isMaximized(); }
  double screenScale() const override;
  FormRect mainFormClient() const override;
  int frameHeight() const override;
  void applyFormStyle(FormStyle style) override;
  int showModal() override { return exec(); }
  void showModeless() override;
  bool closeButtonUsable() const override;
  void closeInputMethod() override;

  int exec() override;
  void done(int result) override;
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void rethrowPending();

  std::unique_ptr<TBSDI> m_ownLogic;
  TBSDI& m_logic;
  QPushButton* m_closeButton = nullptr;
  std::exception_ptr m_pending;
  bool m_closing = false;
  bool m_inExec = false;
};

}  // namespace zr
