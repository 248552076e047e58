#include "platform/ini_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/ascii_text.h"
#include "platform/cp932.h"

namespace zr {

namespace {

std::string trimBlanks(const std::string& text) { return std::string(TrimAscii(text, kLineBlanks)); }

// Names compare without regard to the case of Latin letters; other characters (Japanese text
// included) must match exactly.
bool sameName(const std::string& a, const std::string& b) { return EqualsIgnoringAsciiCase(a, b); }

// One pair of matching quotes around a value is not part of it, as with the profile functions.
std::string withoutQuotes(const std::string& value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

// Splits the file bytes into lines without their CR LF or LF ends; a last line without an end
// counts as a line.
std::vector<std::string> splitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

}  // namespace

IniFile::IniFile(std::string path) : m_path(std::move(path)) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::status(m_path, ec);
  if (!fs::exists(st)) {
    m_status = LoadStatus::Missing;
    return;
  }
  if (!fs::is_regular_file(st)) {
    m_status = LoadStatus::Unreadable;
    return;
  }
  std::ifstream in(m_path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.is_open() || in.bad()) {
    m_status = LoadStatus::Unreadable;
    return;
  }
  m_status = LoadStatus::Loaded;
  parse(bytes);
}

IniFile IniFile::FromBytes(const std::string& bytes) {
  IniFile ini;
  ini.m_status = LoadStatus::Loaded;
  ini.parse(bytes);
  return ini;
}

void IniFile::parse(const std::string& bytes) {
  for (std::string& raw : splitLines(bytes)) {
    // Invalid CP932 bytes become "?" for lookups only; the raw bytes are written back unchanged.
    const std::string text = trimBlanks(cp932ToUtf8Lossy(raw));
    if (!text.empty() && text.front() == '[') {
      const auto close = text.rfind(']');
      if (close != std::string::npos) {
        Section section;
        section.name = trimBlanks(text.substr(1, close - 1));
        section.header = std::move(raw);
        m_sections.push_back(std::move(section));
        continue;
      }
    }
    Entry entry;
    const auto eq = text.find('=');
    if (!text.empty() && text.front() != ';' && eq != std::string::npos) {
      entry.key = trimBlanks(text.substr(0, eq));
      if (!entry.key.empty()) entry.value = trimBlanks(text.substr(eq + 1));
    }
    entry.raw = std::move(raw);
    if (m_sections.empty())
      m_preamble.push_back(std::move(entry.raw));
    else
      m_sections.back().entries.push_back(std::move(entry));
  }
}

const IniFile::Section* IniFile::findSection(const std::string& name) const {
  for (const Section& section : m_sections)
    if (sameName(section.name, name)) return &section;
  return nullptr;
}

IniFile::Section* IniFile::findSection(const std::string& name) {
  return const_cast<Section*>(static_cast<const IniFile*>(this)->findSection(name));
}

const IniFile::Entry* IniFile::findEntry(const Section& section, const std::string& key) {
  for (const Entry& entry : section.entries)
    if (!entry.key.empty() && sameName(entry.key, key)) return &entry;
  return nullptr;
}

bool IniFile::isBlankLine(const Entry& entry) { return entry.key.empty() && trimBlanks(entry.raw).empty(); }

bool IniFile::sectionExists(const std::string& section) const { return findSection(section) != nullptr; }

bool IniFile::valueExists(const std::string& section, const std::string& key) const {
  const Section* s = findSection(section);
  return s != nullptr && findEntry(*s, key) != nullptr;
}

std::string IniFile::readString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const {
  const Section* s = findSection(section);
  const Entry* e = s != nullptr ? findEntry(*s, key) : nullptr;
  return e != nullptr ? withoutQuotes(e->value) : defaultValue;
}

int IniFile::readInteger(const std::string& section, const std::string& key, int defaultValue) const {
  int value = 0;
  return parseInt32Text(readString(section, key, ""), value) ? value : defaultValue;
}

bool parseInt32Text(const std::string& text, int& out) {
  long long value = 0;
  if (!parseIntegerText(text, value)) return false;
  // "$" numbers are 32-bit patterns: "$FFFFFFFF" is -1, as in the product's conversion.
  if (text.find('$') != std::string::npos && value > INT_MAX && value <= static_cast<long long>(UINT32_MAX)) {
    out = static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
    return true;
  }
  if (value < INT_MIN || value > INT_MAX) return false;
  out = static_cast<int>(value);
  return true;
}

std::vector<std::string> IniFile::readSections() const {
  std::vector<std::string> names;
  for (const Section& section : m_sections) {
    if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return sameName(n, section.name); }))
      names.push_back(section.name);
  }
  return names;
}

