// WizardHooks: the wizard's procedures for the shared library's three hook slots. CallModule
// starts a registered library module by name (through the module registry), HostQueryProc answers
// every question of the library with 0, and DataVerifyProc validates a data set's user database
// and records damage: the damage flag, DATA_STATUS 1 in its data-list row and status 10 in its
// information file. Failures while recording damage are ignored; the result still reports it.
// The object borrows the state, the UI port, the environment and the registry for its whole
// life; the data module is attached once it exists (until then the data check passes).
#pragma once

#include <string>

namespace zr {

class Environment;
class ModuleRegistry;
class TDM;
class UiPort;
struct LibraryState;

inline constexpr const char* kMsgDataDamaged =
    "データ検証の結果、このデータは破損している恐れがあります。\rデータのバックアップを行っている場合は、"
    "適正な方法で破損前の状態へ戻して下さい。\rご不明な点がございましたら、お問い合わせ先をご確認の上ご連絡下さい。";

/// The host's answer to every question of the library: 0 (no other processing window is open,
/// nothing to tell about the menu).
int HostQueryProc(int request, const std::string& text);

/// The data check of `dataFolder` on `host`: 1 when its user database passed the validation
/// (over TCP unless the host is empty or "127.0.0.1"), else 0 after recording the damage; the
/// error box is shown unless `silent`.
int DataVerifyProc(TDM& dm, const Environment& env, const std::string& host, const std::string& dataFolder,
                   bool silent);

class WizardHooks final {
 public:
  WizardHooks(LibraryState& state, UiPort& ui, const Environment& env, ModuleRegistry& modules);
  WizardHooks(const WizardHooks&) = delete;
  WizardHooks& operator=(const WizardHooks&) = delete;

  /// The data module the data check works with.
  void AttachDataModule(TDM& dm) { m_dm = &dm; }

  /// Fills the three slots of the state's hooks with this object's procedures.
  void Install();

  int CallModule(const std::string& moduleName, int mode, const std::string& params);
  int DataVerifyProc(const std::string& host, const std::string& dataFolder, bool silent);

 private:
  LibraryState& m_state;
  UiPort& m_ui;
  const Environment& m_env;
  ModuleRegistry& m_modules;
  TDM* m_dm = nullptr;
};

}  // namespace zr
