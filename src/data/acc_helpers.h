// Small helpers the accounting library offers to every module: rounding of amounts, date and
// era texts, date parsing, closing dates and month counts, version comparison, folder lookups
// and the save-location check. They never report and never throw: each returns the empty or
// unchanged value it states. The era table is owned by the caller (loaded at logon).
// The network form of a path (its universal name) is NetworkPath (platform/network_path.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/currency.h"
#include "platform/date_time.h"

namespace zr {

class Environment;
class KnownFolders;
class RegistryStore;
class UiPort;

// ---- Amounts -------------------------------------------------------------------------------

/// Brings an amount to whole yen by a rounding setting of the data set: 0 truncates towards
/// zero, 2 moves a value with a fraction one yen away from zero, any other value rounds half
/// away from zero.
[[nodiscard]] Currency RoundAmount(int mode, Currency amount);

// ---- Dates and eras ------------------------------------------------------------------------

/// Empty for date 0; kind 2 "yy/mm/dd", kind 4 "yyyy/mm/dd", any other "yyyy/mm/dd hh:nn".
std::string DateText(int kind, DateTime date);

/// A date written in the Japanese era calendar.
struct TWarekiRec {
  std::string Name;        ///< era name, "令和"; empty when no era applies
  std::string Sign;        ///< era sign, "R"
  std::int16_t Year = 0;   ///< era year; the Gregorian year when Name is empty
  std::int16_t Month = 0;
  std::int16_t Day = 0;
};

/// One era of the era table (system table GENGO).
struct TGengoRec {
  std::string Name;       ///< GNAME
  std::string Sign;       ///< GSIGN
  DateTime StartDate;     ///< STARTDATE, the first day of the era
  int FirstYear = 0;      ///< YEAROFFSET: the Gregorian year of the start date
};

/// The era table used when the system database holds none, newest era first:
/// 令和 R 2019/05/01, 平成 H 1989/01/08, 昭和 S 1926/12/25, 大正 T 1912/07/30, 明治 M 1868/09/08.
std::vector<TGengoRec> builtInEraTable();

/// The era date of `date` from `eras` (newest first): the first era whose start date is not
/// after the date; a date before every era takes the oldest era (its year may be 0 or less).
/// An empty table or a date not after day 0 gives an empty name and the Gregorian year.
TWarekiRec ToWareki(DateTime date, const std::vector<TGengoRec>& eras);

/// "start ～ end". With `eraDisplay` (the operator's EraDisplay setting) each date is written
/// "<sign> yy/mm/dd" with the era year, otherwise "yyyy/mm/dd".
std::string PeriodText(DateTime start, DateTime end, bool eraDisplay, const std::vector<TGengoRec>& eras);

/// Reads "yyyy/mm/dd" or "yyyy/m/d" (or the long form "yyyy年mm月dd日"), optionally followed by " h:nn" or " h:nn:ss" (blanks
/// around the text are ignored). Gives date 0 for a text that does not parse or names no
/// real date or time.
DateTime parseDate(std::string_view text);

/// The closing date of `x` for closing day `sime`: 99 gives the last day of x's month; 1 to 28
/// gives day `sime` of x's month when x's day is not after it, else day `sime` of the next
/// month; any other value gives x itself.
DateTime ClosingDate(DateTime x, int sime);

/// Accounting months from a to b: the month difference of their closing dates.
int MonthsBetween(DateTime a, DateTime b, int sime);

/// The period slot (1 to 16: three months and an adjustment slot per quarter) of the month at
/// `monthOffset` (0-based) in the year; -1 for an offset outside 0 to 11.
int endSlotOfMonthOffset(int monthOffset);

/// The 0-based period slot of period number `kaisino` (1 to 12); 0 for any other number.
int startSlotOfPeriod(int kaisino);

// ---- Versions ------------------------------------------------------------------------------

/// A version text split at "." into four parts; missing or non-numeric parts are 0.
struct TVersionRec {
  std::array<std::int32_t, 4> Parts{};
  std::string Text = "0.0.0.0";  ///< the text parsed; "0.0.0.0" when it was empty
};

TVersionRec parseVersion(const std::string& text);

/// True when a is not lower than b. Versions compare by part1 × 65536 + part2 × 256 + part3;
/// the fourth part is ignored, as everywhere in the accounting product.
bool IsVersionAtLeast(const std::string& a, const std::string& b);
/// True when a is higher than b (same comparison value).
bool IsVersionAbove(const std::string& a, const std::string& b);

// ---- Folders -------------------------------------------------------------------------------
// Every folder is returned without a trailing separator.

/// The common application-data folder, or the user's with `perUser`; the program's folder
/// when the system gives none.
std::string commonDataFolder(const KnownFolders& folders, bool perUser = false);

/// The user's documents folder; the program's folder when the system gives none.
std::string documentsFolder(const KnownFolders& folders);

/// A special folder by name, compared without case: "desktop" or "mydocument". A named folder
/// the system does not give is the program's folder; an unknown name gives the empty text.
std::string specialFolder(const KnownFolders& folders, const std::string& name);

/// TEMP when it names an existing folder, otherwise `defaultDir`.
std::string tempFolder(const Environment& env, const std::string& defaultDir);

/// The system folder (/usr/lib).
std::string systemFolder(const KnownFolders& folders);

/// True when the folder exists; otherwise creates it with all missing parents. The empty path
/// is refused; "/" always exists.
bool forceFolders(const std::string& folder);

// ---- Save location -------------------------------------------------------------------------

/// The question asked before saving directly into the system drive's root.
inline constexpr const char* kNoSavePermissionQuestion =
    "この場所に保存するアクセス許可がありません。\r管理者に連絡してアクセス許可を取得してください。\r\r"
    "代わりに［ドキュメント］フォルダに保存しますか？\r";

/// The registry key and value that tell whether user account control is on ("1").
inline constexpr const char* kUacPolicyKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";
inline constexpr const char* kUacPolicyValue = "EnableLUA";

/// With user account control on (EnableLUA 1 in the registry store) and `folder` being the
/// root "/" (however written), asks kNoSavePermissionQuestion as a warning with Yes/No:
/// Yes puts the documents folder into `folder` and gives true, No gives false. Otherwise the
/// folder stays and the result is true.
bool CheckSaveFolder(UiPort& ui, const RegistryStore& registry, const KnownFolders& folders, std::string& folder);

/// CheckSaveFolder on the folder of a full file path; on true the file name is joined to the
/// (possibly replaced) folder.
bool CheckSaveFilePath(UiPort& ui, const RegistryStore& registry, const KnownFolders& folders, std::string& filePath);

}  // namespace zr
