/*
 * Checks a written intermediate file and sums its rows while it streams past. feed takes the bytes
 * in pieces of any size, parse cuts them into tags and text, and startElement, endElement and text
 * walk the tree using m_depth and the m_open stack of names. Below the document element there must
 * be one DATA element, holding sections at depth 2 in rising order, rows at depth 3 and items at
 * depth 4 in each section's item order. Each finished row's item texts go to m_totals. Any break
 * raises fail with a byte offset, and finish, called last, checks how the file ends.
 */
#include "export/xml_totals_reader.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

#include <unistd.h>

#include "export/item_ids.h"

namespace zr {

namespace {

constexpr std::size_t kReadSize = 1024 * 1024;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool allBlank(std::string_view s) {
  for (const char c : s) {
    if (!isBlank(c)) return false;
  }
  return true;
}

// The section whose element is `name`; 0 for none.
int sectionNamed(std::string_view name) {
  for (int section = 1; section <= kSectionCount; ++section) {
    if (name == GetSectionName(section)) return section;
  }
  return 0;
}

// Only the sections listed here may end with a closing row; an empty span means the section has
// none, and startElement rejects one there.
std::span<const char* const> closingItems(int section) {
  if (section == kSectionIkkatu) return kIkkatuToukiItems;
  if (section == kSectionLease) {
    static constexpr const char* kLeaseOtherItems[] = {kLeaseBikouUp, kLeaseBikouDw};
    return kLeaseOtherItems;
  }
  return {};
}

std::string quoted(std::string_view name) { return "<" + std::string(name) + ">"; }

}  // namespace

XmlTotalsReader::XmlTotalsReader() = default;

void XmlTotalsReader::fail(std::uint64_t offset, const std::string& what) const {
  throw std::runtime_error("中間ファイルの " + std::to_string(offset) + " バイト目: " + what);
}

// Parsing resumes where it stopped. Say a piece ends with "<ITE": parse returns the offset of '<'
// and "<ITE" waits in m_rest. The next piece "M>12<" then adds only "M>", which completes "<ITEM>"
// and empties m_rest; "12<" is parsed in place and its "<" is kept again.
void XmlTotalsReader::feed(std::string_view bytes) {
  // An unfinished token takes bytes up to its next delimiter until it is complete; the rest is
  // parsed where it lies.
  while (!m_rest.empty() && !bytes.empty()) {
    const std::size_t delimiter = bytes.find_first_of("<>");
    const std::size_t take = delimiter == std::string_view::npos ? bytes.size() : delimiter + 1;
    m_rest.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    // m_offset is the file offset of the first byte of m_rest, which keeps fail's byte numbers
    // right across pieces.
    const std::size_t consumed = parse(m_rest, m_offset);
    m_offset += consumed;
    m_rest.erase(0, consumed);
  }
  if (bytes.empty()) return;
  const std::size_t consumed = parse(bytes, m_offset);
  m_offset += consumed;
  m_rest.assign(bytes.substr(consumed));
}

const RegisterTotals& XmlTotalsReader::finish() {
  // A trailing newline after the document element has no '<' after it, so it stays in m_rest; that
  // is why blank text is allowed here.
  if (!allBlank(m_rest)) fail(m_offset, "ファイルが途中で終わっています");
  if (!m_rootClosed) fail(m_offset + m_rest.size(), "文書要素が閉じられていません");
  if (!m_seenData) fail(m_offset + m_rest.size(), "DATA 要素がありません");
  return m_totals;
}

// Returns how many bytes were consumed. It stops at the start of any token that is not yet
// complete, including a text run with no '<' after it yet, so text reaches text() whole.
std::size_t XmlTotalsReader::parse(std::string_view data, std::uint64_t offset) {
  const char* const begin = data.data();
  const std::size_t n = data.size();
  std::size_t pos = 0;
  while (pos < n) {
    if (begin[pos] != '<') {
      const void* lt = std::memchr(begin + pos, '<', n - pos);
      if (lt == nullptr) return pos;
      const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(lt) - begin);
      text(data.substr(pos, end - pos), offset + pos);
      pos = end;
      continue;
    }
    if (pos + 1 >= n) return pos;
    const char kind = begin[pos + 1];
    if (kind == '?' || kind == '!') {
      // The declaration, or a comment: nothing of the totals.
      const std::string_view close = kind == '?' ? std::string_view("?>") : std::string_view("-->");
      // Only comments are accepted after "<!"; other declarations fail. With fewer than four bytes
      // to look at, the check waits for more.
      if (kind == '!' && (n - pos < 4 || data.substr(pos, 4) != "<!--")) {
        if (n - pos < 4) return pos;
        fail(offset + pos, "読み取れない宣言があります");
      }
      const std::size_t end = data.find(close, pos + 2);
      if (end == std::string_view::npos) return pos;
      if (kind == '?' && m_depth > 0) fail(offset + pos, "要素の中に処理命令があります");
      pos = end + close.size();
      continue;
    }
    // Attributes are not read: a start tag's name ends at the first blank, and everything after it
    // up to '>' is passed over.
    const void* gt = std::memchr(begin + pos, '>', n - pos);
    if (gt == nullptr) return pos;
    const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(gt) - begin);
    if (kind == '/') {
      std::string_view name = data.substr(pos + 2, end - pos - 2);
      while (!name.empty() && isBlank(name.back())) name.remove_suffix(1);
      endElement(name, offset + pos);
    } else {
      std::string_view tag = data.substr(pos + 1, end - pos - 1);
      const bool empty = !tag.empty() && tag.back() == '/';
      if (empty) tag.remove_suffix(1);
      std::size_t nameEnd = 0;
      while (nameEnd < tag.size() && !isBlank(tag[nameEnd])) ++nameEnd;
      startElement(tag.substr(0, nameEnd), empty, offset + pos);
    }
    pos = end + 1;
  }
  return pos;
}

