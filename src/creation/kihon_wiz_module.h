// TKihonWiz: the data-set creation module "QvKihonWiz" that the data selection starts by name,
// modally, for a blank row whose folder it has prepared, with the parameter lines
// "DataPath=<folder>", "DataListRec=<REC>" and "PHandle=<window>". The user enters the basic
// settings; OK checks them (a refusal names the field and keeps the window open) and creates
// the data set in the folder and the data list row (creation/data_set_creator.h); the result is
// 1 (created) or 2 (cancelled, nothing written). A failed creation shows its reason and keeps
// the window open; what it had made is removed again, nothing that was in the folder before.
// Missing parameters refuse the call (-1).
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "creation/data_set_creator.h"
#include "creation/kihon_wiz_view.h"
#include "library/module_form.h"

namespace zr {
class Clock;
}

namespace zr::creation {

inline constexpr const char* kModuleKihonWiz = "QvKihonWiz";
inline constexpr const char* kCaptionKihonWiz = "データの新規作成";
inline constexpr const char* kKihonNoTarget = "データの作成先が指定されていません。";
inline constexpr const char* kKihonCreateFailed = "データの作成に失敗しました。";

/// The module's results.
inline constexpr int kKihonCreated = 1;
inline constexpr int kKihonCancelled = 2;

class TKihonWiz final : public ModuleForm {
 public:
  /// The creation site at the time of the call (the program's current data location).
  using SiteFn = std::function<CreationSite()>;
  using ViewFactory = std::function<std::unique_ptr<TKihonWizView>(TKihonWiz&)>;

  /// `clock` gives the first period; it must outlive the module.
  TKihonWiz(BsdiServices services, SiteFn site, const Clock& clock, const ViewFactory& makeView);
  ~TKihonWiz() override;

  int Execute(bool modal) override;

  // Events of the window.
  void OkButton();
  void CancelButton();

  /// The data set made by this call; nullopt before or without a creation.
  const std::optional<DataSetLocation>& Created() const { return m_created; }

 protected:
  void BeforeShow() override;

 private:
  SiteFn m_site;
  const Clock& m_clock;
  std::unique_ptr<TKihonWizView> m_view;
  std::string m_folder;
  int m_rec = 0;
  std::optional<DataSetLocation> m_created;
};

}  // namespace zr::creation
