/*
 * Carries out the module call of a library dialog: parameter lookup, the mapping of FormStyle
 * values and the form that owns its view. Execute applies the style to the view and then either
 * shows it modeless, or, for a modal call, asks the host first. BeforeShow runs only once the call
 * is allowed.
 */
#include "library/module_form.h"


#include "library/library_messages.h"
#include "platform/ascii_text.h"
#include "platform/ini_file.h"
#include "platform/ui_port.h"

namespace zr {

namespace {

// The host-query request number; a positive answer refuses a modal call with the other-process
// warning.
constexpr int kHostOpenWindows = 10;

}  // namespace

std::optional<std::string> ParamValue(const std::vector<std::string>& lines, const std::string& name) {
  for (const std::string& line : lines) {
    const auto eq = line.find('=');
    // The name before '=' is not trimmed here, so " FormStyle=1" does not match "FormStyle".
    if (eq != std::string::npos && EqualsIgnoringAsciiCase(line.substr(0, eq), name)) return line.substr(eq + 1);
  }
  return std::nullopt;
}

FormStyle FormStyleOf(const std::optional<std::string>& value) {
  long long n = 0;
  // A missing value keeps 0, as does text that does not parse: "abc" gives MdiChild, while "7" or
  // "-1" gives a stay-on-top window.
  if (value && !parseIntegerText(*value, n)) n = 0;
  switch (n) {
    case 0: return FormStyle::MdiChild;
    case 1: return FormStyle::MdiForm;
    case 2: return FormStyle::Normal;
    default: return FormStyle::StayOnTop;
  }
}

ModuleForm::ModuleForm(BsdiServices services, std::string name, std::string caption,
                       const ModuleViewFactory& makeView)
    : TBSDI(std::move(services), std::move(name), std::move(caption)) {
  if (makeView) m_ownView = makeView(*this);
  // The view is attached even when the factory is empty; that leaves a null view, for which
  // Execute returns -1.
  AttachView(m_ownView.get());
}

ModuleForm::~ModuleForm() {
  // The window goes first; it may still report its closing to the form.
  m_ownView.reset();
  // Detached after the view is destroyed, so the form keeps no pointer to it.
  AttachView(nullptr);
}

void ModuleForm::SetParams(const std::vector<std::string>& params) { m_params = params; }

int ModuleForm::Execute(bool modal) {
  UiPort& ui = Ui();
  ui.setCursor(Cursor::Default);
  BsdiView* view = View();
  if (view == nullptr) return -1;
  view->applyFormStyle(Style());
  if (!modal) {
    BeforeShow();
    view->showModeless();
    return 1;
  }
  // The test runs only when the host slot is set and holds a callable; a modeless call never asks.
  const HostQueryFn* host = Services().hostQuery;
  if (!SkipHostQuery && host != nullptr && *host && (*host)(kHostOpenWindows, std::string()) > 0) {
    ui.warning(libmsg::kOtherProcessOpen);
    return -1;
  }
  BeforeShow();
  return view->showModal();
}

}  // namespace zr
