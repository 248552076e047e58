/*
 * Builds the path of a dialog's help page in the help subfolder of the program folder, and hands
 * it to the UI port to open only when it is an existing regular file.
 */
#include "library/help_page.h"

#include <filesystem>
#include <system_error>

#include "platform/known_folders.h"
#include "platform/ui_port.h"

namespace zr {

namespace {

constexpr const char* kHelpFolder = "help";

}  // namespace

std::string HelpPagePath(const std::string& exeDir, const std::string& page) {
  if (exeDir.empty() || page.empty()) return {};
  return ProgramFilePath(exeDir, std::string(kHelpFolder) + "/" + page);
}

bool ShowHelpPage(UiPort& ui, const std::string& exeDir, const std::string& page) {
  const std::string file = HelpPagePath(exeDir, page);
  std::error_code ec;
  // A filesystem error sets ec instead of throwing, and then counts as a missing page.
  if (file.empty() || !std::filesystem::is_regular_file(file, ec)) return false;
  ui.openHelpPage(file);
  return true;
}

}  // namespace zr
