// THojinZeiGenkaDataExport: the export job of this program (target "HJ_G", prefix "HJ19").
// Its DATA node comes from a loader made by the factory it is given; WriteDataNode (and
// MakeTotals, which writes nothing) turns the loader's status into EDataExportError (codes 16,
// 1, 2, 7), keeps the loader's totals and frees the loader in every case.
// A job without a factory, or a factory that makes no loader, is a std::logic_error.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "export/com_data_export.h"
#include "export/data_maker.h"
#include "export/schedule_totals.h"

namespace zr {

class THojinZeiGenkaDataExport final : public TComDataExport {
 public:
  using DataMakerFactory = std::function<std::unique_ptr<IDataMaker>()>;

  THojinZeiGenkaDataExport(const Environment& env, ExportJobSetup setup, DataMakerFactory factory = {});

  /// The loader to use from the next WriteDataNode on.
  void setDataMakerFactory(DataMakerFactory factory) { m_factory = std::move(factory); }

  void WriteDataNode(TXmlSaveDoc& doc) override;
  void MakeTotals() override;
  const RegisterTotals* LastTotals() const override { return m_totals ? &*m_totals : nullptr; }

 private:
  std::unique_ptr<IDataMaker> makeLoader() const;
  /// Keeps the loader's totals unless its reading failed, then raises for its status.
  void takeOutcome(const IDataMaker& maker, int status);

  DataMakerFactory m_factory;
  std::optional<RegisterTotals> m_totals;
};

}  // namespace zr
