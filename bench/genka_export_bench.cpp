// The export of a register of 100,000 assets (all six methods) from an embedded user database,
// against the plain fetch of the same rows (the six queries of the loader, every row read
// column by column into the asset record, nothing else) and against the loader's reads with
// their schedule rows but no document. The differences are what building the schedule texts
// and writing the file cost (build with -DCMAKE_BUILD_TYPE=Release):
//   genka_export_bench --benchmark_min_time=3
// The database is built once, before the first benchmark, in a temporary folder.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "data/acc_helpers.h"
#include "data/acc_info.h"
#include "data/data_module.h"
#include "data/failure_log.h"
#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "data/schema_installer.h"
#include "data/system_def.h"
#include "export/export_run.h"
#include "export/hojin_zei_genka19_data_make.h"
#include "export/hojin_zei_genka_data_export.h"
#include "export/ks_sisan_row.h"
#include "platform/environment.h"
#include "platform/ui_port.h"

namespace {

using namespace zr;

// Accounts, then 100,000 assets: method I mod 6 + 1, every fifth with a two-line name, dates
// from 1990 on (so both the old and the new rules occur), small-amount assets in the period.
constexpr char kFillScript[] = R"(
INSERT INTO KAMOKUMST (KCODE, USERCODE, KNAME) VALUES (100, '100', '建物');
INSERT INTO KAMOKUMST (KCODE, USERCODE, KNAME) VALUES (110, '110', '工具器具備品');
INSERT INTO KAMOKUMST (KCODE, USERCODE, KNAME) VALUES (120, '120', '車両運搬具');
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE I INTEGER = 0;
  DECLARE M INTEGER;
BEGIN
  WHILE (I < 100000) DO
  BEGIN
    M = MOD(I, 6) + 1;
    INSERT INTO KS_SISAN (REC, KANRI, KCODE, GSHOUHOU, MEISYOU, SYUTODATE, SYOUKIKANSTR, SYOUKIKANEND,
      TAIYOUYY, SYUTOKIN, MATUMISYOUKIN, SYOUKINKEI, FUTUSYOUKIN, WARISYOUKIN, KISOKIN, SYOURITU,
      SYUTOKUKAGAKUCHOSEI, KAITEISYUTOKUKAGAKU, ISINPKAITEISYUTOKUKAGAKU, KAITEISYUTOKUKAGAKU_INPUT,
      ZANKAHOSYOUGAKU, TEIRITU250, TEIRITU200)
    VALUES (:I, :I, 100 + MOD(:I, 3) * 10, :M,
      IIF(MOD(:I, 5) = 0, '本社工場 第' || :I || '号機 ﾌｫｰｸﾘﾌﾄ', 'パソコン ' || :I),
      IIF(:M = 5, DATEADD(MOD(:I, 365) DAY TO DATE '2023-04-01'), DATEADD(MOD(:I * 37, 12000) DAY TO DATE '1990-01-01')),
      1, 12, MOD(:I, 48) + 2, 1000000 + :I * 13, 600000 + :I, 120000 + MOD(:I, 1000), 110000, 10000 + MOD(:I, 1000),
      720000 + :I, 0.2, 0, 500000, 0, 0, 10000, MOD(:I, 2), 0);
    I = I + 1;
  END
END^
SET TERM ; ^
)";

class NullUi final : public UiPort {
 public:
  ModalResult messageBox(MessageKind, const std::string&, MessageButtons) override { return ModalResult::Ok; }
  ModalResult showMessage2(TMessage2InfoRec&) override { return ModalResult::Ok; }
  ModalResult showMessage(const TMessageInfoRec&) override { return ModalResult::Ok; }
  ModalResult inputBox(InputRequest&) override { return ModalResult::Cancel; }
  std::unique_ptr<ProgressWindow> showProgress(const ProgressRequest&) override { return nullptr; }
  std::optional<std::string> chooseSaveFile(const SaveFileRequest&) override { return std::nullopt; }
  void setCursor(Cursor) override {}
  Cursor cursor() const override { return Cursor::Default; }
  void processPendingMessages() override {}
};

fb::ConnectParams params() {
  fb::ConnectParams p;
  p.user = "LUMINA";
  p.password = "tovmir";
  return p;
}

