#include "app/program_entry.h"

#include <span>

#include "app/messages.h"
#include "platform/ui_port.h"

namespace zr {

namespace {

struct Refusal {
  const char* mutex;
  const char* message;
};

// Shows the refusal of the first lock another process holds; otherwise takes `own`. Another
// program may take it between the test and here; it is refused with `ownHeld` then.
std::optional<NamedMutex> acquire(UiPort& ui, const std::string& lockFolder, std::span<const Refusal> refusals,
                                  const char* own, const char* ownHeld) {
  for (const Refusal& r : refusals) {
    if (NamedMutex::exists(lockFolder, r.mutex)) {
      ui.info(r.message);
      return std::nullopt;
    }
  }
  auto held = NamedMutex::create(lockFolder, own);
  if (!held) ui.info(ownHeld);
  return held;
}

}  // namespace

std::optional<NamedMutex> AcquireInstance(UiPort& ui, const std::string& lockFolder) {
  static constexpr Refusal kRefusals[] = {
      {kProductMutex, msg::kProductRunning},
      {kToolsMutex, msg::kToolsRunning},
      {kWizardMutex, msg::kAlreadyRunning},
  };
  return acquire(ui, lockFolder, kRefusals, kWizardMutex, msg::kAlreadyRunning);
}

std::optional<NamedMutex> AcquireToolsInstance(UiPort& ui, const std::string& lockFolder) {
  static constexpr Refusal kRefusals[] = {
      {kProductMutex, msg::kProductRunning},
      {kToolsMutex, msg::kAlreadyRunning},
      {kWizardMutex, msg::kWizardRunning},
  };
  return acquire(ui, lockFolder, kRefusals, kToolsMutex, msg::kAlreadyRunning);
}

}  // namespace zr
