/*
 * Runs a CallerWindowListener, which owns a socket "zeimon-caller-<handle>" in a folder, against
 * CallerWindow, which sends each request to it as one text line. When no listener is there, every
 * send returns false and creates nothing. A listener removes its socket when it ends, and replaces
 * a stale file left by an earlier one.
 */
#include "platform/caller_window.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <system_error>
#include <unistd.h>

#include "testsupport/temp_dir.h"

namespace zr {
namespace {

using testing::TempDir;

constexpr int kWaitMs = 5000;  // only a bound for a broken test; the lines are already queued

TEST(CallerWindow, ListenerReceivesTheLinesInOrder) {
  TempDir dir;
  CallerWindowListener listener(dir.path(), 123);
  EXPECT_EQ(listener.path(), dir.path() + "/zeimon-caller-123");
  const CallerWindow caller(dir.path(), 123);
  EXPECT_TRUE(caller.enableWindow(false));
  EXPECT_TRUE(caller.bringToFront());
  EXPECT_TRUE(caller.enableWindow(true));
  EXPECT_TRUE(caller.postMessage(1025, 7, 0));
  // The largest 32-bit unsigned message, a negative value and the largest 64-bit value must appear
  // unchanged in decimal.
  EXPECT_TRUE(caller.postMessage(4294967295u, -1, 9223372036854775807LL));
  for (const char* expected :
       {"ENABLE 0", "FOREGROUND", "ENABLE 1", "POST 1025 7 0", "POST 4294967295 -1 9223372036854775807"}) {
    // Each receive gives one line, in the order the lines were sent.
    EXPECT_EQ(listener.receive(kWaitMs), std::optional<std::string>(expected));
  }
  // With nothing queued, a wait of 0 returns nullopt at once.
  EXPECT_EQ(listener.receive(0), std::nullopt);
}

TEST(CallerWindow, MissingListenerIsNoError) {
  TempDir dir;
  struct Row {
    const char* name;
    std::string folder;
    long long handle;
  };
  const Row rows[] = {
      {"no socket for the handle", dir.path(), 123},
      {"handle 0 means no caller", dir.path(), 0},
      {"missing folder", dir.file("gone"), 123},
      {"path too long for a socket", dir.path() + "/" + std::string(200, 'x'), 123},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const CallerWindow caller(row.folder, row.handle);
    EXPECT_FALSE(caller.enableWindow(true));
    EXPECT_FALSE(caller.bringToFront());
    EXPECT_FALSE(caller.postMessage(1025, 7, 2));
  }
  // None of the failed sends may leave a file behind.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(CallerWindow, ListenerRemovesItsSocketAndReplacesAStaleOne) {
  TempDir dir;
  {
    CallerWindowListener listener(dir.path(), 77);
    EXPECT_TRUE(std::filesystem::is_socket(listener.path()));
    // A second listener for the same folder and handle throws std::system_error while the first
    // one lives.
    EXPECT_THROW(CallerWindowListener(dir.path(), 77), std::system_error);  // a live listener keeps its name
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("zeimon-caller-77")));

  // A socket file whose listener ended without removing it.
  {
    // bind creates the socket file; closing the descriptor leaves the file with no one reading it.
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = dir.file("zeimon-caller-77");
    // address is zero-filled, so the copied path keeps a terminating zero.
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }
  // A stale file alone still counts as no listener.
  EXPECT_FALSE(CallerWindow(dir.path(), 77).bringToFront());
  // Unlike the live case above, the new listener replaces the stale file instead of throwing.
  CallerWindowListener listener(dir.path(), 77);
  EXPECT_TRUE(CallerWindow(dir.path(), 77).bringToFront());
  EXPECT_EQ(listener.receive(kWaitMs), std::optional<std::string>("FOREGROUND"));
}

}  // namespace
}  // namespace zr
