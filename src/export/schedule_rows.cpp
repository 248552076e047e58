/*
 * Stores schedule rows in blocks of up to kBlockRows rows. append writes a row's texts end to end
 * into the last block's buffer and records each text's end offset. value finds a text by locating
 * the row's block and taking the span between the previous offset and its own. reset, or the
 * constructor, fixes the width that every appended row must match.
 */
#include "export/schedule_rows.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace zr {

void ScheduleRows::reset(std::size_t width) {
  m_width = width;
  m_rows = 0;
  m_blocks.clear();
}

void ScheduleRows::append(std::span<const std::string> values) {
  if (values.size() != m_width) {
    throw std::invalid_argument("schedule row of " + std::to_string(values.size()) + " texts, expected " +
                                std::to_string(m_width));
  }
  // A width of 0 stores nothing and leaves size() at 0.
  if (m_width == 0) return;
  // A new block starts every kBlockRows rows. This works because reset clears the blocks whenever
  // it sets the count back to 0.
  if (m_rows % kBlockRows == 0) {
    Block block;
    block.ends.reserve(kBlockRows * m_width);
    // The rows of one register are much alike: the block before tells the room this one needs.
    if (!m_blocks.empty()) block.text.reserve(m_blocks.back().text.size() + m_blocks.back().text.size() / 8);
    m_blocks.push_back(std::move(block));
  }
  Block& block = m_blocks.back();
  const std::size_t start = block.text.size();
  std::size_t total = start;
  for (const std::string& v : values) total += v.size();
  // Offsets are uint32 and relative to the block, so this limit applies to the whole text of a
  // block, not to one row.
  if (total > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("schedule rows: too much text");
  block.text.resize(total);
  std::size_t end = start;
  for (const std::string& v : values) {
    if (!v.empty()) std::memcpy(block.text.data() + end, v.data(), v.size());
    end += v.size();
    block.ends.push_back(static_cast<std::uint32_t>(end));
  }
  ++m_rows;
}

std::string_view ScheduleRows::value(std::size_t row, std::size_t item) const {
  const Block& block = m_blocks[row / kBlockRows];
  // Example: at width 61, row 1500 lies in block 1 at slot (1500 % 1024) * 61 + item = 476 * 61 +
  // item.
  const std::size_t index = row % kBlockRows * m_width + item;
  // The first text of a block starts at offset 0; every other text starts where the previous one
  // ends, so an empty text has two equal offsets.
  const std::size_t begin = index == 0 ? 0 : block.ends[index - 1];
  return std::string_view(block.text).substr(begin, block.ends[index] - begin);
}

std::vector<std::string> ScheduleRows::row(std::size_t row) const {
  std::vector<std::string> values;
  values.reserve(m_width);
  for (std::size_t i = 0; i < m_width; ++i) values.emplace_back(value(row, i));
  return values;
}

}  // namespace zr
