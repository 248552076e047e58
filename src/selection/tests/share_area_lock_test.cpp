// The lock of a shared data area between computers, each a process of its own with its own
// clock, on one share: a lock is broken only when its owner stopped renewing it for longer than
// the limit as the share's clock tells, so a computer whose clock runs a minute ahead or behind
// never takes a lock that is held, a holder slower than the limit keeps it, a dead owner's lock
// is taken over, and a holder that lost its lock while it was stopped says so before it writes.
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "selection/shared_area_files.h"
#include "testsupport/temp_dir.h"

extern char** environ;

namespace zr {
namespace {

using namespace std::chrono_literals;

// One computer: share_lock_holder in a process of its own, its output read line by line.
class Computer final {
 public:
  struct Shape {
    long long clockOffsetSeconds = 0;
    long long waitMs = 0;
    long long holdMs = 0;
    long long staleMs = ShareAreaLock::kStaleAfter.count();
    long long renewMs = ShareAreaLock::kRenewEvery.count();
  };

  Computer(const std::string& folder, const Shape& shape) {
    int fds[2];
    EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::vector<std::string> args = {ZR_SHARE_LOCK_HOLDER,
                                     folder,
                                     std::to_string(shape.clockOffsetSeconds),
                                     std::to_string(shape.waitMs),
                                     std::to_string(shape.holdMs),
                                     std::to_string(shape.staleMs),
                                     std::to_string(shape.renewMs)};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    EXPECT_EQ(::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    m_out = fds[0];
  }
  ~Computer() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
    ::close(m_out);
  }
  Computer(const Computer&) = delete;
  Computer& operator=(const Computer&) = delete;

  /// The next line the computer writes; "(nothing)" when none comes within `limit`.
  std::string line(std::chrono::milliseconds limit = 20s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      if (const auto end = m_buffer.find('\n'); end != std::string::npos) {
        std::string text = m_buffer.substr(0, end);
        m_buffer.erase(0, end + 1);
        return text;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left <= 0ms) return "(nothing)";
      pollfd p{m_out, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char buf[256];
      const ssize_t n = ::read(m_out, buf, sizeof buf);
      if (n <= 0) return "(ended)";
      m_buffer.append(buf, static_cast<std::size_t>(n));
    }
  }
  void signal(int sig) { ::kill(m_pid, sig); }

 private:
  pid_t m_pid = -1;
  int m_out = -1;
  std::string m_buffer;
};

TEST(ShareAreaLockTest, TwoComputersWithClocksAMinuteApartNeverBothHold) {
  testing::TempDir share;
  Computer first(share.path(), {.holdMs = 3000});
  ASSERT_EQ(first.line(), "held");
  for (const long long offset : {90LL, -90LL}) {
    SCOPED_TRACE(offset);
    Computer second(share.path(), {.clockOffsetSeconds = offset, .waitMs = 1000});
    EXPECT_EQ(second.line(), "not held");
  }
  EXPECT_EQ(first.line(), "still held");
  EXPECT_EQ(first.line(), "released");
  Computer second(share.path(), {.clockOffsetSeconds = 90, .waitMs = 1000});
  EXPECT_EQ(second.line(), "held") << "a released lock is free at once";
}

TEST(ShareAreaLockTest, AHolderSlowerThanTheLimitKeepsItsLock) {
  testing::TempDir share;
  Computer first(share.path(), {.holdMs = 4000, .staleMs = 1500, .renewMs = 150});
  ASSERT_EQ(first.line(), "held");
  Computer second(share.path(), {.waitMs = 3000, .staleMs = 1500, .renewMs = 150});
  EXPECT_EQ(second.line(), "not held");
  EXPECT_EQ(first.line(), "still held");
}

TEST(ShareAreaLockTest, TheLockOfAnOwnerThatDiedIsTakenAfterTheLimit) {
  testing::TempDir share;
  Computer first(share.path(), {.holdMs = 60000, .staleMs = 1500, .renewMs = 150});
  ASSERT_EQ(first.line(), "held");
  first.signal(SIGKILL);
  Computer second(share.path(), {.waitMs = 15000, .staleMs = 1500, .renewMs = 150});
  EXPECT_EQ(second.line(), "held");
}

TEST(ShareAreaLockTest, AHolderStoppedPastTheLimitFindsItLostBeforeItWrites) {
  testing::TempDir share;
  Computer first(share.path(), {.holdMs = 2000, .staleMs = 1500, .renewMs = 150});
  ASSERT_EQ(first.line(), "held");
  first.signal(SIGSTOP);
  Computer second(share.path(), {.waitMs = 15000, .holdMs = 5000, .staleMs = 1500, .renewMs = 150});
  EXPECT_EQ(second.line(), "held");
  std::this_thread::sleep_for(2000ms);
  first.signal(SIGCONT);
  EXPECT_EQ(first.line(), "lost");
  EXPECT_EQ(second.line(), "still held");
}

}  // namespace
}  // namespace zr
