// The Qt window of a library module started by name: a library dialog titled with the module's
// caption. The periphery modules of this program have no contents of their own; their windows
// close with Esc or the window's close button.
#pragma once

#include <memory>

#include "library/bsdi.h"

namespace zr {

/// A ModuleViewFactory for the program's module forms.
std::unique_ptr<BsdiView> MakeModuleDialog(TBSDI& form);

}  // namespace zr
