// TBSDI: the logic of the base form of every library dialog. Creating one sets the process-wide
// short date format to "YYYY/MM/DD". At the first show it writes the processing history, reads
// the data set's basic information and restores the window size of the operator, each when its
// option is set; closing saves the size and ends the history. It also holds the key rules (Esc,
// F12) and the host queries of menu-type windows. Size and history failures are reported by
// their stores: a size failure lets the dialog go on, a history failure is thrown to the caller.
// The view (a Qt dialog) forwards its events here; the dialog and its view own each other's
// life as the subclass states (a module owns its view, a plain dialog owns its logic).
#pragma once

#include <functional>
#include <string>

#include "library/bsdi_stores.h"
#include "library/library_module.h"

namespace zr {

class UiPort;

/// Window style asked for by the parameter FormStyle.
enum class FormStyle {
  MdiChild,
  MdiForm,
  Normal,
  StayOnTop,
};

enum class BsdiKey {
  Escape,
  F12,
  Other,
};

enum class BsdiKeyAction {
  None,
  Close,
  PressCloseButton,
  FocusAndPressCloseButton,
};

/// The window side of a library dialog.
class BsdiView {
 public:
  virtual ~BsdiView() = default;
  virtual FormRect formRect() const = 0;
  virtual void setFormRect(const FormRect& rect) = 0;
  virtual bool isMaximized() const = 0;
  /// The screen's pixels per inch over 96.
  virtual double screenScale() const = 0;
  /// Client width and height of the program's main form (top and left unused).
  virtual FormRect mainFormClient() const = 0;
  virtual int frameHeight() const = 0;
  virtual void applyFormStyle(FormStyle style) = 0;
  /// Shows the dialog modally and returns its modal result.
  virtual int showModal() = 0;
  virtual void showModeless() = 0;
  /// The designated close button is visible, enabled and has a click action.
  virtual bool closeButtonUsable() const = 0;
  virtual void closeInputMethod() {}
};

/// What a library dialog may use. Null stores and an empty function switch the matching
/// option off.
struct BsdiServices {
  explicit BsdiServices(UiPort& port) : ui(port) {}

  UiPort& ui;
  /// The host-query slot; it may be empty (no host installed).
  const HostQueryFn* hostQuery = nullptr;
  FormSizeStore* sizes = nullptr;
  /// The settings store of TGamenKeyValue (null: settings are not kept).
  GamenKeyValueStore* keyValues = nullptr;
  ProcHistoryStore* history = nullptr;
  /// Reads the open data set's basic information (fnGetAccInfo); it reports its own failure.
  std::function<bool()> readAccInfo;
  /// The logged-on operator's code (OpCode).
  int opCode = 0;
};

/// The window size a library dialog takes the first time an operator opens it, before scaling.
inline constexpr int kDefaultFormWidth = 1012;
inline constexpr int kDefaultFormHeight = 648;

/// Top, left, height and width to store for a dialog: a maximised one stores 0, 0 and the main
/// form's client size less the frame height; otherwise negative positions and positions beyond
/// the main form's client area are stored as 0.
FormRect FormSizeToSave(const FormRect& current, bool maximized, const FormRect& mainClient, int frameHeight);

class TBSDI : public LibraryModule {
 public:
  /// `name` is the form's component name (FMNAME), `caption` its window title (the job name of
  /// the history).
  TBSDI(BsdiServices services, std::string name, std::string caption);
  ~TBSDI() override;
  TBSDI(const TBSDI&) = delete;
  TBSDI& operator=(const TBSDI&) = delete;

  void AttachView(BsdiView* view) { m_view = view; }
  BsdiView* View() const { return m_view; }
  UiPort& Ui() const { return m_services.ui; }
  const BsdiServices& Services() const { return m_services; }
  const std::string& Name() const { return m_name; }
  const std::string& Caption() const { return m_caption; }
  void SetCaption(const std::string& caption) { m_caption = caption; }

  // Options.
  bool SizeSave = false;       ///< keep the window size per operator
  bool ProcRireki = false;     ///< write the processing history
  bool ReadAccInfo = false;    ///< read the basic information at the first show
  bool ManualFree = false;     ///< closing does not free the dialog
  bool DialogBorder = true;    ///< a fixed dialog border (Esc closes; F12 presses the close button)
  bool FocusCloseButton = false;  ///< F12 focuses the close button before pressing it
  bool MenuType = false;       ///< a menu-type window: the host is asked when it is shown
  std::string MenuName;
  int MenuAnswer = 0;          ///< the host's answer to request 11, kept and not used further

  /// Every show: the first-show steps once, then the menu-type queries. A history failure is
  /// thrown.
  void FormShow();
  /// Closing: saves the size, ends the history (a failure is thrown), closes the input method.
  /// The cursor shows the hourglass meanwhile and the default cursor afterwards.
  void FormClose();
  BsdiKeyAction KeyDown(BsdiKey key, bool shift, bool ctrl, bool alt) const;

  bool IsOpen() const { return m_open; }
  bool Alive() const override { return m_open || ManualFree; }

 protected:
  /// The dialog's own layout at the first show, between the history and the size.
  virtual void LayoutForm() {}

 private:
  void RestoreFormSize();
  void SaveFormSize();

  BsdiServices m_services;
  std::string m_name;
  std::string m_caption;
  BsdiView* m_view = nullptr;
  bool m_shownOnce = false;
  bool m_open = false;
};

}  // namespace zr
