/*
 * Implements the shared helpers on platform services the caller passes in and keeps no state of
 * its own. readNumber, readChar and readText share a cursor that moves only on success, so
 * parseDate chains them and gives date 0 at the first mismatch. Era texts go through ToWareki with
 * a table the caller owns, and version comparisons fold the parsed parts into one integer.
 * CheckSaveFilePath goes through CheckSaveFolder, which asks the user only when user account
 * control is on and the folder is the root.
 */
#include "data/acc_helpers.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/ascii_text.h"
#include "platform/environment.h"
#include "platform/known_folders.h"
#include "platform/path_text.h"
#include "platform/registry_store.h"
#include "platform/ui_port.h"

namespace zr {

namespace {

std::string eraDateText(DateTime date, const std::vector<TGengoRec>& eras) {
  const TWarekiRec w = ToWareki(date, eras);
  // "%s %.2d/%.2d/%.2d": the sign, a blank, then era year, month and day.
  char buf[32];
  // Era year 6, May 1 gives " 06/05/01", which the return line puts after the sign as "R
  // 06/05/01".
  std::snprintf(buf, sizeof buf, " %.2d/%.2d/%.2d", w.Year, w.Month, w.Day);
  return w.Sign + buf;
}

// Reads 1 to `maxDigits` decimal digits at `pos`.
bool readNumber(std::string_view text, std::size_t& pos, std::size_t minDigits, std::size_t maxDigits, int& out) {
  // Stops after maxDigits, so "20245" read with 4 to 4 digits gives 2024 and leaves the cursor on
  // the '5'. When fewer than minDigits digits are found, pos and out stay unchanged.
  std::size_t n = 0;
  int value = 0;
  while (pos + n < text.size() && n < maxDigits && std::isdigit(static_cast<unsigned char>(text[pos + n]))) {
    value = value * 10 + (text[pos + n] - '0');
    ++n;
  }
  if (n < minDigits) return false;
  pos += n;
  out = value;
  return true;
}

bool readChar(std::string_view text, std::size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

bool readText(std::string_view text, std::size_t& pos, std::string_view expected) {
  // The comparison is bytewise, so "年" matches its UTF-8 bytes. substr stops at the end of the
  // text, so a shorter remainder compares unequal.
  if (text.substr(pos, expected.size()) != expected) return false;
  pos += expected.size();
  return true;
}

int versionPart(std::string_view part) {
  std::int32_t value = 0;
  // from_chars rejects '+', so it is stripped first. Any failure, such as int32 overflow or
  // trailing text, yields 0 instead of an error.
  if (!part.empty() && part.front() == '+') part.remove_prefix(1);
  const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (ec != std::errc() || end != part.data() + part.size() || part.empty()) return 0;
  return value;
}

std::int64_t versionValue(const std::string& text) {
  const TVersionRec v = parseVersion(text);
  // "2.1.5" gives 2×65536 + 1×256 + 5 = 131333. A part of 256 or more weighs into the next part's
  // place, so "1.256.0" equals "2.0.0".
  return std::int64_t{v.Parts[0]} * 65536 + std::int64_t{v.Parts[1]} * 256 + v.Parts[2];
}

bool uacEnabled(const RegistryStore& registry) {
  // A missing value counts as off. After blanks are trimmed, the whole text must parse as the
  // number 1, so "01" is on and "on" is off.
  const auto value = registry.readString(kUacPolicyKey, kUacPolicyValue);
  if (!value) return false;
  std::string_view text(*value);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  int number = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  return ec == std::errc() && end == text.data() + text.size() && number == 1;
}

// The system drive's root is the file-system root; it is recognised however it is written
// ("/", "//", "/tmp/..").
bool isSystemRoot(const std::string& folder) {
  if (folder.empty()) return false;
  std::error_code ec;
  // weakly_canonical resolves ".." and links in the existing part of the path, so "/tmp/.."
  // becomes "/". When it fails, only the lexical normal form is compared.
  std::filesystem::path canonical = std::filesystem::weakly_canonical(folder, ec);
  if (ec) canonical = std::filesystem::path(folder).lexically_normal();
  return canonical == "/";
}

}  // namespace

Currency RoundAmount(int mode, Currency amount) { return amount.rounded(roundingModeFromSetting(mode)); }

std::string DateText(int kind, DateTime date) {
  if (date.isZero()) return {};
  switch (kind) {
    case 2: return formatDateTime("yy/mm/dd", date);
    case 4: return formatDateTime("yyyy/mm/dd", date);
    default: return formatDateTime("yyyy/mm/dd hh:nn", date);
  }
}

std::vector<TGengoRec> builtInEraTable() {
  const auto era = [](const char* name, const char* sign, int y, int m, int d) {
    // FirstYear is the start year, so the first year of an era is year 1: 2024 in the era that
    // starts in 2019 is 2024 − 2019 + 1 = 6.
    return TGengoRec{name, sign, DateTime::date(y, m, d), y};
  };
  return {
      era("令和", "R", 2019, 5, 1),
      era("平成", "H", 1989, 1, 8),
      era("昭和", "S", 1926, 12, 25),
      era("大正", "T", 1912, 7, 30),
      era("明治", "M", 1868, 9, 8),
  };
}

TWarekiRec ToWareki(DateTime date, const std::vector<TGengoRec>& eras) {
  const Ymd ymd = date.ymd();
  TWarekiRec w;
  // Each era's fields are written before its start is tested, so a date before every era keeps the
  // oldest era: 1800 with the built-in table gives M and year 1800 − 1868 + 1 = −67. Dates not
  // after day 0 skip the loop entirely.
  if (date.milliseconds() > 0) {
    for (const TGengoRec& era : eras) {
      w.Name = era.Name;
      w.Sign = era.Sign;
      w.Year = static_cast<std::int16_t>(ymd.year - era.FirstYear + 1);
      if (era.StartDate <= date) break;
    }
  }
  if (w.Name.empty()) w.Year = static_cast<std::int16_t>(ymd.year);
  w.Month = static_cast<std::int16_t>(ymd.month);
  w.Day = static_cast<std::int16_t>(ymd.day);
  return w;
}

std::string PeriodText(DateTime start, DateTime end, bool eraDisplay, const std::vector<TGengoRec>& eras) {
  if (eraDisplay) return eraDateText(start, eras) + " ～ " + eraDateText(end, eras);
  return formatDateTime("yyyy/mm/dd", start) + " ～ " + formatDateTime("yyyy/mm/dd", end);
}

DateTime parseDate(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  std::size_t pos = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!readNumber(text, pos, 4, 4, year)) return DateTime();
  // The short form "yyyy/MM/dd" or the long one "yyyy年MM月dd日".
  const bool longForm = readText(text, pos, "年");
  if ((!longForm && !readChar(text, pos, '/')) || !readNumber(text, pos, 1, 2, month) ||
      !readText(text, pos, longForm ? "月" : "/") || !readNumber(text, pos, 1, 2, day) ||
      (longForm && !readText(text, pos, "日")))
    return DateTime();
  // A time must follow one or more blanks and needs hours and minutes, with seconds optional:
  // "2024/5/1 9:05" reads as 09:05:00.
  if (pos < text.size()) {
    if (!readChar(text, pos, ' ')) return DateTime();
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (!readNumber(text, pos, 1, 2, hour) || !readChar(text, pos, ':') || !readNumber(text, pos, 1, 2, minute))
      return DateTime();
    if (pos < text.size() && (!readChar(text, pos, ':') || !readNumber(text, pos, 1, 2, second))) return DateTime();
    if (pos != text.size()) return DateTime();
  }
  // An impossible date or time, such as month 13, makes fromYmdHms empty, which becomes date 0.
  return DateTime::fromYmdHms(year, month, day, hour, minute, second).value_or(DateTime());
}

DateTime ClosingDate(DateTime x, int sime) {
  const Ymd d = x.ymd();
  if (sime == 99) return DateTime::date(d.year, d.month, daysInMonth(d.year, d.month));
  if (sime < 1 || sime > 28) return x;
  // With sime 20, 2024-05-15 gives 2024-05-20 and 2024-05-25 gives 2024-06-20; a December date
  // past the day rolls into January of the next year.
  if (sime >= d.day) return DateTime::date(d.year, d.month, sime);
  return d.month == 12 ? DateTime::date(d.year + 1, 1, sime) : DateTime::date(d.year, d.month + 1, sime);
}

int MonthsBetween(DateTime a, DateTime b, int sime) {
  const Ymd from = ClosingDate(a, sime).ymd();
  const Ymd to = ClosingDate(b, sime).ymd();
  // With sime 20, 2024-05-25 closes on 06-20 and 2024-07-10 on 07-20, so the result is 1.
  return (to.year - from.year) * 12 + (to.month - from.month);
}

int endSlotOfMonthOffset(int monthOffset) {
  if (monthOffset < 0 || monthOffset > 11) return -1;
  // After every three months one adjustment slot is skipped: offsets 0 to 2 give 1 to 3, offset 3
  // gives 5, and offset 11 gives 11 + 3 + 1 = 15.
  return monthOffset + monthOffset / 3 + 1;
}

int startSlotOfPeriod(int kaisino) {
  if (kaisino < 1 || kaisino > 12) return 0;
  // The same skipping, 0-based: period 1 gives 0, period 4 gives 3 + 1 = 4, and period 12 gives 11
  // + 3 = 14.
  return kaisino - 1 + (kaisino - 1) / 3;
}

TVersionRec parseVersion(const std::string& text) {
  TVersionRec v;
  if (text.empty()) return v;
  v.Text = text;
  std::size_t start = 0;
  // At most four parts are read and any further ones are ignored. For "1.2", start passes the end
  // after the second part, so parts 3 and 4 stay 0.
  for (std::size_t i = 0; i < v.Parts.size() && start <= text.size(); ++i) {
    std::size_t end = text.find('.', start);
    if (end == std::string::npos) end = text.size();
    v.Parts[i] = versionPart(std::string_view(text).substr(start, end - start));
    start = end + 1;
  }
  return v;
}

bool IsVersionAtLeast(const std::string& a, const std::string& b) { return versionValue(a) >= versionValue(b); }

bool IsVersionAbove(const std::string& a, const std::string& b) { return versionValue(a) > versionValue(b); }

std::string commonDataFolder(const KnownFolders& folders, bool perUser) {
  const std::string folder = perUser ? folders.userAppData() : folders.commonAppData();
  return WithoutTrailingSeparator(folder.empty() ? folders.programDir() : folder);
}

std::string documentsFolder(const KnownFolders& folders) {
  const std::string folder = folders.documents();
  return WithoutTrailingSeparator(folder.empty() ? folders.programDir() : folder);
}

std::string specialFolder(const KnownFolders& folders, const std::string& name) {
  const std::string key = AsciiLower(name);
  if (key == "mydocument") return documentsFolder(folders);
  // Only "mydocument" and "desktop" are known names; every other name gives the empty text.
  if (key != "desktop") return {};
  const std::string folder = folders.desktop();
  return WithoutTrailingSeparator(folder.empty() ? folders.programDir() : folder);
}

std::string tempFolder(const Environment& env, const std::string& defaultDir) {
  // TEMP must be set, non-empty and an existing directory. An error from is_directory counts as
  // not a directory and falls back to defaultDir.
  if (const auto value = env.variable("TEMP"); value && !value->empty()) {
    std::error_code ec;
    if (std::filesystem::is_directory(*value, ec)) return WithoutTrailingSeparator(*value);
  }
  return WithoutTrailingSeparator(defaultDir);
}

std::string systemFolder(const KnownFolders& folders) { return WithoutTrailingSeparator(folders.systemDir()); }

bool forceFolders(const std::string& folder) {
  if (folder.empty()) return false;
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) return true;
  // Errors from create_directories are not checked here, because the final is_directory decides
  // the result.
  std::filesystem::create_directories(folder, ec);
  return std::filesystem::is_directory(folder, ec);
}

bool CheckSaveFolder(UiPort& ui, const RegistryStore& registry, const KnownFolders& folders, std::string& folder) {
  // Most calls return true without any dialog; the question is asked only when both conditions
  // hold.
  if (!uacEnabled(registry) || !isSystemRoot(folder)) return true;
  if (ui.messageBox(MessageKind::Warning, kNoSavePermissionQuestion, MessageButtons::YesNo) != ModalResult::Yes)
    return false;
  // The caller must use the updated folder, because Yes replaces it with the documents folder.
  folder = documentsFolder(folders);
  return true;
}

bool CheckSaveFilePath(UiPort& ui, const RegistryStore& registry, const KnownFolders& folders, std::string& filePath) {
  const std::filesystem::path path(filePath);
  // A bare file name has an empty parent, which isSystemRoot refuses, so that path passes
  // unchanged.
  std::string folder = path.parent_path().string();
  if (!CheckSaveFolder(ui, registry, folders, folder)) return false;
  filePath = (std::filesystem::path(folder) / path.filename()).string();
  return true;
}

}  // namespace zr
