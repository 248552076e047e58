// zeimon-export: the export of the wizard without a window, for scripts and batch runs: one
// data set to one file, every data set of the data list to a folder, or the list itself.
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <string>
#include <thread>

#include <unistd.h>

#include "data/data_module.h"
#include "platform/environment.h"
#include "tools/export/batch_export.h"
#include "tools/export/console_ui.h"
#include "tools/export/data_set_listing.h"
#include "tools/export/headless_export.h"
#include "tools/export/progress_line.h"

namespace {

// Printed to standard output by --help and, after each argument error, to the error stream by
// usageError; the exit codes it lists are the kExit constants that main returns.
constexpr const char* kUsage =
    "使い方:\n"
    "  zeimon-export --operator コード (--data フォルダ | --slot N[/M]) --out 中間ファイル [--function-id 番号]\n"
    "  zeimon-export --operator コード --all --out-dir フォルダ [--data-passwords ファイル] [--function-id 番号]\n"
    "  zeimon-export --operator コード --list [--format table|tsv|json]\n"
    "  zeimon-export --help\n"
    "\n"
    "会計データの減価償却資産を、法人税のゼイモン（減価償却）の中間ファイル (XML, Shift_JIS) に出力します。\n"
    "\n"
    "  --operator N           ログインするオペレータコード\n"
    "  --data FOLDER          連動元の会計データのフォルダ\n"
    "  --slot N[/M]           連動元の会計データをデータリストのスロット番号 N で指定 (合算データの部門は N/M)\n"
    "  --out FILE             作成する中間ファイル\n"
    "  --all                  オペレータが使用できるデータリストのすべてのデータを出力\n"
    "  --out-dir DIR          --all の出力先フォルダ (なければ作成)。ファイル名は スロット[-部門]_会社名.xml\n"
    "  --data-passwords FILE  --all のデータパスワード。1 行に「スロット=パスワード」、所有者だけが読み書きできる\n"
    "                         ファイル (chmod 600)。ないデータは端末から 1 回だけ入力します\n"
    "  --list                 オペレータが使用できるデータの一覧 (スロット, 部門, 名称, 会社名, 期間, 種類,\n"
    "                         バージョン, 状態, フォルダ) を標準出力に表示\n"
    "  --format FORMAT        --list の形式: table (揃えた表, 既定), tsv, json\n"
    "  --function-id N        呼び出し元の機能番号 (FUNCTIONID; 既定 1)\n"
    "  -h, --help             この説明を表示\n"
    "\n"
    "オペレータのパスワードは環境変数 ZEIMON_PASSWORD、なければ端末から入力します。\n"
    "--data と --slot では、データパスワードが設定されたデータは ZEIMON_DATA_PASSWORD、なければ端末から入力します。\n"
    "端末では長い出力の進み具合 (出力した行数 / 全体) を表示します。--all は最後に結果の表を標準出力に表示します。\n"
    "組み込みのデータベースエンジンでは ZEIMON_COMMON_APPDATA と ZEIMON_REGISTRY のほかに設定は要りません。\n"
    "\n"
    "終了コード:\n"
    "  0  作成した (--all: すべて作成, --list: 表示した)\n"
    "  1  対象の減価償却資産がなく中止した (--all: 最も悪い結果が「対象なし」)\n"
    "  2  失敗、拒否、使用中または引数の誤り (--all: いずれかのデータがそうなった)\n"
    "  3  作成したが、データ情報ファイルに書き込めずデータを解放できなかった\n"
    "\n"
    "例:\n"
    "  ZEIMON_PASSWORD=... zeimon-export --operator 10 --slot 1 --out sakura.xml\n"
    "  ZEIMON_PASSWORD=... zeimon-export --operator 10 --all --out-dir out --data-passwords ~/.zeimon-passwords\n"
    "  ZEIMON_PASSWORD=... zeimon-export --operator 10 --list --format tsv\n";

std::optional<std::string> environmentValue(const char* name) {
  // An unset variable gives nullopt, but a variable set to nothing gives an empty string, so
  // ZEIMON_PASSWORD= logs on with an empty password instead of asking at the terminal.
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
    // The signals must be blocked before the thread starts: the new thread inherits the mask, and
    // sigwait only receives signals that are blocked; otherwise SIGINT would take its default
    // action and end the process without releasing the data set.
    pthread_sigmask(SIG_BLOCK, &m_set, nullptr);
    m_thread = std::thread([this] { watch(); });
  }
  ~InterruptWatcher() {
    // SIGUSR1 is the watcher's stop signal: watch returns on it, so the join cannot wait forever.
    pthread_kill(m_thread.native_handle(), SIGUSR1);
    m_thread.join();
  }
  InterruptWatcher(const InterruptWatcher&) = delete;
  InterruptWatcher& operator=(const InterruptWatcher&) = delete;

