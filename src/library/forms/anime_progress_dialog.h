// TxAnimeProgressDialog: the library's progress window on Qt. The component keeps the window's
// properties and builds the window TxProgressForm while it is shown: its caption, a line of text
// right of or below an animation, and a "キャンセル" button that only sets a flag. Shown without
// an OnShow handler it is modeless and disables its parent window until Close(); with one it is
// modal, runs the handler inside and closes after it, throwing again what the handler threw.
// The animation is the file's (GIF/MNG), else the built-in indicator for an existing file; a
// file that does not exist is dropped without a message.
#pragma once

#include <functional>
#include <string>

#include <QPointer>

#include "platform/message_records.h"

class QDialog;
class QLabel;
class QMovie;
class QWidget;

namespace zr {

class BusyIndicator;

/// The progress window itself; it exists while the component shows it.
class TxProgressForm;

class TxAnimeProgressDialog final {
 public:
  TxAnimeProgressDialog();
  ~TxAnimeProgressDialog();
  TxAnimeProgressDialog(const TxAnimeProgressDialog&) = delete;
  TxAnimeProgressDialog& operator=(const TxAnimeProgressDialog&) = delete;

  /// The window while shown; null otherwise.
  QDialog* Handle() const;
  /// The window disabled while the progress window is shown.
  QWidget* ParentHandle() const { return m_parent; }

  std::string Caption() const { return m_caption; }
  void SetCaption(const std::string& caption);
  std::string InfoLabel() const { return m_info; }
  /// Repaints the shown window at once.
  void SetInfoLabel(const std::string& text);
  zr::LabelPosition LabelPosition = zr::LabelPosition::Right;
  std::string AviFile;
  bool AnimeActive() const { return m_active; }
  void SetAnimeActive(bool active);
  bool CancelBtnShow = true;
  /// With a handler, Show() is modal and runs it inside the window.
  std::function<void()> OnShow;
  std::function<void()> OnClose;

  /// The cancel button was pressed since the window was shown.
  bool Cancelled() const { return m_cancelled; }

  /// Builds and shows the window over `owner`'s window (none: top-most, centred on the screen).
  void Show(QWidget* owner);
  /// Enables the parent window again and frees the progress window.
  void Close();

 private:
  std::string m_caption;
  std::string m_info;
  bool m_active = true;
  bool m_cancelled = false;
  QPointer<QWidget> m_parent;
  /// Guarded: a parent window that goes first frees the progress window with it.
  QPointer<TxProgressForm> m_form;
};

}  // namespace zr
