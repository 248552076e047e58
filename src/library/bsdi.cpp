/*
 * Implements TBSDI's show, close and key rules and the arithmetic of the saved window size.
 * FormShow runs its first-show steps once, guarded by m_shownOnce: history, basic information,
 * LayoutForm, then the size restore. On every show it then runs the host queries of a menu-type
 * window. FormClose saves the size and ends the history under the hourglass. Size work needs both
 * a FormSizeStore and an attached view; because the restore is never retried, AttachView has to
 * come before the first FormShow.
 */
#include "library/bsdi.h"

#include <algorithm>
#include <cmath>

#include "platform/format_settings.h"
#include "platform/ui_port.h"

namespace zr {

namespace {

constexpr int kHostOpenWindows = 10;
constexpr int kHostMenuWindow = 11;
constexpr int kHostDialogShown = 4;

// Rounds to the nearest pixel: the default width 1012 at scale 1.25 gives 1265.
int scaled(int value, double scale) { return static_cast<int>(std::lround(value * scale)); }

}  // namespace

FormRect FormSizeToSave(const FormRect& current, bool maximized, const FormRect& mainClient, int frameHeight) {
  // The field order is top, left, height, width, and both sizes lose the frame height: a client of
  // 800 by 1200 with frame 30 stores {0, 0, 770, 1170}.
  if (maximized) return {0, 0, mainClient.height - frameHeight, mainClient.width - frameHeight};
  FormRect r = current;
  r.top = std::max(0, r.top);
  r.left = std::max(0, r.left);
  // Each coordinate is reset on its own: left 1500 with client width 1200 becomes 0, while top is
  // kept.
  if (r.top > mainClient.height) r.top = 0;
  if (r.left > mainClient.width) r.left = 0;
  return r;
}

TBSDI::TBSDI(BsdiServices services, std::string name, std::string caption)
    : m_services(std::move(services)), m_name(std::move(name)), m_caption(std::move(caption)) {
  // The format is process-wide, so every dialog created changes it for all other users.
  SetShortDateFormat(kLibraryShortDateFormat, kLibraryDateSeparator);
}

TBSDI::~TBSDI() = default;

void TBSDI::FormShow() {
  m_open = true;
  if (!m_shownOnce) {
    m_shownOnce = true;
    // m_shownOnce is already set, so if the history throws here, later shows skip the remaining
    // first-show steps.
    if (ProcRireki && m_services.history != nullptr)
      m_services.history->PutProcRirekiInfo(m_services.opCode, m_caption, true);
    if (ReadAccInfo && m_services.readAccInfo) m_services.readAccInfo();
    LayoutForm();
    if (SizeSave) RestoreFormSize();
  }
  const HostQueryFn* host = m_services.hostQuery;
  // The slot pointer must be set and must hold a function before any query is made.
  if (MenuType && host != nullptr && *host) {
    // Once the host reports open windows, MenuType stays false and later shows make no queries.
    if ((*host)(kHostOpenWindows, std::string()) > 0) MenuType = false;
    if (MenuType) {
      MenuAnswer = (*host)(kHostMenuWindow, MenuName);
      (*host)(kHostDialogShown, std::string());
    }
  }
}

void TBSDI::FormClose() {
  // The default cursor comes back also when the history fails.
  struct DefaultCursorAtEnd {
    UiPort& ui;
    // The destructor runs on a normal return and also when PutProcRirekiInfo throws.
    ~DefaultCursorAtEnd() { ui.setCursor(Cursor::Default); }
  } const cursor{m_services.ui};
  m_services.ui.setCursor(Cursor::HourGlass);
  m_open = false;
  if (SizeSave) SaveFormSize();
  if (ProcRireki && m_services.history != nullptr)
    m_services.history->PutProcRirekiInfo(m_services.opCode, m_caption, false);
  if (m_view != nullptr) m_view->closeInputMethod();
}

BsdiKeyAction TBSDI::KeyDown(BsdiKey key, bool shift, bool ctrl, bool alt) const {
  // Any modifier key held down gives no action.
  if (shift || ctrl || alt) return BsdiKeyAction::None;
  switch (key) {
    case BsdiKey::Escape:
      return DialogBorder ? BsdiKeyAction::Close : BsdiKeyAction::None;
    case BsdiKey::F12:
      // Without a dialog border, F12 closes directly; with one, it needs a usable close button.
      if (!DialogBorder) return BsdiKeyAction::Close;
      if (m_view == nullptr || !m_view->closeButtonUsable()) return BsdiKeyAction::None;
      return FocusCloseButton ? BsdiKeyAction::FocusAndPressCloseButton : BsdiKeyAction::PressCloseButton;
    case BsdiKey::Other:
      break;
  }
  return BsdiKeyAction::None;
}

void TBSDI::RestoreFormSize() {
  if (m_services.sizes == nullptr || m_view == nullptr) return;
  const double scale = m_view->screenScale();
  const FormRect defaults{0, 0, scaled(kDefaultFormHeight, scale), scaled(kDefaultFormWidth, scale)};
  // The pointer is copied for the lambda, which GetFormSize may call before it returns.
  BsdiView* view = m_view;
  // A failure was reported by the store; the dialog goes on with the size it has.
  (void)m_services.sizes->GetFormSize(m_name, m_services.opCode, defaults,
                                      [view](const FormRect& r) { view->setFormRect(r); });
}

void TBSDI::SaveFormSize() {
  if (m_services.sizes == nullptr || m_view == nullptr) return;
  const FormRect rect =
      FormSizeToSave(m_view->formRect(), m_view->isMaximized(), m_view->mainFormClient(), m_view->frameHeight());
  // A failure was reported by the store; closing goes on.
  (void)m_services.sizes->PutFormSize(m_name, m_services.opCode, rect);
}

}  // namespace zr
