// The main of every GoogleTest program: the same fixed environment whether a test runs under
// ctest or by hand (time zone, Qt's offscreen platform, the build folder for cached fixtures).
#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  setenv("TZ", "Asia/Tokyo", 1);
  tzset();
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("ZR_BUILD_DIR", ZR_BUILD_DIR, 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
