// The library modules this program registers by name: the data selection, whose class the
// selection code supplies (its name is reserved until then), and four modules of the library's
// periphery with only what this program needs of them: their windows with their captions, and
// the data communication's two cloud-share operations, which always allow the use of a data set.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "library/module_form.h"

namespace zr {

class ModuleRegistry;

/// "データ通信". The cloud-share operations return 1 to 9 when the data set must not be used
/// (receive) or closed (send) now; this program keeps no cloud copies, so they answer 0.
class TfmDataTusin final : public ModuleForm {
 public:
  TfmDataTusin(BsdiServices services, const ModuleViewFactory& makeView);
  int CloudShareReceive(const std::string& dataFolder);
  int CloudShareSend(const std::string& dataFolder);
};

/// Where the communication settings keep the cloud line of a data set (the program supplies
/// it; each function reports its own failure).
struct CloudLineStore {
  /// Whether a cloud line is set for the data set in `folder`; nullopt when it cannot be read.
  std::function<std::optional<bool>(const std::string& folder)> read;
  /// Sets or clears it; false when it could not be written.
  std::function<bool(const std::string& folder, bool on)> write;
};

class TfrmTusinSettei;

/// The window of the communication settings: the data set's folder and the cloud line.
class TusinSetteiView {
 public:
  virtual ~TusinSetteiView() = default;
  virtual BsdiView& bsdiView() = 0;
  virtual void setDataFolder(const std::string& folder) = 0;
  virtual void setCloudLine(bool on) = 0;
  virtual bool cloudLine() const = 0;
  /// Closes the window with the modal result.
  virtual void closeWith(int modalResult) = 0;
};

inline constexpr const char* kTusinSetteiNoData = "通信設定を行うデータが指定されていません。";

/// "通信設定". With "SyoriType=1" and "DataDir=<folder>" it is the cloud-share settings of
/// that data set: the window shows whether a cloud line is set and OK stores the choice.
/// CloudLineSet() then tells what is set, however the window closed. Built without a store
/// (a plain window) it sets nothing and reports no cloud line.
class TfrmTusinSettei final : public ModuleForm {
 public:
  using ViewFactory = std::function<std::unique_ptr<TusinSetteiView>(TfrmTusinSettei&)>;

  TfrmTusinSettei(BsdiServices services, const ModuleViewFactory& makeView);
  TfrmTusinSettei(BsdiServices services, CloudLineStore store, const ViewFactory& makeView);
  ~TfrmTusinSettei() override;

  /// With a store: refuses (-1) without DataDir or when the setting cannot be read; else the
  /// window's modal result (1 OK, 2 cancelled).
  int Execute(bool modal) override;
  /// Whether an operator of processing level `jobLevel` may start the module with `params`.
  /// The settings are allowed from the level set with setMinimumLevel (0: every level); an
  /// administrator (level 9) is never refused.
  bool MayStart(const std::vector<std::string>& params, int jobLevel) const;
  void setMinimumLevel(int level) { m_minimumLevel = level; }

  // Buttons of the window.
  /// Stores the choice (a failed write keeps the window open) and closes with OK.
  void OkButton();
  void CancelButton();

  /// Whether a cloud line is set for the data set now.
  bool CloudLineSet() const { return m_cloudLine.value_or(false); }

 private:
  int m_minimumLevel = 0;
  CloudLineStore m_store;
  std::unique_ptr<TusinSetteiView> m_view;
  std::string m_folder;
  std::optional<bool> m_cloudLine;
};

/// "Web会議設定".
class TMeetingToolSettingBox final : public ModuleForm {
 public:
  TMeetingToolSettingBox(BsdiServices services, const ModuleViewFactory& makeView);
};

/// "ログインユーザー".
class TfmWebMenuL final : public ModuleForm {
 public:
  TfmWebMenuL(BsdiServices services, const ModuleViewFactory& makeView);
};

struct LibraryModuleDeps {
  UiPort& ui;
  /// The host-query slot of the program (read at each call; it may be empty).
  const HostQueryFn& hostQuery;
  ModuleViewFactory makeView;
  /// The window sizes and the processing history of the modules' dialogs; may be null.
  FormSizeStore* sizes = nullptr;
  ProcHistoryStore* history = nullptr;
  /// The logged-on operator's code, read when a module is created; may be null.
  const int* opCode = nullptr;
  /// The communication settings' cloud lines and their window; without both the module has a
  /// plain window of `makeView` and sets nothing.
  CloudLineStore cloudLines = {};
  TfrmTusinSettei::ViewFactory makeTusinSetteiView = {};
};

/// Reserves "QvDataSenkaku" and registers "QvDataTusin", "QvTusinSettei",
/// "QvMeetingToolSetting" and "WebMenuL", in that order. The UI port and the host-query slot
/// that `deps` refers to must outlive the registry.
void RegisterLibraryModules(ModuleRegistry& registry, const LibraryModuleDeps& deps);

}  // namespace zr
