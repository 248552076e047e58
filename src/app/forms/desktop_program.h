// The pieces every desktop program of this system needs around its windows: whether a display
// is there at all, the desktop's window metrics for the library's dialogs, the end of the event
// loop on request, and a termination request (SIGTERM, SIGINT, SIGHUP) that closes the windows
// as the window frame would, so the program's normal end runs.
#pragma once

#include <vector>

class QApplication;

namespace zr {

class QtUiPort;
struct TGengoRec;
struct TSystemDef;

/// DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM is set.
bool HasDisplay();

/// The entry of a desktop program: "--help" (or "-h") alone prints `usage` and gives 0; without
/// a display `noDisplay` goes to the error stream and gives 2; otherwise `run` runs.
int DesktopProgramMain(int argc, char** argv, const char* usage, const char* noDisplay, int (*run)(int, char**));

/// The program's name for the desktop: the application's name, and its desktop entry and icon,
/// which an installation names after the program.
void NameDesktopProgram(const char* program);

/// The desktop's window metrics the library's dialogs size themselves by.
void RecordWindowMetrics(TSystemDef& sys);

/// Ends the event loop from wherever the request comes (also from inside a modal dialog, or
/// before the loop runs): the normal end of the program follows.
void QuitLater(int exitCode);

/// The era table of the system database, read at the logon, for the dates the dialogs show.
void UseEras(QtUiPort& ui, const std::vector<TGengoRec>& eras);

/// From now on a termination signal closes every window and ends the event loop.
void QuitOnTerminationSignals(QApplication& app);

}  // namespace zr
