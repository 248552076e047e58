// WizardView: what the wizard presenter asks of its window.
#pragma once

#include <string>
#include <vector>

namespace zr {

class WizardView {
 public:
  virtual ~WizardView() = default;
  virtual void setCaption(const std::string& caption) = 0;
  /// The introduction page's two memos.
  virtual void setIntroTexts(const std::vector<std::string>& memo1a, const std::vector<std::string>& memo1b) = 0;
};

}  // namespace zr
