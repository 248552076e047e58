/*
 * Keeps one rewritable status line on a stream for an export's row counts. show redraws it, at
 * most every tenth of a second; finish clears or replaces it; breakLine ends it so other output
 * starts on a fresh line; exportProgress connects an export's row callback to show. m_open records
 * whether an unfinished line is on screen, and every method does nothing when the stream is not a
 * terminal.
 */
#include "tools/export/progress_line.h"

#include "platform/control_characters.h"

namespace zr {

namespace {

constexpr auto kMinInterval = std::chrono::milliseconds(100);
// Back to the start of the line and erase it.
constexpr const char* kClearLine = "\r\x1b[K";

}  // namespace

std::string GroupedNumber(std::uint64_t n) {
  std::string digits = std::to_string(n);
  // Inserts a comma three digits left of i while more than three digits remain: 1234567 gives
  // "1234,567" at i=7, then "1,234,567" at i=4, and stops at i=1; below 1000 nothing changes.
  for (std::size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, ",");
  return digits;
}

void ProgressLine::show(const std::string& text, bool now) {
  if (!m_terminal) return;
  const auto t = std::chrono::steady_clock::now();
  // The interval applies only while a line is open, so the first drawing always appears; m_last
  // moves only when something is drawn.
  if (!now && m_open && t - m_last < kMinInterval) return;
  m_last = t;
  m_out << kClearLine << EscapeControlCharacters(text);
  m_out.flush();
  m_open = true;
}

void ProgressLine::finish(const std::string& text) {
  if (!m_terminal) return;
  if (m_open) m_out << kClearLine;
  if (!text.empty()) m_out << EscapeControlCharacters(text) << "\n";
  m_out.flush();
  m_open = false;
}

void ProgressLine::breakLine() {
  if (!m_terminal || !m_open) return;
  m_out << "\n";
  m_out.flush();
  m_open = false;
}

ExportProgress ProgressLine::exportProgress(const std::string& prefix) {
  ExportProgress progress;
  if (!m_terminal) return progress;
  progress.countFirst = true;
  progress.rowsWritten = [this, prefix](std::uint64_t written, std::uint64_t total) {
    std::string text = prefix + "出力中 " + GroupedNumber(written);
    if (total > 0) text += " / " + GroupedNumber(total);
    // Row 0 is drawn at once so the line appears when the export starts; the callback keeps this
    // pointer, so it must not run after the ProgressLine is gone.
    show(text + " 行", written == 0);
  };
  return progress;
}

}  // namespace zr
