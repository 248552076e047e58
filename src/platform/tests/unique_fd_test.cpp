/*
 * Tests UniqueFd, the owner of one file descriptor. A move hands the descriptor on and leaves the
 * source empty; reset closes the old descriptor; release gives it up without closing it; close
 * reports whether close(2) failed.
 */
#include "platform/unique_fd.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include <gtest/gtest.h>

namespace zr {
namespace {

// F_GETFD returns -1 on a descriptor that is not open, which shows whether a close took place.
bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

TEST(UniqueFd, ClosesWhatItOwnsExactlyOnce) {
  int raw = -1;
  {
    UniqueFd fd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(fd.ok());
    raw = fd.get();
    UniqueFd moved(std::move(fd));
    EXPECT_FALSE(fd.ok()) << "the moved-from owner holds nothing";
    EXPECT_EQ(moved.get(), raw);
    UniqueFd assigned;
    assigned = std::move(moved);
    EXPECT_EQ(assigned.get(), raw);
    EXPECT_TRUE(isOpen(raw));
  }
  // Only the last of the three owners closes the descriptor, once, when the scope ends.
  EXPECT_FALSE(isOpen(raw)) << "closed when the last owner went";
}

TEST(UniqueFd, ResetReleaseAndClose) {
  UniqueFd fd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  const int first = fd.get();
  fd.reset(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  EXPECT_FALSE(isOpen(first)) << "reset closes the descriptor held before";
  const int second = fd.release();
  EXPECT_FALSE(fd.ok());
  EXPECT_TRUE(isOpen(second)) << "a released descriptor stays open";
  fd.reset(second);
  EXPECT_TRUE(fd.close());
  EXPECT_FALSE(isOpen(second));
  EXPECT_TRUE(fd.close()) << "nothing to close is no failure";
  // A descriptor number that was never opened makes close(2) fail, and close must report that
  // failure.
  UniqueFd bad(12345);
  EXPECT_FALSE(bad.close()) << "a failed close(2) is reported";
}

}  // namespace
}  // namespace zr
