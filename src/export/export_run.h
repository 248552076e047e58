// RunExport: the export step of the wizard: header, DATA node and one save to the job's
// FExportFile. An EDataExportError stops the run: the progress window stops animating, the error
// is shown (information for codes 16 and 6, error otherwise) and the result is 3 or 4. Any other
// exception (a file the writer cannot create or save) passes to the caller unchanged. Only a
// completed save writes the file; on every other outcome an existing file is left as it was.
#pragma once

namespace zr {

class ProgressWindow;
class TComDataExport;
class UiPort;

/// How an export ended, from the run to the wizard's result code and zeimon-export's exit status.
enum class ExportOutcome {
  Created,
  Stopped,     ///< information shown (no asset); the wizard stays open
  Failed,      ///< error shown
  NotWritten,  ///< the file could not be written (the writer's own failure); the caller shows it
};

/// `progress` is the wizard's progress window while it is shown; it may be null. Returns
/// Created, Stopped or Failed; the writer's failures are thrown.
[[nodiscard]] ExportOutcome RunExport(TComDataExport& job, UiPort& ui, ProgressWindow* progress);

/// The export's reading without a file: the job takes the totals of the DATA node it would
/// write (job.LastTotals()). The outcomes, boxes and messages are RunExport's; Created means
/// the totals were taken.
[[nodiscard]] ExportOutcome RunTotals(TComDataExport& job, UiPort& ui, ProgressWindow* progress);

}  // namespace zr
