#include "export/export_run.h"

#include "export/com_data_export.h"
#include "export/data_export_error.h"
#include "export/xml_save_doc.h"
#include "platform/text_format.h"
#include "platform/ui_port.h"

namespace zr {

namespace {

constexpr char kXmlVersion[] = "1.0";
constexpr char kXmlEncoding[] = "Shift_JIS";

// Code 6 stops with information as well; the loaders of other targets raise it, this one
// never does.
constexpr int kErrStopWithInformation = 6;

constexpr char kMsgControlCharactersReplaced[] =
    "会社名や資産名などに、中間ファイル（XML）に書けない制御文字が %s 文字含まれていたため、「?」に置き換えて出力しました。";

// Codes that stop the run with information rather than as a failure.
bool isInformational(int code) { return code == kErrNoAssets || code == kErrStopWithInformation; }

// Shows the error that stopped a run: an information box for the informational codes, an
// error box for the others.
ExportOutcome reportStop(const EDataExportError& e, UiPort& ui, ProgressWindow* progress) {
  if (progress != nullptr) progress->setAnimeActive(false);
  const std::string text = std::string(e.what()) + "\r" + e.Detail + "\r";
  if (isInformational(e.Code)) {
    ui.messageBox(MessageKind::Information, text, MessageButtons::Ok);
    return ExportOutcome::Stopped;
  }
  ui.messageBox(MessageKind::Error, text, MessageButtons::Ok);
  return ExportOutcome::Failed;
}

}  // namespace

ExportOutcome RunExport(TComDataExport& job, UiPort& ui, ProgressWindow* progress) {
  try {
    // The writer builds the file beside the target and replaces the target only when saved;
    // leaving this scope unsaved removes what it wrote.
    TXmlSaveDoc doc(job.FExportFile, kXmlVersion, kXmlEncoding, "");
    job.SetSystemNode(doc);
    job.SetBasicNode(doc);
    job.WriteDataNode(doc);
    doc.SaveToFile();
    if (doc.ReplacedControlCharacters() > 0)
      ui.warning(Format(kMsgControlCharactersReplaced, {std::to_string(doc.ReplacedControlCharacters())}));
    return ExportOutcome::Created;
  } catch (const EDataExportError& e) {
    return reportStop(e, ui, progress);
  }
}

ExportOutcome RunTotals(TComDataExport& job, UiPort& ui, ProgressWindow* progress) {
  try {
    job.MakeTotals();
    return ExportOutcome::Created;
  } catch (const EDataExportError& e) {
    return reportStop(e, ui, progress);
  }
}

}  // namespace zr
