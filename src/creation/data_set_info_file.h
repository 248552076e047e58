// The information file of a new data set ("qxacc.ini" beside its user database, Shift-JIS):
// [DATASTS] with the data set free (STATUS 1) and [DATAINFO] with its summary, each section
// erased and written anew, keys in the order the data list reads them. Writing fails with
// CreationError when the file cannot be saved.
#pragma once

#include <string>

#include "data/schema_installer.h"
#include "platform/date_time.h"

namespace zr::creation {

struct DataSetSummary {
  std::string listName;  ///< DATALISTNAME (ACCDEF1.ENTTEXT)
  std::string code;      ///< CODE (ACCDEF1.SCODE1)
  int dataType = 0;
  int codeType = 0;
  std::string shougou;
  std::string kana;
  int nendo = 0;
  DateTime kishu;
  DateTime kimatu;
  SchemaVersion version;
  int gassanKbn = 0;  ///< combined-data kind (ACCREG 基本設定/合算データ区分)
};

void writeDataSetInfoFile(const std::string& path, const DataSetSummary& summary);

}  // namespace zr::creation
