// zeimon-export --all: in one logged-on session, every data set of the data list the operator
// may use is exported to its own file in one folder. A data set that is in use, refused or
// failing is reported and the rest go on; an interrupt stops before the next data set. A
// summary table follows on the output stream; the exit status is the worst result. Data
// passwords come from a file (slot=password a line, readable by its owner only) or are asked
// once per data set on the terminal.
#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/export/data_set_listing.h"
#include "tools/export/headless_export.h"

namespace zr {

class ConsoleUi;
class ExportSession;
class ProgressLine;

/// How one data set of the batch went.
struct BatchRow {
  DataSetEntry entry;
  bool interrupted = false;  ///< an interrupt stopped the batch before this data set
  /// The opening and the export; nullopt when the data set was not tried (interrupted, or its
  /// state, such as in use, locked, being saved or damaged, lets it not be opened).
  std::optional<DataSetRun> run;
  std::string detail;  ///< the file written, else the first message, else the state
};

/// The data passwords of a file, by slot ("N" or "N/M"). Lines are "slot=password"; blank lines
/// and lines starting with "#" are skipped. Nullopt with `error` (in Japanese, naming the file
/// and the line, never a password) when the file is not a regular file of this user that only
/// its owner may read and write (mode 0600 or 0400), cannot be read, or holds a bad line.
std::optional<std::map<std::string, std::string>> ReadDataPasswords(const std::string& path, std::string& error);

/// The file of a data set in the batch's folder: the slot as four digits, "-" and the member as
/// two for a member, "_" and the company name (else the data set's name) with every character
/// that some file system refuses replaced by "_", cut to fit, then ".xml".
std::string BatchFileName(const DataSetEntry& entry);

/// Runs the batch; `outDir` must exist. Returns the rows in list order.
std::vector<BatchRow> RunBatchExport(ExportSession& session, ConsoleUi& ui, ProgressLine& progress,
                                     const std::vector<DataSetEntry>& entries, const std::string& outDir,
                                     const std::map<std::string, std::string>& passwords);

/// The summary table: slot, company, result, assets, file or message.
std::string FormatBatchSummary(const std::vector<BatchRow>& rows);

/// The worst exit status of the rows (0 when every data set was created; 0 for no rows).
int BatchExitStatus(const std::vector<BatchRow>& rows);

}  // namespace zr
