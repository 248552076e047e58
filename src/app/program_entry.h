// The first steps of the program entry: refuse to start while the accounting product, its
// tools or another wizard runs, then hold this wizard's own instance lock for the life of the
// process. The locks are the Linux form of the product's named mutexes (see NamedMutex).
// The data selection program (zeimon-data) plays the product's tools: it holds the tools'
// lock, so the wizard refuses to start beside it, and it does not start beside the product,
// the wizard or a second copy of itself.
#pragma once

#include <optional>
#include <string>

#include "platform/named_mutex.h"

namespace zr {

class UiPort;

inline constexpr const char* kProductMutex = "QUOSBEX000";
inline constexpr const char* kToolsMutex = "QUOSBEX_TOOLS";
inline constexpr const char* kWizardMutex = "ZEIMON_RENDO";

/// Checks the three locks in `lockFolder` in order and shows the refusal for the first one that
/// another process holds (information box, OK); nullopt then. Otherwise returns the held lock
/// of this wizard.
std::optional<NamedMutex> AcquireInstance(UiPort& ui, const std::string& lockFolder);

/// The same for the data selection program: refused while the product, another holder of the
/// tools' lock or the wizard runs; otherwise returns the held tools' lock.
std::optional<NamedMutex> AcquireToolsInstance(UiPort& ui, const std::string& lockFolder);

}  // namespace zr
