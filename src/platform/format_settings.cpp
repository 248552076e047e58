/*
 * Keeps the short date format and its separator in one lazily created, mutex-guarded object, so
 * both are always read and replaced together.
 */
#include "platform/format_settings.h"

#include <mutex>

namespace zr {

namespace {

struct Settings {
  std::mutex lock;
  std::string shortDate = kInitialShortDateFormat;
  char separator = kInitialDateSeparator;
};

Settings& settings() {
  static Settings s;
  return s;
}

}  // namespace

std::string ShortDateFormat() {
  Settings& s = settings();
  const std::lock_guard guard(s.lock);
  return s.shortDate;
}

char DateSeparator() {
  Settings& s = settings();
  const std::lock_guard guard(s.lock);
  return s.separator;
}

void SetShortDateFormat(const std::string& format, char separator) {
  Settings& s = settings();
  const std::lock_guard guard(s.lock);
  s.shortDate = format;
  s.separator = separator;
}

// The format is copied under the lock and then used after the lock is released.
std::string FormatShortDate(DateTime value) { return formatDateTime(ShortDateFormat(), value.datePart()); }

}  // namespace zr
