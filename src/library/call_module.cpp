/*
 * Splits a parameter text into lines and starts a registered module through its IModuleCall
 * interface; afterwards the module is handed to the registry.
 */
#include "library/call_module.h"

#include <memory>

#include "library/library_messages.h"
#include "library/module_registry.h"
#include "platform/text_format.h"
#include "platform/ui_port.h"

namespace zr {

std::vector<std::string> SplitParamLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      // "\r\n" counts as one break: "a\r\nb\n" gives {"a","b"}, while "a\n\nb" gives {"a","","b"}.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  // Text after the last break is kept; a final break adds no empty line.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

int CallModule(ModuleRegistry& registry, UiPort& ui, const std::string& moduleName, int mode,
               const std::string& params) {
  int result = -1;
  if (moduleName.empty()) return result;
  // An hourglass means another call or long operation is running, so nothing starts and the result
  // is -1.
  if (ui.cursor() == Cursor::HourGlass) return result;
  // The cursor was the default one, so the guard sets it back to the default in every case.
  const HourGlass busy(ui);
  registry.FreeClosed();
  std::unique_ptr<LibraryModule> module = registry.CreateModuleByName(moduleName);
  auto* call = dynamic_cast<IModuleCall*>(module.get());
  // An unregistered name yields a null module, which also fails the cast and so gets the same
  // error box.
  if (call == nullptr) {
    ui.error(libmsg::kNoModuleInterface);
    return result;
  }
  std::vector<std::string> lines = SplitParamLines(params);
  // Appended after the caller's lines: mode 1 gives value 2, any other mode gives 0.
  lines.push_back(Format(libmsg::kFormStyleLine, {std::int64_t{mode == 1 ? 2 : 0}}));
  call->SetParams(lines);
  result = call->Execute(mode == 1);
  registry.Keep(std::move(module));
  return result;
}

}  // namespace zr
