// THojinZeiGenkaDataExport: the export job of this program (target "HJ_G", prefix "HJ19").
// Its DATA node comes from a loader made by the factory it is given; WriteDataNode turns the
// loader's status into EDataExportError (codes 16, 1, 2, 7) and frees the loader in every case.
// A job without a factory, or a factory that makes no loader, is a std::logic_error.
#pragma once

#include <functional>
#include <memory>

#include "export/com_data_export.h"
#include "export/data_maker.h"

namespace zr {

class THojinZeiGenkaDataExport final : public TComDataExport {
 public:
  using DataMakerFactory = std::function<std::unique_ptr<IDataMaker>()>;

  THojinZeiGenkaDataExport(const Environment& env, ExportJobSetup setup, DataMakerFactory factory = {});

  /// The loader to use from the next WriteDataNode on.
  void setDataMakerFactory(DataMakerFactory factory) { m_factory = std::move(factory); }

  void WriteDataNode(TXmlSaveDoc& doc) override;

 private:
  DataMakerFactory m_factory;
};

}  // namespace zr
