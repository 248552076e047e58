// LibraryModule and IModuleCall: what the module registry creates and the interface through
// which a host starts a module. A module is a library dialog (a TBSDI form); the ones that can be
// started by name also implement IModuleCall. Ownership replaces the reference counting of the
// product's modules: whoever creates a module holds it in a unique_ptr, and a module handed to
// the registry (ModuleRegistry::Keep) stays alive while Alive() is true.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zr {

/// The host-query slot: a question to the host program identified by a number.
using HostQueryFn = std::function<int(int request, const std::string& text)>;

class LibraryModule {
 public:
  virtual ~LibraryModule() = default;
  /// True while the module must outlive its call: its window is still open (shown modeless),
  /// or it is a manual-free dialog that closing does not free.
  virtual bool Alive() const { return false; }
};

/// The module interface {42B77FEA-D7D9-48D1-A3A2-095AB52ACC8A} of the product's modules.
class IModuleCall {
 public:
  /// Shows the module. Not modal: returns 1 once it is shown. Modal: its modal result, or -1
  /// when it refused to open.
  virtual int Execute(bool modal) = 0;
  /// The call's parameters, name=value lines; a name that occurs twice counts with its first line.
  virtual void SetParams(const std::vector<std::string>& params) = 0;

 protected:
  ~IModuleCall() = default;
};

}  // namespace zr
