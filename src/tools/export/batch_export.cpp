#include "tools/export/batch_export.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/error_text.h"
#include "tools/export/console_ui.h"
#include "tools/export/progress_line.h"

namespace zr {

namespace {

constexpr const char* kPasswordFileHead = "データパスワードのファイル「";
// Room for the company name in a file name, in bytes: far below every file system's limit.
constexpr std::size_t kNameBytes = 120;

std::string resultText(const BatchRow& row) {
  if (row.interrupted) return "中断";
  if (!row.run) return row.entry.state;
  if (!row.run->exported) return "拒否";
  switch (*row.run->exported) {
    case ExportOutcome::Created: return "作成";
    case ExportOutcome::Stopped: return "対象なし";
    case ExportOutcome::Failed:
    case ExportOutcome::NotWritten: return "失敗";
  }
  return "";
}

bool created(const BatchRow& row) { return row.run && row.run->exported == ExportOutcome::Created; }

// Characters that one file system or another refuses in a name, and the control characters.
bool unsafeInFileName(unsigned char c) {
  return c < 0x20 || c == 0x7F || std::strchr("/\\:*?\"<>|", c) != nullptr;
}

// `text` cut to at most `bytes` bytes without splitting a UTF-8 character.
std::string cutUtf8(const std::string& text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

std::optional<std::map<std::string, std::string>> ReadDataPasswords(const std::string& path, std::string& error) {
  const std::string head = kPasswordFileHead + path + "」";
  // Without blocking: a FIFO or a device given here would wait for a writer for ever; its type
  // is checked once it is open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = head + "を開けません: " + JapaneseErrorText(errno) + "。";
    return std::nullopt;
  }
  struct stat st {};
  std::string text;
  bool readOk = ::fstat(fd, &st) == 0;
  if (readOk && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0) {
    char buf[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
    readOk = n == 0;
  }
  ::close(fd);
  if (!readOk) {
    error = head + "を読めません。";
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    error = head + "は通常のファイルではありません。";
    return std::nullopt;
  }
  if (st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    // Passwords in a file that others can read are no secret any more.
    error = head + "は、このユーザーが所有し、所有者だけが読み書きできるファイル (chmod 600) にして下さい。";
    return std::nullopt;
  }
  std::map<std::string, std::string> passwords;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos || line[line.find_first_not_of(" \t")] == '#') continue;
    const std::size_t eq = line.find('=');
    const auto slot = eq == std::string::npos ? std::nullopt : ParseSlot(line.substr(0, eq));
    if (!slot) {
      error = head + "の" + std::to_string(number) + "行目が「スロット=パスワード」の形ではありません。";
      return std::nullopt;
    }
    DataSetEntry key;
    key.slot = slot->slot;
    key.member = slot->member;
    passwords[key.slotText()] = line.substr(eq + 1);
  }
  return passwords;
}

std::string BatchFileName(const DataSetEntry& entry) {
  char number[32];
  if (entry.member > 0) {
    std::snprintf(number, sizeof number, "%04d-%02d", entry.slot, entry.member);
  } else {
    std::snprintf(number, sizeof number, "%04d", entry.slot);
  }
  std::string name = entry.company.empty() ? entry.name : entry.company;
  for (char& c : name)
    if (unsafeInFileName(static_cast<unsigned char>(c))) c = '_';
  name = cutUtf8(name, kNameBytes);
  // Windows drops trailing blanks and dots; a name is never made of them alone.
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
  return std::string(number) + (name.empty() ? "" : "_" + name) + ".xml";
}

std::vector<BatchRow> RunBatchExport(ExportSession& session, ConsoleUi& ui, ProgressLine& progress,
                                     const std::vector<DataSetEntry>& entries, const std::string& outDir,
                                     const std::map<std::string, std::string>& passwords) {
  std::vector<BatchRow> rows;
  ui.setBeforeOutput([&progress] { progress.breakLine(); });
  for (std::size_t i = 0; i < entries.size(); ++i) {
    BatchRow row;
    row.entry = entries[i];
    if (Interrupted()) {
      row.interrupted = true;
      rows.push_back(std::move(row));
      continue;
    }
    const std::string prefix = "[" + std::to_string(i + 1) + "/" + std::to_string(entries.size()) + "] " +
                               row.entry.slotText() + " " + row.entry.company + ": ";
    progress.show(prefix, true);
    if (!row.entry.usable()) {
      row.detail = row.entry.state;
    } else {
      const auto given = passwords.find(row.entry.slotText());
      // A password from the file is tried once; without one the terminal is asked once.
      ui.beginDataSet(given != passwords.end() ? std::optional<std::string>(given->second) : std::nullopt,
                      given != passwords.end() ? 0 : 1);
      const std::string file = outDir + "/" + BatchFileName(row.entry);
      row.run = RunDataSetExport(session, row.entry.folder, file, progress.exportProgress(prefix));
      row.detail = created(row) ? file : ui.firstMessage();
    }
    std::string done = prefix + resultText(row);
    if (created(row)) done += " (" + GroupedNumber(row.run->rows) + " 件)";
    progress.finish(done);
    rows.push_back(std::move(row));
  }
  ui.setBeforeOutput({});
  return rows;
}

std::string FormatBatchSummary(const std::vector<BatchRow>& rows) {
  std::vector<std::vector<std::string>> cells{{"スロット", "会社名", "結果", "資産数", "ファイル／メッセージ"}};
  for (const BatchRow& row : rows) {
    cells.push_back({row.entry.slotText(), row.entry.company, resultText(row),
                     created(row) ? std::to_string(row.run->rows) : std::string(), row.detail});
  }
  return AlignedTable(cells);
}

int BatchExitStatus(const std::vector<BatchRow>& rows) {
  int status = kExitCreated;
  for (const BatchRow& row : rows) {
    // A data set that was not tried counts as refused.
    status = std::max(status, row.run ? ExitStatusOf(row.run->exported, row.run->released) : kExitFailed);
  }
  return status;
}

}  // namespace zr
