// WizardWindow: the wizard's main window. It shows what the presenter sets and forwards the
// buttons and the close request to it; it holds no rule of its own.
#pragma once

#include <functional>

#include <QMainWindow>

#include "app/wizard_view.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zr {

class WizardPresenter;

class WizardWindow final : public QMainWindow, public WizardView {
  Q_OBJECT

 public:
  explicit WizardWindow(QWidget* parent = nullptr);
  void setPresenter(WizardPresenter* presenter) { m_presenter = presenter; }
  /// Called once, from the event loop, after the window was first shown and painted (the
  /// operator's logon).
  void setFirstShowHandler(std::function<void()> handler) { m_firstShow = std::move(handler); }

  void setCaption(const std::string& caption) override;
  void setIntroTexts(const std::vector<std::string>& memo1a, const std::vector<std::string>& memo1b) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  WizardPresenter* m_presenter = nullptr;
  QPlainTextEdit* m_memo1a = nullptr;
  QPlainTextEdit* m_memo1b = nullptr;
  QPushButton* m_back = nullptr;
  QPushButton* m_next = nullptr;
  QPushButton* m_cancel = nullptr;
  bool m_closingByCancel = false;
  std::function<void()> m_firstShow;
  bool m_shown = false;
};

}  // namespace zr
