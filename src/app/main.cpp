// zeimon-rendo: the wizard that creates the linkage file for the corporate-tax application's
// depreciation schedules from one data set of the accounting product.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include <csignal>
#include <unistd.h>

#include <QApplication>
#include <QIcon>
#include <QMenuBar>
#include <QSocketNotifier>
#include <QStyle>
#include <QThread>

#include "app/forms/app_ini_create_dialog.h"
#include "app/forms/logon_dialog.h"
#include "app/bsdi_data_store.h"
#include "app/creation_modules.h"
#include "app/data_sentaku_module.h"
#include "app/export_session.h"
#include "app/forms/wizard_window.h"
#include "app/messages.h"
#include "app/program_entry.h"
#include "app/shared_data_exchange.h"
#include "app/wizard_hooks.h"
#include "app/wizard_presenter.h"
#include "creation/forms/kihon_wiz_window.h"
#include "data/failure_log.h"
#include "data/system_def.h"
#include "library/forms/module_dialog.h"
#include "library/module_registry.h"
#include "library/periphery_modules.h"
#include "library/forms/qt_ui_port.h"
#include "platform/environment.h"
#include "platform/known_folders.h"
#include "platform/registry_store.h"
#include "selection/data_list_kensaku_box.h"
#include "selection/data_syosai_info_box.h"
#include "selection/forms/data_sentaku_dialog.h"
#include "selection/forms/server_sentaku_dialog.h"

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

// The data communication of the library, created on first use with the wizard as owner; only
// its two cloud-share operations are asked.
class CloudShare final {
 public:
  explicit CloudShare(zr::UiPort& ui) : m_ui(ui) {}
  int operator()(bool closing, const std::string& folder) {
    if (!m_form) m_form = std::make_unique<zr::TfmDataTusin>(zr::BsdiServices(m_ui), zr::ModuleViewFactory{});
    return closing ? m_form->CloudShareSend(folder) : m_form->CloudShareReceive(folder);
  }

 private:
  zr::UiPort& m_ui;
  std::unique_ptr<zr::TfmDataTusin> m_form;
};

