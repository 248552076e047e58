// The data sets of the data list that the logged-on operator may use (the named rows of the
// operator's group, each consolidated data set followed by its members), with the state of each
// from its information record, as zeimon-export --list shows them and --all exports them; and
// the three forms in which --list prints them. The data list is read whole, in one transaction;
// a reading error is reported through the data module's failure report.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

class ExportSession;

struct DataSetEntry {
  std::int32_t slot = 0;
  std::int32_t member = 0;  ///< 0 for a data set of its own or a consolidated data set
  std::string name;
  std::string company;
  std::string period;   ///< "yyyy/mm/dd～yyyy/mm/dd" of the fiscal year
  std::string kind;     ///< data kind, "（合算）" for a consolidated data set
  std::string version;  ///< "14.0.0"
  int stateCode = 1;    ///< state of the information record (0 unreadable, 1 free, 2 in use, ...)
  std::string state;    ///< its text: "－", "使用中", "データロック中", ... ; "破損" when damaged
  std::string folder;   ///< the folder in which the data set is opened on this computer

  /// "N", or "N/M" for member M.
  std::string slotText() const;
  /// Whether the state lets the data set be opened (free, or a state the opening itself checks).
  bool usable() const;
};

/// The text of a data-set state code.
std::string DataSetStateText(int stateCode);

/// The data sets of the data list, in slot order, each consolidated data set followed by its
/// members in number order; nullopt when the list could not be read (the error was reported).
std::optional<std::vector<DataSetEntry>> ListDataSets(ExportSession& session);

/// A slot given on the command line: "N" or "N/M"; nullopt when it is not one.
struct SlotRef {
  std::int32_t slot = 0;
  std::int32_t member = 0;
};
std::optional<SlotRef> ParseSlot(std::string_view text);

enum class ListFormat {
  Table,
  Tsv,
  Json,
};

/// The list as an aligned table (column headers in Japanese, widths in terminal columns), as
/// tab-separated values with a header line of the field names, or as a JSON array of objects
/// with those field names. Control characters of a value are shown escaped in every form
/// ("\t", "\x1b"; "\u001b" in JSON), so a value stays on its line and never drives the terminal.
std::string FormatDataSets(const std::vector<DataSetEntry>& entries, ListFormat format);

/// Rows of cells as lines with the columns aligned (two blanks between them); control
/// characters of a cell are shown escaped.
std::string AlignedTable(const std::vector<std::vector<std::string>>& rows);

/// The columns a text takes on a terminal: East Asian wide characters take two.
std::size_t TerminalWidth(std::string_view utf8);

}  // namespace zr
