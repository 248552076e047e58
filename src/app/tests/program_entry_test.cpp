#include "app/program_entry.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/messages.h"
#include "testsupport/scripted_ui.h"
#include "testsupport/temp_dir.h"

namespace zr {
namespace {

// Holds `name` in a child process until the returned pipe is closed.
class Holder final {
 public:
  Holder(const std::string& folder, const std::string& name) {
    int ready[2];
    int release[2];
    EXPECT_EQ(pipe(ready), 0);
    EXPECT_EQ(pipe(release), 0);
    m_pid = fork();
    if (m_pid == 0) {
      close(ready[0]);
      close(release[1]);
      auto held = NamedMutex::create(folder, name);
      const char ok = held ? '1' : '0';
      (void)!write(ready[1], &ok, 1);
      char c;
      (void)!read(release[0], &c, 1);
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    m_release = release[1];
    char ok = '0';
    (void)!read(ready[0], &ok, 1);
    close(ready[0]);
    EXPECT_EQ(ok, '1');
  }
  ~Holder() {
    close(m_release);
    waitpid(m_pid, nullptr, 0);
  }

 private:
  pid_t m_pid = -1;
  int m_release = -1;
};

TEST(ProgramEntry, RefusesWhileAnotherProcessHoldsALock) {
  struct Row {
    const char* mutex;
    const char* message;
  };
  const Row rows[] = {
      {kProductMutex, msg::kProductRunning},
      {kToolsMutex, msg::kToolsRunning},
      {kWizardMutex, msg::kAlreadyRunning},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mutex);
    testing::TempDir dir;
    testing::ScriptedUi ui;
    {
      Holder other(dir.path(), row.mutex);
      EXPECT_FALSE(AcquireInstance(ui, dir.path()));
    }
    EXPECT_EQ(ui.lines(), std::vector<std::string>{std::string("information: ") + row.message});
    // Once the other process has ended, the wizard starts and holds its own lock.
    ui.clear();
    auto held = AcquireInstance(ui, dir.path());
    EXPECT_TRUE(held);
    EXPECT_TRUE(ui.lines().empty());
  }
}

TEST(ProgramEntry, ASecondWizardIsRefusedWhileTheFirstRuns) {
  testing::TempDir dir;
  testing::ScriptedUi ui;
  auto first = AcquireInstance(ui, dir.path());
  ASSERT_TRUE(first);
  pid_t pid = fork();
  if (pid == 0) {
    // The second start, in its own process, must see the lock of the first.
    testing::ScriptedUi second;
    const bool refused = !AcquireInstance(second, dir.path()) && second.lines().size() == 1 &&
                         second.lines()[0] == std::string("information: ") + msg::kAlreadyRunning;
    _exit(refused ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace zr
