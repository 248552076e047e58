// The programs of this build (ZR_BUILD_DIR/bin) as a test runs them: in a process of their own,
// with the test's environment plus the variables given, standard input from /dev/null and
// standard output and error into files. RunBuiltProgram waits for the end; BuiltProgram keeps a
// window program running until the test stops it with a signal.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace zr::testing {

struct ProgramRun {
  int status = -1;  ///< the exit status; -1 when the program did not start or did not exit
  std::string err;
  std::string out;
};

/// The folder of this build's programs.
std::string BuiltProgramsDir();

/// Runs `program` with `args`; standard error goes to `errFile`, standard output to
/// `errFile` + ".out".
ProgramRun RunBuiltProgram(const std::string& program, const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& vars, const std::string& errFile);

class BuiltProgram final {
 public:
  /// Starts `program` as RunBuiltProgram does, without waiting.
  BuiltProgram(const std::string& program, const std::vector<std::string>& args,
               const std::map<std::string, std::string>& vars, const std::string& errFile);
  /// Kills a program that is still running.
  ~BuiltProgram();
  BuiltProgram(const BuiltProgram&) = delete;
  BuiltProgram& operator=(const BuiltProgram&) = delete;

  bool started() const { return m_pid > 0; }
  /// Sends `signal` and waits up to `seconds` for the end; the status is -1 when it did not end
  /// (it is then killed).
  ProgramRun stop(int signal, int seconds);

 private:
  int m_pid = -1;
  std::string m_errFile;
};

}  // namespace zr::testing
