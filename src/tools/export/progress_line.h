// ProgressLine: one line on a terminal that a long export rewrites in place ("出力中: 12,345 /
// 100,000 行"), at most ten times a second. When the stream is not a terminal it writes nothing
// at all. Other output (a message box) ends the open line first, so nothing is written over.
#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

#include "export/hojin_zei_genka19_data_make.h"

namespace zr {

class ProgressLine final {
 public:
  ProgressLine(std::ostream& out, bool terminal) : m_out(out), m_terminal(terminal) {}

  bool enabled() const { return m_terminal; }
  /// Rewrites the line; unless `now`, only when the last rewrite is a tenth of a second old.
  void show(const std::string& text, bool now = false);
  /// Replaces the line by `text` and ends it; an empty `text` clears the line instead.
  void finish(const std::string& text);
  /// Ends an open line, keeping what it shows.
  void breakLine();
  /// The progress of an export shown on this line after `prefix`; the line stays open.
  ExportProgress exportProgress(const std::string& prefix);

 private:
  std::ostream& m_out;
  bool m_terminal;
  bool m_open = false;
  std::chrono::steady_clock::time_point m_last{};
};

/// A count with thousands separators: 1234567 → "1,234,567".
std::string GroupedNumber(std::uint64_t n);

}  // namespace zr
