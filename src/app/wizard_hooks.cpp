/*
 * Validates a user data set's database file and records any damage, and installs the library hooks
 * that send module calls, host queries and data checks into this program. DataVerifyProc validates
 * locally or over TCP depending on the host and sets the shared DataDamaged flag. On failure it
 * can show an error, marks the data-list row and sets the information file's status, and a failure
 * in either record is ignored. WizardHooks holds references to the state, UI, environment and
 * module registry. Its data check answers 1 until a data module is attached.
 */
#include "app/wizard_hooks.h"

#include "data/acc_info.h"
#include "data/data_infomation.h"
#include "data/data_list_rec_no.h"
#include "data/data_module.h"
#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "data/system_def.h"
#include "library/call_module.h"
#include "platform/ui_port.h"

namespace zr {

namespace {

constexpr const char* kLoopbackHost = "127.0.0.1";
constexpr const char* kSqlMarkDataList = "UPDATE DATALIST SET DATA_STATUS=1\nWHERE REC=:REC";
constexpr const char* kSqlMarkChildDataList = "UPDATE CHILD_DATALIST SET DATA_STATUS=1\nWHERE REC=:REC AND ROWNO=:ROWNO";

// DATA_STATUS 1 in the data-list row of the folder: the parent row, or the member's child row.
void markDataListRow(TDM& dm, const std::string& folder) {
  // The scope uses the definition transaction and commits whether or not a row matched. If the
  // lookup or the update throws, commit is skipped and the exception reaches the caller.
  fb::TransactionScope scope(dm.IBTransactionDEF);
  const DataListRecNo row = GetDataListRecNo(dm, folder);
  // A folder with no list row yields Rec 0 and no update, as for "other/00015" in the tests.
  if (row.Rec > 0) {
    fb::Statement st(dm.IBTransactionDEF, row.RowNo > 0 ? kSqlMarkChildDataList : kSqlMarkDataList);
    st.setInt("REC", row.Rec);
    if (row.RowNo > 0) st.setInt("ROWNO", row.RowNo);
    st.execute();
  }
  scope.commit();
}

}  // namespace

int HostQueryProc(int, const std::string&) { return 0; }

int DataVerifyProc(TDM& dm, const Environment& env, const std::string& host, const std::string& dataFolder,
                   bool silent) {
  LibraryState& state = dm.state();
  // Cleared first, so a pass leaves the flag false even after an earlier check set it.
  state.sys.DataDamaged = false;
  const std::string file = dataFolder + "/" + state.lib.DataFile;
  const bool local = host.empty() || host == kLoopbackHost;
  const bool passed = local ? dm.AccDatValidate(ServiceProtocol::Local, std::string(), file)
                            : dm.AccDatValidate(ServiceProtocol::Tcp, host, file);
  // A pass returns 1 before any message or record is touched.
  if (passed) return 1;

  // Set before the message and the records, so the flag reports damage even if recording fails.
  state.sys.DataDamaged = true;
  if (!silent) dm.ui().error(kMsgDataDamaged);
  // Recording the damage is best effort: the flag and the result already report it.
  try {
    markDataListRow(dm, dataFolder);
  } catch (const std::exception&) {
    // The data list keeps its row unmarked.
  }
  try {
    // The information record's status needs no basic information of the data set.
    TACCINF unused;
    TDataInfomation info(dm, unused, env);
    // The information object uses the library's current connect mode.
    info.setConnectMode(state.connectMode);
    (void)info.SetDataStatus(dataFolder, kDataStatusDamaged);
  } catch (const std::exception&) {
    // The information file keeps its status.
  }
  return 0;
}

// Only references are kept, so all four objects must outlive the hooks.
WizardHooks::WizardHooks(LibraryState& state, UiPort& ui, const Environment& env, ModuleRegistry& modules)
    : m_state(state), m_ui(ui), m_env(env), m_modules(modules) {}

void WizardHooks::Install() {
  LibraryHooks& hooks = m_state.hooks;
  // The lambdas capture this, so this object must outlive every later call through the installed
  // hooks.
  hooks.ModuleCallHook = [this](const std::string& name, int mode, const std::string& params) {
    return CallModule(name, mode, params);
  };
  hooks.HostQueryHook = &HostQueryProc;
  // The outcome goes back through the reference parameter, as the hook's signature needs.
  hooks.DataCheckHook = [this](const std::string& host, const std::string& folder, bool silent, int& result) {
    result = DataVerifyProc(host, folder, silent);
  };
}

int WizardHooks::CallModule(const std::string& moduleName, int mode, const std::string& params) {
  return zr::CallModule(m_modules, m_ui, moduleName, mode, params);
}

int WizardHooks::DataVerifyProc(const std::string& host, const std::string& dataFolder, bool silent) {
  // With no data module attached the check reports a pass, so nothing is flagged or recorded.
  if (m_dm == nullptr) return 1;
  return zr::DataVerifyProc(*m_dm, m_env, host, dataFolder, silent);
}

}  // namespace zr
