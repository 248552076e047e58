// zeimon-export: the export of the wizard without a window, for scripts and batch runs.
//   zeimon-export --operator CODE --data FOLDER --out FILE [--function-id N]
// Exit status 0 file created, 1 stopped with information (no asset), 2 failed or refused,
// 3 file created but the data set's information file could not be written (not released).
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <string>
#include <thread>

#include "data/data_module.h"
#include "platform/environment.h"
#include "tools/export/console_ui.h"
#include "tools/export/headless_export.h"

namespace {

constexpr const char* kUsage =
    "使い方: zeimon-export --operator コード --data データフォルダ --out 中間ファイル [--function-id 番号]\n"
    "\n"
    "  --operator N      ログインするオペレータコード\n"
    "  --data FOLDER     連動元の会計データのフォルダ\n"
    "  --out FILE        作成する中間ファイル (XML, Shift_JIS)\n"
    "  --function-id N   呼び出し元の機能番号 (FUNCTIONID; 既定 1)\n"
    "\n"
    "オペレータのパスワードは環境変数 ZEIMON_PASSWORD、なければ端末から入力します。\n"
    "データパスワードが設定されたデータは ZEIMON_DATA_PASSWORD、なければ端末から入力します。\n"
    "終了コード: 0 作成, 1 対象なしで中止, 2 失敗または拒否,\n"
    "           3 作成したがデータ情報ファイルに書き込めず、データを解放できなかった\n";

std::optional<std::string> environmentValue(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr) return std::nullopt;
  return std::string(v);
}

// The interrupt watcher: termination signals are taken by one thread, which cancels the
// request the engine is running; the export then fails and releases everything normally.
class InterruptWatcher final {
 public:
  InterruptWatcher() {
    sigemptyset(&m_set);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGUSR1}) sigaddset(&m_set, s);
    pthread_sigmask(SIG_BLOCK, &m_set, nullptr);
    m_thread = std::thread([this] { watch(); });
  }
  ~InterruptWatcher() {
    pthread_kill(m_thread.native_handle(), SIGUSR1);
    m_thread.join();
  }
  InterruptWatcher(const InterruptWatcher&) = delete;
  InterruptWatcher& operator=(const InterruptWatcher&) = delete;

  void setDataModule(zr::TDM* dm) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_dm = dm;
    if (dm != nullptr && zr::Interrupted()) cancel();
  }

 private:
  void watch() {
    while (true) {
      int sig = 0;
      if (sigwait(&m_set, &sig) != 0 || sig == SIGUSR1) return;
      zr::NoteInterrupt();
      std::fputs("zeimon-export: 中断します…\n", stderr);
      const std::lock_guard<std::mutex> lock(m_mutex);
      if (m_dm != nullptr) cancel();
    }
  }
  void cancel() {
    m_dm->IBDatabaseDAT.cancelOperation();
    m_dm->IBDatabaseDEF.cancelOperation();
  }

  sigset_t m_set{};
  std::mutex m_mutex;
  zr::TDM* m_dm = nullptr;
  std::thread m_thread;
};

}  // namespace

int main(int argc, char** argv) {
  // Japanese folder names reach the database client only under the user's UTF-8 locale.
  std::setlocale(LC_ALL, "");
  zr::HeadlessExportOptions options;
  std::optional<long> functionId;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    std::optional<std::string> v;
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--operator" && (v = value())) {
      options.operatorCode = *v;
    } else if (arg == "--data" && (v = value())) {
      options.dataFolder = *v;
    } else if (arg == "--out" && (v = value())) {
      options.outFile = *v;
    } else if (arg == "--function-id" && (v = value())) {
      char* end = nullptr;
      const long n = std::strtol(v->c_str(), &end, 10);
      if (v->empty() || *end != '\0' || n < 0 || n > 2147483647L) {
        std::cerr << "zeimon-export: --function-id は 0 以上の整数で指定して下さい。\n";
        return zr::kExitFailed;
      }
      functionId = n;
    } else {
      std::cerr << "zeimon-export: 不正な引数です: " << arg << "\n\n" << kUsage;
      return zr::kExitFailed;
    }
  }
  if (options.operatorCode.empty() || options.dataFolder.empty() || options.outFile.empty()) {
    std::cerr << kUsage;
    return zr::kExitFailed;
  }
  options.functionId = static_cast<int>(functionId.value_or(0));

  // The operator's password: the environment, else the terminal (never the command line).
  if (auto pw = environmentValue("ZEIMON_PASSWORD")) {
    options.operatorPassword = *pw;
  } else if (auto typed = zr::ReadSecretFromTerminal("パスワード: ")) {
    options.operatorPassword = *typed;
  } else {
    std::cerr << "zeimon-export: パスワードが入力されませんでした (ZEIMON_PASSWORD)。\n";
    return zr::kExitFailed;
  }

  zr::ConsoleUi ui(std::cerr, environmentValue("ZEIMON_DATA_PASSWORD"), &zr::ReadSecretFromTerminal);
  InterruptWatcher watcher;
  options.dataModuleChanged = [&watcher](zr::TDM* dm) { watcher.setDataModule(dm); };
  const zr::SystemEnvironment env;
  try {
    return zr::ExitStatusOf(zr::RunHeadlessExport(options, ui, env));
  } catch (const std::exception& e) {
    ui.error(e.what());
    return zr::kExitFailed;
  }
}
