// FormatSettings: the process-wide date format of the accounting library, the form in which
// dates are written when no pattern is given. Every library dialog sets it to "YYYY/MM/DD" with
// the separator "/" when it is created, and that setting then holds for the whole process.
// Reads and writes are guarded, so a worker thread may format dates while a dialog is built.
#pragma once

#include <string>

#include "platform/date_time.h"

namespace zr {

/// The short date format before any library dialog was created (the ISO form of the C locale).
inline constexpr const char* kInitialShortDateFormat = "yyyy-mm-dd";
inline constexpr char kInitialDateSeparator = '-';

/// The short date format of the library dialogs.
inline constexpr const char* kLibraryShortDateFormat = "YYYY/MM/DD";
inline constexpr char kLibraryDateSeparator = '/';

std::string ShortDateFormat();
char DateSeparator();
void SetShortDateFormat(const std::string& format, char separator);
/// The date part of `value` in the process-wide short date format.
std::string FormatShortDate(DateTime value);

}  // namespace zr
