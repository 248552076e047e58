// ReportFailure: the boundary rule of the data-set operations in one place. A database error is
// logged and shown through the failure log under the operation's name; any other failure is
// shown as an error box with its text as detail. Always returns false, so an operation can end
// with `return ReportFailure(...)`.
#pragma once

#include <exception>
#include <string>

namespace zr {

class TDM;

bool ReportFailure(TDM& dm, const std::exception& e, const std::string& operation, const std::string& message);

}  // namespace zr
