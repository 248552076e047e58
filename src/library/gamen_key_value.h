// TGamenKeyValue: the settings store of one library dialog ("screen"): named values such as
// "P010=1" kept per operator and form through a GamenKeyValueStore, read when the dialog opens
// and written when it stores a value. Without a store every read gives its default and every
// write is dropped, so a dialog works the same without saved settings.
#pragma once

#include <string>
#include <vector>

#include "library/bsdi_stores.h"

namespace zr {

class TGamenKeyValue final {
 public:
  TGamenKeyValue(GamenKeyValueStore* store, std::string formName, int opCode)
      : m_store(store), m_formName(std::move(formName)), m_opCode(opCode) {}

  /// Reads the form's stored lines. False after a failure the store reported.
  bool Load();
  /// The value of `name`, or `defaultValue` when it is absent (or not a whole number).
  std::string ReadString(const std::string& name, const std::string& defaultValue) const;
  int ReadInteger(const std::string& name, int defaultValue) const;
  /// Stores one line "name=value" (the part before the first "=" names it). False for a line
  /// without a name or after a failure the store reported.
  bool WriteLine(const std::string& line);
  bool WriteInteger(const std::string& name, int value);

  const std::vector<std::string>& lines() const { return m_lines; }

 private:
  GamenKeyValueStore* m_store;
  std::string m_formName;
  int m_opCode;
  std::vector<std::string> m_lines;
};

}  // namespace zr
