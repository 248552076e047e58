// WizardWindow: the wizard's main window: a page stack of the named pages (introduction, data
// set, intermediate file, summary) above a line and the Back, Next and Cancel buttons. It shows
// what the presenter sets and forwards the buttons, the file edit and the close request to it;
// it holds no rule of its own.
#pragma once

#include <functional>
#include <map>

#include <QMainWindow>

#include "app/wizard_view.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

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
  void setPages(const std::vector<std::string>& pages, const WizardTexts& texts) override;
  void showPage(const std::string& page) override;
  void setBackVisible(bool visible) override;
  void setNextCaption(const std::string& caption) override;
  void setDataInfo(const std::vector<std::pair<std::string, std::string>>& rows) override;
  void setExportFile(const std::string& text) override;
  void setSummary(const std::vector<std::string>& lines) override;
  void focusDataButton() override;
  void setBusy(bool busy) override;
  void closeForm() override;

  /// The name of the page shown ("page1", ...).
  QString currentPage() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* buildIntroPage();
  QWidget* buildDataPage();
  QWidget* buildFilePage();
  QWidget* buildSummaryPage();

  WizardPresenter* m_presenter = nullptr;
  QStackedWidget* m_stack = nullptr;
  std::map<std::string, QWidget*> m_pages;
  QPlainTextEdit* m_memo1a = nullptr;
  QPlainTextEdit* m_memo1b = nullptr;
  QLabel* m_label2a = nullptr;
  QPushButton* m_dataButton = nullptr;
  QTableWidget* m_dataInfo = nullptr;
  QLabel* m_label2c = nullptr;
  QLabel* m_label4a = nullptr;
  QLineEdit* m_edit4a = nullptr;
  QPushButton* m_browse = nullptr;
  QLabel* m_label4b = nullptr;
  QPlainTextEdit* m_memo5a = nullptr;
  QPlainTextEdit* m_memo5b = nullptr;
  QPushButton* m_back = nullptr;
  QPushButton* m_next = nullptr;
  QPushButton* m_cancel = nullptr;
  bool m_busy = false;
  bool m_closingByPresenter = false;
  std::function<void()> m_firstShow;
  bool m_shown = false;
};

}  // namespace zr