int run(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("zeimon-rendo"));
  // The installed desktop entry and icon carry the program's name.
  QGuiApplication::setDesktopFileName(QStringLiteral("zeimon-rendo"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("zeimon-rendo")));
  zr::QtUiPort ui;
  const zr::SystemEnvironment env;
  const zr::KnownFolders folders(env);
  const std::string runtime = folders.runtimeDir();

  const auto instance = zr::AcquireInstance(ui, runtime);
  if (!instance) return 1;
  QApplication::setApplicationDisplayName(QString::fromUtf8(zr::msg::kApplicationTitle));

  zr::LibraryState state;
  state.AppVersion = ZR_APP_VERSION;
  const zr::SystemClock clock;
  // The export session: job, data module, logon, opening, export and release. A fatal database
  // error ends the event loop, so the normal end runs.
  zr::ExportSession session({ui, env, state, clock, zr::RegistryStore::defaultPath(env), &zr::LogonDialog::create,
                             &zr::AppIniCreateDialog::create, &recordWindowMetrics, [] { quitLater(1); }});

  // The library dialogs keep their window sizes and the processing history in the databases.
  zr::BsdiDataStore stores(session.dm(), env, clock);
  zr::ModuleRegistry modules;
  zr::LibraryModuleDeps moduleDeps{ui, state.hooks.HostQueryHook, &zr::MakeModuleDialog};
  moduleDeps.sizes = &stores;
  moduleDeps.history = &stores;
  moduleDeps.opCode = &state.sys.OpCode;
  zr::RegisterLibraryModules(modules, moduleDeps);
  // The data selection works on the session's data module, which exists from here on.
  zr::FillDataSentakuModule(
      modules, {ui, state.hooks.HostQueryHook, session, &zr::DataSentakuDialog::create, &stores, &stores,
                &zr::DataSentakuDialog::createSearchView, &zr::DataSentakuDialog::createDetailsView,
                [&stores, &state](const std::vector<zr::TDataListRec>& rows) {
                  zr::DataSentakuDialog::printList(&stores, state.sys.OpCode, state.sys.CommonDir, rows);
                },
                [](zr::TServerSentakuBox& box) -> std::unique_ptr<zr::TServerSentakuBoxView> {
                  return std::make_unique<zr::ServerSentakuDialog>(box, QApplication::activeModalWidget());
                },
                [&stores, &state](const std::vector<zr::TDataListRec>& rows) {
                  zr::DataSentakuDialog::printList(&stores, state.sys.OpCode, state.sys.CommonDir, rows, true);
                }});
  // The data-set creation that the data selection's F3 starts by name.
  zr::RegisterCreationModules(modules, {ui, state.hooks.HostQueryHook, session, clock,
                                        &zr::creation::KihonWizWindow::create, &stores, &stores});
  zr::WizardHooks hooks(state, ui, env, modules);
  hooks.AttachDataModule(session.dm());

  CloudShare cloud(ui);
  zr::SharedDataExchange shared(session.dm(), env);
  zr::WizardWindow window;
  zr::WizardPresenter presenter({ui, env, state, &window, runtime, session, &hooks,
                                 [&cloud](bool closing, const std::string& folder) { return cloud(closing, folder); },
                                 &shared,
                                 [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); }});
  window.setPresenter(&presenter);
  // Once the form was created, whatever happens the end runs: the data set and the logon are
  // released, the settings written and a calling program gets its window back and a result.
  struct FormEnd {
    zr::WizardPresenter& presenter;
    ~FormEnd() { presenter.FormDestroy(); }
  };
  try {
    // Qt has taken its own options out of argv by now.
    const std::vector<std::string> args(argv + 1, argv + argc);
    const bool created = presenter.FormCreate(args);
    const FormEnd end{presenter};
    if (!created) return 1;
    QApplication::setApplicationDisplayName(QString::fromStdString(presenter.Caption));

    if (!session.StartUp()) return 1;
    window.setFirstShowHandler([&session, &ui] {
      if (!session.LogOnWithDialog()) {
        quitLater(1);
        return;
      }
      std::vector<zr::EraStart> eras;
      for (const zr::TGengoRec& era : session.startUp().Operator.Eras) eras.push_back({era.Name, era.StartDate});
      ui.setEras(std::move(eras));
    });
    quitOnTerminationSignals(app);
    window.show();
    return QApplication::exec();
  } catch (const std::exception& e) {
    ui.error(e.what());
    return 2;
  }
}

constexpr const char* kUsage =
    "使い方:\n"
    "  zeimon-rendo                      ウィザード「連動ﾃﾞｰﾀの作成」を開きます\n"
    "  zeimon-rendo 窓,メッセージ,機能,ファイル\n"
    "                                    呼び出し元のプログラムから起動します (4 項目をカンマで区切った 1 つの引数)\n"
    "  zeimon-rendo --help               この説明を表示します\n"
    "\n"
    "ルミナ財務のオペレータでログインし、選んだデータの減価償却資産を 法人税のゼイモン（減価償却）の\n"
    "中間ファイル (XML, Shift_JIS) に出力します。呼び出し元から起動されたときは、ファイルの指定を省き、\n"
    "結果 (0 作成, 1 取消, 2 失敗) を呼び出し元の窓に返します。\n"
    "\n"
    "  窓          呼び出し元の窓の番号 (整数)\n"
    "  メッセージ  結果を知らせるメッセージ番号 (整数)\n"
    "  機能        呼び出し元の機能番号 (整数; FUNCTIONID)\n"
    "  ファイル    作成する中間ファイル\n"
    "\n"
    "Qt の標準の指定 (-platform など) も使えます。表示には DISPLAY または WAYLAND_DISPLAY が必要です。\n"
    "共通フォルダは ZEIMON_COMMON_APPDATA (既定 /var/lib)、レジストリは ZEIMON_REGISTRY\n"
    "(既定 /etc/zeimon/registry.ini) です。\n"
    "\n"
    "終了コード:\n"
    "  0  ウィザードを閉じて終了した\n"
    "  1  起動できなかった (二重起動, 会計プログラムの実行中, ログインの失敗, 引数の誤りなど)\n"
    "  2  表示がない、または予期しないエラー\n"
    "\n"
    "例:\n"
    "  zeimon-rendo\n"
    "  xvfb-run -a zeimon-rendo\n"
    "  zeimon-rendo 4711,1024,1,/home/keiri/HJ19.xml\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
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
