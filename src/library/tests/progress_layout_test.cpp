/*
 * Tests where the progress window puts its animation, text and cancel button for each label
 * position, with and without the button and at two scales. They also test which kind of animation
 * a given file name yields.
 */
#include "library/progress_layout.h"

#include <gtest/gtest.h>

#include "testsupport/temp_dir.h"

namespace zr {
namespace {

TEST(ProgressLayout, PlacesAnimationTextAndButton) {
  struct Row {
    const char* name;
    LabelPosition position;
    bool cancel;
    double scale;
    LayoutRect animation;
    LayoutRect label;
    LayoutRect button;
    int height;
  };
  // At scale 1.0 the client is 380 × 100 and the 32-pixel animation sits at x 20. Text to its
  // right starts at 60 and runs 300 to a 20 margin; text below starts 4 under the animation at 52
  // and runs 340. The 76-wide button is centred at (380 − 76) / 2 = 152. Without the button the
  // content is centred vertically: (100 − 32) / 2 = 34 and (100 − 26) / 2 = 37, or for the stacked
  // 32 + 4 + 26 = 62, a top of 19. The 26 label height is passed in and does not scale.
  const Row rows[] = {
      {"text right, with cancel", LabelPosition::Right, true, 1.0, {20, 16, 32, 32}, {60, 24, 300, 26}, {152, 67, 76, 23}, 100},
      {"text below, with cancel", LabelPosition::Bottom, true, 1.0, {20, 16, 32, 32}, {20, 52, 340, 26}, {152, 67, 76, 23}, 100},
      {"text right, no cancel: centred", LabelPosition::Right, false, 1.0, {20, 34, 32, 32}, {60, 37, 300, 26}, {}, 100},
      {"text below, no cancel: the pair centred", LabelPosition::Bottom, false, 1.0, {20, 19, 32, 32}, {20, 55, 340, 26}, {}, 100},
      {"a larger owner font scales everything", LabelPosition::Right, true, 1.5, {30, 24, 48, 48}, {90, 36, 450, 26}, {228, 101, 114, 35}, 150},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ProgressLayout l = LayoutProgress(row.position, row.cancel, 26, row.scale);
    EXPECT_EQ(l.clientWidth, static_cast<int>(380 * row.scale));
    EXPECT_EQ(l.clientHeight, row.height);
    EXPECT_EQ(l.animation, row.animation);
    EXPECT_EQ(l.label, row.label);
    EXPECT_EQ(l.cancel, row.button);
  }
}

TEST(ProgressLayout, PlaysTheFileItCanAndShowsTheIndicatorForAMissingOne) {
  testing::TempDir dir;
  dir.write("progress.gif", std::string("GIF89a\x01\x00\x01\x00", 10));
  dir.write("progress.avi", std::string("RIFF\x10\x00\x00\x00" "AVI LIST", 16));
  struct Row {
    const char* name;
    std::string file;
    ProgressAnimation animation;
  };
  // An empty name yields no animation, and a name that is missing or a folder yields the built-in
  // indicator. Of the two written files, only the GIF plays; the AVI gets the indicator.
  const Row rows[] = {
      {"no file named", "", ProgressAnimation::None},
      {"a missing file shows the built-in indicator", dir.file("none.avi"), ProgressAnimation::Indicator},
      {"a folder is no file", dir.path(), ProgressAnimation::Indicator},
      {"a GIF plays as it is", dir.file("progress.gif"), ProgressAnimation::Movie},
      {"an AVI shows the built-in indicator", dir.file("progress.avi"), ProgressAnimation::Indicator},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ProgressAnimationOf(row.file), row.animation);
  }
}

}  // namespace
}  // namespace zr