  void setDataModule(zr::TDM* dm) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_dm = dm;
    // An interrupt that came while no data module existed is only noted; checking it here cancels
    // the new module's request, so the interrupt is not lost.
    if (dm != nullptr && zr::Interrupted()) cancel();
  }

 private:
  void watch() {
    while (true) {
      int sig = 0;
      if (sigwait(&m_set, &sig) != 0 || sig == SIGUSR1) return;
      // Noted before the lock is taken: a setDataModule running in between then sees Interrupted()
      // and cancels itself, and otherwise this thread cancels below.
      zr::NoteInterrupt();
      std::fputs("zeimon-export: 中断します…\n", stderr);
      const std::lock_guard<std::mutex> lock(m_mutex);
      if (m_dm != nullptr) cancel();
    }
  }
  void cancel() {
    // Both database connections are cancelled because the running request may be on either;
    // callers hold m_mutex with m_dm non-null.
    m_dm->IBDatabaseDAT.cancelOperation();
    m_dm->IBDatabaseDEF.cancelOperation();
  }

  sigset_t m_set{};
  std::mutex m_mutex;
  // Guarded by m_mutex; set and cleared through the session's dataModuleChanged callback.
  zr::TDM* m_dm = nullptr;
  std::thread m_thread;
};

// What the command line asks for.
enum class Mode {
  Export,
  All,
  List,
};

// Export takes dataFolder or slot with outFile, All takes outDir and passwordFile, List takes
// format; main's checks reject any option of another mode.
struct CommandLine {
  Mode mode = Mode::Export;
  std::string operatorCode;
  std::string dataFolder;
  std::optional<zr::SlotRef> slot;
  std::string outFile;
  std::string outDir;
  std::string passwordFile;
  zr::ListFormat format = zr::ListFormat::Table;
  int functionId = 0;
};

int usageError(const std::string& message) {
  std::cerr << "zeimon-export: " << message << "\n\n" << kUsage;
  // Argument errors share status 2 with failed and refused exports.
  return zr::kExitFailed;
}

