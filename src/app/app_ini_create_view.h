// AppIniCreateView: what the data-server settings presenter asks of its dialog. The database
// account edits exist but are hidden; the password is never shown.
#pragma once

#include <string>
#include <vector>

#include "platform/message_records.h"

namespace zr {

class AppIniCreateView {
 public:
  virtual ~AppIniCreateView() = default;
  virtual void setHostName(const std::string& host) = 0;
  virtual std::string hostName() const = 0;
  /// The choices of the data location list and the one selected.
  virtual void setDrives(const std::vector<std::string>& drives, int selected) = 0;
  virtual std::string drive() const = 0;
  virtual void setDataPath(const std::string& path) = 0;
  virtual void setDbAccount(const std::string& user, const std::string& password) = 0;
  virtual std::string dbUser() const = 0;
  virtual std::string dbPassword() const = 0;
  /// Shows the dialog modally; returns how it closed.
  virtual ModalResult showModal() = 0;
  virtual void closeWith(ModalResult result) = 0;
};

}  // namespace zr
