/*
 * Tests NamedMutex, a lock per name that is held through a lock file in a folder and seen across
 * processes. HoldingProcess forks a child that tries to create the mutex, reports the outcome over
 * one pipe, and keeps the mutex until the parent closes a second pipe. The tests check exists,
 * create, moves, name validation, a missing folder and a planted symbolic link. The lock file
 * stays behind after release, so exists must test the lock rather than the file.
 */
#include "platform/named_mutex.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "testsupport/temp_dir.h"

namespace zr {
namespace {

using testing::TempDir;

// A child process that holds a mutex until release() (or its end).
class HoldingProcess final {
 public:
  HoldingProcess(const std::string& folder, const std::string& name) {
    int ready[2];
    int stop[2];
    // ready carries the child's one-byte answer; stop is never written, only closed, to wake the
    // child.
    if (::pipe(ready) != 0 || ::pipe(stop) != 0) throw std::runtime_error("pipe");
    m_pid = ::fork();
    if (m_pid == 0) {
      ::close(ready[0]);
      ::close(stop[1]);
      // In the child, the mutex lives until _exit, so the lock stays held while the child blocks
      // reading stop.
      auto mutex = NamedMutex::create(folder, name);
      const char answer = mutex ? 'y' : 'n';
      (void)!::write(ready[1], &answer, 1);
      char ignored = 0;
      (void)!::read(stop[0], &ignored, 1);  // returns when the parent closes its end
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(stop[0]);
    m_stop = stop[1];
    char answer = 'n';
    // A child that ends before writing makes the read fail, which counts as not holding.
    if (::read(ready[0], &answer, 1) != 1) answer = 'n';
    ::close(ready[0]);
    m_holds = answer == 'y';
  }
  // The destructor calls release again after an explicit call, so release must tolerate a second
  // call.
  ~HoldingProcess() { release(); }
  HoldingProcess(const HoldingProcess&) = delete;
  HoldingProcess& operator=(const HoldingProcess&) = delete;

  bool holds() const { return m_holds; }
  void release() {
    // m_pid is set to -1 after the first wait, so a second call does nothing.
    if (m_pid <= 0) return;
    ::close(m_stop);
    // Closing stop ends the child's read; waiting reaps the child, so its lock is gone by the time
    // release returns.
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
  }

 private:
  pid_t m_pid = -1;
  int m_stop = -1;
  bool m_holds = false;
};

TEST(NamedMutex, HeldByAnotherProcessExistsUntilReleased) {
  TempDir dir;
  EXPECT_FALSE(NamedMutex::exists(dir.path(), "QUOSBEX000"));
  HoldingProcess product(dir.path(), "QUOSBEX000");
  ASSERT_TRUE(product.holds());
  EXPECT_EQ(NamedMutex::lockFilePath(dir.path(), "QUOSBEX000"), dir.path() + "/zeimon-mutex-QUOSBEX000.lock");
  EXPECT_TRUE(NamedMutex::exists(dir.path(), "QUOSBEX000"));
  EXPECT_TRUE(NamedMutex::exists(dir.path(), "QUOSBEX000"));  // checking did not take it away
  // While the child holds the name, a create in this process fails.
  EXPECT_FALSE(NamedMutex::create(dir.path(), "QUOSBEX000").has_value());
  EXPECT_FALSE(NamedMutex::exists(dir.path(), "QUOSBEX_TOOLS"));

  product.release();
  EXPECT_TRUE(std::filesystem::exists(dir.file("zeimon-mutex-QUOSBEX000.lock")));  // left behind
  EXPECT_FALSE(NamedMutex::exists(dir.path(), "QUOSBEX000"));
  auto mine = NamedMutex::create(dir.path(), "QUOSBEX000");
  EXPECT_TRUE(mine.has_value());
}

TEST(NamedMutex, OurOwnMutexRefusesASecondInstance) {
  TempDir dir;
  std::optional<NamedMutex> first = NamedMutex::create(dir.path(), "ZEIMON_RENDO");
  ASSERT_TRUE(first.has_value());
  {
    HoldingProcess second(dir.path(), "ZEIMON_RENDO");
    EXPECT_FALSE(second.holds());
  }
  NamedMutex moved = std::move(*first);
  first.reset();  // the moved-from object owns nothing
  EXPECT_TRUE(NamedMutex::exists(dir.path(), "ZEIMON_RENDO"));
  moved = std::move(*NamedMutex::create(dir.path(), "OTHER"));  // assigning releases the old lock
  EXPECT_FALSE(NamedMutex::exists(dir.path(), "ZEIMON_RENDO"));
  EXPECT_TRUE(NamedMutex::exists(dir.path(), "OTHER"));
}

TEST(NamedMutex, RefusesNamesThatCouldLeaveTheFolder) {
  TempDir dir;
  // Empty names, separators, dots, non-ASCII letters and blanks are all refused, and the check
  // after the loop shows that no file was made for any of them.
  for (const std::string name : {"", "../QUOSBEX000", "a/b", "a.b", "名前", "A B"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(NamedMutex::isValidName(name));
    EXPECT_FALSE(NamedMutex::create(dir.path(), name).has_value());
    EXPECT_FALSE(NamedMutex::exists(dir.path(), name));
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  // A name of letters, digits, an underscore and a hyphen is accepted.
  EXPECT_TRUE(NamedMutex::isValidName("QUOSBEX_TOOLS-2"));
}

TEST(NamedMutex, MissingFolderGivesNoMutex) {
  TempDir dir;
  EXPECT_FALSE(NamedMutex::create(dir.file("gone"), "ZEIMON_RENDO").has_value());
  EXPECT_FALSE(NamedMutex::exists(dir.file("gone"), "ZEIMON_RENDO"));
}

TEST(NamedMutex, PlantedLinkIsNotFollowed) {
  TempDir dir;
  const std::string victim = dir.file("victim");
  // The lock file's own path is a link to a file that does not exist; create must fail and must
  // not make the target through the link.
  std::filesystem::create_symlink(victim, NamedMutex::lockFilePath(dir.path(), "ZEIMON_RENDO"));
  EXPECT_FALSE(NamedMutex::create(dir.path(), "ZEIMON_RENDO").has_value());
  EXPECT_FALSE(std::filesystem::exists(victim));
}

}  // namespace
}  // namespace zr
