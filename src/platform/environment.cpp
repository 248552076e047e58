/*
 * Supplies facts about the running process. SystemEnvironment reads the live environment and the
 * user database, and its lookups other than variable() return an empty string when the system
 * gives nothing. FixedEnvironment answers variables from its map. SystemClock reports local
 * wall-clock time as a DateTime.
 */
#include "platform/environment.h"

#include <array>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <pwd.h>
#include <sys/time.h>
#include <unistd.h>

namespace zr {

std::optional<std::string> SystemEnvironment::variable(const std::string& name) const {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string SystemEnvironment::hostName() const {
  std::array<char, 256> buf{};
  // The buffer is zeroed and one byte is held back, so the name stays terminated even when
  // gethostname truncates it.
  if (gethostname(buf.data(), buf.size() - 1) != 0) return {};
  return std::string(buf.data());
}

std::string SystemEnvironment::userName() const {
  if (const passwd* pw = getpwuid(geteuid()); pw != nullptr && pw->pw_name != nullptr) return pw->pw_name;
  if (const char* user = std::getenv("USER")) return user;
  return {};
}

std::string SystemEnvironment::homeDir() const {
  // An empty HOME counts as unset and falls through to the passwd entry.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* pw = getpwuid(geteuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
  return {};
}

std::string SystemEnvironment::programPath() const {
  std::error_code ec;
  // /proc/self/exe is the Linux link to the running executable; any error gives an empty path.
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : path.string();
}

std::optional<std::string> FixedEnvironment::variable(const std::string& name) const {
  if (auto it = variables.find(name); it != variables.end()) return it->second;
  return std::nullopt;
}

DateTime SystemClock::now() const {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  const std::time_t seconds = tv.tv_sec;
  std::tm local{};
  localtime_r(&seconds, &local);
  // A leap second (tm_sec 60) is clamped to 59 because fromYmdHms rejects it; any other rejection
  // yields day 0 at 00:00.
  return DateTime::fromYmdHms(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                              local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec,
                              static_cast<int>(tv.tv_usec / 1000))
      .value_or(DateTime());
}

}  // namespace zr