std::vector<std::string> IniFile::readSection(const std::string& section) const {
  std::vector<std::string> keys;
  const Section* s = findSection(section);
  if (s == nullptr) return keys;
  for (const Entry& entry : s->entries) {
    if (entry.key.empty()) continue;
    if (std::none_of(keys.begin(), keys.end(), [&](const std::string& k) { return sameName(k, entry.key); }))
      keys.push_back(entry.key);
  }
  return keys;
}

std::vector<std::string> IniFile::readSectionValues(const std::string& section) const {
  std::vector<std::string> lines;
  for (const std::string& key : readSection(section)) lines.push_back(key + "=" + readString(section, key, ""));
  return lines;
}

void IniFile::writeString(const std::string& section, const std::string& key, const std::string& rawValue) {
  // A line break inside a value would end the line and start foreign keys or sections; other
  // control bytes have no place in a setting and could reach a terminal or a shell.
  std::string value;
  for (std::size_t i = 0; i < rawValue.size(); ++i) {
    const auto c = static_cast<unsigned char>(rawValue[i]);
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < rawValue.size() && rawValue[i + 1] == '\n') ++i;
      value.push_back(' ');
    } else if (c >= 0x20 && c != 0x7F) {
      value.push_back(static_cast<char>(c));
    }
  }
  Section* s = findSection(section);
  if (s == nullptr) {
    // A blank line keeps the new section apart from the text before it.
    if (!m_sections.empty()) {
      std::vector<Entry>& lines = m_sections.back().entries;
      if (lines.empty() || !isBlankLine(lines.back())) lines.emplace_back();
    } else if (!m_preamble.empty() && !trimBlanks(m_preamble.back()).empty()) {
      m_preamble.emplace_back();
    }
    Section added;
    added.name = section;
    m_sections.push_back(std::move(added));
    s = &m_sections.back();
  }
  for (Entry& entry : s->entries) {
    if (!entry.key.empty() && sameName(entry.key, key)) {
      entry.value = value;
      entry.raw.clear();  // written anew from key and value
      return;
    }
  }
  // New keys go after the last non-blank line, so the blank line before the next section stays.
  auto pos = s->entries.end();
  while (pos != s->entries.begin() && isBlankLine(*(pos - 1))) --pos;
  s->entries.insert(pos, Entry{key, value, {}});
}

void IniFile::writeInteger(const std::string& section, const std::string& key, int value) {
  writeString(section, key, std::to_string(value));
}

void IniFile::eraseSection(const std::string& section) {
  // Every section of that name goes, so a later duplicate cannot come to light afterwards.
  std::erase_if(m_sections, [&](const Section& s) { return sameName(s.name, section); });
}

void IniFile::deleteKey(const std::string& section, const std::string& key) {
  Section* s = findSection(section);
  if (s == nullptr) return;
  std::erase_if(s->entries, [&](const Entry& e) { return !e.key.empty() && sameName(e.key, key); });
}

std::string IniFile::fileBytes() const {
  std::string out;
  for (const std::string& line : m_preamble) out += line + "\r\n";
  for (const Section& section : m_sections) {
    out += section.header.empty() ? utf8ToCp932Lossy("[" + section.name + "]") : section.header;
    out += "\r\n";
    for (const Entry& entry : section.entries) {
      out += (entry.key.empty() || !entry.raw.empty()) ? entry.raw : utf8ToCp932Lossy(entry.key + "=" + entry.value);
      out += "\r\n";
    }
  }
  return out;
}

ReplaceOutcome IniFile::store(std::optional<mode_t> mode) const {
  // A file that could not be read must not be replaced by the few values written since.
  if (m_status == LoadStatus::Unreadable) {
    errno = EISDIR;
    return ReplaceOutcome::Refused;
  }
  return ReplaceFileBytes(m_path, fileBytes(), mode);
}

bool parseIntegerText(const std::string& text, long long& out) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  unsigned base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i >= text.size()) return false;
  unsigned long long value = 0;
  const unsigned long long limit = negative ? static_cast<unsigned long long>(LLONG_MAX) + 1 : LLONG_MAX;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    unsigned digit = 0;
    if (c >= '0' && c <= '9')
      digit = static_cast<unsigned>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = static_cast<unsigned>(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = static_cast<unsigned>(c - 'A' + 10);
    else
      return false;
    if (value > (limit - digit) / base) return false;
    value = value * base + digit;
  }
  out = negative ? static_cast<long long>(0ULL - value) : static_cast<long long>(value);
  return true;
}

}  // namespace zr
