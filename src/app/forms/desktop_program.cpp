/*
 * Process-level helpers shared by the desktop programs. DesktopProgramMain handles --help and a
 * missing display before any Qt object exists. The naming, window-metric and era setup need the
 * QApplication to exist. QuitLater posts its exit through the event loop. QuitOnTerminationSignals
 * uses a self-pipe: the signal handler only writes a byte, and a socket notifier in the event loop
 * reads it and closes the windows.
 */
#include "app/forms/desktop_program.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include <QApplication>
#include <QIcon>
#include <QMenuBar>
#include <QSocketNotifier>
#include <QStyle>

#include "data/acc_helpers.h"
#include "data/system_def.h"
#include "library/forms/qt_ui_port.h"

namespace zr {

namespace {

// The signal handler only writes a byte into this pipe; the event loop reads it.
int g_signalPipe[2] = {-1, -1};

// Only write() is called here, because it is async-signal-safe; each signal puts one byte into the
// pipe and so wakes the notifier, and a failed write is ignored.
void onSignal(int) {
  const char c = 1;
  (void)!write(g_signalPipe[1], &c, 1);
}

}  // namespace

bool HasDisplay() {
  // Any one of the three variables set to a non-empty value counts; a variable set to an empty
  // string counts as unset.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* v = std::getenv(name);
    if (v != nullptr && *v != '\0') return true;
  }
  return false;
}

int DesktopProgramMain(int argc, char** argv, const char* usage, const char* noDisplay, int (*run)(int, char**)) {
  // Only the exact single argument is recognised; --help alongside other arguments goes on to the
  // display check and run.
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::fputs(usage, stdout);
    return 0;
  }
  if (!HasDisplay()) {
    std::fputs(noDisplay, stderr);
    return 2;
  }
  return run(argc, argv);
}

void NameDesktopProgram(const char* program) {
  const QString name = QString::fromUtf8(program);
  QApplication::setApplicationName(name);
  QGuiApplication::setDesktopFileName(name);
  QApplication::setWindowIcon(QIcon::fromTheme(name));
}

void RecordWindowMetrics(TSystemDef& sys) {
  const QStyle* style = QApplication::style();
  sys.CaptionHeight = style->pixelMetric(QStyle::PM_TitleBarHeight);
  sys.FrameHeight = style->pixelMetric(QStyle::PM_DefaultFrameWidth);
  // A temporary menu bar is built only to read its preferred height, which requires the
  // QApplication to exist.
  sys.MenuHeight = QMenuBar().sizeHint().height();
}

void QuitLater(int exitCode) {
  // The queued connection posts the call instead of running it now; the posted exit runs on
  // whichever event loop processes it next.
  QMetaObject::invokeMethod(qApp, [exitCode] { QApplication::exit(exitCode); }, Qt::QueuedConnection);
}

void UseEras(QtUiPort& ui, const std::vector<TGengoRec>& eras) {
  std::vector<EraStart> starts;
  for (const TGengoRec& era : eras) starts.push_back({era.Name, era.StartDate});
  ui.setEras(std::move(starts));
}

void QuitOnTerminationSignals(QApplication& app) {
  // If the pipe cannot be created, no handlers are installed and the three signals keep their
  // default action.
  if (pipe(g_signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
    char c;
    (void)!read(g_signalPipe[0], &c, 1);
    // Closing the windows first lets their close handlers run before quit ends the event loop.
    app.closeAllWindows();
    QApplication::quit();
  });
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  // One handler serves all three signals, and the empty mask blocks no other signal while it runs.
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
}

}  // namespace zr
