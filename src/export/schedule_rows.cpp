#include "export/schedule_rows.h"

#include <limits>
#include <stdexcept>

namespace zr {

void ScheduleRows::reset(std::size_t width) {
  m_width = width;
  m_text.clear();
  m_ends.clear();
}

void ScheduleRows::append(std::span<const std::string> values) {
  if (values.size() != m_width) {
    throw std::invalid_argument("schedule row of " + std::to_string(values.size()) + " texts, expected " +
                                std::to_string(m_width));
  }
  std::size_t total = m_text.size();
  for (const std::string& v : values) total += v.size();
  if (total > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("schedule rows: too much text");
  for (const std::string& v : values) {
    m_text += v;
    m_ends.push_back(static_cast<std::uint32_t>(m_text.size()));
  }
}

std::string_view ScheduleRows::value(std::size_t row, std::size_t item) const {
  const std::size_t index = row * m_width + item;
  const std::size_t begin = index == 0 ? 0 : m_ends[index - 1];
  return std::string_view(m_text).substr(begin, m_ends[index] - begin);
}

std::vector<std::string> ScheduleRows::row(std::size_t row) const {
  std::vector<std::string> values;
  values.reserve(m_width);
  for (std::size_t i = 0; i < m_width; ++i) values.emplace_back(value(row, i));
  return values;
}

}  // namespace zr
