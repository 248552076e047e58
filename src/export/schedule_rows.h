// ScheduleRows: the rows of one schedule, each a fixed number of texts in item order, kept
// until the DATA node is written. The texts of a block of rows share one buffer with an end
// offset per text, so a register of many thousands of assets stays small in memory, and a
// growing register never copies the rows it holds. Appending a row of the wrong width is a
// std::invalid_argument; more than 4 GiB of text in one block is a std::length_error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

class ScheduleRows final {
 public:
  explicit ScheduleRows(std::size_t width = 0) : m_width(width) {}

  /// Removes every row and sets the number of texts per row.
  void reset(std::size_t width);
  /// Appends one row; `values` must hold exactly width() texts.
  void append(std::span<const std::string> values);

  std::size_t width() const { return m_width; }
  std::size_t size() const { return m_rows; }
  bool empty() const { return m_rows == 0; }
  /// Text `item` of row `row`; both must be in range.
  std::string_view value(std::size_t row, std::size_t item) const;
  /// A copy of one row.
  std::vector<std::string> row(std::size_t row) const;

 private:
  struct Block {
    std::string text;
    std::vector<std::uint32_t> ends;  // end of each text in `text`
  };
  static constexpr std::size_t kBlockRows = 1024;

  std::size_t m_width;
  std::size_t m_rows = 0;
  std::vector<Block> m_blocks;
};

}  // namespace zr
