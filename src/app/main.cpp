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
#include <QIcon>
#include <QMenuBar>
#include <QSocketNotifier>
#include <QStyle>

#include "app/forms/app_ini_create_dialog.h"
#include "app/forms/logon_dialog.h"
#include "app/forms/wizard_window.h"
#include "app/messages.h"
#include "app/program_entry.h"
#include "app/wizard_presenter.h"
#include "app/wizard_hooks.h"
#include "app/wizard_start_up.h"
#include "data/acc_info.h"
#include "data/data_module.h"
#include "data/embedded_engine.h"
#include "data/failure_log.h"
#include "data/system_def.h"
#include "export/hojin_zei_genka19_data_make.h"
#include "export/hojin_zei_genka_data_export.h"
#include "library/forms/module_dialog.h"
#include "library/module_registry.h"
#include "library/periphery_modules.h"
#include "library/forms/qt_ui_port.h"
#include "platform/environment.h"
#include "platform/known_folders.h"
#include "platform/registry_store.h"
#include "selection/data_set_marking.h"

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

// Ends the event loop from wherever the request comes (also from inside a modal dialog, or
// before the loop runs): the normal end of the program follows.
void quitLater(int exitCode) {
  QMetaObject::invokeMethod(qApp, [exitCode] { QApplication::exit(exitCode); }, Qt::QueuedConnection);
}

// The desktop's window metrics the library's dialogs size themselves by.
void recordWindowMetrics(zr::TSystemDef& sys) {
  const QStyle* style = QApplication::style();
  sys.CaptionHeight = style->pixelMetric(QStyle::PM_TitleBarHeight);
  sys.FrameHeight = style->pixelMetric(QStyle::PM_DefaultFrameWidth);
  sys.MenuHeight = QMenuBar().sizeHint().height();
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
  // The installed desktop entry and icon carry the program's name.
  QGuiApplication::setDesktopFileName(QStringLiteral("zeimon-rendo"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("zeimon-rendo")));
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
    zr::TACCINF accInf;
    // The data module and the start-up come after the form's creation; the export job reaches
    // them only when the wizard finishes, through these.
    zr::TDM* dataModule = nullptr;
    const zr::WizardStartUp* startUpDone = nullptr;

    zr::ModuleRegistry modules;
    zr::RegisterLibraryModules(modules, {ui, state.hooks.HostQueryHook, &zr::MakeModuleDialog});
    zr::WizardHooks hooks(state, ui, env, modules);

    zr::WizardWindow window;
    auto makeLoader = [&]() -> std::unique_ptr<zr::IDataMaker> {
      return std::make_unique<zr::THojinZeiGenka19DataMake>(*dataModule, accInf, startUpDone->Operator.Eras, ui);
    };
    zr::WizardPresenter presenter({ui, env, state, &window, runtime, zr::RegistryStore::defaultPath(env),
                                   [&env, makeLoader](const zr::ExportJobSetup& setup) {
                                     return std::make_unique<zr::THojinZeiGenkaDataExport>(env, setup, makeLoader);
                                   },
                                   &hooks});
    window.setPresenter(&presenter);
    // Qt has taken its own options out of argv by now.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!presenter.FormCreate(args)) return 1;
    QApplication::setApplicationDisplayName(QString::fromStdString(presenter.Caption));

    // The data module and its failure log live for the whole run. A fatal database error ends
    // the event loop, so the normal end runs.
    const zr::SystemClock clock;
    zr::FailureLog failureLog(
        state, ui, env, clock,
        [&dataModule] { return dataModule != nullptr ? dataModule->IBDatabaseDAT.databaseName() : std::string(); },
        [] { quitLater(1); });
    zr::TDM dm(state, ui, failureLog, env);
    dataModule = &dm;
    hooks.AttachDataModule(dm);
    zr::InstallDataSetMarking(dm, accInf, env);

    zr::WizardStartUp startUp({ui, env, state, dm, &zr::LogonDialog::create, &zr::AppIniCreateDialog::create,
                               [&env](const zr::TSystemDef& sys) { zr::PrepareEmbeddedEngine(env, sys); },
                               &recordWindowMetrics});
    if (!startUp.StartUp()) {
      presenter.FormDestroy();
      return 1;
    }
    startUpDone = &startUp;
    window.setFirstShowHandler([&startUp, &ui] {
      if (!startUp.FormShowFirst()) {
        quitLater(1);
        return;
      }
      std::vector<zr::EraStart> eras;
      for (const zr::TGengoRec& era : startUp.Operator.Eras) eras.push_back({era.Name, era.StartDate});
      ui.setEras(std::move(eras));
    });
    quitOnTerminationSignals(app);
    window.show();
    const int rc = QApplication::exec();
    zr::UninstallDataSetMarking(dm);
    startUp.LogOff();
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
