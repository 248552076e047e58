// zeimon-rendo: the wizard that creates the linkage file for the corporate-tax application's
// depreciation schedules from one data set of the accounting product.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include <csignal>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>

#include "app/forms/wizard_window.h"
#include "app/messages.h"
#include "app/program_entry.h"
#include "app/wizard_presenter.h"
#include "data/system_def.h"
#include "export/hojin_zei_genka_data_export.h"
#include "library/forms/qt_ui_port.h"
#include "platform/environment.h"
#include "platform/known_folders.h"
#include "platform/registry_store.h"

namespace {

// A termination request (SIGTERM, SIGINT, SIGHUP) ends the event loop like a close from the
// window frame, so the normal end runs: the settings are written and a calling program still
// gets its answer.
int g_signalPipe[2] = {-1, -1};

void onSignal(int) {
  const char c = 1;
  (void)!write(g_signalPipe[1], &c, 1);
}

void quitOnTerminationSignals(QApplication& app) {
  if (pipe(g_signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
    char c;
    (void)!read(g_signalPipe[0], &c, 1);
    app.closeAllWindows();
    QApplication::quit();
  });
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
}

bool hasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* v = std::getenv(name);
    if (v != nullptr && *v != '\0') return true;
  }
  return false;
}

int run(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("zeimon-rendo"));
  zr::QtUiPort ui;
  try {
    const zr::SystemEnvironment env;
    const zr::KnownFolders folders(env);
    const std::string runtime = folders.runtimeDir();

    const auto instance = zr::AcquireInstance(ui, runtime);
    if (!instance) return 1;
    QApplication::setApplicationDisplayName(QString::fromUtf8(zr::msg::kApplicationTitle));

    zr::LibraryState state;
    state.AppVersion = ZR_APP_VERSION;
    zr::WizardWindow window;
    zr::WizardPresenter presenter({ui, env, state, &window, runtime, zr::RegistryStore::defaultPath(env),
                                   [&env](const zr::ExportJobSetup& setup) {
                                     return std::make_unique<zr::THojinZeiGenkaDataExport>(env, setup);
                                   }});
    window.setPresenter(&presenter);
    // Qt has taken its own options out of argv by now.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!presenter.FormCreate(args)) return 1;
    QApplication::setApplicationDisplayName(QString::fromStdString(presenter.Caption));
    quitOnTerminationSignals(app);
    window.show();
    const int rc = QApplication::exec();
    presenter.FormDestroy();
    return rc;
  } catch (const std::exception& e) {
    ui.error(e.what());
    return 2;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (!hasDisplay()) {
    std::fputs(
        "zeimon-rendo: the wizard needs a display (DISPLAY or WAYLAND_DISPLAY is not set).\n"
        "  Run it in a virtual display: xvfb-run -a zeimon-rendo\n"
        "  or use the headless export: zeimon-export --help\n",
        stderr);
    return 2;
  }
  return run(argc, argv);
}
