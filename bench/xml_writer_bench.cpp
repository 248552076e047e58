// Writing straight-line schedule rows (61 items each, Japanese names and amount texts) through
// the streaming writer into a file. The writer keeps only the open elements, so memory stays
// flat whatever the number of rows; run under /usr/bin/time -v to see the peak resident size:
//   xml_writer_bench --benchmark_filter='/1000000'
#include <array>
#include <cstdio>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "export/xml_save_doc.h"

namespace {

constexpr int kItems = 61;

const std::array<const char*, 8> kNames{
    "本社事務所建物",      "建物附属設備（空調）", "ﾌｫｰｸﾘﾌﾄ 2.5t",    "営業用車両 ﾄﾖﾀ ﾌﾟﾘｳｽ",
    "パーソナルコンピュータ", "応接セット一式",     "倉庫 鉄骨造 第2棟", "ソフトウェア（販売管理）"};
const std::array<const char*, 6> kAmounts{"12,345,678", "987,654", "0", "1,000,000", "54,321", "3,210,987,654"};

std::array<std::string, kItems> itemNames() {
  std::array<std::string, kItems> names;
  char buf[64];
  for (int i = 0; i < kItems; ++i) {
    std::snprintf(buf, sizeof buf, "TEIGAKU_MEISAI_19_%04d", i == 0 ? 0 : i * 100);
    names[static_cast<std::size_t>(i)] = i == 0 ? "TEIGAKU_MEISAI_19_ZOKUSEI" : buf;
  }
  return names;
}

// The value of item `item` of row `row`: names, era dates, months, rates and amounts, and the
// empty items a real row has.
std::string itemValue(int row, int item) {
  switch (item % 10) {
    case 0: return item == 0 ? "2" : "";
    case 1: return kNames[static_cast<std::size_t>(row) % kNames.size()];
    case 2: return "令和";
    case 3: return std::to_string(1 + row % 6);
    case 4: return std::to_string(1 + row % 12);
    case 5: return "0.067";
    case 6: return "";
    default: return kAmounts[static_cast<std::size_t>(row + item) % kAmounts.size()];
  }
}

void BM_WriteStraightLineRows(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const auto names = itemNames();
  // Pre-built values, so the benchmark measures the writer rather than the row building.
  std::array<std::array<std::string, kItems>, 24> values;
  for (int r = 0; r < 24; ++r)
    for (int i = 0; i < kItems; ++i) values[static_cast<std::size_t>(r)][static_cast<std::size_t>(i)] = itemValue(r, i);

  char folder[] = "/tmp/zr_xml_bench.XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    state.SkipWithError("cannot create a temporary folder");
    return;
  }
  const std::string path = std::string(folder) + "/bench.xml";
  for (auto _ : state) {
    zr::TXmlSaveDoc doc(path);
    doc.CreateRootNode("REPORT", "");
    const zr::XmlNode data = doc.AddNode(nullptr, "DATA");
    const zr::XmlNode section = doc.AddNode(data, "HJK160119");
    for (int r = 0; r < rows; ++r) {
      const zr::XmlNode row = doc.AddNode(section, "TEIGAKU_MEISAI_19", "line", std::to_string(r + 1));
      const auto& rowValues = values[static_cast<std::size_t>(r) % values.size()];
      for (int i = 0; i < kItems; ++i) {
        doc.AddTextNode(row, names[static_cast<std::size_t>(i)], rowValues[static_cast<std::size_t>(i)]);
      }
    }
    doc.SaveToFile();
  }
  state.SetItemsProcessed(state.iterations() * rows);
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(st.st_size));
  std::remove(path.c_str());
  rmdir(folder);
}

BENCHMARK(BM_WriteStraightLineRows)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
