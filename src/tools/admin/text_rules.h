// The checks of names, dates, versions and numbers of the subcommands: those of the data-set
// creation library (creation/text_rules.h), under the administration program's names.
#pragma once

#include "creation/text_rules.h"

namespace zr::admin {

using creation::characterCount;
using creation::checkName;
using creation::checkOptionalText;
using creation::parseIsoDate;
using creation::parseVersion;
using creation::parseWholeNumber;

}  // namespace zr::admin
