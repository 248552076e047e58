/*
 * Keeps a dialog's saved name=value lines in memory and passes each write on to the store. Load
 * refills the lines from the store. ReadString and ReadInteger search them by the trimmed name,
 * ignoring ASCII letter case. WriteLine updates or appends the line in memory before it hands the
 * name and value to the store, so later reads see a write even when the store refuses it.
 */
#include "library/gamen_key_value.h"

#include <charconv>

#include "platform/ascii_text.h"

namespace zr {

bool TGamenKeyValue::Load() {
  m_lines.clear();
  // Without a store the lines stay empty, so every read gives its default and Load still reports
  // success.
  if (!m_store) return true;
  return m_store->ReadKeyValues(m_formName, m_opCode, m_lines);
}

std::string TGamenKeyValue::ReadString(const std::string& name, const std::string& defaultValue) const {
  for (const std::string& line : m_lines) {
    const std::size_t eq = line.find('=');
    // The first matching line wins, and its value is everything after the first '=' without
    // trimming, so "P010= 1" gives " 1".
    if (eq != std::string::npos && EqualsIgnoringAsciiCase(TrimAscii(line.substr(0, eq)), name))
      return line.substr(eq + 1);
  }
  return defaultValue;
}

int TGamenKeyValue::ReadInteger(const std::string& name, int defaultValue) const {
  const std::string text(TrimAscii(ReadString(name, std::string())));
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Any trailing text makes the whole value fall back: "12x" stops from_chars at 'x' and gives
  // defaultValue, as do "+5" and a number out of int range.
  return text.empty() || ec != std::errc() || end != text.data() + text.size() ? defaultValue : value;
}

bool TGamenKeyValue::WriteLine(const std::string& line) {
  const std::size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  const std::string name(TrimAscii(line.substr(0, eq)));
  if (name.empty()) return false;
  const std::string value = line.substr(eq + 1);
  bool replaced = false;
  // Every line with the same name is rewritten, not only the first, and each takes the trimmed
  // name as written now.
  for (std::string& held : m_lines) {
    const std::size_t heldEq = held.find('=');
    if (heldEq != std::string::npos && EqualsIgnoringAsciiCase(TrimAscii(held.substr(0, heldEq)), name)) {
      held = name + "=" + value;
      replaced = true;
    }
  }
  if (!replaced) m_lines.push_back(name + "=" + value);
  // The in-memory line is already changed when the store's write fails, so a false result does not
  // undo it.
  return !m_store || m_store->WriteKeyValue(m_formName, m_opCode, name, value);
}

bool TGamenKeyValue::WriteInteger(const std::string& name, int value) {
  return WriteLine(name + "=" + std::to_string(value));
}

}  // namespace zr
