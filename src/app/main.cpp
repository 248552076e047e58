// zeimon-rendo: the wizard that creates the linkage file for the corporate-tax application's
// depreciation schedules from one data set of the accounting product.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QThread>

#include "app/forms/app_ini_create_dialog.h"
#include "app/forms/desktop_program.h"
#include "app/forms/library_host.h"
#include "app/forms/logon_dialog.h"
#include "app/export_session.h"
#include "app/forms/wizard_window.h"
#include "app/messages.h"
#include "app/program_entry.h"
#include "app/shared_data_exchange.h"
#include "app/wizard_hooks.h"
#include "app/wizard_presenter.h"
#include "data/failure_log.h"
#include "data/system_def.h"
#include "library/periphery_modules.h"
#include "library/forms/qt_ui_port.h"
#include "platform/environment.h"
#include "platform/known_folders.h"
#include "platform/registry_store.h"

namespace {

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
  zr::NameDesktopProgram("zeimon-rendo");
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
                             &zr::AppIniCreateDialog::create, &zr::RecordWindowMetrics, [] { zr::QuitLater(1); }});

  // The library's modules by name on their windows, and the hook procedures FormCreate installs.
  zr::LibraryHost host(ui, state, session, clock);

  CloudShare cloud(ui);
  zr::SharedDataExchange shared(session.dm(), env);
  zr::WizardWindow window;
  zr::WizardPresenter presenter({ui, env, state, &window, runtime, session, &host.hooks(),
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
        zr::QuitLater(1);
        return;
      }
      zr::UseEras(ui, session.startUp().Operator.Eras);
    });
    zr::QuitOnTerminationSignals(app);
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
  return zr::DesktopProgramMain(argc, argv, kUsage,
                                "zeimon-rendo: the wizard needs a display (DISPLAY or WAYLAND_DISPLAY is not set).\n"
                                "  Run it in a virtual display: xvfb-run -a zeimon-rendo\n"
                                "  or use the headless export: zeimon-export --help\n",
                                &run);
}
