// zeimon-data: the data selection of the accounting product with every maintenance function
// (save, restore, copy, create, delete, places), as the product's menu opens it.
#include <cstdio>
#include <exception>
#include <string>

#include <QApplication>

#include "app/forms/app_ini_create_dialog.h"
#include "app/forms/desktop_program.h"
#include "app/forms/logon_dialog.h"
#include "app/program_entry.h"
#include "library/forms/qt_ui_port.h"
#include "platform/environment.h"
#include "platform/known_folders.h"
#include "platform/registry_store.h"
#include "tools/data/data_program.h"

namespace {

constexpr const char* kUsage =
    "使い方:\n"
    "  zeimon-data            「データの選択」を開きます\n"
    "  zeimon-data --help     この説明を表示します\n"
    "\n"
    "ルミナ財務のオペレータでログインし、会計データの一覧 (データ選択) を開きます。管理者はここで\n"
    "データを保存 (F6)、復元 (F7)、コピーと貼り付け (F2)、新規作成 (F3)、削除 (F5) し、印刷 (F8)、\n"
    "詳細情報と再構築 (情報)、共有データ領域の取得と保管、データの場所の設定 (サーバー) を行います。\n"
    "F12 でデータを選ぶと、そのデータフォルダを標準出力に表示して終了します。\n"
    "起動している間は 連動ﾃﾞｰﾀの作成 (zeimon-rendo) を起動できません。\n"
    "\n"
    "Qt の標準の指定 (-platform など) も使えます。表示には DISPLAY または WAYLAND_DISPLAY が必要です。\n"
    "共通フォルダは ZEIMON_COMMON_APPDATA (既定 /var/lib)、レジストリは ZEIMON_REGISTRY\n"
    "(既定 /etc/zeimon/registry.ini) です。\n"
    "\n"
    "終了コード:\n"
    "  0  データ選択を閉じて終了した (選んだかどうかによらない)\n"
    "  1  起動できなかった (二重起動, 会計プログラムやウィザードの実行中, ログインの失敗など)\n"
    "  2  表示がない、引数の誤り、または予期しないエラー\n";

int run(int argc, char** argv) {
  QApplication app(argc, argv);
  // Qt has taken its own options out of argv by now.
  if (argc > 1) {
    std::fprintf(stderr, "zeimon-data: 不正な引数です: %s\n\n%s", argv[1], kUsage);
    return 2;
  }
  zr::NameDesktopProgram("zeimon-data");
  // From the start, so that a request that comes before any window ends the program at the
  // first one, as a close of it does.
  zr::QuitOnTerminationSignals(app);
  zr::QtUiPort ui;
  const zr::SystemEnvironment env;
  const zr::KnownFolders folders(env);

  // Held until the end: the wizard refuses to start beside the product's tools.
  const auto tools = zr::AcquireToolsInstance(ui, folders.runtimeDir());
  if (!tools) return 1;
  QApplication::setApplicationDisplayName(QString::fromUtf8(zr::kDataProgramTitle));

  const zr::SystemClock clock;
  try {
    zr::DataProgram program({ui, env, clock, zr::RegistryStore::defaultPath(env), &zr::LogonDialog::create,
                             &zr::AppIniCreateDialog::create, &zr::RecordWindowMetrics, [] { zr::QuitLater(1); }});
    if (!program.Start()) return 1;
    if (!program.LogOn()) return 1;
    zr::UseEras(ui, program.session().startUp().Operator.Eras);
    // Closing the dialog ends the program; a chosen data set is named for a script.
    if (program.SelectData() == 1) std::printf("%s\n", program.state().sys.DataDir.c_str());
    return 0;
  } catch (const std::exception& e) {
    ui.error(e.what());
    return 2;
  }
}

}  // namespace

int main(int argc, char** argv) {
  return zr::DesktopProgramMain(argc, argv, kUsage,
                                "zeimon-data: the data selection needs a display (DISPLAY or WAYLAND_DISPLAY is not set).\n"
                                "  Run it in a virtual display: xvfb-run -a zeimon-data\n",
                                &run);
}
