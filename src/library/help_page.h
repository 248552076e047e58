// The help of a library dialog (the key "F1:ヘルプ"): the dialog's page among the program's own
// files ("help/<page>", beside the program's animation), opened in the desktop's browser through
// the UI port. A page that was not installed opens nothing and is no error: the key has nothing
// to show then.
#pragma once

#include <string>

namespace zr {

class UiPort;

/// The file of the help page `page` for a program in the folder `exeDir`; empty when either
/// is empty.
std::string HelpPagePath(const std::string& exeDir, const std::string& page);

/// Opens the page when it exists; true when it was handed to the browser.
bool ShowHelpPage(UiPort& ui, const std::string& exeDir, const std::string& page);

}  // namespace zr
