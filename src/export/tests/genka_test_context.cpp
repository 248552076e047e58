/*
 * Builds the fiscal-2023 context, April 2023 to March 2024, months 0 to 11 and built-in eras.
 */
#include "genka_test_context.h"

namespace zr::testing {

GenkaContext fiscal2023() {
  GenkaContext ctx;
  ctx.KISHU = DateTime::date(2023, 4, 1);
  ctx.KIMATU = DateTime::date(2024, 3, 31);
  ctx.StartMonthOffset = 0;
  ctx.LastMonthOffset = 11;
  ctx.Eras = builtInEraTable();
  return ctx;
}

}  // namespace zr::testing
