/*
 * Runs the job's DATA node step: WriteDataNode and MakeTotals each clear the kept totals, make a
 * fresh loader from the factory, run it and pass its status to takeOutcome. takeOutcome keeps the
 * loader's totals unless reading failed, then throws EDataExportError for each named failing
 * status. The loader is a local unique_ptr, so it is freed even when takeOutcome throws.
 */
#include "export/hojin_zei_genka_data_export.h"

#include <stdexcept>

#include "export/data_export_error.h"

namespace zr {

THojinZeiGenkaDataExport::THojinZeiGenkaDataExport(const Environment& env, ExportJobSetup setup,
                                                   DataMakerFactory factory)
    : TComDataExport(env, std::move(setup)), m_factory(std::move(factory)) {}

std::unique_ptr<IDataMaker> THojinZeiGenkaDataExport::makeLoader() const {
  if (!m_factory) throw std::logic_error("export job: no loader for the DATA node");
  std::unique_ptr<IDataMaker> maker = m_factory();
  if (!maker) throw std::logic_error("export job: the loader could not be made");
  return maker;
}

void THojinZeiGenkaDataExport::WriteDataNode(TXmlSaveDoc& doc) {
  // Cleared first, so a failed makeLoader leaves LastTotals null rather than the previous run's
  // totals.
  m_totals.reset();
  const std::unique_ptr<IDataMaker> maker = makeLoader();
  takeOutcome(*maker, maker->MakeData(doc));
}

void THojinZeiGenkaDataExport::MakeTotals() {
  m_totals.reset();
  const std::unique_ptr<IDataMaker> maker = makeLoader();
  takeOutcome(*maker, maker->MakeTotals());
}

void THojinZeiGenkaDataExport::takeOutcome(const IDataMaker& maker, int status) {
  // Taken before the switch, so statuses 3, 2 and 7 still keep totals while throwing; only status
  // 16 leaves them empty.
  if (status != kMakeDataReadFailed && maker.Totals() != nullptr) m_totals = *maker.Totals();
  switch (status) {
    case kMakeDataNoAssets:
      throw EDataExportError(kMsgNoAssets, "", kErrNoAssets);
    case kMakeDataAccountTotalsFailed:
      throw EDataExportError(kMsgAccountTotals, "", kErrAccountTotals);
    case kMakeDataEmptyPrintName:
      throw EDataExportError(kMsgEmptyPrintName, "", kErrEmptyPrintName);
    case kMakeDataReadFailed:
      throw EDataExportError(kMsgAssetReadFailed, "", kErrAssetReadFailed);
    default:
      // Status 1, and any status the loader interface does not name, lets the file be saved.
      return;
  }
}

}  // namespace zr
