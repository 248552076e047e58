/*
 * Checks that a fresh LibraryState starts stand-alone, with group 10000, 120 data-list entries and
 * no fatal database error.
 */
#include "data/system_def.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(LibraryState, StartsStandAloneWithTheDefaultGroup) {
  LibraryState state;
  EXPECT_EQ(state.connectMode, ConnectMode::StandAlone);
  EXPECT_EQ(state.sys.GroupId, 10000);
  EXPECT_EQ(state.lib.DataListCnt, 120);
  EXPECT_FALSE(state.FatalDbError);
}

}  // namespace
}  // namespace zr
