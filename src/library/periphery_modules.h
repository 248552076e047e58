// The library modules this program registers by name: the data selection, whose class the
// selection code supplies (its name is reserved until then), and four modules of the library's
// periphery with only what this program needs of them: their windows with their captions, and
// the data communication's two cloud-share operations, which always allow the use of a data set.
#pragma once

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

/// "通信設定". With "SyoriType=1" and "DataDir=<folder>" it is the cloud-share settings of
/// that data set; its modal result is 1 when the operator set a cloud line.
class TfrmTusinSettei final : public ModuleForm {
 public:
  TfrmTusinSettei(BsdiServices services, const ModuleViewFactory& makeView);
  /// Whether an operator of processing level `jobLevel` may start the module with `params`.
  /// The settings are allowed from the level set with setMinimumLevel (0: every level); an
  /// administrator (level 9) is never refused.
  bool MayStart(const std::vector<std::string>& params, int jobLevel) const;
  void setMinimumLevel(int level) { m_minimumLevel = level; }

 private:
  int m_minimumLevel = 0;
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
};

/// Reserves "QvDataSenkaku" and registers "QvDataTusin", "QvTusinSettei",
/// "QvMeetingToolSetting" and "WebMenuL", in that order. The UI port and the host-query slot
/// that `deps` refers to must outlive the registry.
void RegisterLibraryModules(ModuleRegistry& registry, const LibraryModuleDeps& deps);

}  // namespace zr
