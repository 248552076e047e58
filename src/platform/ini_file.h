// IniFile: an INI file with the semantics of the Windows profile functions, stored in CP932.
// Sections and keys compare case-insensitively, the first match wins, values are trimmed of
// blanks and one pair of surrounding quotes. A missing file reads as empty; reads never throw.
// Changes stay in memory until save(), which replaces the file through a temporary file.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "platform/file_bytes.h"

namespace zr {

class IniFile final {
 public:
  enum class LoadStatus {
    Loaded,
    Missing,     ///< no such file: every read gives its default
    Unreadable,  ///< the file exists but could not be read (a folder, no permission)
  };

  /// Reads `path` at once; see status().
  explicit IniFile(std::string path);
  /// The file's content given as bytes (status Loaded, no path: save() fails).
  static IniFile FromBytes(const std::string& bytes);

  const std::string& path() const { return m_path; }
  LoadStatus status() const { return m_status; }

  bool sectionExists(const std::string& section) const;
  bool valueExists(const std::string& section, const std::string& key) const;
  std::string readString(const std::string& section, const std::string& key, const std::string& defaultValue) const;
  /// Decimal or "$"-hexadecimal integer; `defaultValue` when missing or not an integer.
  int readInteger(const std::string& section, const std::string& key, int defaultValue) const;
  /// Section names in file order, each once (in its first spelling).
  std::vector<std::string> readSections() const;
  /// Key names of a section in file order, each once. Comment lines (";") and lines without
  /// "=" are no keys.
  std::vector<std::string> readSection(const std::string& section) const;
  /// The section's keys as "name=value" lines, in file order (the profile function's section
  /// read); a duplicated key appears once, with the value that readString gives.
  std::vector<std::string> readSectionValues(const std::string& section) const;

  /// Replaces the value of the first matching key, or appends the key (and the section).
  /// A line break in the value (CR, LF or CR LF) is written as a blank and every other control
  /// character is dropped: one key is one line, and no value can carry terminal or shell
  /// control bytes into a file that other programs read.
  void writeString(const std::string& section, const std::string& key, const std::string& value);
  void writeInteger(const std::string& section, const std::string& key, int value);
  /// Removes every section of that name with all its lines.
  void eraseSection(const std::string& section);
  /// Removes every line of that key from the (first) section.
  void deleteKey(const std::string& section, const std::string& key);

  /// Writes the file in CP932 (CR LF line ends) through FileReplacement (platform/
  /// file_bytes.h): a temporary file in the same folder, synced and renamed onto the name.
  /// Lines that were not changed keep their bytes; text that CP932 lacks becomes "?". Refused
  /// when the name is a symbolic link or not a regular file (never written through); Failed
  /// when the folder is missing or not writable, and always for a file that was Unreadable
  /// (it would lose its content); the old file then stays. `mode`: the file's permission
  /// bits, set before any byte is written; nullopt keeps those of the old file.
  [[nodiscard]] ReplaceOutcome store(std::optional<mode_t> mode = std::nullopt) const;
  /// store() == Replaced. After any other outcome errno tells why.
  [[nodiscard]] bool save() const { return store() == ReplaceOutcome::Replaced; }

 private:
  struct Entry {
    std::string key;  // empty for a line that is not "key=value" (kept as written)
    std::string value;
    std::string raw;  // the line's bytes as read; empty once the key is written anew
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
    std::string header;  // the "[name]" line's bytes as read; empty for a new section
  };

  IniFile() = default;
  void parse(const std::string& bytes);
  const Section* findSection(const std::string& name) const;
  Section* findSection(const std::string& name);
  static const Entry* findEntry(const Section& section, const std::string& key);
  static bool isBlankLine(const Entry& entry);
  std::string fileBytes() const;

  std::string m_path;
  LoadStatus m_status = LoadStatus::Missing;
  std::vector<std::string> m_preamble;  // raw lines before the first section
  std::vector<Section> m_sections;
};

/// Integer conversion of the accounting product: optional sign, decimal digits or "$" followed
/// by hexadecimal digits; surrounding blanks are not allowed. nullopt-free form: returns false
/// when `text` is not such an integer.
bool parseIntegerText(const std::string& text, long long& out);
/// A 32-bit integer text: a decimal number in the 32-bit range, or a "$" number of at most 32
/// bits taken as its bit pattern ("$FFFFFFFF" is -1). False for anything else.
bool parseInt32Text(const std::string& text, int& out);

}  // namespace zr