// The database, the data module and a job, built once for all benchmarks.
struct Register {
  Register() {
    char pattern[] = "/tmp/zr_genka_bench.XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    folder = pattern;
    env.variables["ZEIMON_COMMON_APPDATA"] = folder + "/common";
    std::filesystem::create_directories(folder + "/common");
    const std::string path = folder + "/qxacc.fdb";
    const SchemaResult created = createUserDatabase(path, params());
    if (!created.ok) {
      std::fprintf(stderr, "%s\n", created.error.c_str());
      std::abort();
    }
    fb::Attachment::connect(path, params()).executeScript(kFillScript);
    dm.IBDatabaseDAT = fb::Attachment::connect(path, params());
    info.KISHU = DateTime::date(2023, 4, 1);
    info.KIMATU = DateTime::date(2024, 3, 31);
    info.LastMonthOffset = 11;
    info.SDAI_HASUU1 = 0;
  }
  ~Register() {
    dm.IBDatabaseDAT.detach();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  std::string folder;
  FixedEnvironment env;
  SystemClock clock;
  LibraryState state;
  NullUi ui;
  FailureLog log{state, ui, env, clock, {}, {}};
  TDM dm{state, ui, log, env};
  TACCINF info;
};

Register& theRegister() {
  static Register r;
  return r;
}

// The six queries in the loader's order, every row read into the asset record.
void BM_PlainFetch(benchmark::State& state) {
  Register& r = theRegister();
  std::int64_t rows = 0;
  for (auto _ : state) {
    fb::Transaction& tra = r.dm.IBTransactionDAT;
    tra.start();
    KsSisanRow a;
    for (const int method : {1, 2, 3, 5, 4, 6}) {
      fb::Statement st(tra, AssetQuerySql(method));
      if (st.hasParam("KIKAN1")) {
        st.setDateTime("KIKAN1", r.info.KISHU);
        st.setDateTime("KIKAN2", r.info.KIMATU);
      }
      st.open();
      noteOptionalColumns(st, a);
      while (st.next()) {
        readKsSisanRow(st, a);
        benchmark::DoNotOptimize(a);
        ++rows;
      }
      st.close();
    }
    tra.commit();
  }
  state.counters["rows"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlainFetch)->Unit(benchmark::kMillisecond);

// The loader's six reads with their schedule rows, handed to no document.
void BM_ReadSchedules(benchmark::State& state) {
  Register& r = theRegister();
  for (auto _ : state) {
    THojinZeiGenka19DataMake maker(r.dm, r.info, builtInEraTable(), r.ui);
    r.dm.IBTransactionDAT.start();
    maker.ReadTeigaku(nullptr);
    maker.ReadTeiritu(nullptr);
    maker.ReadKintou(nullptr);
    maker.ReadShougaku(nullptr);
    maker.ReadIkkatu(nullptr);
    maker.ReadLease(nullptr);
    r.dm.IBTransactionDAT.commit();
    benchmark::DoNotOptimize(maker.FStatus);
  }
}
BENCHMARK(BM_ReadSchedules)->Unit(benchmark::kMillisecond);

// The whole export run: header, the six reads with their schedule rows, the DATA node, the save.
void BM_ExportRun(benchmark::State& state) {
  Register& r = theRegister();
  ExportJobSetup setup;
  setup.ProgramPath = "/opt/zeimon/bin/zeimon-rendo";
  setup.RegistryPath = r.folder + "/registry.ini";
  THojinZeiGenkaDataExport job(r.env, setup, [&r] {
    return std::make_unique<THojinZeiGenka19DataMake>(r.dm, r.info, builtInEraTable(), r.ui);
  });
  job.FExportFile = r.folder + "/HJ19.xml";
  job.FJigyouNendoFrom = r.info.KISHU;
  job.FJigyouNendoTo = r.info.KIMATU;
  for (auto _ : state) {
    if (RunExport(job, r.ui, nullptr) != ExportOutcome::Created) {
      state.SkipWithError("the export failed");
      break;
    }
  }
  std::error_code ec;
  state.counters["file_MB"] =
      static_cast<double>(std::filesystem::file_size(job.FExportFile, ec)) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ExportRun)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
