// Reading an intermediate file back: the bytes of a written file are parsed as they come, in
// pieces of any size, and the DATA node's schedules are counted and summed into RegisterTotals,
// in constant memory whatever the size of the file. The reader checks the structure the export
// writes: elements that close in order, the sections in file order, every row holding exactly
// its schedule's items in order, and an amount text in every amount item. Anything else is a
// std::runtime_error whose text (Japanese) names the byte offset and what was found there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "export/schedule_totals.h"

namespace zr {

class XmlTotalsReader final {
 public:
  XmlTotalsReader();

  /// Parses the complete tokens of `bytes` (the unparsed rest of the last call first, then
  /// these bytes) and keeps the rest for the next call.
  void feed(std::string_view bytes);
  /// The end of the file: the document must be complete. Returns the totals read.
  const RegisterTotals& finish();

 private:
  /// Parses tokens from the start of `data`; returns how many bytes were consumed.
  std::size_t parse(std::string_view data, std::uint64_t offset);
  void startElement(std::string_view name, bool empty, std::uint64_t offset);
  void endElement(std::string_view name, std::uint64_t offset);
  void text(std::string_view text, std::uint64_t offset);
  [[noreturn]] void fail(std::uint64_t offset, const std::string& what) const;

  RegisterTotals m_totals;
  std::string m_rest;           // bytes of an unfinished token
  std::uint64_t m_offset = 0;   // file offset of the first byte of m_rest
  std::vector<std::string> m_open;  // names of the open elements (their capacity is kept)
  std::size_t m_depth = 0;
  bool m_rootClosed = false;
  bool m_inData = false;
  bool m_seenData = false;
  int m_section = 0;          // section element open at depth 3
  int m_lastSection = 0;
  bool m_closingRow = false;  // the row open at depth 4 is the section's closing row
  bool m_inRow = false;
  std::size_t m_item = 0;     // items of the open row so far
  bool m_inItem = false;
  bool m_itemHasText = false;
  std::vector<std::string> m_rowValues;  // amount texts of the open row, by item
};

/// Reads the file open on `fd` from its start to its end with pread (the descriptor's offset is
/// not moved) and returns its totals. Throws std::runtime_error when it cannot be read or its
/// structure is not the export's.
RegisterTotals ReadBackTotals(int fd);

}  // namespace zr
