// WizardView: what the wizard presenter asks of its window: the caption, the page texts, the
// page shown, the Back and Next buttons, the data page's list, the file edit, the summary, the
// focus, the busy state and the close. The window forwards its buttons and the close request
// and decides nothing itself.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zr {

/// The texts of the pages, set once at creation.
struct WizardTexts {
  std::vector<std::string> memo1a;
  std::vector<std::string> memo1b;
  std::string label2a;
  std::string label2c;
  std::string label4a;
  std::string label4b;
  std::vector<std::string> memo5a;
};

class WizardView {
 public:
  virtual ~WizardView() = default;
  virtual void setCaption(const std::string& caption) = 0;
  /// The introduction page's two memos.
  virtual void setIntroTexts(const std::vector<std::string>& memo1a, const std::vector<std::string>& memo1b) = 0;
  /// Every page's texts; the pages not in `pages` are removed from the page stack.
  virtual void setPages(const std::vector<std::string>& pages, const WizardTexts& texts) = 0;
  virtual void showPage(const std::string& page) = 0;
  virtual void setBackVisible(bool visible) = 0;
  virtual void setNextCaption(const std::string& caption) = 0;
  /// listDataInfo below its title row (name, value); empty: only the title row.
  virtual void setDataInfo(const std::vector<std::pair<std::string, std::string>>& rows) = 0;
  virtual void setExportFile(const std::string& text) = 0;
  virtual void setSummary(const std::vector<std::string>& lines) = 0;
  virtual void focusDataButton() = 0;
  /// While work runs every button of the window is disabled and a close is refused.
  virtual void setBusy(bool busy) = 0;
  /// Closes the window (the result code is already set).
  virtual void closeForm() = 0;
};

}  // namespace zr