void XmlTotalsReader::startElement(std::string_view name, bool empty, std::uint64_t offset) {
  if (name.empty()) fail(offset, "名前のない要素があります");
  if (m_rootClosed) fail(offset, "文書要素の後に要素 " + quoted(name) + " があります");
  if (m_inData) {
    // m_depth counts the open elements, so 2 here means the new element is a child of DATA, which
    // is a section.
    if (m_depth == 2) {
      const int section = sectionNamed(name);
      if (section == 0) fail(offset, "DATA の中に不明な要素 " + quoted(name) + " があります");
      if (section <= m_lastSection) fail(offset, "区分 " + quoted(name) + " の順序が違います");
      if (empty) fail(offset, "区分 " + quoted(name) + " に行がありません");
      m_section = section;
      m_closingRow = false;
    } else if (m_depth == 3) {
      // A closing row must be the last row of its section.
      if (m_closingRow) fail(offset, "区分の最後の行の後に行 " + quoted(name) + " があります");
      if (name == GetRowName(m_section, kRowKindDetail)) {
        m_closingRow = false;
      } else if (!closingItems(m_section).empty() && name == GetRowName(m_section, kRowKindClosing)) {
        m_closingRow = true;
      } else {
        fail(offset, "区分 " + quoted(GetSectionName(m_section)) + " に不明な行 " + quoted(name) + " があります");
      }
      if (empty) fail(offset, "行 " + quoted(name) + " に項目がありません");
      m_inRow = true;
      m_item = 0;
      const std::size_t count = m_closingRow ? closingItems(m_section).size() : SectionItems(m_section).size();
      // The row's value strings are cleared rather than rebuilt, so they keep their memory from
      // row to row.
      m_rowValues.resize(count);
      for (std::string& v : m_rowValues) v.clear();
    } else if (m_depth == 4) {
      const std::span<const char* const> items = m_closingRow ? closingItems(m_section) : SectionItems(m_section);
      if (m_item >= items.size() || name != items[m_item]) {
        // m_open[3] is the row's name: index 0 holds the document element, 1 DATA and 2 the
        // section.
        fail(offset, "行 " + quoted(m_open[3]) + " の " + std::to_string(m_item + 1) + " 番目の項目が " + quoted(name) +
                         " です" + (m_item < items.size() ? "（" + quoted(items[m_item]) + " のはずです）" : ""));
      }
      // An empty item such as "<X/>" counts as an item with an empty value and is never pushed
      // onto m_open.
      if (empty) {
        ++m_item;
        return;
      }
      m_inItem = true;
      m_itemHasText = false;
    } else {
      fail(offset, "項目 " + quoted(name) + " の位置が違います");
    }
  } else if (m_depth == 1 && name == kDataNodeName) {
    if (m_seenData) fail(offset, "DATA 要素が二つあります");
    m_seenData = true;
    m_inData = !empty;
  } else if (m_depth == 0 && (m_seenData || !m_open.empty())) {
    fail(offset, "文書要素が二つあります");
  }
  if (empty) return;
  // m_open only grows, and assign reuses each level's string.
  if (m_open.size() <= m_depth) m_open.emplace_back();
  m_open[m_depth].assign(name);
  ++m_depth;
}

