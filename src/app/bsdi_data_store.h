// BsdiDataStore: the library dialogs' window sizes, settings and processing history, kept in
// the accounting databases through the data module. Sizes live in FORMRSIZE and the settings
// lines (TGamenKeyValue) in GAMENKEYVALUE of the system database
// (IBTransactionDEF), the history in OPINF of the user database (IBTransactionDAT); each
// operation starts and commits the transaction only when it was not active. Database errors are
// logged under "TBSDI.GetFormSize", "TBSDI.PutFormSize", "TGamenKeyValue.Read", "TGamenKeyValue.Write" and
// "TBSDI.PutProcRirekiInfo" and
// rolled back; the size and settings operations then return false, the history throws again. The store
// borrows the data module, the environment and the clock.
#pragma once

#include "library/bsdi_stores.h"

namespace zr {

class Clock;
class Environment;
class TDM;

class BsdiDataStore final : public FormSizeStore, public GamenKeyValueStore, public ProcHistoryStore {
 public:
  BsdiDataStore(TDM& dm, const Environment& env, const Clock& clock);

  bool GetFormSize(const std::string& formName, int opCode, const FormRect& defaults,
                   const std::function<void(const FormRect&)>& apply) override;
  bool PutFormSize(const std::string& formName, int opCode, const FormRect& rect) override;
  bool ReadKeyValues(const std::string& formName, int opCode, std::vector<std::string>& lines) override;
  bool WriteKeyValue(const std::string& formName, int opCode, const std::string& name,
                     const std::string& value) override;
  void PutProcRirekiInfo(int opCode, const std::string& jobName, bool opening) override;

 private:
  TDM& m_dm;
  const Environment& m_env;
  const Clock& m_clock;
};

}  // namespace zr
