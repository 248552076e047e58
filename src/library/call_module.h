// CallModule: the host's procedure behind the module-call hook. It starts a library module by
// its registered name with a text of parameters, under the hourglass cursor, which is also the
// guard against starting a module while another call or a long operation runs. A name without
// a module, or a module without the call interface, gets the error box and -1.
#pragma once

#include <string>
#include <vector>

namespace zr {

class ModuleRegistry;
class UiPort;

/// Mode 1 is modal, any other mode not modal. The parameter lines ("\r", "\n" or "\r\n" end a
/// line) get "FormStyle=2" (modal) or "FormStyle=0" appended last. Returns the module's result,
/// or -1 when nothing was started. The started module is handed to the registry, which frees
/// it once it has closed.
int CallModule(ModuleRegistry& registry, UiPort& ui, const std::string& moduleName, int mode,
               const std::string& params);

/// The lines of a parameter text: every line break ends a line; a break at the very end adds
/// no empty line.
std::vector<std::string> SplitParamLines(const std::string& text);

}  // namespace zr
