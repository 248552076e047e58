#include "app/program_entry.h"

#include "app/messages.h"
#include "platform/ui_port.h"

namespace zr {

std::optional<NamedMutex> AcquireInstance(UiPort& ui, const std::string& lockFolder) {
  struct Refusal {
    const char* mutex;
    const char* message;
  };
  static constexpr Refusal kRefusals[] = {
      {kProductMutex, msg::kProductRunning},
      {kToolsMutex, msg::kToolsRunning},
      {kWizardMutex, msg::kAlreadyRunning},
  };
  for (const Refusal& r : kRefusals) {
    if (NamedMutex::exists(lockFolder, r.mutex)) {
      ui.info(r.message);
      return std::nullopt;
    }
  }
  // Another wizard may take the lock between the test and here; it is refused the same way.
  auto held = NamedMutex::create(lockFolder, kWizardMutex);
  if (!held) ui.info(msg::kAlreadyRunning);
  return held;
}

}  // namespace zr