void XmlTotalsReader::endElement(std::string_view name, std::uint64_t offset) {
  if (m_depth == 0 || m_open[m_depth - 1] != name) {
    fail(offset, "終了タグ " + quoted("/" + std::string(name)) + " が開いた要素と合いません");
  }
  if (m_inData) {
    if (m_depth == 5) {
      if (m_inItem) ++m_item;
      m_inItem = false;
    } else if (m_depth == 4) {
      const std::size_t count = m_closingRow ? closingItems(m_section).size() : SectionItems(m_section).size();
      if (m_item != count) {
        fail(offset, "行 " + quoted(name) + " の項目が " + std::to_string(m_item) + " 個です（" + std::to_string(count) +
                         " 個のはずです）");
      }
      // addRow and addClosingRow return false when an amount item does not hold an amount.
      const bool amounts = m_closingRow ? m_totals.addClosingRow(m_section, m_rowValues)
                                        : m_totals.addRow(m_section, m_rowValues);
      if (!amounts) fail(offset, "行 " + quoted(name) + " の金額の項目に金額でない値があります");
      m_inRow = false;
    } else if (m_depth == 3) {
      if (!closingItems(m_section).empty() && !m_closingRow) {
        fail(offset, "区分 " + quoted(name) + " の最後の行 " + quoted(GetRowName(m_section, kRowKindClosing)) +
                         " がありません");
      }
      m_lastSection = m_section;
      m_section = 0;
    } else if (m_depth == 2) {
      m_inData = false;
    }
  }
  --m_depth;
  // Once m_depth falls back to 0 the document is complete. After that, any further element fails,
  // and only blank text may follow.
  if (m_depth == 0) m_rootClosed = true;
}

void XmlTotalsReader::text(std::string_view text, std::uint64_t offset) {
  if (m_inData && m_inItem && m_depth == 5) {
    // An item's text can arrive in several runs, for example "12<!---->3", which gives "12" and
    // then "3" to be joined. The values are kept exactly as they appear in the file, with no
    // references replaced.
    if (m_itemHasText) {
      m_rowValues[m_item].append(text);
    } else {
      m_rowValues[m_item].assign(text);
      m_itemHasText = true;
    }
    return;
  }
  if ((m_inData || m_depth == 0 || m_rootClosed) && !allBlank(text)) fail(offset, "要素の外に文字があります");
}

RegisterTotals ReadBackTotals(int fd) {
  XmlTotalsReader reader;
  const auto buffer = std::make_unique_for_overwrite<char[]>(kReadSize);
  off_t offset = 0;
  while (true) {
    // The file is read from offset 0 in 1 MiB pieces until pread returns 0. A call that is
    // interrupted is retried.
    const ssize_t n = ::pread(fd, buffer.get(), kReadSize, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error(std::string("中間ファイルを読めません: ") + std::strerror(errno));
    }
    if (n == 0) break;
    reader.feed(std::string_view(buffer.get(), static_cast<std::size_t>(n)));
    offset += n;
  }
  return reader.finish();
}

}  // namespace zr