// The data set of a slot given with --slot: the folder the data list names for it.
std::optional<std::string> folderOfSlot(zr::ExportSession& session, zr::SlotRef slot, zr::UiPort& ui) {
  // An unreadable list has already been reported by ListDataSets, so this returns without a
  // message of its own.
  const auto entries = zr::ListDataSets(session);
  if (!entries) return std::nullopt;
  for (const zr::DataSetEntry& e : *entries) {
    // Both numbers must match: --slot 3 finds only the entry with member 0, and member 2 of slot 3
    // needs --slot 3/2.
    if (e.slot == slot.slot && e.member == slot.member) return e.folder;
  }
  // A throwaway entry, only so the message uses slotText's "N" or "N/M" form.
  zr::DataSetEntry wanted;
  wanted.slot = slot.slot;
  wanted.member = slot.member;
  ui.error("スロット " + wanted.slotText() + " には、このオペレータが使用できるデータがありません。");
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  // Japanese folder names reach the database client only under the user's UTF-8 locale.
  std::setlocale(LC_ALL, "");
  CommandLine cl;
  // --all and --list are kept as flags and resolved after the loop, so their order does not matter
  // and giving both can be refused.
  bool all = false;
  bool list = false;
  // Kept as given so the checks can tell an absent --format from one given, even one given as
  // "table".
  std::optional<std::string> format;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::optional<std::string> {
      // Takes the next argument by advancing i; for an option given last, nullopt makes the
      // else-if chain fall through to the invalid-argument error naming that option.
      if (i + 1 >= argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    std::optional<std::string> v;
    // Returns status 0 as soon as it is reached; an invalid argument earlier on the line ends the
    // run first.
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--all") {
      all = true;
    } else if (arg == "--list") {
      list = true;
    } else if (arg == "--operator" && (v = value())) {
      cl.operatorCode = *v;
    } else if (arg == "--data" && (v = value())) {
      cl.dataFolder = *v;
    } else if (arg == "--slot" && (v = value())) {
      // A repeated option overwrites its earlier value; a slot text is checked here, at once.
      cl.slot = zr::ParseSlot(*v);
      if (!cl.slot) return usageError("--slot はスロット番号 N または N/M で指定して下さい: " + *v);
    } else if (arg == "--out" && (v = value())) {
      cl.outFile = *v;
    } else if (arg == "--out-dir" && (v = value())) {
      cl.outDir = *v;
    } else if (arg == "--data-passwords" && (v = value())) {
      cl.passwordFile = *v;
    } else if (arg == "--format" && (v = value())) {
      format = *v;
    } else if (arg == "--function-id" && (v = value())) {
      char* end = nullptr;
      const long n = std::strtol(v->c_str(), &end, 10);
      // end past the digits catches trailing text ("12x"); the bounds reject negatives and values
      // beyond int. strtol itself accepts leading blanks and a plus sign.
      if (v->empty() || *end != '\0' || n < 0 || n > 2147483647L) {
        std::cerr << "zeimon-export: --function-id は 0 以上の整数で指定して下さい。\n";
        return zr::kExitFailed;
      }
      cl.functionId = static_cast<int>(n);
    } else {
      return usageError("不正な引数です: " + arg);
    }
  }
  if (all && list) return usageError("--all と --list は同時に指定できません。");
  cl.mode = all ? Mode::All : list ? Mode::List : Mode::Export;
  if (cl.operatorCode.empty()) return usageError("--operator を指定して下さい。");
  switch (cl.mode) {
    case Mode::Export:
      // True when both --data and --slot are missing or both are given: exactly one of them must
      // name the data set.
      if (cl.dataFolder.empty() == !cl.slot.has_value() || cl.outFile.empty())
        return usageError("--data または --slot のどちらか一つと --out を指定して下さい。");
      if (!cl.outDir.empty() || !cl.passwordFile.empty() || format)
        return usageError("--out-dir, --data-passwords は --all の、--format は --list の指定です。");
      break;
    case Mode::All:
      if (cl.outDir.empty()) return usageError("--all には --out-dir を指定して下さい。");
      if (!cl.dataFolder.empty() || cl.slot || !cl.outFile.empty() || format)
        return usageError("--all には --data, --slot, --out, --format を指定できません。");
      break;
    case Mode::List:
      if (!cl.dataFolder.empty() || cl.slot || !cl.outFile.empty() || !cl.outDir.empty() || !cl.passwordFile.empty())
        return usageError("--list には --data, --slot, --out, --out-dir, --data-passwords を指定できません。");
      // A comparison with an empty optional is false, so no --format keeps Table, as does an
      // explicit "table".
      if (format == std::string("tsv")) {
        cl.format = zr::ListFormat::Tsv;
      } else if (format == std::string("json")) {
        cl.format = zr::ListFormat::Json;
      } else if (format && *format != "table") {
        return usageError("--format は table, tsv, json のいずれかです: " + *format);
      }
      break;
  }

  std::map<std::string, std::string> dataPasswords;
  // The password file is read before the operator password is asked for and before the session
  // starts, so an unreadable file ends the run with its own error and status 2.
  if (!cl.passwordFile.empty()) {
    std::string error;
    auto read = zr::ReadDataPasswords(cl.passwordFile, error);
    if (!read) {
      std::cerr << "zeimon-export: " << error << "\n";
      return zr::kExitFailed;
    }
    dataPasswords = std::move(*read);
  }
  if (cl.mode == Mode::All) {
    std::error_code ec;
    // The creation error is ignored; is_directory decides, so an existing folder passes and a path
    // naming an ordinary file fails.
    std::filesystem::create_directories(cl.outDir, ec);
    if (!std::filesystem::is_directory(cl.outDir, ec)) {
      std::cerr << "zeimon-export: 出力先フォルダ「" << cl.outDir << "」を作成できません。\n";
      return zr::kExitFailed;
    }
  }

  zr::HeadlessExportOptions options;
  options.operatorCode = cl.operatorCode;
  // Empty for --all and --list, which is what marks the session as a batch.
  options.outFile = cl.outFile;
  options.functionId = cl.functionId;
  // The operator's password: the environment, else the terminal (never the command line).
  if (auto pw = environmentValue("ZEIMON_PASSWORD")) {
    options.operatorPassword = *pw;
  } else if (auto typed = zr::ReadSecretFromTerminal("パスワード: ")) {
    options.operatorPassword = *typed;
  } else {
    std::cerr << "zeimon-export: パスワードが入力されませんでした (ZEIMON_PASSWORD)。\n";
    return zr::kExitFailed;
  }

  // Data passwords for --data and --slot come from ZEIMON_DATA_PASSWORD, else from the same
  // terminal reader.
  zr::ConsoleUi ui(std::cerr, environmentValue("ZEIMON_DATA_PASSWORD"), &zr::ReadSecretFromTerminal);
  // Progress is drawn only when the error stream is a terminal; a redirected stream gets no
  // progress lines.
  zr::ProgressLine progress(std::cerr, ::isatty(STDERR_FILENO) == 1);
  // Made only after the password prompt, so a signal during the prompt still has its default
  // effect. It outlives the session, whose release calls dataModuleChanged with nullptr through
  // the reference captured below.
  InterruptWatcher watcher;
  options.dataModuleChanged = [&watcher](zr::TDM* dm) { watcher.setDataModule(dm); };
  const zr::SystemEnvironment env;
  // A single export's outcome goes to ExitStatusOf as the session gave it; --list and --all
  // settle their own status. Neither set: the logon or the data list stopped the run first.
  std::optional<zr::ExportOutcome> exported;
  bool released = true;
  // Set only by --list and --all; an unset value (no logon, or an unreadable list) becomes status
  // 2 at the end.
  std::optional<int> status;
  try {
    // The result is not needed: a session that did not start leaves exported and status unset,
    // which gives status 2.
    zr::RunHeadlessSession(options, ui, env, [&](zr::ExportSession& session) {
      if (cl.mode == Mode::List || cl.mode == Mode::All) {
        const auto entries = zr::ListDataSets(session);
        if (!entries) return;
        if (cl.mode == Mode::List) {
          std::cout << zr::FormatDataSets(*entries, cl.format);
          status = zr::kExitCreated;
          return;
        }
        // The summary goes to standard output after every data set has been tried, and its status
        // comes from the rows.
        const auto rows = zr::RunBatchExport(session, ui, progress, *entries, cl.outDir, dataPasswords);
        std::cout << zr::FormatBatchSummary(rows);
        status = zr::BatchExitStatus(rows);
        return;
      }
      std::string folder = cl.dataFolder;
      if (cl.slot) {
        auto found = folderOfSlot(session, *cl.slot, ui);
        // A slot that is not in the list leaves exported unset, so the run ends with status 2.
        if (!found) return;
        folder = *found;
      }
      // Before any message the open progress line is ended, so the message starts on its own line
      // instead of being drawn over it.
      ui.setBeforeOutput([&progress] { progress.breakLine(); });
      const zr::DataSetRun run = zr::RunDataSetExport(session, folder, cl.outFile, progress.exportProgress(""));
      exported = run.exported;
      released = run.released;
      // An empty text clears the progress line instead of leaving the last count standing.
      progress.finish("");
    });
  } catch (const std::exception& e) {
    // RunHeadlessSession's release has already run while the exception left it; the open progress
    // line is ended first so the message stands on its own line.
    progress.breakLine();
    ui.error(e.what());
    return zr::kExitFailed;
  }
  // For example Created and released gives 0, Created but not released gives 3, and no export at
  // all gives 2.
  return cl.mode == Mode::Export ? zr::ExitStatusOf(exported, released) : status.value_or(zr::kExitFailed);
}
