// ModuleForm: a library dialog that a host starts by name (IModuleCall). It keeps the call's
// parameter lines, reads its window style from FormStyle, and opens itself: modeless at once
// with result 1, or modally after asking the host whether other processing windows are open
// (a refusal shows the warning and gives -1). The module owns its view, which the program's
// view factory builds for it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "library/bsdi.h"

namespace zr {

/// Builds the window of a module form (the program passes the Qt one).
using ModuleViewFactory = std::function<std::unique_ptr<BsdiView>(TBSDI& form)>;

/// The value of the first name=value line named `name` (letter case ignored); nullopt when
/// there is none.
std::optional<std::string> ParamValue(const std::vector<std::string>& lines, const std::string& name);

/// The window style of a FormStyle value: missing or 0 an MDI child, 1 an MDI main window, 2 a
/// normal window, any other number a stay-on-top window. A value that is not a number counts as 0.
FormStyle FormStyleOf(const std::optional<std::string>& value);

class ModuleForm : public TBSDI, public IModuleCall {
 public:
  /// An empty factory leaves the form without a window (it can then only refuse).
  ModuleForm(BsdiServices services, std::string name, std::string caption, const ModuleViewFactory& makeView);
  ~ModuleForm() override;

  int Execute(bool modal) override;
  void SetParams(const std::vector<std::string>& params) override;

  const std::vector<std::string>& Params() const { return m_params; }
  std::optional<std::string> Param(const std::string& name) const { return ParamValue(m_params, name); }
  FormStyle Style() const { return FormStyleOf(Param("FormStyle")); }

  /// Skips the host's open-windows test of a modal call.
  bool SkipHostQuery = false;

 protected:
  /// Called once the call is allowed, right before the window is shown (modal or not): the
  /// module prepares its contents for the parameters it was given.
  virtual void BeforeShow() {}

 private:
  std::unique_ptr<BsdiView> m_ownView;
  std::vector<std::string> m_params;
};

}  // namespace zr
