// The window of the data-set creation module TKihonWiz: the basic settings as fields, the
// data set's folder as a label, "OK" and "キャンセル". The Qt window is in
// creation/forms/kihon_wiz_window.h; tests may drive the module with their own view.
#pragma once

#include <string>

#include "creation/kihon_wiz_presenter.h"
#include "library/bsdi.h"

namespace zr::creation {

class TKihonWizView {
 public:
  virtual ~TKihonWizView() = default;
  virtual BsdiView& bsdiView() = 0;
  virtual void setForm(const KihonWizForm& form) = 0;
  virtual KihonWizForm form() const = 0;
  virtual void setFolder(const std::string& folder) = 0;
  virtual void focusField(KihonField field) = 0;
  /// Closes a modal window with this result.
  virtual void closeWith(int modalResult) = 0;
};

}  // namespace zr::creation
