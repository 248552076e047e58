/*
 * Starts this build's programs as child processes for tests through posix_spawn, with an
 * environment made from the test's own plus overrides, input from /dev/null and both output
 * streams sent to files named after errFile. spawn does the start and returns the child's id or
 * -1, and finished turns a wait status and the two files into a ProgramRun. RunBuiltProgram waits
 * for the child at once. BuiltProgram holds the id until stop or its destructor signals and reaps
 * the child; stop then sets m_pid to -1, so nothing is signalled twice.
 */
#include "testsupport/program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "testsupport/test_files.h"

extern char** environ;

namespace zr::testing {

namespace {

int spawn(const std::string& program, const std::vector<std::string>& args,
          const std::map<std::string, std::string>& vars, const std::string& errFile) {
  std::vector<std::string> envs;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    // Inherited entries named in vars are dropped, so each such variable is passed once, with the
    // given value; an entry without '=' is compared whole.
    if (vars.count(entry.substr(0, entry.find('='))) == 0) envs.push_back(entry);
  }
  for (const auto& [k, v] : vars) envs.push_back(k + "=" + v);
  std::vector<char*> envp;
  // Pointers are taken only once envs is complete, since a later push_back could move the strings
  // and leave earlier pointers dangling.
  for (auto& s : envs) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string path = BuiltProgramsDir() + "/" + program;
  std::vector<std::string> argStore{path};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string outFile = errFile + ".out";
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // With input from /dev/null, a program that reads it sees end of file at once instead of
  // waiting.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

ProgramRun finished(int status, const std::string& errFile) {
  ProgramRun r;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = fileBytes(errFile);
  r.out = fileBytes(errFile + ".out");
  return r;
}

}  // namespace

std::string BuiltProgramsDir() {
  const char* build = std::getenv("ZR_BUILD_DIR");
  // With ZR_BUILD_DIR unset the folder is "./bin", relative to the working directory.
  return std::string(build != nullptr ? build : ".") + "/bin";
}

ProgramRun RunBuiltProgram(const std::string& program, const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& vars, const std::string& errFile) {
  const int pid = spawn(program, args, vars, errFile);
  if (pid <= 0) return finished(-1, errFile);
  int status = 0;
  waitpid(pid, &status, 0);
  return finished(status, errFile);
}

BuiltProgram::BuiltProgram(const std::string& program, const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& vars, const std::string& errFile)
    : m_pid(spawn(program, args, vars, errFile)), m_errFile(errFile) {}

BuiltProgram::~BuiltProgram() {
  if (m_pid <= 0) return;
  kill(m_pid, SIGKILL);
  // Waiting after the kill reaps the child, so no finished process stays behind.
  waitpid(m_pid, nullptr, 0);
}

ProgramRun BuiltProgram::stop(int signal, int seconds) {
  if (m_pid <= 0) return finished(-1, m_errFile);
  kill(m_pid, signal);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  // Polls every 50 ms without blocking; with seconds 2 that is about 40 checks before the forced
  // kill.
  while (waitpid(m_pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
      m_pid = -1;
      return finished(-1, m_errFile);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  m_pid = -1;
  return finished(status, m_errFile);
}

}  // namespace zr::testing
