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

using Acquire = std::optional<NamedMutex> (*)(UiPort&, const std::string&);

// The wizard and the data selection program each refuse to start while another process holds
// a lock they must not run beside, with that lock's message; once it has ended they start and
// hold their own lock.
TEST(ProgramEntry, RefusesWhileAnotherProcessHoldsALock) {
  struct Row {
    const char* program;
    Acquire acquire;
    const char* mutex;
    const char* message;
  };
  const Row rows[] = {
      {"wizard", &AcquireInstance, kProductMutex, msg::kProductRunning},
      {"wizard", &AcquireInstance, kToolsMutex, msg::kToolsRunning},
      {"wizard", &AcquireInstance, kWizardMutex, msg::kAlreadyRunning},
      {"data selection", &AcquireToolsInstance, kProductMutex, msg::kProductRunning},
      {"data selection", &AcquireToolsInstance, kToolsMutex, msg::kAlreadyRunning},
      {"data selection", &AcquireToolsInstance, kWizardMutex, msg::kWizardRunning},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.program) + " beside " + row.mutex);
    testing::TempDir dir;
    testing::ScriptedUi ui;
    {
      Holder other(dir.path(), row.mutex);
      EXPECT_FALSE(row.acquire(ui, dir.path()));
    }
    EXPECT_EQ(ui.lines(), std::vector<std::string>{std::string("information: ") + row.message});
    ui.clear();
    auto held = row.acquire(ui, dir.path());
    EXPECT_TRUE(held);
    EXPECT_TRUE(ui.lines().empty());
  }
}

// While this process holds the lock of the first program, the start of `second` in a process
// of its own is refused with `message`.
void expectRefusedInAnotherProcess(Acquire first, Acquire second, const char* message) {
  testing::TempDir dir;
  testing::ScriptedUi ui;
  auto held = first(ui, dir.path());
  ASSERT_TRUE(held);
  pid_t pid = fork();
  if (pid == 0) {
    testing::ScriptedUi other;
    const bool refused = !second(other, dir.path()) && other.lines().size() == 1 &&
                         other.lines()[0] == std::string("information: ") + message;
    _exit(refused ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ProgramEntry, ASecondWizardIsRefusedWhileTheFirstRuns) {
  expectRefusedInAnotherProcess(&AcquireInstance, &AcquireInstance, msg::kAlreadyRunning);
}

TEST(ProgramEntry, TheWizardIsRefusedWhileTheDataProgramHoldsTheToolsLock) {
  expectRefusedInAnotherProcess(&AcquireToolsInstance, &AcquireInstance, msg::kToolsRunning);
}

}  // namespace
}  // namespace zr
