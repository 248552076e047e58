#include "creation/data_set_info_file.h"

#include "platform/ini_file.h"
#include "creation/creation_error.h"

namespace zr::creation {

namespace {

constexpr int kStatusFree = 1;

}  // namespace

void writeDataSetInfoFile(const std::string& path, const DataSetSummary& s) {
  IniFile ini(path);
  if (ini.status() == IniFile::LoadStatus::Unreadable) throw CreationError("cannot read " + path);

  // No operator holds a new data set, so OPCODE/OPERATOR and SHARE_OPCODE/SHARE_OPERATOR
  // are not written.
  ini.eraseSection("DATASTS");
  ini.writeInteger("DATASTS", "STATUS", kStatusFree);
  ini.writeInteger("DATASTS", "SHARE_STATUS", kStatusFree);
  ini.writeInteger("DATASTS", "UPDATE_LOCK", 0);
  ini.writeInteger("DATASTS", "READ_ONLY", 0);

  ini.eraseSection("DATAINFO");
  ini.writeString("DATAINFO", "DATALISTNAME", s.listName);
  ini.writeString("DATAINFO", "CODE", s.code);
  ini.writeInteger("DATAINFO", "DATAKBN", s.dataType);
  ini.writeInteger("DATAINFO", "CODEKBN", s.codeType);
  ini.writeString("DATAINFO", "SHOUGOU", s.shougou);
  ini.writeString("DATAINFO", "KANA", s.kana);
  ini.writeInteger("DATAINFO", "NENDO", s.nendo);
  ini.writeString("DATAINFO", "KISHU", formatDateTime("yyyy/mm/dd", s.kishu));
  ini.writeString("DATAINFO", "KIMATU", formatDateTime("yyyy/mm/dd", s.kimatu));
  ini.writeInteger("DATAINFO", "TANTO", 0);
  ini.writeInteger("DATAINFO", "SITEN", 0);
  ini.writeInteger("DATAINFO", "SITENCNT", 0);
  ini.writeInteger("DATAINFO", "BUMON", 0);
  ini.writeInteger("DATAINFO", "BUMONCNT", 0);
  ini.writeInteger("DATAINFO", "SIWAKE", 0);
  ini.writeInteger("DATAINFO", "TOTALSIWAKE", 0);
  ini.writeString("DATAINFO", "VERSION1", s.version.text());
  // The product version text of a data version comes from the product's version list, which
  // this program does not keep; the data list accepts it empty.
  ini.writeString("DATAINFO", "VERSION2", "");
  ini.writeInteger("DATAINFO", "GASSANKBN", s.gassanKbn);
  ini.writeInteger("DATAINFO", "USEMYNUMBER", 0);
  ini.writeInteger("DATAINFO", "CLOUD_SHARE", 0);

  if (!ini.save()) throw CreationError("cannot write " + path);
}

}  // namespace zr::creation
