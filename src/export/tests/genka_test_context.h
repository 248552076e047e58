// Test helper: the fiscal year the depreciation-schedule tests compute in, 1 April 2023 to
// 31 March 2024 with every month of it, and the built-in era table.
#pragma once

#include "export/genka_context.h"

namespace zr::testing {

GenkaContext fiscal2023();

}  // namespace zr::testing
