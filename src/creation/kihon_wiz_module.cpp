/*
 * Runs the creation dialog as a module. Execute reads the target folder and data list row from the
 * call's parameters and refuses the call without them. BeforeShow fills the view with defaults.
 * OkButton checks the form, creates the data set and closes the window with the created result.
 * The view comes from the factory given to the constructor; it is owned here and attached to the
 * base form.
 */
#include "creation/kihon_wiz_module.h"

#include "creation/creation_error.h"
#include "platform/environment.h"
#include "platform/ini_file.h"
#include "platform/ui_port.h"

namespace zr::creation {

TKihonWiz::TKihonWiz(BsdiServices services, SiteFn site, const Clock& clock, const ViewFactory& makeView)
    : ModuleForm(std::move(services), "KihonWiz", kCaptionKihonWiz, ModuleViewFactory{}),
      m_site(std::move(site)),
      m_clock(clock) {
  if (makeView) m_view = makeView(*this);
  if (m_view != nullptr) AttachView(&m_view->bsdiView());
}

TKihonWiz::~TKihonWiz() {
  // The view is destroyed first, then the base form's pointer to it is cleared.
  m_view.reset();
  AttachView(nullptr);
}

int TKihonWiz::Execute(bool modal) {
  m_folder = Param("DataPath").value_or("");
  int rec = 0;
  // A missing or non-numeric DataListRec counts as 0, which the check below refuses.
  if (!parseInt32Text(Param("DataListRec").value_or(""), rec)) rec = 0;
  m_rec = rec;
  // The module creates only where the data selection prepared a row and its folder.
  if (m_folder.empty() || m_rec <= 0) {
    Ui().error(kKihonNoTarget);
    return -1;
  }
  return ModuleForm::Execute(modal);
}

void TKihonWiz::BeforeShow() {
  // Clearing m_created first makes Created() reflect only this showing of the window.
  m_created.reset();
  m_view->setFolder(m_folder);
  m_view->setForm(DefaultKihonForm(m_clock.now()));
  m_view->focusField(KihonField::Shougou);
}

void TKihonWiz::OkButton() {
  const KihonWizForm form = m_view->form();
  if (const auto refusal = CheckKihonForm(form)) {
    Ui().info(refusal->message);
    m_view->focusField(refusal->field);
    return;
  }
  try {
    // The busy cursor lives only for the creation and ends on return or throw.
    HourGlass busy(Ui());
    m_created = createDataSet(m_site(), ShapeOfKihonForm(form, m_rec, m_folder));
  } catch (const std::exception& e) {
    // A CreationError names the value or step at fault; anything else is shown as it is.
    Ui().error(std::string(kKihonCreateFailed) + "\r" + e.what());
    return;
  }
  // Only a successful creation closes the window; a refusal or a failure returns with the window
  // still open.
  m_view->closeWith(kKihonCreated);
}

void TKihonWiz::CancelButton() { m_view->closeWith(kKihonCancelled); }

}  // namespace zr::creation
