// The command line of the wizard: no argument, or exactly one argument whose four fields,
// cut at ",", name the calling program's window, the message number posted back to it, the
// function number for the export job and the intermediate file.
#pragma once

#include <string>
#include <vector>

namespace zr {

struct CallerFields {
  long long CallerWnd = 0;
  long long CallerMsg = 0;
  long long CallerParam = 0;
  std::string CallerFile;
};

struct CommandLine {
  enum class Status {
    NoArgument,
    OneArgument,
    WrongCount,  ///< more than one argument
    BadField,    ///< field 1, 2 or 3 is not an integer
  };
  Status status = Status::NoArgument;
  CallerFields fields;
  int badField = 0;  ///< 1-3 with BadField
  std::string badText;
};

/// `args` are the arguments without the program name. Fields 1-3 are decimal or
/// "$"-hexadecimal integers; a missing field is empty (0 for a number).
CommandLine ParseCommandLine(const std::vector<std::string>& args);

}  // namespace zr
