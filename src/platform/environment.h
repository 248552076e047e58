// The process environment and the clock, injected wherever a rule depends on them, so that
// tests point folders, the registry store and "now" at a temporary folder and a fixed time.
// SystemEnvironment and SystemClock are the real ones; they never throw.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/date_time.h"

namespace zr {

class Environment {
 public:
  virtual ~Environment() = default;
  /// The value of an environment variable; nullopt when it is not set.
  virtual std::optional<std::string> variable(const std::string& name) const = 0;
  /// This computer's name; empty when the system gives none.
  virtual std::string hostName() const = 0;
  /// The login name of the user; empty when the system gives none.
  virtual std::string userName() const = 0;
  /// The user's home folder; empty when unknown.
  virtual std::string homeDir() const = 0;
  /// Full path of the running program file.
  virtual std::string programPath() const = 0;
};

class SystemEnvironment final : public Environment {
 public:
  std::optional<std::string> variable(const std::string& name) const override;
  std::string hostName() const override;
  std::string userName() const override;
  std::string homeDir() const override;
  std::string programPath() const override;
};

/// An environment of fixed values, for tests and for tools that run with a prepared setting.
class FixedEnvironment final : public Environment {
 public:
  std::map<std::string, std::string> variables;
  std::string host = "testhost";
  std::string user = "tester";
  std::string home;
  std::string program = "/opt/zeimon/bin/zeimon-rendo";

  std::optional<std::string> variable(const std::string& name) const override;
  std::string hostName() const override { return host; }
  std::string userName() const override { return user; }
  std::string homeDir() const override { return home; }
  std::string programPath() const override { return program; }
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime now() const = 0;
};

/// Local time of this computer.
class SystemClock final : public Clock {
 public:
  DateTime now() const override;
};

class FixedClock final : public Clock {
 public:
  explicit FixedClock(DateTime value) : m_value(value) {}
  DateTime now() const override { return m_value; }
  void set(DateTime value) { m_value = value; }

 private:
  DateTime m_value;
};

}  // namespace zr
