// zeimon-admin: administration of the accounting product on this computer. The subcommands
// live in zr_admin (tools/admin/command_line.h); this only hands them the process.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "tools/admin/command_line.h"
#include "tools/admin/password_prompt.h"

int main(int argc, char* argv[]) {
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const zr::SystemEnvironment env;
    zr::admin::TerminalPasswordSource passwords;
    return zr::admin::runCommandLine(args, env, zr::admin::CommandIo{std::cout, std::cerr, passwords});
  } catch (const std::exception& e) {
    std::cerr << "zeimon-admin: " << e.what() << "\n";
    return 1;
  }
}
