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

/// Results of RunExport.
inline constexpr int kExportCreated = 1;
inline constexpr int kExportStopped = 3;  ///< information shown; the wizard stays open
inline constexpr int kExportFailed = 4;   ///< error shown

/// `progress` is the wizard's progress window while it is shown; it may be null.
[[nodiscard]] int RunExport(TComDataExport& job, UiPort& ui, ProgressWindow* progress);

}  // namespace zr
