// What zeimon-export prints from the data: names of data sets and companies come from the
// databases and may hold control characters (an escape sequence, a line break). On the
// terminal they are shown escaped, so they neither drive the terminal nor split a row, in
// every output: the list in its three forms, the summary of --all, the progress line and the
// messages. And the data password file: a FIFO given in its place is refused at once.
#include <algorithm>
#include <chrono>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "testsupport/temp_dir.h"
#include "tools/export/batch_export.h"
#include "tools/export/console_ui.h"
#include "tools/export/data_set_listing.h"
#include "tools/export/progress_line.h"

namespace zr {
namespace {

using namespace std::chrono_literals;

// Colours the screen red and moves the cursor home; then a line break in the name.
const std::string kEscapes = "株式会社\x1b[31m赤\x1b[H";
const std::string kBroken = "一行目\r\n二行目\t\x7f";
const std::string kC1 = "Ｃ１\xc2\x9b" "2J";

DataSetEntry entry(int slot, const std::string& name, const std::string& company) {
  DataSetEntry e;
  e.slot = slot;
  e.name = name;
  e.company = company;
  e.period = "2024/04/01～2025/03/31";
  e.kind = "法人";
  e.version = "14.0.0";
  e.state = "－";
  e.folder = "/data/000" + std::to_string(slot);
  return e;
}

// No byte that a terminal takes as a control: below 0x20 but the line feed (and the tab that
// separates the fields of TSV), DEL, and C1.
void expectNoControls(const std::string& text, bool tabSeparated = false) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const bool separator = c == '\n' || (tabSeparated && c == '\t');
    EXPECT_FALSE((c < 0x20 && !separator) || c == 0x7f) << "byte " << int(c) << " at " << i << " of\n" << text;
    if (c == 0xc2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      EXPECT_FALSE(next >= 0x80 && next <= 0x9f) << "a C1 control at " << i << " of\n" << text;
    }
  }
}

std::size_t lines(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

TEST(TerminalText, TheListShowsControlCharactersEscapedInEveryForm) {
  const std::vector<DataSetEntry> entries = {entry(1, kEscapes, kBroken), entry(2, "普通", kC1)};
  for (const ListFormat format : {ListFormat::Table, ListFormat::Tsv, ListFormat::Json}) {
    SCOPED_TRACE(static_cast<int>(format));
    const std::string text = FormatDataSets(entries, format);
    expectNoControls(text, format == ListFormat::Tsv);
    if (format != ListFormat::Json) {
      EXPECT_EQ(lines(text), 3u) << "one line a data set and the header:\n" << text;
    }
  }
  const std::string table = FormatDataSets(entries, ListFormat::Table);
  EXPECT_NE(table.find("株式会社\\x1b[31m赤\\x1b[H"), std::string::npos) << table;
  EXPECT_NE(table.find("一行目\\r\\n二行目\\t\\x7f"), std::string::npos) << table;
  EXPECT_NE(table.find("Ｃ１\\u009b2J"), std::string::npos) << table;
  const std::string tsv = FormatDataSets(entries, ListFormat::Tsv);
  EXPECT_EQ(std::count(tsv.begin(), tsv.end(), '\t'), 3 * 8) << "eight tabs a line between nine fields:\n" << tsv;
  const std::string json = FormatDataSets(entries, ListFormat::Json);
  EXPECT_NE(json.find("\"一行目\\r\\n二行目\\t\\u007f\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"Ｃ１\\u009b2J\""), std::string::npos) << json;
}

TEST(TerminalText, TheSummaryOfABatchKeepsOneRowADataSet) {
  BatchRow row;
  row.entry = entry(1, "名", kBroken);
  row.detail = "データ「" + kEscapes + "」は使用中です。";
  const std::string summary = FormatBatchSummary({row});
  expectNoControls(summary);
  EXPECT_EQ(lines(summary), 2u) << summary;
}

TEST(TerminalText, MessagesAndTheProgressLineShowControlCharactersEscaped) {
  std::ostringstream err;
  ConsoleUi ui(err, std::nullopt, {});
  ui.messageBox(MessageKind::Error, "データ「" + kEscapes + "」を開けません。\r" + kBroken, MessageButtons::Ok);
  // A carriage return ends a line of a message; every other control is shown escaped.
  EXPECT_EQ(err.str(), "[エラー] データ「株式会社\\x1b[31m赤\\x1b[H」を開けません。\n一行目\n\\n二行目\\t\\x7f\n");

  std::ostringstream out;
  ProgressLine progress(out, true);
  progress.show("[1/1] 1 " + kEscapes + ": ", true);
  progress.finish("[1/1] 1 " + kC1 + ": 作成");
  EXPECT_EQ(out.str(), "\r\x1b[K[1/1] 1 株式会社\\x1b[31m赤\\x1b[H: \r\x1b[K[1/1] 1 Ｃ１\\u009b2J: 作成\n");
}

TEST(TerminalText, APasswordFileThatIsAFifoIsRefusedAtOnce) {
  testing::TempDir dir;
  const std::string fifo = dir.file("passwords");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto read = std::async(std::launch::async, [&] {
    std::string error;
    const bool ok = ReadDataPasswords(fifo, error).has_value();
    return std::make_pair(ok, error);
  });
  if (read.wait_for(5s) != std::future_status::ready) {
    ADD_FAILURE() << "the program waits for a writer of the FIFO";
    const int writer = ::open(fifo.c_str(), O_WRONLY);  // lets the waiting open return
    ::close(writer);
  }
  const auto [ok, error] = read.get();
  EXPECT_FALSE(ok);
  EXPECT_EQ(error, "データパスワードのファイル「" + fifo + "」は通常のファイルではありません。");
}

}  // namespace
}  // namespace zr
