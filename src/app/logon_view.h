// LogonView: what the logon presenter asks of the logon dialog TLogonBox: the texts and the
// visible parts, the typed code, password and group, the focus, and the modal run. The view
// forwards its buttons and keys to the presenter and decides nothing itself.
#pragma once

#include <string>

#include "platform/message_records.h"

namespace zr {

class LogonView {
 public:
  virtual ~LogonView() = default;
  virtual void setHeader(const std::string& line1, const std::string& line2) = 0;
  /// The group label and edit.
  virtual void setGroupVisible(bool visible) = 0;
  /// The location group; hidden, the dialog shrinks by its height.
  virtual void setLocationVisible(bool visible) = 0;
  virtual void setClientServerChecked(bool clientServer) = 0;
  virtual bool clientServerChecked() const = 0;
  virtual void setServerButtonEnabled(bool enabled) = 0;
  virtual std::string codeText() const = 0;
  virtual std::string passwordText() const = 0;
  virtual std::string groupText() const = 0;
  virtual void focusCode() = 0;
  virtual void focusGroup() = 0;
  /// Shows the dialog modally; returns how it closed.
  virtual ModalResult showModal() = 0;
  virtual void closeWith(ModalResult result) = 0;
};

}  // namespace zr
